// What a host's caption decorations are made of. The host knows them only as controls: the
// layer that assembles the toolkit (ui/assembly) installs a maker at start-up, which makes the
// window's icon a picture and its text a label, so that the host's layer never reaches up to
// the controls. Without an installed maker a host makes no decorations.
#pragma once

#include <memory>
#include <string>

#include "ui/core/gfx/bitmap.h"
#include "ui/core/gfx/geometry.h"
#include "ui/core/window/window_system.h"

namespace lw {

class UiControl;

class HostDecorationMaker {
 public:
  virtual ~HostDecorationMaker() = default;

  // Called on the host's thread: the picture of `icon` (the window's small icon; no pixels when
  // it has none) at `rect` of `window`, the label of `text` (GBK) at `rect`; each answers the
  // created control, or null for none. And the label's new text when the window's changes.
  virtual std::unique_ptr<UiControl> MakeIconPicture(ws::Hwnd window, const RectF& rect,
                                                     const gfx::Bitmap& icon) const = 0;
  virtual std::unique_ptr<UiControl> MakeTitleLabel(ws::Hwnd window, const RectF& rect,
                                                    const std::string& text) const = 0;
  virtual void SetTitleText(UiControl& label, const std::string& text) const = 0;

  // The maker every host uses from then on; it must live as long as the process (null: none).
  static void Install(const HostDecorationMaker* maker);
  static const HostDecorationMaker* Installed();
};

}  // namespace lw
