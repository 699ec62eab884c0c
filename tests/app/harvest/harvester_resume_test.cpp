// A harvest stopped, paused or cut off, started again with the same seeds and output file:
// it goes on where it left off, lists the earlier words again with their numbers, writes no
// word twice and loses none. The harvester with a scripted service (the loopback service's
// suggestion graph) and a view that records every change.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/harvest/harvest_state.h"
#include "app/harvest/harvest_state_file.h"
#include "app/harvest/harvester.h"
#include "app/harvest/seed_text.h"
#include "base/whole_file.h"
#include "tests/app/harvest/harvest_fakes.h"
#include "tests/support/test_support.h"

namespace lw {
namespace {

using namespace std::chrono_literals;
using test::FakeFetch;
using test::FakeView;
using test::G;
using test::Strings;

// Two seeds of 24 words each in the graph.
const Strings kSeeds = {G("连衣裙"), "Red Dress"};
const std::string kKeywordText = G("连衣裙") + "\r\nRed Dress";

class HarvesterResumeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    output_ = dir_ / "words.txt";
    state_ = HarvestStateFile::ForOutput(output_);
  }

  HarvestSettings Settings(bool fresh = false) {
    HarvestSettings s;
    s.endpoint = test::kEndpoint;
    s.output_file = output_;
    s.output_format = format_;
    s.backoff.pause = 0ms;  // no pause after a request: the tests are about order, not pace
    s.backoff.first = 5ms;
    s.backoff.cap = 20ms;
    s.backoff.refusals_before_pause = 3;
    s.fresh = fresh;
    return s;
  }

  // A fetch over the graph that stops `harvester` as request `stop_at` (counted in this run) is
  // made, so that the stop falls at a chosen moment; 0: never.
  void Script(FakeFetch& fetch, Harvester*& harvester, size_t stop_at) {
    fetch.SetHook([this, &harvester, stop_at, made = std::make_shared<size_t>(0)](
                      const std::string& word, std::stop_token) {
      if (++*made == stop_at && harvester) harvester->StopHarvest();
      return test::GraphReply(graph_, word);
    });
  }

  // One run of the harvest in `view`, stopped as its request `stop_at` is made (0: never).
  // Answers how many requests it made.
  size_t RunOnce(FakeView& view, size_t stop_at, bool fresh = false) {
    FakeFetch fetch({});
    Harvester* running = nullptr;
    Script(fetch, running, stop_at);
    view.SetKeywordText(kKeywordText);
    Harvester harvester(view, fetch.Function(), Settings(fresh));
    running = &harvester;
    harvester.StartHarvest();
    harvester.WaitForWorker();
    report_ = harvester.Report();
    return fetch.Requests().size();
  }

  // The words of the whole harvest, uninterrupted, in a file of their own, and its requests.
  void Uninterrupted() {
    const std::filesystem::path kept = output_;
    output_ = dir_ / "uninterrupted.txt";
    FakeView view;
    all_requests_ = RunOnce(view, 0);
    ASSERT_EQ(report_.end, HarvestEnd::kFinished);
    expected_ = test::FileBytes(output_);
    for (const auto& row : view.Rows())
      expected_words_.push_back(row[1]);
    output_ = kept;
  }

  static Strings Column(FakeView& view, int c) {
    Strings out;
    for (const auto& row : view.Rows())
      out.push_back(row[static_cast<size_t>(c - 1)]);
    return out;
  }
  static Strings Numbers(size_t n) {
    Strings out;
    for (size_t i = 1; i <= n; ++i)
      out.push_back(std::to_string(i));
    return out;
  }
  SavedHarvest State() {
    SavedHarvest s;
    std::string bytes, error;
    EXPECT_TRUE(ReadWholeFile(state_, bytes));
    EXPECT_TRUE(ParseHarvestState(bytes, s, &error)) << error;
    return s;
  }

  OutputFormat format_ = OutputFormat::kGbk;  // the format each run is started with
  SuggestionGraph graph_{7, 25};
  test::TempDir dir_;
  std::filesystem::path output_;
  std::filesystem::path state_;
  HarvestReport report_;
  size_t all_requests_ = 0;
  std::string expected_;
  Strings expected_words_;
};

TEST_F(HarvesterResumeTest, AStoppedHarvestGoesOnWhereItLeftOff) {
  Uninterrupted();
  ASSERT_EQ(expected_words_.size(), 48u);
  ASSERT_EQ(all_requests_, 50u);
  // Stops in the first seed, at its last request, as the second seed begins, and in it.
  for (size_t stop_at : {1u, 2u, 9u, 25u, 26u, 27u, 40u, 50u}) {
    SCOPED_TRACE(stop_at);
    std::filesystem::remove(output_);
    FakeView view;
    const size_t first = RunOnce(view, stop_at);
    ASSERT_EQ(report_.end, HarvestEnd::kStopped);
    EXPECT_EQ(view.Statuses().back(), kStatusStopped);
    ASSERT_TRUE(std::filesystem::exists(state_));
    const size_t listed = view.Rows().size();

    const size_t second = RunOnce(view, 0);
    ASSERT_EQ(report_.end, HarvestEnd::kFinished) << GbkToUtf8Text(view.Statuses().back());
    // Every word once, in the order of the uninterrupted harvest; the rows numbered from 1.
    EXPECT_EQ(test::FileBytes(output_), expected_);
    EXPECT_EQ(Column(view, 2), expected_words_);
    EXPECT_EQ(Column(view, 1), Numbers(expected_words_.size()));
    // Only the request the stop cut short is made again.
    EXPECT_EQ(first + second, all_requests_ + 1);
    const int seed = stop_at <= 25 ? 1 : 2;
    EXPECT_EQ(report_.resumed_seed, seed);
    EXPECT_EQ(report_.earlier_words, static_cast<int>(listed));
    // The status says that it continues, and from which seed.
    const Strings statuses = view.Statuses();
    EXPECT_NE(std::find(statuses.begin(), statuses.end(),
                        ResumeStatusText(seed, kSeeds[static_cast<size_t>(seed) - 1],
                                         static_cast<int>(listed))),
              statuses.end());
    // A finished harvest leaves no state: the next start begins afresh.
    EXPECT_FALSE(std::filesystem::exists(state_));
  }
}

// In UTF-8 and CSV the words are read back in their own format, and the harvest goes on in the
// format it began with, whatever format is chosen when it is started again: the CSV's row
// numbers, seeds and depths come out as those of the uninterrupted harvest.
TEST_F(HarvesterResumeTest, EachFormatGoesOnInTheFormatItBeganWith) {
  for (const OutputFormat format : {OutputFormat::kUtf8, OutputFormat::kCsv}) {
    SCOPED_TRACE(OutputFormatName(format));
    format_ = format;
    expected_words_.clear();
    std::filesystem::remove(dir_ / "uninterrupted.txt");
    Uninterrupted();
    ASSERT_EQ(expected_words_.size(), 48u);
    if (format == OutputFormat::kCsv) {
      ASSERT_EQ(expected_.rfind("\xEF\xBB\xBFID,word,seed,depth\r\n1,", 0), 0u);
      ASSERT_NE(expected_.find(",Red Dress,2\r\n"), std::string::npos) << "no word of depth 2";
    }
    for (size_t stop_at : {2u, 9u, 26u, 40u}) {
      SCOPED_TRACE(stop_at);
      std::filesystem::remove(output_);
      FakeView view;
      format_ = format;
      const size_t first = RunOnce(view, stop_at);
      ASSERT_EQ(report_.end, HarvestEnd::kStopped);
      EXPECT_EQ(State().format, StateFormatName(format));
      // Started again with GBK chosen: it goes on in the format it began with, and says so.
      format_ = OutputFormat::kGbk;
      const size_t second = RunOnce(view, 0);
      ASSERT_EQ(report_.end, HarvestEnd::kFinished) << GbkToUtf8Text(view.Statuses().back());
      EXPECT_EQ(report_.resumed_seed, stop_at <= 25 ? 1 : 2);
      EXPECT_EQ(test::FileBytes(output_), expected_);
      EXPECT_EQ(Column(view, 2), expected_words_);
      EXPECT_EQ(first + second, all_requests_ + 1);
      const Strings notices = view.Notices();
      EXPECT_NE(std::find_if(notices.begin(), notices.end(),
                             [](const std::string& n) {
                               return n.find("continues in the output format it began with") !=
                                      std::string::npos;
                             }),
                notices.end());
    }
  }
}

TEST_F(HarvesterResumeTest, WordsWrittenAfterTheSavedPointAreFoundAgainNotWrittenTwice) {
  // A harvest cut off (kill -9, a power cut) after it wrote words it had not saved yet: its
  // state is that of an earlier moment, and the output file ends in half a line. Taken up
  // again, the harvest reads those words back as its own, cuts the half line away, and writes
  // every word once.
  Uninterrupted();
  for (auto [saved_at, cut_at] :
       {std::pair{3u, 12u}, std::pair{1u, 24u}, std::pair{27u, 12u}, std::pair{10u, 10u}}) {
    SCOPED_TRACE(std::to_string(saved_at) + " " + std::to_string(cut_at));
    std::filesystem::remove(output_);
    FakeView view;
    RunOnce(view, saved_at);
    std::string earlier_state;
    ASSERT_TRUE(ReadWholeFile(state_, earlier_state));
    RunOnce(view, cut_at);
    // The saves since then never happened (each pair lies in one seed: a seed's first save is
    // made before any of its words is written); a word was being written as the end came.
    test::WriteFile(state_, earlier_state);
    std::ofstream(output_, std::ios::binary | std::ios::app) << G("半截的词");

    RunOnce(view, 0);
    ASSERT_EQ(report_.end, HarvestEnd::kFinished) << GbkToUtf8Text(view.Statuses().back());
    EXPECT_EQ(test::FileBytes(output_), expected_);
    EXPECT_EQ(Column(view, 2), expected_words_);
    EXPECT_EQ(Column(view, 1), Numbers(expected_words_.size()));
  }
}

TEST_F(HarvesterResumeTest, TheDepthsOfWordsFoundAgainAreThoseOfTheUninterruptedHarvest) {
  // The state records how many expansions from the seed found each word. A reference harvest
  // stopped late in the first seed gives the true depths; a harvest cut off after unsaved words
  // and taken up again must record the same ones for them.
  FakeView reference;
  RunOnce(reference, 24);
  const SavedHarvest truth = State();
  ASSERT_GE(truth.words.size(), 20u);
  EXPECT_EQ(truth.depths.front(), 1);
  EXPECT_GT(truth.depths.back(), 1);

  std::filesystem::remove(output_);
  std::filesystem::remove(state_);
  FakeView view;
  RunOnce(view, 2);
  std::string earlier_state;
  ASSERT_TRUE(ReadWholeFile(state_, earlier_state));
  RunOnce(view, 15);
  test::WriteFile(state_, earlier_state);
  RunOnce(view, 20);  // far enough for every word read back to be found again
  const SavedHarvest resumed = State();
  const size_t common = std::min(truth.words.size(), resumed.words.size());
  ASSERT_GE(common, 20u);
  EXPECT_EQ(Strings(resumed.words.begin(), resumed.words.begin() + common),
            Strings(truth.words.begin(), truth.words.begin() + common));
  EXPECT_EQ(std::vector<int>(resumed.depths.begin(), resumed.depths.begin() + common),
            std::vector<int>(truth.depths.begin(), truth.depths.begin() + common));
}

TEST_F(HarvesterResumeTest, APausedHarvestGoesOnWhenStartedAgain) {
  Uninterrupted();
  std::filesystem::remove(output_);
  // The service refuses the fourth word it is asked for, again and again: three refusals in a
  // row pause the harvest.
  FakeFetch fetch({});
  std::string refused;
  bool refusing = true;
  fetch.SetHook([&](const std::string& word, std::stop_token) {
    if (refusing && (refused.empty() ? FakeFetch::Ordinal() == 4 : word == refused)) {
      refused = word;
      // The refusal that pauses the harvest asks for a wait: it is said, not dropped.
      return SuggestionReply("{\"error_code\":54001}", ReplyKind::kRefused,
                             FakeFetch::Ordinal() == 6 ? 90s : 0s);
    }
    return test::GraphReply(graph_, word);
  });
  FakeView view;
  view.SetKeywordText(kKeywordText);
  Harvester harvester(view, fetch.Function(), Settings());
  harvester.StartHarvest();
  harvester.WaitForWorker();
  ASSERT_EQ(harvester.Report().end, HarvestEnd::kPaused);
  EXPECT_EQ(view.Statuses().back(), PausedStatusText(3));
  EXPECT_FALSE(view.StartDisabled());
  EXPECT_EQ(harvester.Report().counts.refused, 3);
  EXPECT_EQ(harvester.Report().counts.waits, 2);
  EXPECT_EQ(fetch.Requests().size(), 6u);
  ASSERT_EQ(view.Notices().size(), 1u);
  EXPECT_NE(view.Notices()[0].find("a wait of 90 s"), std::string::npos) << view.Notices()[0];

  refusing = false;
  harvester.StartHarvest();
  harvester.WaitForWorker();
  ASSERT_EQ(harvester.Report().end, HarvestEnd::kFinished);
  EXPECT_EQ(test::FileBytes(output_), expected_);
  EXPECT_EQ(Column(view, 2), expected_words_);
  // The refused word is asked again, nothing before it.
  EXPECT_EQ(fetch.Requests()[6], refused);
  EXPECT_EQ(fetch.Requests().size(), 6 + all_requests_ - 3);
}

TEST_F(HarvesterResumeTest, FreshStartsOverAndAnotherSeedListKeepsTheSavedStateAside) {
  FakeView view;
  RunOnce(view, 9);
  const std::string written = test::FileBytes(output_);
  ASSERT_FALSE(written.empty());

  // Fresh: the saved harvest is ignored and replaced; its words are written again after it.
  RunOnce(view, 3, /*fresh=*/true);
  EXPECT_EQ(report_.resumed_seed, 0);
  EXPECT_EQ(Column(view, 1).front(), "1");
  EXPECT_EQ(test::FileBytes(output_).rfind(written, 0), 0u);
  EXPECT_GT(test::FileBytes(output_).size(), written.size());
  EXPECT_EQ(State().cursor, 2u);
  const std::string saved = test::FileBytes(state_);

  // Another seed list: the saved state is kept under another name, and said.
  FakeFetch fetch({});
  fetch.SetHook(
      [this](const std::string& word, std::stop_token) { return test::GraphReply(graph_, word); });
  view.SetKeywordText("other");
  {
    Harvester harvester(view, fetch.Function(), Settings());
    harvester.StartHarvest();
    harvester.WaitForWorker();
    EXPECT_EQ(harvester.Report().resumed_seed, 0);
  }
  EXPECT_EQ(fetch.Requests().front(), "other");
  ASSERT_EQ(view.Notices().size(), 1u);
  EXPECT_NE(view.Notices()[0].find("other seeds is kept as"), std::string::npos)
      << view.Notices()[0];
  EXPECT_EQ(test::FileBytes(state_.string() + ".other"), saved);
}

TEST_F(HarvesterResumeTest, SeedsThatNormaliseAlikeAreTheSameHarvest) {
  Uninterrupted();
  std::filesystem::remove(output_);
  FakeView view;
  RunOnce(view, 9);
  // Spaces and capitals the harvest drops from each seed: the same harvest, taken up.
  FakeFetch fetch({});
  fetch.SetHook(
      [this](const std::string& word, std::stop_token) { return test::GraphReply(graph_, word); });
  view.SetKeywordText(G(" 连衣 裙") + "\r\nRED dress ");
  Harvester harvester(view, fetch.Function(), Settings());
  harvester.StartHarvest();
  harvester.WaitForWorker();
  EXPECT_EQ(harvester.Report().resumed_seed, 1);
  EXPECT_EQ(test::FileBytes(output_), expected_);
  // A blank line is a seed of its own: another list.
  view.SetKeywordText(kKeywordText + "\r\n\r\n");
  EXPECT_EQ(SplitSeeds(view.KeywordText()).size(), 3u);
}

TEST_F(HarvesterResumeTest, AStateThatCannotBeTakenUpRefusesTheStartUntilFresh) {
  // Taken up, these would write every word again after those the file holds: the harvest says
  // why and writes nothing, unless it is told to start afresh.
  struct Case {
    const char* what;
    std::function<void(const std::string& state)> spoil;
    const char* reason;
    bool bad_state;
  };
  const auto write_state = [this](std::string bytes) { test::WriteFile(state_, bytes); };
  const Case cases[] = {
      {"the output file gone", [this](const std::string&) { std::filesystem::remove(output_); },
       "gone or shorter", false},
      {"the output file cut short",
       [this](const std::string&) {
         std::filesystem::resize_file(output_, std::filesystem::file_size(output_) / 2);
       },
       "gone or shorter", false},
      {"another program's state", [&](const std::string&) { write_state("key=value\n"); },
       "not a harvest state file", true},
      {"a newer version's",
       [&](const std::string& s) { write_state("lw-harvest-state 3" + s.substr(s.find('\n'))); },
       "newer version", true},
      {"a record of a newer version",
       [&](const std::string& s) { write_state(s + "Q 0 00000000\n\n"); }, "newer version", true},
      // Cut before its first saved point (a cut after one is what an interrupted save leaves,
      // and the point before it counts).
      {"cut short", [&](const std::string& s) { write_state(s.substr(0, 40)); }, "no saved point",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& p : {output_, state_, std::filesystem::path(state_.string() + ".bad")})
      std::filesystem::remove(p);
    FakeView view;
    RunOnce(view, 12);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(state_, bytes));
    c.spoil(bytes);
    const std::string output = test::FileBytes(output_);
    const std::string state = test::FileBytes(state_);

    EXPECT_EQ(RunOnce(view, 0), 0u);
    EXPECT_EQ(report_.end, HarvestEnd::kRefused);
    EXPECT_EQ(view.Statuses().back(), kStatusStateRefused);
    EXPECT_FALSE(view.StartDisabled());
    ASSERT_EQ(view.Notices().size(), 1u);
    EXPECT_NE(view.Notices()[0].find(c.reason), std::string::npos) << view.Notices()[0];
    EXPECT_NE(view.Notices()[0].find("--fresh"), std::string::npos) << view.Notices()[0];
    EXPECT_EQ(test::FileBytes(output_), output);
    EXPECT_EQ(test::FileBytes(state_), state);

    FakeView fresh;
    RunOnce(fresh, 0, /*fresh=*/true);
    EXPECT_EQ(report_.end, HarvestEnd::kFinished);
    EXPECT_EQ(report_.resumed_seed, 0);
    EXPECT_EQ(Column(fresh, 1).front(), "1");
    if (c.bad_state) {
      // A bad state is set aside for a look, not removed.
      EXPECT_EQ(test::FileBytes(state_.string() + ".bad"), state);
      const Strings statuses = fresh.Statuses();
      EXPECT_NE(std::find(statuses.begin(), statuses.end(), kStatusBadState), statuses.end());
    }
    EXPECT_FALSE(std::filesystem::exists(state_));
  }
}

TEST_F(HarvesterResumeTest, DamageAfterTheLastGoodRecordGoesOnFromThePointBeforeIt) {
  // A power cut may leave a garbled last save in the state and zeros after the output's last
  // word: the harvest goes on from the last point that reads, and every word is written once.
  Uninterrupted();
  for (const bool zeros : {false, true}) {
    SCOPED_TRACE(zeros);
    std::filesystem::remove(output_);
    FakeView view;
    RunOnce(view, 12);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(state_, bytes));
    bytes[bytes.size() - 3] ^= 0x20;
    test::WriteFile(state_, bytes);
    if (zeros) std::ofstream(output_, std::ios::binary | std::ios::app) << std::string(300, '\0');
    RunOnce(view, 0);
    ASSERT_EQ(report_.end, HarvestEnd::kFinished) << GbkToUtf8Text(view.Statuses().back());
    EXPECT_EQ(report_.resumed_seed, 1);
    EXPECT_EQ(test::FileBytes(output_), expected_);
    EXPECT_EQ(Column(view, 2), expected_words_);
  }
}

TEST_F(HarvesterResumeTest, WordsAfterTheSavedPointThatTheSeedCannotHaveFoundAreCutAway) {
  // Lines after the saved point that are not the seed's new words (a repeated word, another
  // program's, a line of zeros) end what is taken as written: they and what follows are cut.
  Uninterrupted();
  for (const std::string& line :
       {G("连衣裙") + "\r\n", std::string("shoe\r\n"), std::string(5, '\0') + "\r\n"}) {
    std::filesystem::remove(output_);
    FakeView view;
    RunOnce(view, 12);
    const SavedHarvest saved = State();
    ASSERT_FALSE(saved.words.empty());
    std::ofstream(output_, std::ios::binary | std::ios::app)
        << saved.words.front() << "\r\n"
        << line << saved.words.back() << "x\r\n";
    RunOnce(view, 0);
    ASSERT_EQ(report_.end, HarvestEnd::kFinished) << GbkToUtf8Text(view.Statuses().back());
    EXPECT_EQ(test::FileBytes(output_), expected_);
    EXPECT_EQ(Column(view, 1), Numbers(expected_words_.size()));
  }
}

TEST_F(HarvesterResumeTest, AStopBeforeTheWorkerBeginsLeavesTheSavedStateAsItWas) {
  // Start pressed twice: the second worker waits for the first, and is stopped while it waits.
  // Neither may write a state of its own over the one saved.
  Uninterrupted();
  std::filesystem::remove(output_);
  FakeView view;
  RunOnce(view, 12);
  FakeFetch fetch({});
  std::atomic<bool> release{false};
  fetch.SetHook([&](const std::string& word, std::stop_token stop) {
    for (int i = 0; i < 6000 && !release && !stop.stop_requested(); ++i)
      std::this_thread::sleep_for(1ms);
    return test::GraphReply(graph_, word);
  });
  view.SetKeywordText(kKeywordText);
  {
    Harvester harvester(view, fetch.Function(), Settings());
    harvester.StartHarvest();
    ASSERT_TRUE(fetch.WaitForRequests(1));
    harvester.StartHarvest();  // stops the first; the second waits for it to end
    harvester.StopHarvest();
    release = true;
    harvester.WaitForWorker();
  }
  // The state is the one the first worker saved as it stopped: it reads, and is taken up.
  EXPECT_EQ(State().seeds, kSeeds);
  RunOnce(view, 0);
  ASSERT_EQ(report_.end, HarvestEnd::kFinished);
  EXPECT_EQ(report_.resumed_seed, 1);
  EXPECT_EQ(test::FileBytes(output_), expected_);
}

// A device as the output file: Linux's /dev/null.
#ifndef _WIN32
TEST_F(HarvesterResumeTest, AnOutputFileThatIsNoRegularFileKeepsNoState) {
  output_ = "/dev/null";
  state_ = HarvestStateFile::ForOutput(output_);
  FakeView view;
  RunOnce(view, 5);
  EXPECT_EQ(report_.end, HarvestEnd::kStopped);
  EXPECT_FALSE(std::filesystem::exists(state_));
  EXPECT_TRUE(view.Notices().empty());
}
#endif

}  // namespace
}  // namespace lw
