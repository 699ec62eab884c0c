// A host on the headless window system, and a simple control for the tests.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "assets/embedded.h"
#include "base/programming_error.h"
#include "ui/assembly/start_toolkit.h"
#include "ui/core/toolkit.h"
#include "ui/core/ui_caption_button.h"
#include "ui/core/ui_control.h"
#include "ui/core/ui_host.h"
#include "ui/core/window/headless_backend.h"

namespace lw::test {

// A control that fills itself with one colour and writes down every event it gets.
// Held as Control<Box>.
class Box : public UiControl {
 public:
  explicit Box(gfx::Argb color = 0xFFFF0000) : color_(color) {}

  ControlHandle Make(uintptr_t parent, RectF rect, bool focusable = true) {
    return Create(parent, rect, 100, 1, focusable);
  }
  void SetColor(gfx::Argb color) {
    color_ = color;
    Repaint();
  }
  std::optional<ws::LResult> HandleEvent(uint32_t code, ws::WParam w, ws::LParam l) override {
    events.push_back({code, w, l});
    threads.push_back(std::this_thread::get_id());
    if (code == ev::kRedraw) {
      PaintContext pc;
      if (BeginPaint(pc)) {
        pc.graphics->Clear(color_);
        EndPaint(pc);
      }
    }
    if (code == ev::kDisabledOpacityQuery) return full_when_disabled ? 1 : -1;
    if (code == ev::kWheelQuery) return takes_wheel ? 1 : -1;
    return -1;
  }
  int Count(uint32_t code, std::optional<ws::WParam> w = std::nullopt) const {
    int n = 0;
    for (const auto& e : events)
      n += e.code == code && (!w || e.w == *w);
    return n;
  }

  struct Event {
    uint32_t code;
    ws::WParam w;
    ws::LParam l;
  };
  std::vector<Event> events;
  std::vector<std::thread::id> threads;
  bool full_when_disabled = false;
  bool takes_wheel = false;  // scrolls by the wheel

 protected:
  ~Box() override = default;

 private:
  gfx::Argb color_;
};

// A control that paints parts of itself, for the tests of partial redraws and of calls made
// from other threads. Held as Control<Sheet>.
class Sheet : public Box {
 public:
  using Box::Box;
  // Paints `part` (its own pixels) in `color`; the host recomposes that part only.
  void PaintPart(const RectF& part, gfx::Argb color) {
    OnHostThread([&] {
      PaintContext pc;
      if (!BeginPaint(pc, part)) return;
      pc.graphics->FillRectangle(gfx::Brush::Solid(color), pc.paint_rect);
      EndPaint(pc);
    });
  }
  // Changes the whole image without having it recomposed.
  void Scribble(gfx::Argb color) {
    OnHostThread([&] { Graphics()->Clear(color); });
  }

 protected:
  ~Sheet() override = default;
};

// Collects the programming errors reported while it exists.
class ReportCatcher {
 public:
  ReportCatcher() {
    old_ = SetProgrammingErrorHandler([this](std::string_view what) {
      std::lock_guard<std::mutex> lock(mutex_);
      reports_.emplace_back(what);
    });
  }
  ~ReportCatcher() { SetProgrammingErrorHandler(old_); }
  std::vector<std::string> Reports() {
    std::lock_guard<std::mutex> lock(mutex_);
    return reports_;
  }

 private:
  ProgrammingErrorHandler old_;
  std::mutex mutex_;
  std::vector<std::string> reports_;
};

class HostTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 414;
  static constexpr int kHeight = 326;

  void SetUp() override {
    backend_ = ws::UseHeadlessWindowSystem();
    ASSERT_NE(backend_, nullptr);
    StartToolkit();
  }
  void TearDown() override {
    host_.reset();
    if (ws::IsWindow(window_)) ws::DestroyWindow(window_);
    ws::ShutdownWindowSystem();
  }

  // A window of the toolkit's class that records what reaches its own procedure.
  ws::Hwnd MakeWindow(uint32_t style = ws::WS_POPUP | ws::WS_MINIMIZEBOX | ws::WS_MAXIMIZEBOX,
                      RectI rect = {50, 50, 50 + kWidth, 50 + kHeight}) {
    ws::CreateParams p;
    p.class_name = "Lw_Ui";
    p.title = "host";
    p.style = style;
    p.rect = rect;
    window_ = ws::CreateWindow(p);
    ws::SetWindowProc(window_, [this](ws::Hwnd h, ws::Message m, ws::WParam w, ws::LParam l) {
      passed_on.push_back(m);
      return ws::DefWindowProc(h, m, w, l);
    });
    return window_;
  }

  UiHost& Attach(AttachParams p) {
    if (!window_) MakeWindow();
    p.window = window_;
    host_ = std::make_unique<UiHost>();
    EXPECT_TRUE(host_->Attach(p));
    ws::ShowWindow(window_, ws::SW_SHOW);
    ws::ProcessPendingMessages();
    return *host_;
  }
  // A second toolkit window at `rect`, with `host` attached to it (no caption).
  ws::Hwnd AttachSecond(UiHost& host, RectI rect) {
    ws::CreateParams p;
    p.class_name = "Lw_Ui";
    p.rect = rect;
    AttachParams a;
    a.window = ws::CreateWindow(p);
    a.frame_flags = 0;
    EXPECT_TRUE(host.Attach(a));
    return a.window;
  }
  // A plain host: no frame, no background; layered at `opacity` unless it is -1.
  UiHost& AttachPlain(int opacity = -1) {
    AttachParams p;
    p.frame_flags = 0;
    p.corner_style = 1;
    p.opacity = opacity;
    return Attach(p);
  }

  gfx::Bitmap Shown() { return backend_->PresentedFrame(window_); }
  void Pump() { ws::ProcessPendingMessages(); }
  // Runs `work` on a thread of its own while this one serves the window (at most 10 s) and
  // runs `meanwhile` between the turns, then serves what it left. False when the work did not
  // end in time.
  bool OnWorker(const std::function<void()>& work,
                const std::function<void()>& meanwhile = nullptr) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
      work();
      done = true;
    });
    for (int i = 0; i < 10000 && !done; ++i) {
      Pump();
      if (meanwhile) meanwhile();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    bool ended = done;
    worker.join();
    Pump();
    return ended;
  }
  int Passed(ws::Message m) const {
    int n = 0;
    for (ws::Message x : passed_on)
      n += x == m;
    return n;
  }

  ws::HeadlessBackend* backend_ = nullptr;
  ws::Hwnd window_ = 0;
  std::unique_ptr<UiHost> host_;
  std::vector<ws::Message> passed_on;
};

}  // namespace lw::test
