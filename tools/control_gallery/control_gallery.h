// The control gallery: one host window that shows each simple control in each of its looks —
// buttons in their four states, disabled, with an image and with an access key; labels with
// each text effect, automatic contrast over a dark and a light background and each alignment;
// scroll bars idle and full, horizontal and vertical; an animated GIF, a still picture, icons
// and a nine-grid; panels with their caption left, centred and right and raised or sunk
// frames; a button that opens a popup menu; and the host's own icon, title and caption buttons. The
// captions are Chinese.
//
// The program tools/control_gallery/main.cpp shows it on the X server; the tests build it in
// their own process. It is built and used on one thread, the one that owns the window.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tools/control_gallery/gallery_menu.h"
#include "ui/controls/ui_button.h"
#include "ui/controls/ui_label.h"
#include "ui/controls/ui_panel.h"
#include "ui/controls/ui_picture.h"
#include "ui/controls/ui_scroll_bar.h"
#include "ui/core/ui_control.h"
#include "ui/core/ui_host.h"

namespace lw::gallery {

// What the gallery tells its user. Each control has a short ASCII name ("start", "wide_full",
// ...); the routines get it.
struct GalleryHooks {
  // A button was clicked (the routine bound to its click event, 10244).
  std::function<void(std::string_view button)> clicked;
  // A scroll bar's position changed (its notification routine).
  std::function<void(std::string_view bar, int position)> scrolled;
  // An entry of the popup menu was chosen (its routine ran): "home", "qq", "paging",
  // "settings" or "about".
  std::function<void(std::string_view entry)> chosen;
  // The window was asked to close (its close button); the gallery has not closed it yet.
  std::function<void()> closing;
};

// The window's size.
inline constexpr int kGalleryWidth = 860;
inline constexpr int kGalleryHeight = 664;

class ControlGallery {
 public:
  ~ControlGallery();  // destroys the window and every control
  ControlGallery(const ControlGallery&) = delete;
  ControlGallery& operator=(const ControlGallery&) = delete;

  ws::Hwnd Window() const { return window_; }
  UiHost& Host() { return *host_; }

  // The controls by name; null for a name the gallery does not have (or of another class).
  UiControl* Find(std::string_view name) const;
  UiButton* Button(std::string_view name) const;
  UiLabel* Label(std::string_view name) const;
  UiScrollBar* ScrollBar(std::string_view name) const;
  UiPicture* Picture(std::string_view name) const;
  UiPanel* Panel(std::string_view name) const;
  // Every name the gallery has, in the order the controls were made.
  std::vector<std::string> Names() const;
  // Opens the popup menu under the "menu" button, as its click does; with `open_submenu`,
  // the submenu opens too. Returns when the menus have closed.
  void OpenMenu(bool open_submenu = false);

 private:
  friend class GalleryBuilder;
  ControlGallery() = default;

  ws::Hwnd window_ = 0;
  std::unique_ptr<UiHost> host_;
  // Parents before their children, so that destroying them in reverse order is tidy.
  std::vector<std::unique_ptr<UiControl>> controls_;
  std::vector<std::pair<std::string, UiControl*>> names_;
  std::unique_ptr<GalleryMenus> menus_;
};

// Creates the gallery window at (left, top) of the screen on the current window system (the
// toolkit started) and shows it. Null when the window cannot be made.
std::unique_ptr<ControlGallery> BuildGallery(int left, int top, GalleryHooks hooks = {});

}  // namespace lw::gallery
