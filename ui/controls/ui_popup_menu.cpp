#include "ui/controls/ui_popup_menu.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <thread>

#include "base/codepage.h"
#include "base/programming_error.h"
#include "ui/controls/ui_menu_item.h"
#include "ui/core/draw_helpers.h"
#include "ui/core/toolkit.h"
#include "ui/core/ui_host.h"

namespace lw {
namespace {

struct MenuRegistry {
  std::mutex mutex;
  std::set<const UiPopupMenu*> live;
};
MenuRegistry& Menus() {
  static MenuRegistry* r = new MenuRegistry();  // lives as long as the process
  return *r;
}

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
  thread_local std::map<ws::Hwnd, PendingCommand> pending;
  return pending;
}

// The menu loops running on this thread.
int& LoopsRunning() {
  thread_local int loops = 0;
  return loops;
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

}  // namespace

MenuAction::MenuAction(const UiPopupMenu& submenu_menu) : submenu(submenu_menu.Self()) {}

int MenuTextWidth(std::u16string_view text) {
  std::shared_ptr<gfx::Font> font = DefaultFont();
  if (!font || text.empty()) return 0;
  gfx::Bitmap scratch(1, 1);
  gfx::Graphics g(scratch);
  gfx::StringFormat format;
  format.flags = gfx::kNoWrap;
  return static_cast<int>(std::ceil(g.MeasureString(text, *font, {}, format).width));
}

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

UiPopupMenu::UiPopupMenu() {
  std::lock_guard<std::mutex> lock(Menus().mutex);
  Menus().live.insert(this);
}

UiPopupMenu::~UiPopupMenu() {
  std::lock_guard<std::mutex> lock(Menus().mutex);
  Menus().live.erase(this);
}

UiPopupMenu* UiPopupMenu::FromHandle(MenuHandle handle) {
  auto* menu = reinterpret_cast<UiPopupMenu*>(handle);
  std::lock_guard<std::mutex> lock(Menus().mutex);
  return menu && Menus().live.count(menu) ? menu : nullptr;
}

UiPopupMenu::Settings UiPopupMenu::Snapshot() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return settings_;
}

MenuItemRecord* UiPopupMenu::At(int index) {
  if (index < 1 || index > static_cast<int>(settings_.items.size())) return nullptr;
  return &settings_.items[static_cast<size_t>(index - 1)];
}

void UiPopupMenu::ShowAsSubmenu(ws::Hwnd parent) {
  Show(parent, 0, 0, false);
}

void UiPopupMenu::Popup(ws::Hwnd owner, std::optional<int> x, std::optional<int> y) {
  Show(owner, x.value_or(0), y.value_or(0), true);
}

void UiPopupMenu::AddItem(std::string_view text, std::span<const uint8_t> icon, int state, int type,
                          bool command_flag, MenuAction action, std::optional<gfx::Argb> text_color,
                          int text_effect, gfx::Argb glow_color, gfx::Argb highlight_color) {
  MenuItemRecord item;
  item.text = ToWide(text);
  item.icon.assign(icon.begin(), icon.end());
  item.state = state;
  item.type = type;
  item.command_flag = command_flag;
  item.action = std::move(action);
  item.text_color = text_color.value_or(kDefaultTextColor);
  item.text_effect = text_effect;
  item.glow_color = glow_color;
  item.highlight_color = highlight_color;
  std::lock_guard<std::mutex> lock(mutex_);
  settings_.items.push_back(std::move(item));
}

bool UiPopupMenu::RemoveItem(int index) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!At(index)) return false;
  settings_.items.erase(settings_.items.begin() + (index - 1));
  return true;
}

void UiPopupMenu::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  settings_.items.clear();
}

int UiPopupMenu::ItemState(int index, std::optional<int> state) {
  std::lock_guard<std::mutex> lock(mutex_);
  MenuItemRecord* item = At(index);
  if (!item) return 0;
  if (state) item->state = *state;
  return item->state;
}

std::string UiPopupMenu::ItemText(int index, std::optional<std::string> text) {
  std::optional<std::u16string> wide;
  if (text) wide = ToWide(*text);
  if (!IsValidIndex(index)) return {};
  return FromWide(ItemTextWide(index, std::move(wide)));
}

std::u16string UiPopupMenu::ItemTextWide(int index, std::optional<std::u16string> text) {
  std::lock_guard<std::mutex> lock(mutex_);
  MenuItemRecord* item = At(index);
  if (!item) return {};
  if (text) item->text = std::move(*text);
  return item->text;
}

std::vector<uint8_t> UiPopupMenu::ItemIcon(int index, std::optional<std::vector<uint8_t>> bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  MenuItemRecord* item = At(index);
  if (!item) return {};
  if (bytes) item->icon = std::move(*bytes);
  return item->icon;
}

void UiPopupMenu::SetAccentColor(gfx::Argb color) {
  std::lock_guard<std::mutex> lock(mutex_);
  settings_.accent = color;
  if (color == 0) return;
  for (MenuItemRecord& item : settings_.items) {
    if (item.highlight_color == 0) item.highlight_color = color;
  }
}

bool UiPopupMenu::IsValidIndex(int index) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return index >= 1 && index <= static_cast<int>(settings_.items.size());
}

void UiPopupMenu::SetMinWidth(int pixels) {
  std::lock_guard<std::mutex> lock(mutex_);
  settings_.min_width = std::max(0, pixels);
}

void UiPopupMenu::SetShownRoutine(ShownRoutine routine) {
  std::lock_guard<std::mutex> lock(mutex_);
  settings_.shown = std::move(routine);
}

void UiPopupMenu::SetBackgroundRoutine(BackgroundRoutine routine) {
  std::lock_guard<std::mutex> lock(mutex_);
  settings_.background = std::move(routine);
}

int UiPopupMenu::ItemCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(settings_.items.size());
}

std::optional<MenuItemRecord> UiPopupMenu::Item(int index) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (index < 1 || index > static_cast<int>(settings_.items.size())) return std::nullopt;
  return settings_.items[static_cast<size_t>(index - 1)];
}

gfx::Argb UiPopupMenu::AccentColor() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return settings_.accent;
}

int UiPopupMenu::MinWidth() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return settings_.min_width;
}

int UiPopupMenu::LoopDepth() {
  return LoopsRunning();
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

void UiPopupMenu::Show(ws::Hwnd parent, int x, int y, bool popup) {
  // Menus are shown on the UI thread: the owner's (or parent's), or without one the thread
  // the toolkit was started on.
  const std::thread::id ui_thread = parent ? ws::GetWindowThread(parent) : ToolkitThread();
  if (ui_thread != std::this_thread::get_id()) {
    ReportProgrammingError(parent ? "a menu shown off the thread of the window it opens from"
                                  : "a menu without an owner shown off the UI thread");
    return;
  }
  const Settings s = Snapshot();
  // From here to the end this menu is shown, its show effect and its loop running.
  ++LoopsRunning();
  struct Leaving {
    ~Leaving() { --LoopsRunning(); }
  } leaving;

  // The size from the items.
  int width = s.min_width >= 1 && s.min_width < kSmallestWidth ? kSmallestWidth : s.min_width;
  int height = 2 * kMargin;
  bool has_submenu = false;
  for (const MenuItemRecord& item : s.items) {
    if (item.state == menu_item::kHidden) continue;
    if (item.type == menu_item::kSeparator) {
      height += kSeparatorHeight;
      continue;
    }
    height += kItemHeight;
    if (s.min_width == 0) {
      width = std::max(width, MenuTextWidth(item.text) + kTextAllowance);
      has_submenu |= item.type == menu_item::kSubmenu;
    }
  }
  if (has_submenu) width += kSubmenuAllowance;

  // The place: at the cursor, or beside the parent's item, kept inside the work area.
  const RectI work = ws::GetWorkArea();
  int close_effect = 0;
  bool to_left = false;
  if (popup) {
    if (x == 0 && y == 0) {
      const ws::PointI cursor = ws::GetCursorPos();
      x = cursor.x + width - 5 > work.right ? cursor.x - width : cursor.x;
      y = cursor.y + height > work.bottom ? cursor.y - height + 5 : cursor.y;
    }
  } else {
    UiHost* parent_host = UiHost::FromWindow(parent);
    UiControl* item = parent_host ? UiControl::FromHandle(parent_host->FocusedControl()) : nullptr;
    if (!item) return;
    const RectI pr = ws::GetWindowRect(parent);
    const auto item_top = static_cast<int>(item->CurrentRect().top);
    const auto item_height = static_cast<int>(item->CurrentRect().height);
    close_effect = kWipeRight;
    x = pr.right - 10;
    y = pr.top + item_top - 7;
    if (x + width - 5 > work.right) {
      x = pr.left - width + 10;
      close_effect = kWipeLeft;
      to_left = true;
    }
    if (y + height > work.bottom) y = pr.top + item_top + item_height - height + 7;
  }

  ws::CreateParams p;
  p.class_name = "Lw_Ui";
  p.title = menu_window::kText;
  p.style = ws::WS_POPUP;
  p.ex_style = ws::WS_EX_TOPMOST | ws::WS_EX_TOOLWINDOW;
  p.rect = {x, y, x + width, y + height};
  p.owner = parent;
  const ws::Hwnd window = ws::CreateWindow(p);
  if (!window) return;
  ws::SetWindowIcons(window, ws::GetWindowIcons(window));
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

  auto host = std::make_unique<UiHost>();
  if (s.background) {
    host->SetBackgroundPainter(s.background);
  } else {
    host->SetBackgroundPainter(&UiPopupMenu::PaintDefaultBackground);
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
  if (!host->Attach(a)) {
    ws::DestroyWindow(window);
    return;
  }
  if (!popup) host->CloseEffect(close_effect);
  host->SetMessageHook(&MenuWindowHook);
  ws::SetStyle(window, ws::GetStyle(window) & ~kDroppedStyles);

  std::vector<std::unique_ptr<Control<UiMenuItem>>> items;
  int top = kMargin;
  for (const MenuItemRecord& record : s.items) {
    if (record.state == menu_item::kHidden) continue;
    auto item = std::make_unique<Control<UiMenuItem>>();
    if (record.type == menu_item::kSeparator) {
      item->CreateMenuItem(window, 33, top, width - 40, kSeparatorHeight, record);
      top += kSeparatorHeight;
    } else {
      item->CreateMenuItem(window, kMargin, top, width - 2 * kMargin, kItemHeight, record);
      top += kItemHeight;
    }
    if (record.state == menu_item::kDisabled) item->Disabled(1);
    items.push_back(std::move(item));
  }
  if (s.shown) s.shown(window, popup);

  if (ws::IsWindow(window)) {
    if (popup) {
      host->Show(0);
    } else {
      host->Show(to_left ? kWipeRight : kWipeLeft, kSubmenuShowMs);
    }
  }
  if (ws::IsWindow(window)) ws::SetForegroundWindow(window);
  ws::Msg msg;
  while (ws::IsWindow(window) && ws::GetMessage(msg)) {
    ws::TranslateMessage(msg);
    ws::DispatchMessage(msg);
  }
  // Told to quit: the window goes with the host that draws it.
  if (ws::IsWindow(window)) ws::DestroyWindow(window);
  items.clear();
  host.reset();

  if (popup) {
    auto& pending = PendingCommands();
    auto it = pending.find(window);
    if (it != pending.end()) {
      const PendingCommand command = it->second;
      pending.erase(it);
      if (parent && ws::IsWindow(parent)) {
        ws::SendMessage(parent, ws::WM_COMMAND, static_cast<ws::WParam>(command.command),
                        static_cast<ws::LParam>(command.control));
      }
    }
  }
}

}  // namespace lw
