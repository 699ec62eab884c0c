// The toolkit's start-up: run once on the program's main thread, after the application's
// global objects exist and before the first window is loaded.
#pragma once

#include <string>
#include <vector>

namespace lw {

// In this order: the drawing layer's font configuration, the system's version, the default
// font, the default cursor, the caption-button strip (once per process), the toolkit's window
// class "Lw_Ui" (registered again when the window system has lost it, as after
// ws::ShutdownWindowSystem), the maker of the hosts' caption decorations (a picture and a label,
// CaptionDecorations), and the entries of the edit boxes' shared context menu (once;
// EditContextMenu, ui/menus/edit_context_menu.h). Nothing is ever torn down.
void StartToolkit();

// Does start-up's slow part (the font configuration and the default font) now. A program may
// call it first thing, before the window system is there; StartToolkit then finds it done.
void StartToolkitAhead();

namespace detail {
// StartToolkit with other candidate families for the default font (GBK; "" stands for the
// desktop's caption font). StartToolkit itself tries "宋体", then the caption font.
void StartToolkitWith(const std::vector<std::string>& default_font_families);
}  // namespace detail

}  // namespace lw
