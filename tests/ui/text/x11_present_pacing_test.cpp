// How often the main window's frame reaches a real X server (Xvfb) while a worker appends
// rows to its result list as the harvest does: at most once per refresh of the display, and
// the last state on the screen, read back where a user looks (the root window).
// clang-format off
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "base/codepage.h"
#include "tests/support/test_support.h"
#include "tests/ui/core/x11_fixture.h"
#include "tools/main_window_frame.h"
#include "ui/assembly/start_toolkit.h"
#include "ui/core/ui_host.h"
#include "ui/text/ui_list_view.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on

namespace lw::ws {
namespace {

using Clock = std::chrono::steady_clock;

class X11PacingTest : public X11Fixture {
 protected:
  void SetUp() override {
    X11Fixture::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    StartToolkit();
    host_ = std::make_unique<UiHost>();
    window_ = demo::OpenMainWindow(*host_, Utf8ToGbk("结果列表"));
    ShowWindow(window_, SW_SHOWNORMAL);
    ASSERT_TRUE(demo::AddResultList(list_, window_));
    ASSERT_TRUE(PumpUntil([&] { return FindXWindow("结果列表") != 0; }));
    Pump(200);
  }
  void TearDown() override {
    list_.Destroy();
    host_.reset();
    if (IsWindow(window_)) DestroyWindow(window_);
    X11Fixture::TearDown();
  }

  // How many pixels of the list's place on the screen differ (by more than the rounding of
  // a frame laid over the light background a display without alpha shows it on) from the
  // host's composed frame.
  int ScreenDiffersFromFrame() {
    const RectI window = GetWindowRect(window_);
    const RectI part{12, 30, 12 + 255, 30 + 257};
    XImage* image = XGetImage(probe_, DefaultRootWindow(probe_), window.left + part.left,
                              window.top + part.top, static_cast<unsigned>(part.width()),
                              static_cast<unsigned>(part.height()), AllPlanes, ZPixmap);
    if (!image) return part.width() * part.height();
    const gfx::Bitmap& frame = host_->FrameBitmap();
    int differing = 0;
    for (int y = 0; y < part.height(); ++y) {
      for (int x = 0; x < part.width(); ++x) {
        const uint32_t p = frame.GetPixel(part.left + x, part.top + y);  // premultiplied
        const uint32_t inverse = 255 - (p >> 24);
        const auto shown = static_cast<uint32_t>(XGetPixel(image, x, y));
        for (int shift = 0; shift < 24; shift += 8) {
          const int expected = static_cast<int>(((p >> shift) & 0xFF) + (0xF0 * inverse) / 255);
          if (std::abs(expected - static_cast<int>((shown >> shift) & 0xFF)) > 3) {
            ++differing;
            break;
          }
        }
      }
    }
    XDestroyImage(image);
    return differing;
  }

  Hwnd window_ = 0;
  std::unique_ptr<UiHost> host_;
  Control<UiListView> list_;
};

TEST_F(X11PacingTest, TenThousandRowsFromAWorkerAreShownAtMostOncePerRefreshEndingWithTheLast) {
  ASSERT_EQ(RefreshInterval(), 16u);
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // Each call from the worker waits for the host's thread, several times slower under a
  // sanitizer (10^4 rows took 90 s alone): a fifth of the rows still makes hundreds of frames'
  // worth of changes, which one by one would far pass the bound below.
  constexpr int kRows = 2000;
#else
  constexpr int kRows = 10000;
#endif
  const uint64_t shown = host_->FramesShown();
  std::atomic<bool> done{false};
  const auto start = Clock::now();
  std::thread worker([&] {
    const std::string word = Utf8ToGbk("连衣裙 夏季 新款 ");
    for (int i = 1; i <= kRows; ++i) {
      const int row = list_.InsertRow();
      list_.SetCellText(row, 1, std::to_string(row));
      list_.SetCellText(row, 2, word + std::to_string(row));
      list_.EnsureVisible(row);
    }
    done = true;
    PostMessage(window_, WM_USER, 0, 0);  // wakes the host's loop
  });
  // The host's thread serves the window meanwhile (at most 100 s).
  ProcessMessagesUntil(GetTickCount() + 100000, [&] { return done.load(); });
  const double elapsed_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  worker.join();
  ASSERT_TRUE(done);
  const uint64_t during = host_->FramesShown() - shown;
  // One frame at once, then at most one per 16 ms; 10^4 rows presented one by one would be
  // several times 10^4 frames.
  EXPECT_LE(during, static_cast<uint64_t>(elapsed_ms / 16) + 2) << elapsed_ms << " ms";
  EXPECT_GE(during, 1u);
  // The last state reaches the screen within a refresh or so: the last row scrolled into
  // view, pixel for pixel what the host composed.
  EXPECT_EQ(list_.Metrics().last_visible, kRows);
  EXPECT_TRUE(PumpUntil([&] { return !host_->PresentWaiting(); }, 1000));
  Pump(50);
  EXPECT_EQ(ScreenDiffersFromFrame(), 0);
}

}  // namespace
}  // namespace lw::ws
