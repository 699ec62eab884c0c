// The edit box's text set and read from a worker thread while the host's thread serves the
// window and the user types, as the harvest worker reads the keyword box (also run under
// ThreadSanitizer).
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "tests/ui/text/edit_fixture.h"

namespace lw::test {
namespace {

using EditThreadsTest = EditTest;

TEST_F(EditThreadsTest, AWorkerSetsAndReadsTheTextWhileTheUserTypes) {
  UiEdit& e = Make();
  std::atomic<int> rounds{0};
  ASSERT_TRUE(OnWorker(
      [&] {
        for (int i = 0; i < 200; ++i) {
          const std::string seeds = "seed " + std::to_string(i) + "\r\nnext";
          EXPECT_EQ(e.Text(seeds, i % 2), seeds);
          // The user may have typed in between: take the typing out, and it is the text set.
          std::string read = e.Text();
          std::erase(read, 'q');
          EXPECT_EQ(read, seeds);
          ++rounds;
        }
      },
      [&] {
        // The user types on the host's thread meanwhile.
        ws::headless::Type("q");
      }));
  EXPECT_EQ(rounds.load(), 200);
  Pump();
  EXPECT_NE(e.Text().find("next"), std::string::npos);
}

TEST_F(EditThreadsTest, AWorkerReadsTheTextWhileADoubleClickEmptiesIt) {
  UiEdit& e = Make();
  e.Text("seed one\r\nseed two");
  e.BindEvent(ev::kDoubleClickBinding,
              [&](ControlHandle, ControlHandle, uint32_t, ws::WParam, ws::LParam) { e.Text(""); });
  std::atomic<bool> emptied{false};
  ASSERT_TRUE(OnWorker(
      [&] {
        for (int i = 0; i < 1000 && !emptied; ++i) {
          const std::string read = e.Text();
          EXPECT_TRUE(read == "seed one\r\nseed two" || read.empty()) << read;
          emptied = read.empty();
        }
      },
      [&] {
        ws::headless::DoubleClickIn(window_, kLeft + 20, kTop + 10);
        backend_->AdvanceTime(1000);
      }));
  EXPECT_TRUE(emptied.load());
  EXPECT_EQ(e.Text(), "");
}

TEST_F(EditThreadsTest, ABoxWithoutAHostAnswersNothingToOtherThreads) {
  Control<UiEdit> box;
  std::string read = "unchanged";
  std::thread([&] { read = box.Text(); }).join();
  EXPECT_EQ(read, "");  // never created
  ASSERT_NE(box.Create(window_, 10, 10, 100, 24, {.text = "made"}), 0u);
  ASSERT_TRUE(OnWorker([&] { read = box.Text(); }));
  EXPECT_EQ(read, "made");
  box.Destroy();
  std::thread([&] { read = box.Text("set"); }).join();
  EXPECT_EQ(read, "");
}

}  // namespace
}  // namespace lw::test
