#include "app/harvest/harvester.h"

#include "app/harvest/harvest_worker.h"

namespace lw {

struct Harvester::Worker {
  std::shared_ptr<HarvestRun> run;
  std::jthread thread;
};

Harvester::Harvester(HarvestView& view, SuggestionFetch fetch, HarvestSettings settings)
    : view_(view), fetch_(std::move(fetch)), settings_(std::move(settings)) {}

Harvester::~Harvester() {
  std::vector<Worker> workers;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    workers = std::move(workers_);
  }
  for (Worker& w : workers)
    w.run->stop.request_stop();
  for (Worker& w : workers) {
    if (w.thread.joinable()) w.thread.join();
  }
}

std::shared_ptr<HarvestRun> Harvester::Current() {
  std::lock_guard<std::mutex> lock(mutex_);
  return workers_.empty() ? nullptr : workers_.back().run;
}

void Harvester::StartHarvest() {
  std::shared_ptr<HarvestRun> previous = Current();
  view_.Invoke([&] {
    // Only one harvest at a time: one still running is ended before the new one starts.
    if (previous) previous->stop.request_stop();
    view_.SetStatusText(kStatusStarted);
    view_.SetStartDisabled(true);
  });
  auto run = std::make_shared<HarvestRun>();
  std::lock_guard<std::mutex> lock(mutex_);
  // Workers that have ended are joined here; a stopped one that has not ended yet stays until
  // it has (it no longer touches anything but its saved progress).
  std::erase_if(workers_, [](Worker& w) {
    if (!w.run->Finished()) return false;
    w.thread.join();
    return true;
  });
  std::vector<std::shared_ptr<HarvestRun>> earlier;
  for (const Worker& w : workers_)
    earlier.push_back(w.run);
  // Only the first harvest of a program told to start afresh does.
  HarvestSettings settings = settings_;
  settings.fresh = settings_.fresh && !started_;
  started_ = true;
  Worker worker;
  worker.run = run;
  worker.thread = std::jthread([this, run, settings, earlier = std::move(earlier)] {
    HarvestWorker(view_, fetch_, settings, output_mutex_, *run, earlier).Run();
    run->Finish();
  });
  workers_.push_back(std::move(worker));
}

void Harvester::StopHarvest() {
  std::shared_ptr<HarvestRun> run = Current();
  view_.Invoke([&] {
    const HarvestCounts counts = run ? run->tally.Counts() : HarvestCounts{};
    view_.SetStatusText(StoppedStatusText(counts, view_.RowCount()));
    view_.SetStartDisabled(false);
    if (run) run->stop.request_stop();
  });
}

void Harvester::WaitForWorker() {
  WaitForWorker(std::stop_token());
}

bool Harvester::WaitForWorker(std::stop_token stop) {
  std::shared_ptr<HarvestRun> run = Current();
  return !run || run->WaitFinished(stop);
}

bool Harvester::AllWorkersFinished() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Worker& worker : workers_) {
    if (!worker.run->Finished()) return false;
  }
  return true;
}

HarvestReport Harvester::Report() {
  std::shared_ptr<HarvestRun> run = Current();
  return run ? run->Report() : HarvestReport{};
}

}  // namespace lw
