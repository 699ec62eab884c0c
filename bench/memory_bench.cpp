// Peak resident memory of a whole headless harvest (the real program, as a child process)
// against the loopback suggestion service: with ordinary replies, and with one reply of 50 MB,
// once under the default reply limit (16 MiB) and once under a limit that lets it in whole.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/front/links.h"
#include "suggest/suggest_server.h"
#include "tests/support/test_support.h"
#include "web/fetch_request.h"

namespace lw {
namespace {

std::filesystem::path Scratch(const std::string& name) {
  return std::filesystem::temp_directory_path() /
         ("lw_memory_bench_" + std::to_string(getpid()) + "_" + name);
}

// Runs the harvester headless against `endpoint` with the given reply limit (MiB, 0 for the
// default) and answers its peak resident set in MiB, or -1 when it did not run through.
double PeakMiB(const std::string& endpoint, int limit_mb) {
  const auto seeds = Scratch("seeds.txt"), settings = Scratch("settings.ini"),
             output = Scratch("output.txt");
  std::ofstream(seeds) << "连衣裙\n";
  std::ofstream(settings) << (limit_mb ? "max_reply_mb = " + std::to_string(limit_mb) + "\n" : "");
  std::vector<std::string> argv = {(ProgramFolder() / "harvester").string(),
                                   "--headless",
                                   "--seeds",
                                   seeds.string(),
                                   "--settings",
                                   settings.string(),
                                   "--endpoint",
                                   endpoint,
                                   "--output",
                                   output.string()};
  const int pid = test::StartQuietly(argv);
  double peak = -1;
  if (pid > 0) {
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) peak = usage.ru_maxrss / 1024.0;
  }
  for (const auto& f : {seeds, settings, output})
    std::filesystem::remove(f);
  return peak;
}

void Report(benchmark::State& state, SuggestServer& server, int limit_mb, double reply_mb) {
  double peak = 0;
  for (auto _ : state)
    peak = PeakMiB(server.Endpoint(), limit_mb);
  if (peak < 0) state.SkipWithError("the harvester did not run through");
  state.counters["peak_rss_MiB"] = peak;
  state.counters["reply_limit_MiB"] =
      limit_mb ? limit_mb : static_cast<double>(kDefaultMaxReplyBytes >> 20);
  state.counters["reply_MB"] = reply_mb;
}

// Ordinary replies of a few hundred bytes: the program's own working size.
void BM_PeakWithSmallReplies(benchmark::State& state) {
  SuggestServer server(SuggestServerConfig{11, 6, "", ""});
  server.Start();
  Report(state, server, 0, 0);
}
BENCHMARK(BM_PeakWithSmallReplies)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One reply of the given size in MB (its length announced, or chunked without one), under a
// reply limit in MiB (0: the default). The reply adds no word, so the harvest makes just this
// one request.
void BM_PeakWithOneHugeReply(benchmark::State& state) {
  const int reply_mb = static_cast<int>(state.range(0));
  const bool chunked = state.range(1) != 0;
  const int limit_mb = static_cast<int>(state.range(2));
  SuggestServer server(SuggestServerConfig{11, 1, "", ""});
  server.Start();
  // The fault's size is in MiB: 50 MB is a little under 48 MiB.
  server.SetSuggestFault(chunked ? SuggestFault::kHugeChunked : SuggestFault::kHuge,
                         reply_mb * 1000 * 1000 >> 20);
  state.SetLabel(chunked ? "chunked" : "length announced");
  Report(state, server, limit_mb, reply_mb);
}
// Arguments: reply MB, chunked, reply limit MiB (0: the default of 16).
BENCHMARK(BM_PeakWithOneHugeReply)
    ->Args({50, 0, 0})
    ->Args({50, 1, 0})
    ->Args({50, 1, 64})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace lw
