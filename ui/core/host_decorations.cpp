// The host's own caption decorations: the window's icon as a picture and its text as a title
// label, made when the host attaches and released when it detaches.
#include <algorithm>

#include "base/codepage.h"
#include "ui/controls/ui_control.h"
#include "ui/controls/ui_label.h"
#include "ui/controls/ui_picture.h"
#include "ui/core/draw_helpers.h"
#include "ui/core/ui_host.h"

namespace lw {
namespace {

// At most `count` characters of a GBK text.
std::string FirstCharacters(const std::string& gbk, size_t count) {
  size_t i = 0;
  for (size_t n = 0; n < count && i < gbk.size(); ++n)
    i += GbkCharLength(gbk, i);
  return gbk.substr(0, std::min(i, gbk.size()));
}

// The window's small icon: the one 16 pixels wide, else the smallest it has.
gfx::Bitmap SmallIcon(ws::Hwnd window) {
  std::vector<gfx::Bitmap> icons = ws::GetWindowIcons(window);
  const gfx::Bitmap* best = nullptr;
  for (const gfx::Bitmap& icon : icons) {
    if (icon.Width() == 16) return icon;
    if (!best || icon.Width() < best->Width()) best = &icon;
  }
  return best ? *best : gfx::Bitmap();
}

}  // namespace

void UiHost::MakeDecorations() {
  ReleaseDecorations();
  if (frame_flags_ & frame::kIcon) {
    icon_picture_ = MakeIconPicture({11, 11, 16, 16}, SmallIcon(window_));
    if (icon_picture_) icon_picture_->Focusable(false);
  }
  if (frame_flags_ & frame::kTitle) {
    title_label_ = MakeTitleLabel({0, 9, 0, 18}, FirstCharacters(ws::GetWindowText(window_), 512));
  }
}

void UiHost::ReleaseDecorations() {
  icon_picture_.reset();
  title_label_.reset();
}

// The window's icon as a picture: stretched over its place, no background, no frame.
std::unique_ptr<UiControl> UiHost::MakeIconPicture(const RectF& rect, const gfx::Bitmap& icon) {
  auto picture = std::make_unique<Control<UiPicture>>();
  if (!picture->CreateIconPicture(window_, rect.left, rect.top, rect.width, rect.height,
                                  gfx::Icon::FromBitmap(icon), 0)) {
    return nullptr;
  }
  return picture;
}

// The window's text in white, with a glow, black or white by the background under it, cut
// with an ellipsis where the caption buttons begin.
std::unique_ptr<UiControl> UiHost::MakeTitleLabel(const RectF& rect, const std::string& text) {
  auto label = std::make_unique<Control<UiLabel>>();
  UiLabel::Options o;
  o.text.text_color = Argb(0xFFFFFF, 250);
  o.word_wrap = 0;
  o.auto_contrast = 1;
  o.trimming = gfx::StringTrimming::kEllipsisCharacter;
  o.text.text_effect = effect::kGlow;
  const ControlHandle made =
      label->CreateLabel(window_, static_cast<int>(rect.left), static_cast<int>(rect.top),
                         static_cast<int>(rect.width), static_cast<int>(rect.height), text, o);
  if (!made) return nullptr;
  return label;
}

void UiHost::SetTitleText(UiControl& label, const std::string& text) {
  if (auto* title = dynamic_cast<UiLabel*>(&label)) title->SetText(text);
}

}  // namespace lw
