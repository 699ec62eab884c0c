// What a harvest keeps through a crash, a power cut or a failing disk, on a disk in memory that
// loses power (or fails) at any chosen file operation. An uninterrupted harvest over a small
// suggestion graph, its progress saved after every expansion, gives the reference; then, for
// every operation N, every output format and every model of power loss, the harvest loses power
// at operation N, the disk comes back as that model says, and the harvest runs again (once
// also with a second crash half way): the output file must be the reference byte for byte, the
// list its rows, with no state set aside and none left. The same with failures in place of the
// power cut, and with a stop at every request.
//
// Each case is named "format/N/model": LW_CRASH_CASE=that name runs that case alone.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/harvest/harvest_state_file.h"
#include "app/harvest/harvester.h"
#include "tests/app/harvest/harvest_fakes.h"
#include "tests/app/output/simulated_disk.h"

namespace lw {
namespace {

using namespace std::chrono_literals;
using test::DiskFault;
using test::FakeFetch;
using test::FakeView;
using test::G;
using test::PowerLoss;
using test::SimulatedDisk;

// Sanitizers and Wine run every few N only: the sweep is there for the plain build.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(_WIN32)
constexpr int kStride = 5;
#else
constexpr int kStride = 1;
#endif

constexpr OutputFormat kFormats[] = {OutputFormat::kGbk, OutputFormat::kUtf8, OutputFormat::kCsv};

struct Outcome {
  HarvestEnd end = HarvestEnd::kRunning;
  std::vector<std::array<std::string, 2>> rows;
  std::string status;
  std::string notices;
  size_t requests = 0;
  std::vector<std::string> statuses;  // GBK, in order
};

class HarvestCrashTest : public ::testing::Test {
 protected:
  // One harvest on `disk` to its end; `stop_at` stops it as that request is made (0: never, -1:
  // before the worker has begun).
  Outcome Harvest(SimulatedDisk& disk, OutputFormat format, std::chrono::milliseconds interval,
                  int stop_at = 0) {
    FakeFetch fetch({});
    Harvester* running = nullptr;
    fetch.SetHook([&](const std::string& word, std::stop_token) {
      if (stop_at > 0 && FakeFetch::Ordinal() == static_cast<size_t>(stop_at) && running) {
        running->StopHarvest();
      }
      return test::GraphReply(graph_, word);
    });
    FakeView view;
    view.SetKeywordText(keywords_);
    HarvestSettings settings;
    settings.endpoint = test::kEndpoint;
    settings.output_file = output_;
    settings.output_format = format;
    settings.backoff.pause = 0ms;
    settings.backoff.first = 1ms;
    settings.backoff.cap = 4ms;
    settings.files = &disk;
    settings.save_interval = interval;
    settings.rules = rules_;
    Outcome outcome;
    {
      Harvester harvester(view, fetch.Function(), settings);
      running = &harvester;
      if (stop_at < 0) {
        view.Hold();
        harvester.StartHarvest();
        harvester.StopHarvest();
        view.Release();
      } else {
        harvester.StartHarvest();
      }
      harvester.WaitForWorker();
      outcome.end = harvester.Report().end;
    }
    outcome.rows = view.Rows();
    const auto statuses = view.Statuses();
    outcome.status = statuses.empty() ? "" : GbkToUtf8Text(statuses.back());
    outcome.statuses = statuses;
    for (const std::string& notice : view.Notices())
      outcome.notices += notice + "\n";
    outcome.requests = fetch.Requests().size();
    return outcome;
  }

  struct Reference {
    std::string bytes;
    std::vector<std::array<std::string, 2>> rows;
    int operations = 0;
    size_t requests = 0;
  };
  Reference ReferenceOf(OutputFormat format) {
    SimulatedDisk disk;
    const Outcome o = Harvest(disk, format, 0ms);
    EXPECT_EQ(o.end, HarvestEnd::kFinished);
    return {disk.Bytes(output_), o.rows, disk.Operations(), o.requests};
  }

  // The disk holds the output file and nothing else; the output is the reference.
  void ExpectTheReference(SimulatedDisk& disk, const Reference& ref, const Outcome& last) {
    EXPECT_EQ(last.end, HarvestEnd::kFinished) << last.status << "\n" << last.notices;
    EXPECT_TRUE(disk.Bytes(output_) == ref.bytes) << "\n"
                                                  << GbkToUtf8Text(disk.Bytes(output_)) << "\nnot\n"
                                                  << GbkToUtf8Text(ref.bytes);
    EXPECT_TRUE(last.rows == ref.rows) << last.rows.size() << " rows, not " << ref.rows.size();
    EXPECT_EQ(disk.Names(), std::vector<std::string>{output_.generic_string()});
  }

  static bool Chosen(const std::string& name) {
    const char* only = std::getenv("LW_CRASH_CASE");
    return !only || !*only || name == only;
  }

  // Every operation N of a harvest in each of `formats`, every model of power loss, once and
  // twice: each run to the end gives the reference.
  void SweepPowerCuts(std::initializer_list<OutputFormat> formats, size_t rows) {
    int cases = 0;
    for (const OutputFormat format : formats) {
      const Reference ref = ReferenceOf(format);
      ASSERT_EQ(ref.rows.size(), rows);
      for (int n = 1; n <= ref.operations; n += kStride) {
        for (const PowerLoss loss : test::kPowerLosses) {
          for (const bool twice : {false, true}) {
            const std::string name = std::string(OutputFormatName(format)) + "/" +
                                     std::to_string(n) + "/" + test::PowerLossName(loss) +
                                     (twice ? "/twice" : "");
            if (!Chosen(name)) continue;
            SCOPED_TRACE(name);
            ++cases;
            SimulatedDisk disk;
            disk.CrashAt(n);
            Harvest(disk, format, 0ms);
            ASSERT_TRUE(disk.Crashed());
            disk.Rebuild(loss);
            Outcome last;
            bool again = true;
            if (twice) {
              // A run that ends before its operation N/2 is the last. One cut off after it
              // had finished (as it removed its state) leaves the state for the next start.
              disk.CrashAt(std::max(1, n / 2));
              last = Harvest(disk, format, 0ms);
              disk.CrashAt(0);
              const bool crashed = disk.Crashed();
              if (crashed) disk.Rebuild(loss);
              again = crashed || last.end != HarvestEnd::kFinished;
            }
            if (again) last = Harvest(disk, format, 0ms);
            ExpectTheReference(disk, ref, last);
            if (HasFailure()) return;
          }
        }
      }
    }
    std::printf("power cuts: %d cases\n", cases);
  }

  // Two seeds of 7 words each.
  SuggestionGraph graph_{7, 8};
  std::string keywords_ = G("连衣裙") + "\r\nRed Dress";
  HarvestRules rules_;
  std::filesystem::path output_ = "/disk/words.txt";
};

TEST_F(HarvestCrashTest, APowerCutAtAnyOperationLosesNoWordAndWritesNoneTwice) {
  SweepPowerCuts({OutputFormat::kGbk, OutputFormat::kUtf8, OutputFormat::kCsv}, 14);
}

TEST_F(HarvestCrashTest, UnderRulesThatHoldWordsBackEachWordIsStillWrittenOnce) {
  // The first seed's words of six characters are too short to write but are expanded; the third
  // seed repeats the first, whose words it skips as duplicates. Power cuts at every
  // operation, and stops at every request, keep both rules.
  keywords_ = G("连衣裙") + "\r\nRed Dress\r\n" + G("连衣裙");
  rules_.min_chars = 7;
  rules_.dedupe = Dedupe::kHarvest;
  {
    SimulatedDisk disk;
    const Outcome o = Harvest(disk, OutputFormat::kCsv, 0ms);
    ASSERT_EQ(o.end, HarvestEnd::kFinished);
    // Seven words of the second seed, five of the first's seven (two of six characters held
    // back), none of the third.
    ASSERT_EQ(o.rows.size(), 12u);
  }
  SweepPowerCuts({OutputFormat::kCsv}, 12);
  if (HasFailure()) return;
  const Reference ref = ReferenceOf(OutputFormat::kGbk);
  for (int stop_at = 1; stop_at <= static_cast<int>(ref.requests); ++stop_at) {
    SCOPED_TRACE("stop at " + std::to_string(stop_at));
    SimulatedDisk disk;
    EXPECT_EQ(Harvest(disk, OutputFormat::kGbk, 0ms, stop_at).end, HarvestEnd::kStopped);
    ExpectTheReference(disk, ref, Harvest(disk, OutputFormat::kGbk, 0ms));
    if (HasFailure()) return;
  }
}

TEST_F(HarvestCrashTest, AFailingDiskNeverEndsFinishedOverWordsItDoesNotHold) {
  // Each failure from operation N on (a held file twice only; a failed sync once, then the
  // power goes: the bytes that sync lost are not on the disk): a harvest that ends finished
  // holds every word on the disk; one that does not goes on to the reference once the cause is
  // gone.
  struct Failure {
    DiskFault fault;
    int times;
    bool then_power_cut;
    const char* name;
  };
  constexpr int kAlways = 1 << 30;
  const Failure failures[] = {
      {DiskFault::kWriteIo, kAlways, false, "write-eio"},
      {DiskFault::kShortThenFull, kAlways, false, "short-then-full"},
      {DiskFault::kSyncIo, kAlways, false, "sync-eio"},
      {DiskFault::kSyncIo, 1, true, "sync-eio-once-then-power-cut"},
      {DiskFault::kRenameFails, kAlways, false, "rename-fails"},
      {DiskFault::kRemoveFails, kAlways, false, "remove-fails"},
      {DiskFault::kHeld, 2, false, "held-twice"},
  };
  int cases = 0;
  for (const OutputFormat format : kFormats) {
    const Reference ref = ReferenceOf(format);
    for (int n = 1; n <= ref.operations; n += kStride) {
      for (const Failure& failure : failures) {
        const std::string name =
            std::string(OutputFormatName(format)) + "/" + std::to_string(n) + "/" + failure.name;
        if (!Chosen(name)) continue;
        SCOPED_TRACE(name);
        ++cases;
        SimulatedDisk disk;
        disk.Fault(failure.fault, n, failure.times);
        const Outcome first = Harvest(disk, format, 0ms);
        if (first.end == HarvestEnd::kFinished) {
          EXPECT_TRUE(disk.DurableBytes(output_) == ref.bytes);
          EXPECT_TRUE(disk.Bytes(output_) == ref.bytes);
          EXPECT_TRUE(first.rows == ref.rows);
          // A state that could not be removed says the harvest finished.
          const std::filesystem::path state = HarvestStateFile::ForOutput(output_);
          if (disk.Exists(state)) {
            SavedHarvest saved;
            EXPECT_TRUE(ParseHarvestState(disk.Bytes(state), saved, nullptr));
            EXPECT_TRUE(saved.finished);
          }
        } else {
          EXPECT_EQ(first.end, HarvestEnd::kWriteFailed) << first.status;
          disk.ClearFaults();
          if (failure.then_power_cut) disk.Rebuild(PowerLoss::kUnsyncedLost);
          ExpectTheReference(disk, ref, Harvest(disk, format, 0ms));
        }
        if (HasFailure()) return;
      }
    }
  }
  std::printf("failures: %d cases\n", cases);
}

TEST_F(HarvestCrashTest, AStopAtAnyPointThenARunToTheEndWritesEachWordOnce) {
  // Stopped as each request is made, or before the worker has begun; then a run stopped before
  // it begins; then a run to the end.
  for (const OutputFormat format : kFormats) {
    const Reference ref = ReferenceOf(format);
    ASSERT_EQ(ref.requests, 16u);
    for (int stop_at = -1; stop_at <= static_cast<int>(ref.requests); ++stop_at) {
      if (stop_at == 0) continue;
      SCOPED_TRACE(std::string(OutputFormatName(format)) + " stop at " + std::to_string(stop_at));
      SimulatedDisk disk;
      const Outcome stopped = Harvest(disk, format, 0ms, stop_at);
      EXPECT_EQ(stopped.end, HarvestEnd::kStopped);
      // A harvest stopped before it has read the saved state leaves that state as it was.
      EXPECT_EQ(Harvest(disk, format, 0ms, -1).end, HarvestEnd::kStopped);
      ExpectTheReference(disk, ref, Harvest(disk, format, 0ms));
      if (HasFailure()) return;
    }
  }
}

TEST_F(HarvestCrashTest, AnOutputFileAnotherProgramHoldsIsWaitedForWithACountdown) {
  const Reference ref = ReferenceOf(OutputFormat::kGbk);
  SimulatedDisk disk;
  // The first words' appends meet a file held open, three times over, then it is let go.
  disk.Fault(DiskFault::kHeld, 12, 3);
  const Outcome held = Harvest(disk, OutputFormat::kGbk, 0ms);
  ExpectTheReference(disk, ref, held);
  const std::string wait = HeldStatusText(G("words.txt"), 1);
  const auto first = std::find(held.statuses.begin(), held.statuses.end(), wait);
  ASSERT_NE(first, held.statuses.end());
  // Said once in a notice; once the file is free the status is the harvest's again.
  EXPECT_EQ(std::count(held.notices.begin(), held.notices.end(), '\n'), 1) << held.notices;
  EXPECT_NE(held.notices.find("held open by another program"), std::string::npos);
  const auto after =
      std::find_if(first, held.statuses.end(), [&](const std::string& s) { return s != wait; });
  ASSERT_NE(after, held.statuses.end());
  EXPECT_EQ(after->rfind(G("运行状态：正在采集第【"), 0), 0u) << GbkToUtf8Text(*after);
}

TEST_F(HarvestCrashTest, AStateThatCannotBeReadNowRefusesTheStartAndIsKept) {
  // A read error is no sign of damage: the state is left as it is, for a later start.
  const Reference ref = ReferenceOf(OutputFormat::kGbk);
  SimulatedDisk disk;
  ASSERT_EQ(Harvest(disk, OutputFormat::kGbk, 0ms, 5).end, HarvestEnd::kStopped);
  const std::filesystem::path state = HarvestStateFile::ForOutput(output_);
  const std::string saved = disk.Bytes(state);
  disk.FailReads(true);
  const Outcome refused = Harvest(disk, OutputFormat::kGbk, 0ms);
  EXPECT_EQ(refused.end, HarvestEnd::kRefused);
  EXPECT_NE(refused.notices.find("cannot be read"), std::string::npos) << refused.notices;
  EXPECT_EQ(refused.requests, 0u);
  EXPECT_EQ(disk.Bytes(state), saved);
  disk.FailReads(false);
  ExpectTheReference(disk, ref, Harvest(disk, OutputFormat::kGbk, 0ms));
}

TEST_F(HarvestCrashTest, TheOutputIsSyncedOncePerSavedPointAndOnceAtTheEnd) {
  // Saved at the default interval, a quick harvest saves as each seed begins, and syncs its
  // output for those two points and at the end: never once a word.
  SimulatedDisk disk;
  ASSERT_EQ(Harvest(disk, OutputFormat::kGbk, kSaveInterval).end, HarvestEnd::kFinished);
  EXPECT_EQ(disk.Syncs(output_), 3);
  // Saved after every expansion: one sync for each point at most (16 expansions, 2 seeds, the
  // end), and fewer than one a word and point.
  SimulatedDisk every;
  ASSERT_EQ(Harvest(every, OutputFormat::kGbk, 0ms).end, HarvestEnd::kFinished);
  EXPECT_LE(every.Syncs(output_), 16 + 2 + 1);
  EXPECT_GE(every.Syncs(output_), 3);
}

}  // namespace
}  // namespace lw
