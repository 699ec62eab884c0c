#include "ui/menus/ui_menu_item.h"

#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "assets/embedded.h"
#include "base/thread_slot.h"
#include "ui/controls/class_helpers.h"
#include "ui/controls/text_look.h"
#include "ui/core/draw_helpers.h"
#include "ui/core/toolkit.h"
#include "ui/core/ui_host.h"

namespace lw {
namespace {

constexpr gfx::Argb kSeparatorColor = 0xFEB7C3CC;
constexpr uint32_t kRestMs = 500;    // resting on an item opens its submenu
constexpr uint32_t kSwitchMs = 300;  // after closing another item's submenu
constexpr float kTextLeft = 30;
constexpr float kArrowRoom = 12;
constexpr RectF kIconSquare{2, 1, 20, 20};

ws::Hwnd Prop(ws::Hwnd window, const char* name) {
  return static_cast<ws::Hwnd>(ws::GetProp(window, name));
}

// Whether `window` is the menu window `menu` or one of the submenus open from it.
bool InMenuOrItsSubmenus(ws::Hwnd window, ws::Hwnd menu) {
  for (int depth = 0; window && depth < 64; ++depth) {
    if (window == menu) return true;
    if (!ws::GetProp(window, menu_window::kFlags)) return false;
    window = ws::GetOwner(window);
  }
  return false;
}

// The menu windows one of whose items shows its submenu now, each with the item of the same
// menu that asked meanwhile to show its own (0: none). The submenu shown is on its way out
// then (a sibling closed it), but its loop has not ended yet; the sibling's submenu is shown
// once it has, from the same level, so that no loop runs inside a loop of the same menu.
// Menus run on one thread.
std::map<ws::Hwnd, ControlHandle>& ShowingSubmenus() {
  static ThreadSlot<std::map<ws::Hwnd, ControlHandle>>& showing =
      ThreadSlot<std::map<ws::Hwnd, ControlHandle>>::Leaked();
  return showing.Get();
}

// A colour with its alpha scaled by `factor` (truncated).
gfx::Argb ScaleAlpha(gfx::Argb color, double factor) {
  const auto alpha = static_cast<uint32_t>(gfx::AlphaOf(color) * factor);
  return (color & 0x00FFFFFFu) | (alpha << 24);
}

}  // namespace

ControlHandle UiMenuItem::CreateMenuItem(ws::Hwnd menu_window, int left, int top, int width,
                                         int height, const MenuItemRecord& item,
                                         std::optional<int> visible) {
  return CreateOnHostThread(menu_window, [&]() -> ControlHandle {
    if (Handle()) return Handle();
    item_ = item;
    last_hot_ = false;
    format_ = MakeStringFormat(gfx::kNoWrap, gfx::StringAlignment::kNear,
                               gfx::StringTrimming::kEllipsisCharacter, gfx::HotkeyPrefix::kShow);
    return Create(menu_window, MakeRect(left, top, width, height), kind::kMenuItem,
                  visible.value_or(1), true, std::nullopt, 0);
  });
}

MenuItemRecord UiMenuItem::Item(std::optional<MenuItemRecord> item) {
  return OnHostThread([&] {
    if (item) {
      item_ = std::move(*item);
      RegisterAccessKey(*this, item_.text);
      Paint(last_hot_);
    }
    return item_;
  });
}

bool UiMenuItem::LastHot() {
  return OnHostThread([&] { return last_hot_; });
}

std::optional<ws::LResult> UiMenuItem::HandleEvent(uint32_t code, ws::WParam, ws::LParam) {
  switch (code) {
    case ev::kCreated:
      RegisterAccessKey(*this, item_.text);
      Paint(false);
      break;
    case ev::kDestroyed:
      item_ = MenuItemRecord{};
      format_.reset();
      break;
    case ev::kRedraw:
      Paint(last_hot_);
      break;
    case ev::kTimer:
      ws::KillTimer(HostWindow(), Handle());
      OpenSubmenu(false);
      break;
    case ev::kMouseEnter: {
      // The highlight moves here at once: an item that kept it with the focus lets it go.
      UiHost* host = Host();
      if (const ControlHandle focused = host ? host->FocusedControl() : 0) {
        host->SetFocusedControl(0);
        DispatchEvent(focused, ev::kMouseLeave, 0, 0);
      }
      Paint(true);
      ws::SetTimer(HostWindow(), Handle(), kRestMs);
      break;
    }
    case ev::kMouseLeave:
      Paint(false);
      break;
    case ev::kClick:
      if (item_.type == menu_item::kSubmenu) {
        // The click opens it now: the rest timer started on entering has nothing left to do
        // (it would close the submenu early once the mouse had moved on).
        ws::KillTimer(HostWindow(), Handle());
        if (UiHost* host = Host()) host->SetHoverControl(Handle());
        OpenSubmenu(true);
      } else if (item_.type == menu_item::kCommand) {
        Click();
      }
      break;
    default:
      break;
  }
  return -1;
}

void UiMenuItem::Click() {
  const ws::Hwnd menu = HostWindow();
  const ws::Hwnd root = Prop(menu, menu_window::kRoot);
  const ws::Hwnd owner = ws::GetOwner(root);
  const auto event_control = static_cast<ControlHandle>(ws::GetProp(root, menu_window::kEvent));
  // The item goes with its menu: what it does is taken first.
  const bool command_flag = item_.command_flag;
  const MenuAction action = item_.action;
  ws::ShowWindow(menu, ws::SW_HIDE);
  if (owner) ws::SetForegroundWindow(owner);
  ws::PostMessage(root, ws::WM_CLOSE, 0, 0);
  if (command_flag) {
    detail::LeaveCommandForOwner(root, action.command, event_control);
  } else if (action.routine) {
    action.routine();
  }
}

void UiMenuItem::OpenSubmenu(bool immediate) {
  OnHostThread([&] {
    const ws::Hwnd menu = HostWindow();
    UiHost* host = Host();
    if (!menu || !host) return;
    const ws::Hwnd open = Prop(menu, menu_window::kSub);
    if (open && ws::IsWindow(open)) {
      const ws::PointI cursor = ws::GetCursorPos();
      const auto active = static_cast<ControlHandle>(ws::GetProp(menu, menu_window::kActive));
      if (InMenuOrItsSubmenus(ws::WindowFromPoint(cursor.x, cursor.y), open)) {
        // On the way into the submenu: its item keeps the highlight, with the focus.
        UiControl* item = UiControl::FromHandle(active);
        if (item && item->Host() == host) {
          host->SetFocusedControl(active);
          DispatchEvent(active, ev::kMouseLeave, 0, 0);
        }
        return;
      }
      const RectI at = ws::GetWindowRect(menu);
      if (host->HitTest(float(cursor.x - at.left), float(cursor.y - at.top)) == active) return;
      // Another item of this menu: its submenu closes, and this item looks again.
      ws::SetForegroundWindow(ws::GetOwner(open));
      ws::SetProp(menu, menu_window::kSub, 0);
      ws::PostMessage(open, ws::WM_CLOSE, 0, 0);
      if (immediate) {
        OpenSubmenu(false);
      } else {
        ws::SetTimer(menu, Handle(), kSwitchMs);
      }
      return;
    }
    if (host->HoverControl() != Handle() || item_.type != menu_item::kSubmenu) return;
    auto& showing = ShowingSubmenus();
    if (auto it = showing.find(menu); it != showing.end()) {
      it->second = Handle();  // shown once the closing submenu's loop has ended
      return;
    }
    showing[menu] = 0;
    for (ControlHandle next = Handle(); next;) {
      auto* item = dynamic_cast<UiMenuItem*>(UiControl::FromHandle(next));
      if (!item || item->Host() != host) break;
      item->ShowSubmenu();
      if (!ws::IsWindow(menu)) break;
      next = std::exchange(showing[menu], 0);
    }
    showing.erase(menu);
  });
}

void UiMenuItem::ShowSubmenu() {
  const ws::Hwnd menu = HostWindow();
  UiHost* host = Host();
  UiPopupMenu* submenu = UiPopupMenu::FromHandle(item_.action.submenu);
  if (!host || !submenu) return;
  host->SetFocusedControl(Handle());
  Paint(false);  // hot, since it holds the focus
  ws::SetProp(menu, menu_window::kActive, Handle());
  submenu->ShowAsSubmenu(menu);
  // The submenu is gone (and this menu with it, when the whole chain closed).
  const ws::Hwnd left = Prop(menu, menu_window::kSub);
  if (left && !ws::IsWindow(left)) {
    ws::SetProp(menu, menu_window::kSub, 0);
    ws::SetProp(menu, menu_window::kActive, 0);
  }
}

void UiMenuItem::Paint(bool hot) {
  OnHostThread([&] {
    PaintContext pc;
    if (!BeginPaint(pc)) return;
    gfx::Graphics& g = *pc.graphics;
    const float w = pc.paint_rect.width, h = pc.paint_rect.height;
    if (item_.type == menu_item::kSeparator) {
      g.DrawLine(MakePen(kSeparatorColor), 0, 1, w - 3, 1);
    } else {
      // A submenu item keeps the highlight while it holds the focus (its submenu is open).
      const bool shown_hot =
          hot || (item_.type == menu_item::kSubmenu && pc.host->FocusedControl() == Handle());
      gfx::Argb text_color = item_.text_color;
      if (shown_hot) {
        const gfx::Argb highlight = item_.highlight_color
                                        ? item_.highlight_color
                                        : Argb(detail::ChainOwnerColor(pc.window), 225);
        text_color = IsDark(highlight) ? Argb(0xFFFFFF, 254) : Argb(0x000000, 230);
        FillPaintRect(pc, highlight);
        DrawFrame(g, pc.paint_rect, ScaleAlpha(highlight, 0.82));
      }
      const std::shared_ptr<gfx::Font> font = DefaultFont();
      const float top = std::trunc((h - (font ? font->Height() : 0)) / 2 + 1);
      const float arrow_room = item_.type == menu_item::kSubmenu ? kArrowRoom : 0;
      DrawEffectText(g, item_.text, font.get(), format_.get(),
                     {kTextLeft, top, w - kTextLeft - arrow_room, h - top}, text_color,
                     item_.text_effect, item_.glow_color);
      if (item_.type == menu_item::kSubmenu) {
        const gfx::Argb arrow = shown_hot ? Argb(0xFFFFFF, 230) : Argb(0x000000, 120);
        const std::vector<PointF> triangle = {
            {w - 8, h / 2 - 4.5f}, {w - 5, h / 2 - 1}, {w - 8, h / 2 + 2.5f}};
        g.FillPolygon(gfx::Brush::Solid(arrow), triangle);
        g.DrawPolygon(MakePen(ScaleAlpha(arrow, 0.8)), triangle);
      }
      const std::span<const uint8_t> icon = item_.state == menu_item::kChecked
                                                ? assets::CheckMark()
                                                : std::span<const uint8_t>(item_.icon);
      if (!icon.empty()) {
        if (std::unique_ptr<gfx::Image> image =
                LoadPicture(icon, false, false, pc.host ? pc.host->Grid().scale : 1)) {
          g.SetClip(kIconSquare);
          DrawImageAt(g, image->Frame(), kIconSquare, true);
          g.ResetClip();
        }
      }
    }
    EndPaint(pc);
    last_hot_ = hot;
  });
}

}  // namespace lw
