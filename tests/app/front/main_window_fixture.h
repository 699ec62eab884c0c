// The main window on the headless window system, opened against the loopback suggestion
// service, with what its tests do as a user: clicks, typed seeds, the status, the list's words.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "app/front/main_window.h"
#include "app/harvest/harvest_state.h"
#include "app/harvest/harvest_state_file.h"
#include "app/harvest/harvest_texts.h"
#include "base/codepage.h"
#include "suggest/suggest_server.h"
#include "tests/support/test_support.h"
#include "ui/assembly/start_toolkit.h"
#include "ui/core/ui_caption_button.h"
#include "ui/core/window/headless_backend.h"
#include "web/web_fetch.h"

namespace lw::test {

using namespace std::chrono_literals;

inline std::string Gbk(const char* utf8) {
  return Utf8ToGbk(utf8);
}

inline std::vector<uint8_t> Bytes(std::span<const uint8_t> s) {
  return {s.begin(), s.end()};
}

// Where the user clicks: the middle of each button, a point inside the keyword box.
constexpr int kStartX = 272 + 65, kStartY = 168 + 29;
constexpr int kStopX = 272 + 65, kStopY = 230 + 29;
constexpr int kKeywordsX = 272 + 40, kKeywordsY = 54 + 40;

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend_ = ws::UseHeadlessWindowSystem();
    ASSERT_NE(backend_, nullptr);
    StartToolkit();
    ASSERT_TRUE(server_.Start());
    output_ = dir_ / "words.txt";
    Open();
  }
  // Opens the main window (closing the one open), harvesting into `output_`: a short pause
  // after each request, a short back-off, three refusals in a row pause.
  void Open(const std::string& endpoint = {}) {
    window_.reset();
    MainWindowSettings s;
    s.harvest.endpoint = endpoint.empty() ? server_.Endpoint() : endpoint;
    s.harvest.output_file = output_;
    s.harvest.backoff = {20ms, 10ms, 40ms, 3};
    s.fetch = FetchSuggestionReply;
    s.opener = [this](const std::string& address) { opened_.push_back(address); };
    s.closing = [this] { ++closed_; };
    window_ = MainWindow::Open(std::move(s));
    ASSERT_NE(window_, nullptr);
    Pump();
  }
  void TearDown() override {
    window_.reset();
    ws::ShutdownWindowSystem();
    server_.Stop();
    large_server_.Stop();
    EXPECT_TRUE(WaitForRequestThreads(10s));
  }

  void Pump() { ws::ProcessPendingMessages(); }
  // Serves the window until `condition` holds (at most 20 s); whether it did.
  template <class Condition>
  bool PumpUntil(Condition condition) {
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (!condition()) {
      if (std::chrono::steady_clock::now() >= end) return false;
      Pump();
      std::this_thread::sleep_for(2ms);
    }
    return true;
  }
  // A click, then the virtual clock moves on past a double click.
  void ClickAt(int x, int y) {
    ws::headless::ClickIn(window_->Window(), x, y);
    Pump();
    backend_->AdvanceTime(1000);
  }
  void TypeSeeds() {
    ClickAt(kKeywordsX, kKeywordsY);
    ws::headless::Type("连衣裙");
    ws::headless::PressKey(ws::VK_RETURN);
    ws::headless::Type("Red Dress");
    Pump();
  }
  std::string Status() { return window_->Status().SetText(); }
  bool Finished() { return Status().rfind(kStatusFinished + Gbk("："), 0) == 0; }
  void ClickClose() {
    for (const auto& b : window_->Host().CaptionButtons()) {
      if (b->Kind() != frame::kClose) continue;
      const RectF r = b->Rect();
      ClickAt(int(r.left + r.width / 2), int(r.top + r.height / 2));
    }
  }
  SavedHarvest State() {
    SavedHarvest state;
    std::string error;
    EXPECT_TRUE(
        ParseHarvestState(test::ReadFile(HarvestStateFile::ForOutput(output_)), state, &error))
        << error;
    return state;
  }
  bool WorkerEnded() {
    std::stop_source now;
    now.request_stop();
    return window_->Harvest().WaitForWorker(now.get_token());
  }
  // The middle of `row`'s word in the result list, window pixels; the row must be in view.
  ws::PointI RowAt(int row) {
    UiListView& list = window_->Results();
    const ListViewMetrics m = list.Metrics();
    const RectF at = list.Rect(), box = list.RowRect(row);
    const float x = at.left + m.view.left + static_cast<float>(list.ColumnWidth(1)) +
                    static_cast<float>(list.ColumnWidth(2)) / 2;
    return {static_cast<int>(x), static_cast<int>(at.top + m.view.top + box.top + box.height / 2)};
  }
  // The wheel turned one notch (up with `up`) over a point of the window.
  void WheelAt(int x, int y, bool up) {
    const RectI w = ws::GetWindowRect(window_->Window());
    ws::headless::Wheel(w.left + x, w.top + y, up ? 120 : -120);
    Pump();
  }
  std::vector<std::string> Words() {
    std::vector<std::string> words;
    UiListView& list = window_->Results();
    for (int row = 1; row <= list.RowCount(); ++row)
      words.push_back(list.CellText(row, 2));
    return words;
  }

  ws::HeadlessBackend* backend_ = nullptr;
  SuggestServer server_{SuggestServerConfig{7, 6, "", ""}};
  // A service whose seeds reach 59 words each, more than the list shows at once (started by
  // the tests that use it).
  SuggestServer large_server_{SuggestServerConfig{7, 60, "", ""}};
  test::TempDir dir_;
  std::filesystem::path output_;
  std::vector<std::string> opened_;
  int closed_ = 0;
  std::unique_ptr<MainWindow> window_;
};

}  // namespace lw::test
