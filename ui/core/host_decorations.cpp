// The host's own caption decorations: the window's icon as a picture and its text as a title
// label, made when the host attaches and released when it detaches, by the installed maker
// (host_decoration_maker.h).
#include <algorithm>

#include "base/codepage.h"
#include "ui/core/host_decoration_maker.h"
#include "ui/core/ui_control.h"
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

std::unique_ptr<UiControl> UiHost::MakeIconPicture(const RectF& rect, const gfx::Bitmap& icon) {
  const HostDecorationMaker* maker = HostDecorationMaker::Installed();
  return maker ? maker->MakeIconPicture(window_, rect, icon) : nullptr;
}

std::unique_ptr<UiControl> UiHost::MakeTitleLabel(const RectF& rect, const std::string& text) {
  const HostDecorationMaker* maker = HostDecorationMaker::Installed();
  return maker ? maker->MakeTitleLabel(window_, rect, text) : nullptr;
}

void UiHost::SetTitleText(UiControl& label, const std::string& text) {
  if (const HostDecorationMaker* maker = HostDecorationMaker::Installed())
    maker->SetTitleText(label, text);
}

}  // namespace lw
