// Showing a popup menu: measuring its window, placing it, making it with its host and item
// controls, and running its loop until it is gone; the hook every menu window has, and its
// default background.
#include <algorithm>
#include <map>
#include <memory>
#include <thread>

#include "base/programming_error.h"
#include "base/thread_slot.h"
#include "ui/core/draw_helpers.h"
#include "ui/core/toolkit.h"
#include "ui/core/ui_host.h"
#include "ui/menus/ui_menu_item.h"
#include "ui/menus/ui_popup_menu.h"

namespace lw {
namespace {

// The window styles a menu window does without, the system menu among them.
constexpr uint32_t kDroppedStyles = 0x804B0;
constexpr int kOpacity = 240;
constexpr int kItemHeight = 22;
constexpr int kSeparatorHeight = 3;
constexpr int kMargin = 8;  // around the items; the height starts at twice this
constexpr int kTextAllowance = 50;
constexpr int kSubmenuAllowance = 15;
constexpr int kSmallestWidth = 50;
constexpr int kSubmenuShowMs = 100;
// The horizontal wipes a submenu shows and closes with: 3 reveals the window from its left
// edge and, closing, keeps the part nearest its right edge longest; 4 the other way round. A
// submenu so slides out of its parent and back into it.
constexpr int kWipeLeft = 3;
constexpr int kWipeRight = 4;

struct PendingCommand {
  int command = 0;
  ControlHandle control = 0;
};
// Commands left for the owners of open chains, by root window. Menus run on one thread.
std::map<ws::Hwnd, PendingCommand>& PendingCommands() {
  static ThreadSlot<std::map<ws::Hwnd, PendingCommand>>& pending =
      ThreadSlot<std::map<ws::Hwnd, PendingCommand>>::Leaked();
  return pending.Get();
}

// The menus shown on this thread now.
int& MenusShown() {
  thread_local int shown = 0;
  return shown;
}

// A colour value 0x00BBGGRR with the red, green and blue of an ARGB colour.
uint32_t ColorValueOf(gfx::Argb argb) {
  return (gfx::BlueOf(argb) << 16) | (gfx::GreenOf(argb) << 8) | gfx::RedOf(argb);
}

// Whether a key code is that of a letter (its capital) or a digit.
bool IsAccessKeyCode(ws::WParam key) {
  return (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
}

// Called first for every message of a menu window; it always lets the message go on.
ws::LResult MenuWindowHook(ws::Hwnd window, ws::Message m, ws::WParam w, ws::LParam l) {
  switch (m) {
    case ws::WM_ACTIVATE:
      if (ws::LoWord(w) == ws::WA_INACTIVE) {
        // The activation left the chain (to no menu window): the whole chain closes.
        const auto to = static_cast<ws::Hwnd>(l);
        if (!to || !ws::GetProp(to, menu_window::kRoot)) {
          ws::PostMessage(static_cast<ws::Hwnd>(ws::GetProp(window, menu_window::kRoot)),
                          ws::WM_CLOSE, 0, 0);
        }
      }
      break;
    case ws::WM_KEYDOWN:
      // A letter or a digit pressed alone counts as an access key. Only those: other keys
      // share their codes with letters (F5 with 't', numpad 1 with 'a'). Esc closes this level
      // only.
      if (IsAccessKeyCode(w)) ws::SendMessage(window, ws::WM_SYSCHAR, w, l);
      if (w == static_cast<ws::WParam>(ws::VK_ESCAPE)) ws::PostMessage(window, ws::WM_CLOSE, 0, 0);
      break;
    case ws::WM_DESTROY:
      for (const char* name : {menu_window::kRoot, menu_window::kSub, menu_window::kActive,
                               menu_window::kEvent, menu_window::kAccent, menu_window::kFlags}) {
        ws::RemoveProp(window, name);
      }
      // The window's loop waits for a message: one that finds the window gone ends it, also
      // when the window went by a call sent from another thread.
      ws::PostMessage(window, 0, 0, 0);
      break;
    default:
      break;
  }
  return -1;
}

// Whether a menu may be shown from `parent` (its owner or parent window, or 0) on this
// thread; reported when it may not.
bool OnUiThread(ws::Hwnd parent) {
  // The owner's (or parent's) thread, or without one the thread the toolkit was started on.
  const std::thread::id ui_thread = parent ? ws::GetWindowThread(parent) : ToolkitThread();
  if (ui_thread == std::this_thread::get_id()) return true;
  ReportProgrammingError(parent ? "a menu shown off the thread of the window it opens from"
                                : "a menu without an owner shown off the UI thread");
  return false;
}

// The chosen command left for the owner of the chain whose root was `root`, sent to it.
void SendPendingCommand(ws::Hwnd root, ws::Hwnd owner) {
  auto& pending = PendingCommands();
  auto it = pending.find(root);
  if (it == pending.end()) return;
  const PendingCommand command = it->second;
  pending.erase(it);
  if (owner && ws::IsWindow(owner)) {
    ws::SendMessage(owner, ws::WM_COMMAND, static_cast<ws::WParam>(command.command),
                    static_cast<ws::LParam>(command.control));
  }
}

}  // namespace

namespace detail {

void LeaveCommandForOwner(ws::Hwnd root, int command, ControlHandle event_control) {
  PendingCommands()[root] = {command, event_control};
}

uint32_t ChainOwnerColor(ws::Hwnd menu_window) {
  auto root = static_cast<ws::Hwnd>(ws::GetProp(menu_window, menu_window::kRoot));
  UiHost* owner_host = UiHost::FromWindow(ws::GetOwner(root ? root : menu_window));
  return owner_host ? owner_host->BackgroundColor() : 0;
}

}  // namespace detail

// A shown menu's window with the host that draws it and its item controls; the window goes
// first, then the items, then the host.
struct UiPopupMenu::OpenWindow {
  ws::Hwnd window = 0;
  std::unique_ptr<UiHost> host;
  std::vector<std::unique_ptr<Control<UiMenuItem>>> items;

  ~OpenWindow() {
    if (window && ws::IsWindow(window)) ws::DestroyWindow(window);
    items.clear();
    host.reset();
  }
};

void UiPopupMenu::ShowAsSubmenu(ws::Hwnd parent) {
  Show(parent, 0, 0, false);
}

void UiPopupMenu::Popup(ws::Hwnd owner, std::optional<int> x, std::optional<int> y) {
  Show(owner, x.value_or(0), y.value_or(0), true);
}

int UiPopupMenu::LoopDepth() {
  return MenusShown();
}

void UiPopupMenu::Show(ws::Hwnd parent, int x, int y, bool popup) {
  if (!OnUiThread(parent)) return;
  const Settings s = Snapshot();
  // From here to the end this menu is shown: its show effect and its loop run.
  ++MenusShown();
  struct Leaving {
    ~Leaving() { --MenusShown(); }
  } leaving;
  const Extent extent = Measure(s);
  const std::optional<Placement> place = Place(parent, extent, x, y, popup);
  if (!place) return;
  ws::Hwnd window = 0;
  {
    const std::unique_ptr<OpenWindow> open = MakeWindow(s, parent, extent, *place, popup);
    if (!open) return;
    window = open->window;
    if (s.shown) s.shown(window, popup);
    RunLoop(*open, *place, popup);
  }
  if (popup) SendPendingCommand(window, parent);
}

UiPopupMenu::Extent UiPopupMenu::Measure(const Settings& s) {
  Extent e;
  e.width = s.min_width >= 1 && s.min_width < kSmallestWidth ? kSmallestWidth : s.min_width;
  e.height = 2 * kMargin;
  bool has_submenu = false;
  for (const MenuItemRecord& item : s.items) {
    if (item.state == menu_item::kHidden) continue;
    if (item.type == menu_item::kSeparator) {
      e.height += kSeparatorHeight;
      continue;
    }
    e.height += kItemHeight;
    // A minimum width stands: no text is measured and no submenu allowance added.
    if (s.min_width == 0) {
      e.width = std::max(e.width, MenuTextWidth(item.text) + kTextAllowance);
      has_submenu |= item.type == menu_item::kSubmenu;
    }
  }
  if (has_submenu) e.width += kSubmenuAllowance;
  return e;
}

std::optional<UiPopupMenu::Placement> UiPopupMenu::Place(ws::Hwnd parent, const Extent& e, int x,
                                                         int y, bool popup) {
  // The work area of the monitor it opens on: at the pointer, or beside its parent.
  const RectI beside = popup ? RectI{} : ws::GetWindowRect(parent);
  const ws::PointI near = !popup               ? ws::PointI{beside.right, beside.top}
                          : (x == 0 && y == 0) ? ws::GetCursorPos()
                                               : ws::PointI{x, y};
  const RectI work = ws::GetWorkArea(near);
  Placement p{x, y};
  if (popup) {
    // At the cursor, turned where the work area ends; a place given stands.
    if (x == 0 && y == 0) {
      const ws::PointI cursor = ws::GetCursorPos();
      p.x = cursor.x + e.width - 5 > work.right ? cursor.x - e.width : cursor.x;
      p.y = cursor.y + e.height > work.bottom ? cursor.y - e.height + 5 : cursor.y;
    }
    return p;
  }
  // Beside the parent's focused item (the one opening it), on the left when the right has no
  // room, upwards when the bottom has none.
  UiHost* parent_host = UiHost::FromWindow(parent);
  UiControl* item = parent_host ? UiControl::FromHandle(parent_host->FocusedControl()) : nullptr;
  if (!item) return std::nullopt;
  const RectI pr = ws::GetWindowRect(parent);
  const auto item_top = static_cast<int>(item->CurrentRect().top);
  const auto item_height = static_cast<int>(item->CurrentRect().height);
  p.x = pr.right - 10;
  p.y = pr.top + item_top - 7;
  if (p.x + e.width - 5 > work.right) {
    p.x = pr.left - e.width + 10;
    p.to_left = true;
  }
  if (p.y + e.height > work.bottom) p.y = pr.top + item_top + item_height - e.height + 7;
  return p;
}

std::unique_ptr<UiPopupMenu::OpenWindow> UiPopupMenu::MakeWindow(const Settings& s, ws::Hwnd parent,
                                                                 const Extent& e,
                                                                 const Placement& at, bool popup) {
  ws::CreateParams p;
  p.class_name = "Lw_Ui";
  p.title = menu_window::kText;
  p.style = ws::WS_POPUP;
  p.ex_style = ws::WS_EX_TOPMOST | ws::WS_EX_TOOLWINDOW;
  p.rect = {at.x, at.y, at.x + e.width, at.y + e.height};
  p.owner = parent;
  auto open = std::make_unique<OpenWindow>();
  const ws::Hwnd window = open->window = ws::CreateWindow(p);
  if (!window) return nullptr;
  ws::SetWindowIcons(window, ws::GetWindowIcons(window));

  // The chain's properties.
  ws::SetProp(window, menu_window::kFlags, 1);
  if (popup) {
    ws::SetProp(window, menu_window::kRoot, window);
    if (UiHost* owner_host = UiHost::FromWindow(parent)) {
      // The owner's control under the mouse takes the owner's focus, and the command.
      const ws::PointI cursor = ws::GetCursorPos();
      const RectI o = ws::GetWindowRect(parent);
      const ControlHandle under =
          owner_host->HitTest(float(cursor.x - o.left), float(cursor.y - o.top));
      ws::SetProp(window, menu_window::kEvent, under);
      ws::SendMessage(parent, hm::kFocusControl, 0, static_cast<ws::LParam>(under));
    }
  } else {
    ws::SetProp(window, menu_window::kRoot, ws::GetProp(parent, menu_window::kRoot));
    ws::SetProp(parent, menu_window::kSub, window);
  }
  ws::SetProp(window, menu_window::kAccent, s.accent);

  // The host that draws it.
  open->host = std::make_unique<UiHost>();
  UiHost& host = *open->host;
  if (s.background) {
    host.SetBackgroundPainter(s.background);
  } else {
    host.SetBackgroundPainter(&UiPopupMenu::PaintDefaultBackground);
  }
  AttachParams a;
  a.window = window;
  a.background_color = ColorValueOf(s.accent);
  a.frame_flags = 0;
  a.opacity = kOpacity;
  a.corner_style = 1;
  a.show_on_attach = false;
  a.resizable = false;
  a.draggable = false;
  if (!host.Attach(a)) return nullptr;
  if (!popup) host.CloseEffect(at.to_left ? kWipeLeft : kWipeRight);
  host.SetMessageHook(&MenuWindowHook);
  ws::SetStyle(window, ws::GetStyle(window) & ~kDroppedStyles);

  // An item control per item shown, stacked from the top.
  int top = kMargin;
  for (const MenuItemRecord& record : s.items) {
    if (record.state == menu_item::kHidden) continue;
    auto item = std::make_unique<Control<UiMenuItem>>();
    if (record.type == menu_item::kSeparator) {
      item->CreateMenuItem(window, 33, top, e.width - 40, kSeparatorHeight, record);
      top += kSeparatorHeight;
    } else {
      item->CreateMenuItem(window, kMargin, top, e.width - 2 * kMargin, kItemHeight, record);
      top += kItemHeight;
    }
    if (record.state == menu_item::kDisabled) item->Disabled(1);
    open->items.push_back(std::move(item));
  }
  return open;
}

void UiPopupMenu::RunLoop(OpenWindow& open, const Placement& at, bool popup) {
  const ws::Hwnd window = open.window;
  if (ws::IsWindow(window)) {
    if (popup) {
      open.host->Show(0);
    } else {
      open.host->Show(at.to_left ? kWipeRight : kWipeLeft, kSubmenuShowMs);
    }
  }
  if (ws::IsWindow(window)) ws::SetForegroundWindow(window);
  ws::Msg msg;
  while (ws::IsWindow(window) && ws::GetMessage(msg)) {
    ws::TranslateMessage(msg);
    ws::DispatchMessage(msg);
  }
  // Told to quit, the loop leaves the window to go with the host that draws it.
}

void UiPopupMenu::PaintDefaultBackground(ws::Hwnd window, gfx::Graphics& g, int width, int height) {
  g.Clear(0x00FFFFFF);
  RectF r{6, 6, float(width - 12), float(height - 12)};
  g.FillPath(gfx::Brush::Solid(Argb(0xFFFFFF, 234)), RoundedPath(r, 4));
  // The shadow: rings fading outwards.
  DrawRounded(g, r, 4, Argb(0x000000, 125));
  static constexpr std::pair<float, int> kRings[] = {{7.0f, 35}, {10.0f, 15}, {13.0f, 5}};
  for (const auto& [corner, alpha] : kRings) {
    AdjustRect(-1, -1, 2, 2, r);
    DrawRounded(g, r, corner, Argb(0x000000, alpha));
  }
  // The icon stripe in the accent colour: the menu's own, else the owner's theme colour.
  const auto accent = static_cast<gfx::Argb>(ws::GetProp(window, menu_window::kAccent));
  const uint32_t color = accent ? ColorValueOf(accent) : detail::ChainOwnerColor(window);
  const RectF stripe{8, 8, 24, float(height - 16)};
  g.FillPath(gfx::Brush::Solid(Argb(color, 102)), RoundedPath(stripe, 3));
  DrawRounded(g, stripe, 3, Argb(color, 51));
}

}  // namespace lw
