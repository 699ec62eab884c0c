// The edit box on long texts, as the user meets it: one typed character (with the caret on the
// middle line, or on line 1 where every byte of the text lies after it), one Enter, and
// pasting 10^4 lines, each through the window system's input and the box's own handling
// (editing, laying out, scrolling to the caret, repainting), in a box of 10^2 to 10^5 lines.
// "Whole" runs use a box whose every change re-splits the whole text and measures every line
// again, as a box without per-line layouts would, so the two stand side by side.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "base/codepage.h"
#include "ui/assembly/start_toolkit.h"
#include "ui/core/ui_host.h"
#include "ui/core/window/headless_backend.h"
#include "ui/text/ui_edit.h"

namespace lw {
namespace {

// The edit box as it is, with its text store in reach (for the bytes its edits move).
class StoreEdit : public UiEdit {
 public:
  using UiEdit::Model;

 protected:
  ~StoreEdit() override = default;
};

// Every change made to the whole text: the store is set anew, split and measured line by line.
class WholeTextEdit : public StoreEdit {
 protected:
  ~WholeTextEdit() override = default;
  void StoreInsert(int position, std::string_view text) override {
    std::string all = Model().Text();
    all.insert(static_cast<size_t>(position - 1), text);
    Model().SetText(all, true, Model().Mode(), Model().MaskText());
  }
  void StoreDelete(int a, int b) override {
    std::string all = Model().Text();
    const int from = std::min(a, b), to = std::max(a, b);
    all.erase(static_cast<size_t>(from - 1), static_cast<size_t>(to - from));
    Model().SetText(all, true, Model().Mode(), Model().MaskText());
  }
};

// Seed keywords, one per line, some long enough to wrap in the keyword box.
std::string Seeds(int lines) {
  static const std::string kWords[] = {
      Utf8ToGbk("连衣裙"),
      Utf8ToGbk("夏季新款 连衣裙 女"),
      "phone case",
      Utf8ToGbk("男装 夏季 短袖 纯棉 宽松 大码 休闲 t恤"),
  };
  std::string text;
  for (int i = 0; i < lines; ++i) {
    if (i) text += "\r\n";
    text += kWords[i % 4] + " " + std::to_string(i);
  }
  return text;
}

// A window with the keyword box (multi-line, wrapping), holding the focus.
template <typename Box>
class Scene {
 public:
  Scene() {
    backend_ = ws::UseHeadlessWindowSystem();
    StartToolkit();
    ws::CreateParams p;
    p.class_name = "Lw_Ui";
    p.style = ws::WS_POPUP;
    p.rect = {50, 50, 50 + 414, 50 + 326};
    window_ = ws::CreateWindow(p);
    AttachParams a;
    a.window = window_;
    a.frame_flags = 0;
    a.corner_style = 1;
    host_.Attach(a);
    ws::ShowWindow(window_, ws::SW_SHOW);
    EditOptions o;
    o.multi_line = 1;
    o.scroll_mode = 2;
    box_.Create(window_, 20, 30, 130, 108, o);
    host_.FocusControl(box_.Handle(), false);
    Pump();
  }
  ~Scene() {
    box_.Destroy();
    host_.Detach(window_);
    ws::DestroyWindow(window_);
    ws::ShutdownWindowSystem();
  }
  static void Pump() { ws::ProcessPendingMessages(); }
  // The text set, and the caret put in its middle line with a click there, or left where
  // setting the text puts it: at the start of line 1.
  void Fill(const std::string& text, bool middle = true) {
    box_.Text(text);
    Pump();
    if (!middle) return;
    box_.SetVerticalOffset(box_.TotalHeight() / 2);
    Pump();
    ws::headless::ClickIn(window_, 20 + 40, 30 + 20);
    Pump();
    backend_->AdvanceTime(1000);  // the next click is a click of its own
  }
  void Press(int vk) {
    ws::headless::PressKey(vk);
    Pump();
  }
  void Paste() {
    ws::headless::KeyDown(ws::VK_CONTROL);
    ws::headless::PressKey('V');
    Pump();  // the key is handled while Ctrl is still down
    ws::headless::KeyUp(ws::VK_CONTROL);
    Pump();
  }
  Control<Box>& box() { return box_; }

 private:
  ws::HeadlessBackend* backend_ = nullptr;
  ws::Hwnd window_ = 0;
  UiHost host_;
  Control<Box> box_;
};

// One key again and again at the middle line (or line 1), taken back (untimed) every 16 times
// so the text keeps its size.
template <typename Box>
void Keys(benchmark::State& state, int vk, bool middle = true) {
  Scene<Box> scene;
  scene.Fill(Seeds(static_cast<int>(state.range(0))), middle);
  auto key = [&] {
    if (vk == 'A') {
      ws::headless::Type("a");
      Scene<Box>::Pump();
    } else {
      scene.Press(vk);
    }
  };
  // Once first, and taken back: the store then has its room where the keys go.
  key();
  scene.Press(ws::VK_BACK);
  const uint64_t moved_before = scene.box().Model().MovedBytes();
  int pending = 0;
  for (auto _ : state) {
    key();
    if (++pending == 16) {
      state.PauseTiming();
      for (; pending > 0; --pending)
        ws::headless::PressKey(ws::VK_BACK);
      Scene<Box>::Pump();
      state.ResumeTiming();
    }
  }
  state.counters["lines"] = static_cast<double>(scene.box().LineCount());
  state.counters["caret_line"] = scene.box().CurrentSelection().caret_line;
  // The bytes the store moved to make room, for each key and its share of the taking back.
  state.counters["bytes_moved"] =
      benchmark::Counter(static_cast<double>(scene.box().Model().MovedBytes() - moved_before),
                         benchmark::Counter::kAvgIterations);
}

template <typename Box>
void Paste(benchmark::State& state) {
  Scene<Box> scene;
  const std::string base = Seeds(static_cast<int>(state.range(0)));
  ws::SetClipboardText(Seeds(10000));
  for (auto _ : state) {
    state.PauseTiming();
    scene.Fill(base);
    state.ResumeTiming();
    scene.Paste();
  }
  state.counters["lines"] = static_cast<double>(scene.box().LineCount());
}

void BM_TypeChar(benchmark::State& s) {
  Keys<StoreEdit>(s, 'A');
}
void BM_TypeCharOnLine1(benchmark::State& s) {
  Keys<StoreEdit>(s, 'A', false);
}
void BM_TypeCharWhole(benchmark::State& s) {
  Keys<WholeTextEdit>(s, 'A');
}
void BM_Enter(benchmark::State& s) {
  Keys<StoreEdit>(s, ws::VK_RETURN);
}
void BM_EnterWhole(benchmark::State& s) {
  Keys<WholeTextEdit>(s, ws::VK_RETURN);
}
void BM_Paste10000Lines(benchmark::State& s) {
  Paste<UiEdit>(s);
}
void BM_Paste10000LinesWhole(benchmark::State& s) {
  Paste<WholeTextEdit>(s);
}

BENCHMARK(BM_TypeChar)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMicrosecond);
// Typed character with the caret on line 1 of 10^5 lines.
BENCHMARK(BM_TypeCharOnLine1)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeCharWhole)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Enter)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EnterWhole)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paste10000Lines)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Paste10000LinesWhole)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace lw
