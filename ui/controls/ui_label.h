// A label: one text drawn into the control's image with its own font, colour, alignment and
// word wrap, over an optional frame and two-colour gradient, with an optional glow or outline
// and an optional automatic black or white colour chosen from the host's background. A text
// change can be shown with a repaint transition (a cross-fade or a slide).
//
// Kind 3, not focusable. Held as Control<UiLabel>. Every public operation may be called from
// any thread (the status label is set by the harvest worker): it runs on the host's thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/controls/ui_text_control.h"

namespace lw {

// What UiLabel::CreateLabel takes beyond its place and text; anything left out has its default.
struct LabelOptions {
  TextOptions text = {};          // the font, colour and effect of the text
  int gradient_mode = 0;          // the background gradient's direction; -1: none
  gfx::Argb gradient_color1 = 0;  // 0: fully transparent
  gfx::Argb gradient_color2 = 0;
  int word_wrap = 0;
  int auto_contrast = 0;
  gfx::StringAlignment alignment = gfx::StringAlignment::kNear;
  gfx::StringTrimming trimming = gfx::StringTrimming::kNone;
  uint32_t frame_style = 0;  // as DrawFrame takes it
  std::optional<int> visible = std::nullopt;
};

class UiLabel : public UiTextControl {
 public:
  using Options = LabelOptions;

  std::optional<ws::LResult> HandleEvent(uint32_t code, ws::WParam w, ws::LParam l) override;
  // Takes the size of the text: unbounded with word wrap, else laid out in (left, top, width,
  // font height); whole pixels.
  void MeasureText();
  // `parent` is a host window or a control; `text` is GBK. Answers the handle, or 0. A label
  // created already answers its handle and changes nothing.
  ControlHandle CreateLabel(uintptr_t parent, int left, int top, int width, int height,
                            const std::string& text, const Options& options = {});
  // A new text (GBK, or UTF-16) is measured and painted. With a transition style (as
  // TransitionStyle takes it) the change is shown over `frames` frames `interval` ms apart
  // (5 and 60 when left out); without one, the text it has already changes nothing. Answers
  // the current text.
  std::string SetText(std::optional<std::string> text = std::nullopt,
                      std::optional<int> transition_style = std::nullopt,
                      std::optional<int> frames = std::nullopt,
                      std::optional<int> interval = std::nullopt);
  std::u16string SetTextWide(std::optional<std::u16string> text = std::nullopt,
                             std::optional<int> transition_style = std::nullopt,
                             std::optional<int> frames = std::nullopt,
                             std::optional<int> interval = std::nullopt);
  // Each repaints when set.
  gfx::Argb GradientColor1(std::optional<gfx::Argb> color = std::nullopt);
  gfx::Argb GradientColor2(std::optional<gfx::Argb> color = std::nullopt);
  int GradientMode(std::optional<int> mode = std::nullopt);
  gfx::StringTrimming Trimming(std::optional<gfx::StringTrimming> trimming = std::nullopt);
  int FormatFlags(std::optional<int> flags = std::nullopt);
  gfx::StringAlignment Alignment(std::optional<gfx::StringAlignment> alignment = std::nullopt);
  // Wrapping gives the format the flags no-font-fallback, measure-trailing-spaces,
  // line-limit and no-clip; no wrapping the flag no-wrap.
  int WordWrap(std::optional<int> wrap = std::nullopt);
  // 0 top, 1 centre, 2 bottom.
  int VerticalAlignment(std::optional<int> value = std::nullopt);
  uint32_t FrameStyle(std::optional<uint32_t> style = std::nullopt);
  void Paint();

  // The size MeasureText took.
  int MeasuredWidth();
  int MeasuredHeight();
  // The width the text takes on one line, however wide the label (0 before the label has a
  // graphics to measure with).
  int TextWidth();

  // Where the text goes in a label painted over `paint` (its own pixels): inside the
  // rectangle 2 pixels in from each side; with word wrap at its top-left and as high as the
  // label plus a line and 3; otherwise `measured_height` high at the top (2 further in), in
  // the middle or at the bottom (2 further in) by the vertical alignment (0, 1, 2; any
  // other value: the middle).
  static RectF TextRectangle(const RectF& paint, int vertical_alignment, bool word_wrap,
                             float measured_height, float font_height);

 protected:
  ~UiLabel() override = default;
  void TextFontChanged() override { MeasureText(); }
  // Hooks: just before the text is drawn (in its rectangle); asked first by HandleEvent
  // (anything but -1 is the answer); at creation, after the text is measured.
  virtual void BeforeDrawText(const RectF&) {}
  virtual ws::LResult PreviewEvent(uint32_t, ws::WParam, ws::LParam) { return -1; }
  virtual void OnCreated() {}

 private:
  std::u16string ChangeText(std::u16string text, std::optional<int> style,
                            std::optional<int> frames, std::optional<int> interval);
  void SetFormatFlags(int flags);

  std::u16string text_;
  int gradient_mode_ = 0;
  gfx::Argb gradient_color1_ = 0;
  gfx::Argb gradient_color2_ = 0;
  int word_wrap_ = 0;
  int vertical_alignment_ = 1;
  uint32_t frame_style_ = 0;
  int measured_width_ = 0;
  int measured_height_ = 0;
  bool animate_text_change_ = false;
  int text_transition_interval_ = 60;
  int text_transition_frames_ = 5;
};

}  // namespace lw
