// The menu object: its item records and settings, guarded for other threads. Showing it is in
// ui_popup_menu_show.cpp.
#include "ui/menus/ui_popup_menu.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "base/codepage.h"
#include "ui/core/toolkit.h"

namespace lw {
namespace {

// Every UiPopupMenu alive is listed here by address, so a MenuHandle can be checked before use;
// the mutex guards the set because menus may be made and destroyed on any thread.
struct MenuRegistry {
  std::mutex mutex;
  std::set<const UiPopupMenu*> live;
};
MenuRegistry& Menus() {
  static MenuRegistry* r = new MenuRegistry();  // lives as long as the process
  return *r;
}

}  // namespace

// The handle is the submenu's address; UiMenuItem::ShowSubmenu looks it up with FromHandle at show
// time, so a submenu destroyed meanwhile opens nothing.
MenuAction::MenuAction(const UiPopupMenu& submenu_menu) : submenu(submenu_menu.Self()) {}

// A 1x1 scratch bitmap exists only to get a Graphics to measure with; with no wrapping the text
// counts as one line, and the width is rounded up, so 41.2 pixels answers 42. Empty text, or no
// default font, answers 0.
int MenuTextWidth(std::u16string_view text) {
  std::shared_ptr<gfx::Font> font = DefaultFont();
  if (!font || text.empty()) return 0;
  gfx::Bitmap scratch(1, 1);
  gfx::Graphics g(scratch);
  gfx::StringFormat format;
  format.flags = gfx::kNoWrap;
  return static_cast<int>(std::ceil(g.MeasureString(text, *font, {}, format).width));
}

UiPopupMenu::UiPopupMenu() {
  std::lock_guard<std::mutex> lock(Menus().mutex);
  Menus().live.insert(this);
}

UiPopupMenu::~UiPopupMenu() {
  std::lock_guard<std::mutex> lock(Menus().mutex);
  Menus().live.erase(this);
}

// A destroyed menu's address, or any value never registered, answers null.
UiPopupMenu* UiPopupMenu::FromHandle(MenuHandle handle) {
  auto* menu = reinterpret_cast<UiPopupMenu*>(handle);
  std::lock_guard<std::mutex> lock(Menus().mutex);
  return menu && Menus().live.count(menu) ? menu : nullptr;
}

// Show works on this copy, so a change made while the menu is shown reaches the next show only.
UiPopupMenu::Settings UiPopupMenu::Snapshot() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return settings_;
}

// The caller must hold mutex_. Indexes count from 1: index 1 is items[0], and 0 or one past the
// size answers null.
MenuItemRecord* UiPopupMenu::At(int index) {
  if (index < 1 || index > static_cast<int>(settings_.items.size())) return nullptr;
  return &settings_.items[static_cast<size_t>(index - 1)];
}

void UiPopupMenu::AddItem(std::string_view text, std::span<const uint8_t> icon, int state, int type,
                          bool command_flag, MenuAction action, std::optional<gfx::Argb> text_color,
                          int text_effect, gfx::Argb glow_color, gfx::Argb highlight_color) {
  // The record is built before the lock is taken, so the text conversion and the icon copy run
  // without holding the mutex.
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
  // Later items move down by one: after removing 2, the old item 3 is item 2.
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
  // The conversion from GBK runs before the check and outside the lock; an invalid index answers
  // "" without touching any record.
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
  // A zero accent is stored but leaves the items alone. Only items already present with a zero
  // highlight take the colour; items added later keep 0 and are highlighted in the owner's theme
  // colour.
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
  // Negative values become 0. Values from 1 to 49 are stored as given and raised to 50 only when
  // the menu is measured at show time.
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

// A copy is answered, so the caller reads it after the lock is released.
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

}  // namespace lw
