/*
 * Provides the toolkit's caption decorations by making a host's icon as a picture control and its
 * title as a label control, each at the given rectangle of the host window. Both makers answer
 * nullptr when the control's create call fails, so callers get either a created control or none.
 * The title text is later changed through SetTitleText.
 */
#include "ui/assembly/caption_decorations.h"

#include "ui/controls/ui_label.h"
#include "ui/controls/ui_picture.h"
#include "ui/core/draw_helpers.h"

namespace lw {

std::unique_ptr<UiControl> CaptionDecorations::MakeIconPicture(ws::Hwnd window, const RectF& rect,
                                                               const gfx::Bitmap& icon) const {
  auto picture = std::make_unique<Control<UiPicture>>();
  // The bitmap is wrapped as an icon and the picture gets the rectangle's exact float position and
  // size.
  if (!picture->CreateIconPicture(window, rect.left, rect.top, rect.width, rect.height,
                                  gfx::Icon::FromBitmap(icon), 0)) {
    return nullptr;
  }
  return picture;
}

std::unique_ptr<UiControl> CaptionDecorations::MakeTitleLabel(ws::Hwnd window, const RectF& rect,
                                                              const std::string& text) const {
  auto label = std::make_unique<Control<UiLabel>>();
  UiLabel::Options o;
  o.text.text_color = Argb(0xFFFFFF, 250);
  o.word_wrap = 0;
  o.auto_contrast = 1;
  o.trimming = gfx::StringTrimming::kEllipsisCharacter;
  o.text.text_effect = effect::kGlow;
  // The label's rectangle is truncated to whole pixels, so {10.7, 4.2, 200.9, 24.5} becomes 10, 4,
  // 200, 24; a zero handle means the create failed.
  const ControlHandle made =
      label->CreateLabel(window, static_cast<int>(rect.left), static_cast<int>(rect.top),
                         static_cast<int>(rect.width), static_cast<int>(rect.height), text, o);
  if (!made) return nullptr;
  return label;
}

void CaptionDecorations::SetTitleText(UiControl& label, const std::string& text) const {
  // A control that is not a UiLabel is left unchanged.
  if (auto* title = dynamic_cast<UiLabel*>(&label)) title->SetText(text);
}

}  // namespace lw
