#include "app/harvest/harvest_texts.h"

namespace lw {
namespace {

// The words and requests, and what failed: requests without a reply, refusals, words the
// output file did not take; then how many words the rules held back and how many seeds the cap
// ended; each when there were any. Without blanks, so that a long harvest's figures fit the
// status label.
std::string Figures(const HarvestCounts& c, int rows) {
  std::string text = "：" + std::to_string(rows) + "词，请求" + std::to_string(c.sent) + "次";
  if (c.no_reply > 0) text += "，无回应" + std::to_string(c.no_reply);
  if (c.refused > 0) text += "，被拒" + std::to_string(c.refused);
  if (c.unwritten > 0) text += "，未写入" + std::to_string(c.unwritten) + "词";
  if (c.replaced > 0)
    text += "，" + std::to_string(c.replaced) + "词含GBK无法表示的字符（以?写入）";
  // What the rules held back, in one figure (StatusDetailsText tells them apart).
  const int held_back = c.excluded + c.too_short + c.too_long + c.duplicates;
  if (held_back > 0) text += "，筛除" + std::to_string(held_back);
  if (!c.capped_seeds.empty()) text += "，" + std::to_string(c.capped_seeds.size()) + "个达上限";
  return Utf8ToGbk(text);
}

}  // namespace

std::string SeedStatusText(int n, const std::string& seed) {
  static const std::string before = Utf8ToGbk("运行状态：正在采集第【");
  static const std::string middle = Utf8ToGbk("】个关键词【");
  static const std::string after = Utf8ToGbk("】，请稍后......");
  return before + std::to_string(n) + middle + seed + after;
}

std::string ResumeStatusText(int n, const std::string& seed, int earlier_words) {
  static const std::string before = Utf8ToGbk("运行状态：继续采集第【");
  static const std::string middle = Utf8ToGbk("】个关键词【");
  return before + std::to_string(n) + middle + seed +
         Utf8ToGbk("】，已有" + std::to_string(earlier_words) + "词");
}

std::string WaitStatusText(long long seconds, int refusals) {
  return Utf8ToGbk("运行状态：服务器限制访问，" + std::to_string(seconds) + " 秒后重试（第 " +
                   std::to_string(refusals) + " 次）……");
}

std::string PausedStatusText(int refusals) {
  return Utf8ToGbk("运行状态：连续 " + std::to_string(refusals) +
                   " 次被拒，已暂停，稍后点开始采集继续");
}

std::string UnwritableStatusText(const std::string& file_name, bool disk_full) {
  return Utf8ToGbk(disk_full ? "运行状态：磁盘已满，无法写入【" : "运行状态：无法写入【") +
         file_name + Utf8ToGbk("】，已暂停");
}

std::string HeldStatusText(const std::string& file_name, long long seconds) {
  return Utf8ToGbk("运行状态：【") + file_name +
         Utf8ToGbk("】被其他程序占用，" + std::to_string(seconds) + " 秒后重试");
}

std::string FinishedStatusText(const HarvestCounts& counts, int rows) {
  return kStatusFinished + Figures(counts, rows);
}

std::string StoppedStatusText(const HarvestCounts& counts, int rows) {
  if (counts.refused == 0 && counts.no_reply == 0 && counts.unwritten == 0) return kStatusStopped;
  return kStatusStopped + Figures(counts, rows);
}

std::string StatusDetailsText(const HarvestCounts& c) {
  std::string text;
  auto add = [&](int n, const std::string& what) {
    if (n == 0) return;
    text += (text.empty() ? "" : "，") + what + std::to_string(n) + "词";
  };
  add(c.excluded, "含排除词");
  add(c.too_short, "过短（已展开，未写入）");
  add(c.too_long, "过长");
  add(c.duplicates, "重复");
  if (!c.capped_seeds.empty()) {
    text += std::string(text.empty() ? "" : "，") + "第";
    for (size_t i = 0; i < c.capped_seeds.size(); ++i)
      text += (i == 0 ? "" : "、") + std::to_string(c.capped_seeds[i]);
    text += "个关键词达到词数上限";
  }
  return text.empty() ? text : Utf8ToGbk("筛除：" + text);
}

}  // namespace lw
