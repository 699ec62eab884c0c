/*
 * Runs one harvest from the command line without a window and answers an exit status. It reads the
 * seeds file, decodes it, and turns it into the keyword text that a window's edit box would hold.
 * It then copies the settings into HarvestSettings and drives a Harvester through a HeadlessView
 * that prints rows and status texts. Stop signals are honoured before and during the run. At the
 * end it prints one summary line and maps the harvest's report to the exit status.
 */
#include "app/front/headless_harvest.h"

#include <cstdio>

#include "app/front/headless_view.h"
#include "app/harvest/harvester.h"
#include "app/harvest/seed_text.h"
#include "app/harvest/text_file.h"
#include "base/path_text.h"
#include "base/wait.h"
#include "base/whole_file.h"
#include "web/http_request_engine.h"
#include "web/web_fetch.h"

namespace lw {

int RunHeadlessHarvest(const CommandLine& command, const AppSettings& settings,
                       StopSignals& signals) {
  std::string seeds;
  // A file that cannot be read is a usage error: the message is followed by the usage text, with
  // status 2.
  if (!ReadWholeFile(command.seeds_file, seeds)) {
    std::fprintf(stderr, "harvester: cannot read the seeds file %s\n%s",
                 PathText(command.seeds_file).c_str(), UsageText().c_str());
    return kExitUsage;
  }
  // As Notepad, Excel or WPS saved it: UTF-8, UTF-16, or GBK on a Chinese Windows.
  DecodedText decoded;
  std::string why;
  if (!DecodeTextFile(seeds, decoded, &why)) {
    std::fprintf(stderr, "harvester: the seeds file %s cannot be read as text: %s\n",
                 PathText(command.seeds_file).c_str(), why.c_str());
    return kExitUsage;
  }
  // GBK input is only reported; the harvest goes on with the decoded text.
  if (decoded.encoding == TextEncoding::kGbk) {
    std::fprintf(stderr, "harvester: the seeds file %s is not UTF-8: it is read as GBK\n",
                 PathText(command.seeds_file).c_str());
  }
  std::string keyword_text = SeedFileToKeywordText(decoded.utf8);
  // A file whose lines give no seed stops here with status 2, before any harvest state is touched.
  if (keyword_text.empty()) {
    std::fprintf(stderr, "harvester: the seeds file %s holds no seed\n",
                 PathText(command.seeds_file).c_str());
    return kExitUsage;
  }

  HarvestSettings harvest;
  harvest.endpoint = settings.endpoint;
  harvest.output_file = settings.output_file;
  harvest.output_format = settings.output_format;
  harvest.max_reply_bytes = settings.max_reply_bytes;
  harvest.backoff = settings.backoff;
  harvest.fresh = command.fresh;
  harvest.rules = settings.rules;
  if (command.demo) {
    std::fprintf(stderr, "harvester: demo suggestion service at %s\n", harvest.endpoint.c_str());
  }
  // The extra certificates are set only when a CA file was given.
  if (!settings.ca_file.empty()) SetExtraCaFile(settings.ca_file);

  HeadlessView view(keyword_text, stdout, stderr);
  Harvester harvester(view, FetchSuggestionReply, harvest);

  // The stop signals act as the stop button, at any moment: one that came before the harvest
  // could start means it never starts.
  const auto start = Clock::now();
  bool ended = false;
  // A stop that came first leaves `ended` false, so the branch below still runs and the report is
  // read from a stopped harvester.
  if (!signals.Stopped()) {
    harvester.StartHarvest();
    ended = harvester.WaitForWorker(signals.Token());
  }
  // When the signalled wait ends without the worker finishing, the harvest is stopped and waited
  // for again with no token.
  if (!ended) {
    harvester.StopHarvest();
    harvester.WaitForWorker();
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const HarvestReport report = harvester.Report();
  std::fprintf(stderr, "%s\n", SummaryLine(report, seconds).c_str());
  std::fflush(stderr);
  // Words that could not be written decide the status (4) before how the harvest ended.
  if (report.counts.unwritten > 0) return kExitUnwritten;
  switch (report.end) {
    case HarvestEnd::kFinished:
      return kExitFinished;
    case HarvestEnd::kPaused:
      return kExitPaused;
    case HarvestEnd::kWriteFailed:
      return kExitUnwritten;
    case HarvestEnd::kRefused:
      return kExitUsage;
    default:
      // Any other end gives 130 after a stop signal, and 1 otherwise.
      return signals.Stopped() ? kExitStopped : 1;
  }
}

}  // namespace lw
