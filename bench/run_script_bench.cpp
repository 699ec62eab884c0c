// What ./run.sh costs before the program starts, on a tree where build/run is built: the
// dependency check, the build's check that nothing changed, and the shells. Each iteration runs
// `./run.sh --help` and the program's own `build/run/bin/harvester --help` one after the other;
// the benchmark's time is the difference (the script's overhead), and it prints both means
// (run_sh_ms, program_ms) and the overhead's median (overhead_median_ms), which a loaded
// machine's stalls move less.
//
// Run ./run.sh once first, so that build/run holds the program.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace lw {
namespace {

using Clock = std::chrono::steady_clock;

// Seconds `argv` took to run to its end (its output thrown away), or a negative number when
// it failed.
double Seconds(const std::vector<std::string>& argv) {
  std::string output;
  const auto start = Clock::now();
  const int status = test::RunProgram(argv, &output);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return status == 0 ? seconds : -1;
}

void BM_RunScriptOverhead(benchmark::State& state) {
  const std::filesystem::path source = LW_SOURCE_DIR;
  const std::string script = (source / "run.sh").string();
  const std::string program = (source / "build/run/bin/harvester").string();
  if (!std::filesystem::exists(program)) {
    state.SkipWithError("build/run holds no program: run ./run.sh once first");
    return;
  }
  Seconds({script, "--help"});  // the dependency check notes what it found
  double script_total = 0, program_total = 0;
  std::vector<double> overheads;
  for (auto _ : state) {
    const double with_script = Seconds({script, "--help"});
    const double alone = Seconds({program, "--help"});
    if (with_script < 0 || alone < 0) {
      state.SkipWithError("./run.sh --help or the program failed");
      return;
    }
    state.SetIterationTime(std::max(0.0, with_script - alone));
    script_total += with_script;
    program_total += alone;
    overheads.push_back(with_script - alone);
  }
  const double runs = static_cast<double>(overheads.size());
  if (overheads.empty()) return;
  std::sort(overheads.begin(), overheads.end());
  state.counters["run_sh_ms"] = script_total * 1000 / runs;
  state.counters["program_ms"] = program_total * 1000 / runs;
  state.counters["overhead_median_ms"] = overheads[overheads.size() / 2] * 1000;
}
BENCHMARK(BM_RunScriptOverhead)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(41);

}  // namespace
}  // namespace lw
