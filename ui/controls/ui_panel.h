// A panel: a container drawn as a group frame, with an optional background fill and a
// one-pixel border, square or rounded, whose top edge runs through the middle of a caption
// and is left out behind it. Controls made with the panel as their parent live inside it and
// move with it.
//
// Kind 16, not focusable. Held as Control<UiPanel>. Every public operation may be called from
// any thread: it runs on the host's thread.
#pragma once

#include <optional>
#include <string>

#include "ui/controls/text_look.h"
#include "ui/core/ui_control.h"

namespace lw {

// What UiPanel::CreatePanel takes beyond its place and caption; anything left out has its default.
struct PanelOptions {
  TextOptions text = {};           // the font, colour and effect of the text
  int caption_alignment = 0;       // 0 left, 1 centred, other right
  gfx::Argb background_color = 0;  // 0: no fill
  // A colour, or for a square border one of DrawFrame's styles 1-4; left out: black at
  // alpha 80.
  std::optional<uint32_t> border_color = std::nullopt;
  // Left out: the host's corner style on a host window, 0 in a control.
  std::optional<int> rounded = std::nullopt;
  std::optional<int> visible = std::nullopt;
};

class UiPanel : public UiControl {
 public:
  using Options = PanelOptions;

  std::optional<ws::LResult> HandleEvent(uint32_t code, ws::WParam w, ws::LParam l) override;
  // Takes the caption's size, laid out in (left + 8, top, width − 16, font height); whole
  // pixels.
  void MeasureCaption();
  // `parent` is a host window or a control; `caption` is GBK. Answers the handle, or 0. A
  // panel created already answers its handle and changes nothing.
  ControlHandle CreatePanel(uintptr_t parent, int left, int top, int width, int height,
                            const std::string& caption, const Options& options = {});
  // A different caption (GBK, or UTF-16) is measured and painted.
  std::string SetCaption(std::optional<std::string> caption = std::nullopt);
  std::u16string SetCaptionWide(std::optional<std::u16string> caption = std::nullopt);
  // Each repaints when set.
  gfx::Argb TextColor(std::optional<gfx::Argb> color = std::nullopt);
  gfx::Argb BackgroundColor(std::optional<gfx::Argb> color = std::nullopt);
  int CaptionAlignment(std::optional<int> value = std::nullopt);
  uint32_t BorderColor(std::optional<uint32_t> color = std::nullopt);
  void Paint();

  int CaptionWidth();
  int CaptionHeight();

  // Where the caption goes in a frame `frame_width` wide: (x, 2, caption width − 1, caption
  // height), x being 8 (alignment 0), centred between 8 from the left and 6 from the right
  // (1), or 8 from the right (any other).
  static RectF CaptionRectangle(float frame_width, float caption_width, float caption_height,
                                int alignment);

 protected:
  ~UiPanel() override = default;

 private:
  std::u16string caption_;
  int caption_alignment_ = 0;
  TextLook look_;
  gfx::Argb background_color_ = 0;
  uint32_t border_color_ = 0;
  int rounded_ = 0;
  int caption_width_ = 0;
  int caption_height_ = 0;
};

}  // namespace lw
