// The status texts of the harvest (GBK, like every text of the program). Each fits the main
// window's status label for the figures of a long harvest.
#pragma once

#include <string>

#include "app/harvest/harvest_tally.h"
#include "base/codepage.h"

namespace lw {

inline const std::string kStatusStarted = Utf8ToGbk("运行状态：软件已开始运行，请稍后......");
// What the end of a finished harvest begins with; FinishedStatusText adds the figures.
inline const std::string kStatusFinished = Utf8ToGbk("运行状态：任务完成");
inline const std::string kStatusStopped = Utf8ToGbk("运行状态：任务停止");
inline const std::string kStatusNothingToHarvest =
    Utf8ToGbk("运行状态：没有关键词，请先输入关键词（一行一个）");
inline const std::string kStatusBadState = Utf8ToGbk("运行状态：进度文件有误，已重新开始采集");
inline const std::string kStatusStateRefused =
    Utf8ToGbk("运行状态：上次的采集进度无法接续，为免重复写入，未开始采集");
inline const std::string kStatusOutputInUse =
    Utf8ToGbk("运行状态：输出文件正被另一个采集使用，未开始采集");
inline const std::string kStatusEarlierWordsUnreadable =
    Utf8ToGbk("运行状态：无法读取输出文件已有的词（用于去重），未开始采集");
// The details of the status of a harvest taken up under rules it was not saved with.
inline const std::string kStatusRulesChanged =
    Utf8ToGbk("筛选规则已改变：按现在的规则继续采集，已写入的词保持不变");
inline const std::string kStatusFormatClash =
    Utf8ToGbk("运行状态：输出文件已有另一种格式的词，未开始采集");
inline const std::string kStatusCannotSavePaused =
    Utf8ToGbk("运行状态：无法保存采集进度，已暂停，稍后点开始采集继续");
inline const std::string kStatusCannotSave = Utf8ToGbk("运行状态：无法保存采集进度，采集继续");

// "运行状态：正在采集第【n】个关键词【seed】，请稍后......" for seed number n.
std::string SeedStatusText(int n, const std::string& seed);
// "运行状态：继续采集第【n】个关键词【seed】，已有N词": a harvest taken up again.
std::string ResumeStatusText(int n, const std::string& seed, int earlier_words);
// "运行状态：服务器限制访问，30 秒后重试（第 3 次）……".
std::string WaitStatusText(long long seconds, int refusals);
// "运行状态：连续 6 次被拒，已暂停，稍后点开始采集继续".
std::string PausedStatusText(int refusals);
// "运行状态：磁盘已满，无法写入【name】，已暂停" (`file_name` GBK), without "磁盘已满，" when
// the disk is not full: the harvest paused, and a new start continues it.
std::string UnwritableStatusText(const std::string& file_name, bool disk_full);
// "运行状态：【name】被其他程序占用，5 秒后重试": the output file, held open by another program.
std::string HeldStatusText(const std::string& file_name, long long seconds);
// "运行状态：任务完成：60词，请求61次", then "，无回应2", "，被拒5" and "，未写入3词" for
// requests without a reply, refusals and words the output file did not take, "，筛除9" for
// the words the rules held back and "，2个达上限" for the seeds the cap ended, each when there
// were any. `rows` is the number of words listed.
std::string FinishedStatusText(const HarvestCounts& counts, int rows);
// "运行状态：任务停止", with the same figures when there were requests without a reply,
// refusals or words not written.
std::string StoppedStatusText(const HarvestCounts& counts, int rows);
// What the rules held back, told apart ("筛除：含排除词12词，重复3词，第1、3个关键词达到词数
// 上限"), for the status's details; "" when they held nothing back.
std::string StatusDetailsText(const HarvestCounts& counts);

}  // namespace lw
