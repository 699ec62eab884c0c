// A popup menu: a list of item records and a few settings that can be shown as a modal popup
// window. Every show makes a fresh top-most tool window ("Lw_Ui_Menu", class "Lw_Ui") with a
// host of its own, fills it with one menu item control per item record (ui_menu_item.h), shows
// it and runs a message loop of its own until the window is gone. An item runs a routine,
// sends a command to the owner window, or opens a nested menu beside itself.
//
// The windows of an open menu and its open submenus form a chain. Each carries these
// properties, which other programs can read:
//   "Lw_Wnd_Flags"  1: a menu window
//   "Lw_Ui_Host"    the chain's root menu window (a popup's own window)
//   "Lw_Ui_Sub"     the submenu window open from this one, or 0
//   "Lw_Ui_Act"     the item whose submenu is open
//   "Lw_Ui_Event"   root only: the owner's control that was under the mouse when it opened
//   "Lw_Ui_pWnd"    the menu's accent colour
// The chain closes as a whole when the activation leaves it (a press outside it, another
// program); Esc closes one level; a plain letter works as an access key.
//
// Threads. Menus are shown on the thread that owns their owner window (the UI thread), or
// without an owner on the thread the toolkit was started on; a show asked for elsewhere is
// reported as a programming error (base/programming_error.h) and does nothing. The item operations
// may be called from any thread: the records are guarded, and a change affects the next show
// only, since every show works on copies.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "ui/controls/text_effects.h"
#include "ui/core/event_codes.h"
#include "ui/core/gfx/graphics.h"
#include "ui/core/window/window_system.h"

namespace lw {

class UiPopupMenu;

// A menu object's handle: the address of the object, stable while it exists; 0 is none.
using MenuHandle = uintptr_t;
using MenuRoutine = std::function<void()>;

// The names a menu window shows to the system.
namespace menu_window {
inline constexpr const char* kText = "Lw_Ui_Menu";
inline constexpr const char* kFlags = "Lw_Wnd_Flags";
inline constexpr const char* kRoot = "Lw_Ui_Host";
inline constexpr const char* kSub = "Lw_Ui_Sub";
inline constexpr const char* kActive = "Lw_Ui_Act";
inline constexpr const char* kEvent = "Lw_Ui_Event";
inline constexpr const char* kAccent = "Lw_Ui_pWnd";
}  // namespace menu_window

// Item states and types.
namespace menu_item {
inline constexpr int kDisabled = -1;
inline constexpr int kChecked = 4;  // the built-in check mark in place of the icon
inline constexpr int kHidden = 5;
inline constexpr int kCommand = 0;
inline constexpr int kSeparator = 1;
inline constexpr int kSubmenu = 2;
}  // namespace menu_item

// What choosing an item does: a command item runs its routine or, with the command flag, sends
// its command number to the owner window; a submenu item opens its menu.
struct MenuAction {
  MenuAction() = default;
  template <class F>
  requires std::invocable<F&> &&(!std::same_as<std::decay_t<F>, MenuAction>)MenuAction(F f)
      : routine(std::move(f)) {}                               // NOLINT: a routine is an action
  MenuAction(int command_number) : command(command_number) {}  // NOLINT
  MenuAction(const UiPopupMenu& submenu);                      // NOLINT

  MenuRoutine routine;
  int command = 0;
  MenuHandle submenu = 0;
};

// One item of a menu.
struct MenuItemRecord {
  std::u16string text;        // "&" marks the access key
  std::vector<uint8_t> icon;  // a complete image file; empty: none
  int state = 0;              // -1 disabled, 4 checked, 5 hidden, else normal
  int type = menu_item::kCommand;
  bool command_flag = false;  // a click sends WM_COMMAND to the owner instead of the routine
  MenuAction action;
  gfx::Argb text_color = kDefaultTextColor;
  int text_effect = 0;            // 3 glow, 4 outline
  gfx::Argb glow_color = 0;       // 0: derived from the text colour
  gfx::Argb highlight_color = 0;  // the hot item's colour; 0: from the owner's theme colour
};

// The width a menu gives an item's text: the text as it stands (an "&" included), measured in
// the default font, in whole pixels.
int MenuTextWidth(std::u16string_view text);

class UiPopupMenu {
 public:
  // (menu window, popup flag): after the item controls are made, before the window is shown.
  using ShownRoutine = std::function<void(ws::Hwnd menu_window, bool popup)>;
  // (menu window, graphics, width, height): paints the window's background.
  using BackgroundRoutine = std::function<void(ws::Hwnd, gfx::Graphics&, int width, int height)>;

  UiPopupMenu();
  ~UiPopupMenu();
  UiPopupMenu(const UiPopupMenu&) = delete;
  UiPopupMenu& operator=(const UiPopupMenu&) = delete;

  // The menu a handle names, or null when it names none that exists.
  static UiPopupMenu* FromHandle(MenuHandle handle);

  // --- The operations, in their order ---

  // Shows the menu beside the focused item of `parent`, an open menu window (nothing when it
  // has none); returns when the window is gone.
  void ShowAsSubmenu(ws::Hwnd parent);
  // Shows the menu at (x, y) in screen pixels, or at the mouse cursor when both are 0 or not
  // given, owned by `owner` (0: none); returns when the window is gone. A command sent to the
  // owner by the chosen item arrives before it returns, once the menus have closed.
  void Popup(ws::Hwnd owner, std::optional<int> x = std::nullopt,
             std::optional<int> y = std::nullopt);
  // Appends an item; `text` is GBK.
  void AddItem(std::string_view text, std::span<const uint8_t> icon = {}, int state = 0,
               int type = menu_item::kCommand, bool command_flag = false, MenuAction action = {},
               std::optional<gfx::Argb> text_color = std::nullopt, int text_effect = 0,
               gfx::Argb glow_color = 0, gfx::Argb highlight_color = 0);
  // Indexes count from 1. An invalid index changes nothing and answers false, 0, "" or empty.
  bool RemoveItem(int index);
  void Clear();
  int ItemState(int index, std::optional<int> state = std::nullopt);
  std::string ItemText(int index, std::optional<std::string> text = std::nullopt);  // GBK
  std::u16string ItemTextWide(int index, std::optional<std::u16string> text = std::nullopt);
  std::vector<uint8_t> ItemIcon(int index,
                                std::optional<std::vector<uint8_t>> bytes = std::nullopt);
  // Stores the accent colour; a non-zero one becomes the highlight colour of every item whose
  // highlight colour is 0.
  void SetAccentColor(gfx::Argb color);
  bool IsValidIndex(int index) const;
  // 0: the width comes from the texts; 1 to 49 count as 50.
  void SetMinWidth(int pixels);
  MenuHandle Self() const { return reinterpret_cast<MenuHandle>(this); }
  void SetShownRoutine(ShownRoutine routine);
  void SetBackgroundRoutine(BackgroundRoutine routine);

  // --- Reading the settings ---

  int ItemCount() const;
  // A copy of an item's record; nothing for an invalid index.
  std::optional<MenuItemRecord> Item(int index) const;
  gfx::Argb AccentColor() const;
  int MinWidth() const;

  // How many menu loops run on the calling thread now: the depth of the chain open there (0
  // when none is).
  static int LoopDepth();

  // The background a menu window gets unless the menu has a routine of its own: a translucent
  // white rounded face with a soft shadow and an icon stripe in the accent colour ("Lw_Ui_pWnd",
  // else the theme colour of the chain's owner).
  static void PaintDefaultBackground(ws::Hwnd window, gfx::Graphics& g, int width, int height);

 private:
  struct Settings {
    std::vector<MenuItemRecord> items;
    int min_width = 0;
    ShownRoutine shown;
    BackgroundRoutine background;
    gfx::Argb accent = 0;
  };
  Settings Snapshot() const;
  MenuItemRecord* At(int index);

  // A show, step by step (ui_popup_menu_show.cpp): the window's size from the items, its
  // place on the screen, the window made with its host and item controls, and its loop.
  struct Extent {
    int width = 0;
    int height = 0;
  };
  struct Placement {
    int x = 0;
    int y = 0;
    bool to_left = false;  // a submenu opening on its parent's left
  };
  struct OpenWindow;
  void Show(ws::Hwnd owner_or_parent, int x, int y, bool popup);
  static Extent Measure(const Settings& s);
  // Nothing for a submenu whose parent has no focused item to open beside.
  static std::optional<Placement> Place(ws::Hwnd parent, const Extent& extent, int x, int y,
                                        bool popup);
  // Nothing when the window or its host cannot be made.
  static std::unique_ptr<OpenWindow> MakeWindow(const Settings& s, ws::Hwnd parent,
                                                const Extent& extent, const Placement& at,
                                                bool popup);
  // Shows the window and serves the thread's messages until it is gone (or told to quit).
  static void RunLoop(OpenWindow& open, const Placement& at, bool popup);

  mutable std::mutex mutex_;
  Settings settings_;
};

namespace detail {
// A chosen command item with the command flag leaves its command for the owner of the chain
// whose root is `root`; the root's show sends it (WM_COMMAND, wParam the command, lParam the
// control) once its loop has ended.
void LeaveCommandForOwner(ws::Hwnd root, int command, ControlHandle event_control);
// The theme colour (the background colour value, 0x00BBGGRR) of the host of the window that
// owns the chain `menu_window` belongs to; 0 when that window has no host.
uint32_t ChainOwnerColor(ws::Hwnd menu_window);
}  // namespace detail

}  // namespace lw
