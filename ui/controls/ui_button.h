// A push button drawn entirely by the toolkit: a translucent rounded face, a vertical
// gradient in the host's theme colour (its background colour), two frame lines, an optional
// image laid out with the caption, and the caption drawn with the labels' text routine. Four
// looks: 0 normal, 1 hover, 2 pressed (content one pixel right and down), 3 focused; hover
// changes cross-fade over 4 frames of 60 ms. The "&" of a caption marks its access key, which
// the button registers with its host.
//
// Kind 2, focusable. Held as Control<UiButton>. Every public operation may be called from any
// thread (the harvest worker enables and disables the start button): it runs on the host's
// thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/controls/ui_text_control.h"

namespace lw {

// What UiButton::CreateButton takes beyond its place and text; anything left out has its default.
struct ButtonOptions {
  TextOptions text = {};  // the font, colour and effect of the text
  // Rounded corners; left out: the host's corner style on a host window, 0 in a control.
  std::optional<int> rounded = std::nullopt;
  std::optional<int> visible = std::nullopt;
};

class UiButton : public UiTextControl {
 public:
  using Options = ButtonOptions;

  std::optional<ws::LResult> HandleEvent(uint32_t code, ws::WParam w, ws::LParam l) override;
  // `parent` is a host window or a control; `caption` is GBK. Answers the handle, or 0. A
  // button created already answers its handle and changes nothing.
  ControlHandle CreateButton(uintptr_t parent, int left, int top, int width, int height,
                             const std::string& caption, const Options& options = {});
  // A different caption (GBK, or UTF-16) is kept, its access key registered and painted.
  std::string SetText(std::optional<std::string> caption = std::nullopt);
  std::u16string SetTextWide(std::optional<std::u16string> caption = std::nullopt);
  // Each repaints when set.
  int Rounded(std::optional<int> value = std::nullopt);
  // The bytes of an image file drawn with the caption; empty for none. Answers a copy of the
  // current bytes (Image() is the control's own drawing, UiControl).
  std::vector<uint8_t> ImageBytes(std::optional<std::vector<uint8_t>> bytes = std::nullopt);
  // The layout of image and caption: LayoutImageAndText's mode 0-6, moved by the offsets,
  // with the gap between them.
  int ImagePosition(std::optional<int> mode = std::nullopt);
  int ContentOffsetX(std::optional<int> pixels = std::nullopt);
  int ContentOffsetY(std::optional<int> pixels = std::nullopt);
  int ImageGap(std::optional<int> pixels = std::nullopt);
  // Paints the button in `state` (left out: the current one), which becomes current.
  void Paint(std::optional<int> state = std::nullopt, bool full = true);
  int State();

 protected:
  ~UiButton() override = default;
  // Hooks. A non-zero answer of DrawBackground replaces the usual face; DrawContent runs
  // before the image and caption are drawn (in their rectangles), and a non-zero answer
  // leaves out the focus frame. PreviewEvent is asked first by HandleEvent: anything but -1
  // is the answer.
  virtual int DrawBackground(PaintContext&, int /*state*/) { return 0; }
  virtual int DrawContent(PaintContext&, int /*state*/, const RectF& /*text*/,
                          const RectF& /*image*/) {
    return 0;
  }
  virtual ws::LResult PreviewEvent(uint32_t, ws::WParam, ws::LParam) { return -1; }

 private:
  void DrawFace(gfx::Graphics& g, const RectF& paint, uint32_t theme) const;
  // Paint after a hover change: cross-faded over 4 frames.
  void FadeTo(int state);

  int state_ = 0;
  std::u16string text_;
  int rounded_ = 0;
  std::vector<uint8_t> image_;
  int image_position_ = 0;
  int offset_x_ = 0;
  int offset_y_ = 0;
  int image_gap_ = 0;
};

}  // namespace lw
