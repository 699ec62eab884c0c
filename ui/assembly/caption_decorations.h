// The host's caption decorations as the toolkit makes them: the window's icon as a picture and
// its text as a title label. Start-up installs one for every host (HostDecorationMaker).
#pragma once

#include "ui/core/host_decoration_maker.h"

namespace lw {

class CaptionDecorations : public HostDecorationMaker {
 public:
  // The icon stretched over its place, no background, no frame.
  std::unique_ptr<UiControl> MakeIconPicture(ws::Hwnd window, const RectF& rect,
                                             const gfx::Bitmap& icon) const override;
  // The text in white, with a glow, black or white by the background under it, cut with an
  // ellipsis where the caption buttons begin.
  std::unique_ptr<UiControl> MakeTitleLabel(ws::Hwnd window, const RectF& rect,
                                            const std::string& text) const override;
  void SetTitleText(UiControl& label, const std::string& text) const override;
};

}  // namespace lw
