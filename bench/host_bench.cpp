// The host's painting costs: a full render of the main window's 414 × 326 frame with ten
// small controls, recomposing one control's rectangle, and one present (headless backend).
#include <benchmark/benchmark.h>

#include <vector>

#include "tools/main_window_frame.h"
#include "ui/assembly/start_toolkit.h"
#include "ui/core/toolkit.h"
#include "ui/core/ui_control.h"
#include "ui/core/ui_host.h"
#include "ui/core/window/headless_backend.h"

namespace lw {
namespace {

// A control that, on each redraw event, clears the area it is given to paint with its one color,
// so each timed frame carries ten controls' worth of painting.
class Swatch : public UiControl {
 public:
  explicit Swatch(gfx::Argb color) : color_(color) {}
  std::optional<ws::LResult> HandleEvent(uint32_t code, ws::WParam, ws::LParam) override {
    if (code == ev::kRedraw) {
      PaintContext pc;
      if (BeginPaint(pc)) {
        pc.graphics->Clear(color_);
        EndPaint(pc);
      }
    }
    return -1;
  }

 protected:
  ~Swatch() override = default;  // held as Control<Swatch>

 private:
  gfx::Argb color_;
};

struct MainWindow {
  // The order matters: the headless window system is installed before the toolkit starts and the
  // window opens, and the messages the swatches' creation queued are handled before any timing
  // begins.
  MainWindow() {
    ws::UseHeadlessWindowSystem();
    StartToolkit();
    window = demo::OpenMainWindow(host);
    for (int i = 0; i < 10; ++i) {
      // The color is 0xC0000000 joined with a step of 0x203040 per swatch: i = 0 gives 0xC0203040.
      auto s = std::make_unique<Control<Swatch>>(0xC0000000u |
                                                 static_cast<uint32_t>(0x203040 * (i + 1)));
      // Swatches sit 36 apart from x = 20, so the tenth, at x = 344, ends at 374, inside the
      // 414-wide frame.
      s->Create(window, {float(20 + 36 * i), 60.0f, 30.0f, 30.0f}, 100);
      swatches.push_back(std::move(s));
    }
    ws::ProcessPendingMessages();
  }
  ~MainWindow() {
    // The controls go while their window still exists, and the window goes before its window
    // system is shut down.
    swatches.clear();
    ws::DestroyWindow(window);
    ws::ShutdownWindowSystem();
  }
  ws::Hwnd window;
  UiHost host;
  std::vector<std::unique_ptr<Control<Swatch>>> swatches;
};

void BM_RenderBackground(benchmark::State& state) {
  MainWindow w;
  for (auto _ : state)
    w.host.RenderBackground(std::nullopt, -1, -1, true);
}
BENCHMARK(BM_RenderBackground)->Unit(benchmark::kMicrosecond);

void BM_RecomposeOneControl(benchmark::State& state) {
  MainWindow w;
  // The rectangle is read once, before the loop, so every iteration recomposes the fourth swatch's
  // area, at x = 128.
  RectF r = w.swatches[3]->CurrentRect();
  for (auto _ : state)
    w.host.RedrawRect(r, false);
}
BENCHMARK(BM_RecomposeOneControl)->Unit(benchmark::kMicrosecond);

void BM_PresentWholeFrame(benchmark::State& state) {
  MainWindow w;
  for (auto _ : state)
    w.host.Present();
}
BENCHMARK(BM_PresentWholeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lw
