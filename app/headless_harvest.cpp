/*
 * Runs one harvest from the command line. It reads the seeds file, then drives a Harvester over a
 * HeadlessView while the fetch counts each request in a HarvestTally. It waits for the worker or a
 * stop signal, then prints the tally's summary and answers the exit status.
 */
#include "app/headless_harvest.h"

#include <cstdio>

#include "app/harvest_tally.h"
#include "app/harvester.h"
#include "app/headless_view.h"
#include "app/seed_text.h"
#include "base/path_text.h"
#include "base/wait.h"
#include "base/whole_file.h"
#include "web/http_request_engine.h"
#include "web/web_fetch.h"

namespace lw {

int RunHeadlessHarvest(const CommandLine& command, const AppSettings& settings,
                       StopSignals& signals) {
  std::string seeds;
  if (!ReadWholeFile(command.seeds_file, seeds)) {
    std::fprintf(stderr, "harvester: cannot read the seeds file %s\n%s",
                 PathText(command.seeds_file).c_str(), UsageText().c_str());
    return kExitUsage;
  }
  std::string keyword_text = SeedFileToKeywordText(seeds);
  if (keyword_text.empty()) {
    std::fprintf(stderr, "harvester: the seeds file %s holds no seed\n",
                 PathText(command.seeds_file).c_str());
    return kExitUsage;
  }

  HarvestSettings harvest{settings.endpoint, settings.output_file, settings.max_reply_bytes};
  if (command.demo) {
    std::fprintf(stderr, "harvester: demo suggestion service at %s\n", harvest.endpoint.c_str());
  }
  if (!settings.ca_file.empty()) SetExtraCaFile(settings.ca_file);

  HeadlessView view(keyword_text, stdout, stderr);
  HarvestTally tally;
  // Declared after view and tally because its destructor joins the worker threads, and those
  // threads use both.
  Harvester harvester(
      view,
      [&tally](const FetchRequest& request, std::stop_token stop) {
        // After a stop, no request is sent or counted.
        if (stop.stop_requested()) return std::string();
        tally.CountSent();
        std::string headers;
        std::string reply = WebFetch(request, stop, &headers);
        // A fetch cut short by a stop counts as sent but not as unanswered.
        if (!stop.stop_requested()) tally.Count(ClassifyReply(reply, headers));
        return reply;
      },
      harvest);

  // The stop signals act as the stop button, at any moment: one that came before the harvest
  // could start means it never starts.
  const auto start = Clock::now();
  bool finished = false;
  if (!signals.Stopped()) {
    harvester.StartHarvest();
    finished = harvester.WaitForWorker(signals.Token());
  }
  // A signal came before the start or during the harvest. When no worker was started,
  // WaitForWorker returns at once.
  if (!finished) {
    harvester.StopHarvest();
    harvester.WaitForWorker();
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::fprintf(stderr, "%s\n", tally.SummaryLine(view.ListedRows(), seconds).c_str());
  std::fflush(stderr);
  if (view.Status() == kStatusFinished) return kExitFinished;
  // Any other ending exits with 1.
  return signals.Stopped() ? kExitStopped : 1;
}

}  // namespace lw
