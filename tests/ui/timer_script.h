// Steps a test runs while a modal loop (an open menu's) serves the thread: a timer on a window
// tries the current step every few milliseconds until it reports done, then goes on to the
// next. Input made by a step is handled by whichever loop runs then, between the ticks. The
// ticks go on after the last step: a loop still running when the budget is spent is a failure,
// and the rescue ends it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/core/window/window_system.h"

namespace lw::test {

class TimerScript {
 public:
  using Step = std::function<bool()>;

  // Ticks every `period_ms` on `window`; the steps must be done within `budget_ms` of Start
  // (window-system time, which is virtual on the headless backend).
  explicit TimerScript(ws::Hwnd window, uint32_t period_ms = 10, uint64_t budget_ms = 20000)
      : window_(window), period_(period_ms), budget_(budget_ms) {}
  ~TimerScript() { Stop(); }
  TimerScript(const TimerScript&) = delete;
  TimerScript& operator=(const TimerScript&) = delete;

  // A step tried again on every tick until it answers true; `what` names it in a failure.
  TimerScript& Until(std::string what, Step step) {
    steps_.push_back({std::move(what), std::move(step)});
    return *this;
  }
  // A step done once.
  TimerScript& Do(std::function<void()> action) {
    return Until("", [action = std::move(action)] {
      action();
      return true;
    });
  }
  // Lets `ms` pass.
  TimerScript& Wait(uint64_t ms) {
    auto since = std::make_shared<std::optional<uint64_t>>();
    return Until("", [since, ms] {
      if (!*since) *since = ws::GetTickCount();
      return ws::GetTickCount() >= **since + ms;
    });
  }
  // What ends the test's modal loop when the budget runs out first (closing the menus).
  void OnTimeout(std::function<void()> rescue) { rescue_ = std::move(rescue); }

  void Start() {
    start_ = ws::GetTickCount();
    ws::SetTimer(window_, kTimerId, period_,
                 [this](ws::Hwnd, ws::Message, uintptr_t, uint32_t) { Tick(); });
  }
  void Stop() {
    if (ws::IsWindow(window_)) ws::KillTimer(window_, kTimerId);
  }
  bool Finished() const { return next_ >= steps_.size(); }

 private:
  static constexpr uintptr_t kTimerId = 0x7E57;
  struct Named {
    std::string what;
    Step step;
  };

  void Tick() {
    if (running_ || timed_out_) return;
    running_ = true;
    if (ws::GetTickCount() > start_ + budget_) {
      if (Finished()) {
        ADD_FAILURE() << "the loop still ran when the script's time was up";
      } else {
        ADD_FAILURE() << "the script ran out of time at step " << next_ + 1 << " "
                      << steps_[next_].what;
      }
      timed_out_ = true;
      Stop();
      if (rescue_) rescue_();
    } else if (!Finished() && steps_[next_].step()) {
      ++next_;
    }
    running_ = false;
  }

  ws::Hwnd window_;
  uint32_t period_;
  uint64_t budget_;
  uint64_t start_ = 0;
  std::vector<Named> steps_;
  size_t next_ = 0;
  bool running_ = false;
  bool timed_out_ = false;
  std::function<void()> rescue_;
};

}  // namespace lw::test
