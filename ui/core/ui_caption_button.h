// A caption button of a host (close, maximize or restore, minimize, or one of four buttons of
// the application's own), drawn from the caption-button strip. Its kind code is 1; Kind()
// answers which of the caption buttons it is (4, 8, 16, 32, 64, 128 or 256), also through a
// UiControl pointer, which is how the application's click routine tells them apart.
#pragma once

#include "ui/core/ui_control.h"

namespace lw {

class UiCaptionButton : public UiControl {
 public:
  std::optional<ws::LResult> HandleEvent(uint32_t code, ws::WParam w, ws::LParam l) override;
  void Paint(int state, bool force = false);
  // Made with kind code 1 through the base's Create: not focusable, no cursor, no transition.
  ControlHandle Create(ws::Hwnd window, int left, int top, int width, int height, int kind,
                       std::optional<int> visible = std::nullopt);
  int Kind() const override { return kind_; }
  int State() const { return last_state_; }

  // Where a state's glyph lies in the strip: (x, 2, width, 19). Kind 8 shows the restore
  // glyph while the window is zoomed.
  static RectF GlyphRect(int kind, int state, bool zoomed);

 protected:
  ~UiCaptionButton() override = default;  // held as Control<UiCaptionButton>

 private:
  int kind_ = 0;
  int last_state_ = -1;
};

}  // namespace lw
