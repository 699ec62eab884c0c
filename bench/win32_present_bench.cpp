// The Win32 window system's present under Wine (or on Windows): one frame of the main window's
// size (414 × 326) put on a shown layered window, whole and one control's rectangle, at 100 %
// and at 200 % (stretched to the display's pixels first), and the wake-up of the message wait
// by another thread.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "ui/core/window/frame_scaler.h"
#include "ui/core/window/win32_native.h"

namespace lw::ws::win32 {
namespace {

struct Quiet : NativeEvents {
  void PointerMotion(WindowId, int, int) override {}
  void PointerButton(WindowId, int, bool, int, int) override {}
  void PointerWheel(WindowId, int, int, int) override {}
  void PointerLeft(WindowId) override {}
  void Key(int, bool) override {}
  void Text(const std::string&) override {}
  void Activated(WindowId) override {}
  void SyncKeys(bool, bool, bool, bool, bool) override {}
  void Placed(WindowId, const RectI&) override {}
  void CloseRequest(WindowId) override {}
  void StateChanged(WindowId, bool, bool) override {}
  void ModalTick() override {}
  void ScaleChanged(WindowId, double, const RectI&) override {}
};

constexpr int kWidth = 414, kHeight = 326;

// Arguments: the scale (1 or 2), and whether only a 130 × 58 rectangle changed.
void BM_Present(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  const bool part = state.range(1) != 0;
  Quiet events;
  std::string error;
  auto native = NativeWindows::Open(&events, &error);
  if (!native) {
    state.SkipWithError(error.c_str());
    return;
  }
  const int w = kWidth * scale, h = kHeight * scale;
  native->Create(1, {40, 40, 40 + w, 40 + h}, {}, 0, "bench");
  std::vector<uint32_t> frame(static_cast<size_t>(kWidth) * kHeight, 0xFF3060A0u);
  const auto* bytes = reinterpret_cast<const uint8_t*>(frame.data());
  uint32_t* pixels = native->Pixels(1, w, h);
  native->Update(1, {0, 0, w, h}, 255);
  native->Show(1, true, false);
  native->Wait(50);
  const RectI changed = part ? RectI{272, 168, 402, 226} : RectI{0, 0, kWidth, kHeight};
  uint32_t colour = 0;
  for (auto _ : state) {
    frame[static_cast<size_t>(200) * kWidth + 300] = 0xFF000000u | ++colour;
    const RectI area = ScaledArea(changed, kWidth, kHeight, w, h);
    ScaleFrame(bytes, kWidth, kHeight, kWidth * 4, pixels, w, h, area);
    native->Update(1, area, 255);
  }
  native->Destroy(1);
}
BENCHMARK(BM_Present)
    ->ArgsProduct({{1, 2}, {0, 1}})
    ->ArgNames({"scale", "part"})
    ->Unit(benchmark::kMicrosecond);

// From a post on another thread to the waiting UI thread's return.
void BM_WakeUp(benchmark::State& state) {
  Quiet events;
  std::string error;
  auto native = NativeWindows::Open(&events, &error);
  if (!native) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::atomic<bool> run{true};
  std::atomic<int> asked{0};
  std::thread poster([&] {
    int seen = 0;
    while (run) {
      if (asked.load() != seen) {
        seen = asked.load();
        native->Wake();
      }
      std::this_thread::yield();
    }
  });
  for (auto _ : state) {
    ++asked;
    native->Wait(5000);
  }
  run = false;
  poster.join();
}
BENCHMARK(BM_WakeUp)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lw::ws::win32
