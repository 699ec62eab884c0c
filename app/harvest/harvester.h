// The harvest: the start and stop commands and the worker that expands every seed
// breadth-first through the suggestion replies.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "app/harvest/harvest_run.h"
#include "app/harvest/harvest_settings.h"
#include "app/harvest/harvest_texts.h"
#include "app/harvest/harvest_view.h"
#include "app/harvest/suggestion_reply.h"

namespace lw {

class Harvester {
 public:
  Harvester(HarvestView& view, SuggestionFetch fetch, HarvestSettings settings);
  // Stops a running harvest and waits for every worker thread to end. Must not run on a thread
  // that the view's Invoke depends on.
  ~Harvester();
  Harvester(const Harvester&) = delete;
  Harvester& operator=(const Harvester&) = delete;

  // The start button: status text, start button disabled, a new worker. A harvest still
  // running is stopped first, so there is never more than one. A harvest of the same seeds
  // into the same output file as an unfinished one continues it.
  void StartHarvest();
  // The stop button: status text, start button enabled, the running harvest ended at once.
  // Once it has returned, that harvest changes nothing any more and sends no request; its
  // worker saves where it stood as it ends.
  void StopHarvest();

  // Waits until the current worker thread has ended (for front ends without a window). With
  // `stop`, waits until then or until `stop` is requested, and answers whether the worker ended.
  void WaitForWorker();
  bool WaitForWorker(std::stop_token stop);
  // Whether every worker thread started so far, stopped ones too, has ended.
  bool AllWorkersFinished();

  // What the current harvest (the last started) has come to so far.
  HarvestReport Report();

 private:
  std::shared_ptr<HarvestRun> Current();

  HarvestView& view_;
  SuggestionFetch fetch_;
  HarvestSettings settings_;
  // Held while a line is written: the lines of a stopped worker that was still writing come
  // before those of the next harvest, in the order of the rows.
  std::mutex output_mutex_;

  struct Worker;
  std::mutex mutex_;             // guards workers_ and started_
  std::vector<Worker> workers_;  // the last one is the current harvest
  bool started_ = false;
};

}  // namespace lw
