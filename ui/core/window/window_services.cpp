// The caret, the input method, the clipboard and the system's values.
#include <algorithm>
#include <mutex>

#include "base/codepage.h"
#include "ui/core/window/backend.h"
#include "ui/core/window/window_core_internal.h"
#include "ui/core/window/window_system.h"

namespace lw::ws {
using namespace detail;
namespace {

// Drops each CR that is directly followed by LF and keeps a lone CR: "a\r\nb\r" becomes "a\nb\r".
std::string CrLfToLf(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

std::string LfToCrLf(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Inserts a CR before each LF that has none, so existing pairs are not doubled: "a\nb\r\n"
    // becomes "a\r\nb\r\n".
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

// Read under the lock, so that SetCaretPos can choose the thread to run on.
Hwnd CaretWindow() {
  std::lock_guard<std::mutex> lock(C().mutex);
  return C().caret_hwnd;
}

}  // namespace

// The width is ignored; only the window and a height clamped at 0 are kept, and a later call moves
// the caret to its window.
bool CreateCaret(Hwnd h, int, int height) {
  std::lock_guard<std::mutex> lock(C().mutex);
  if (!Find(C(), h)) return false;
  C().caret_hwnd = h;
  C().caret_height = std::max(0, height);
  return true;
}

bool SetCaretPos(int x, int y) {
  // The call is carried out on the caret window's thread, and its answer is passed back.
  if (Hwnd h = CaretWindow(); h && !OnOwnThread(h)) {
    return OnWindowThread(h, [&] { return SetCaretPos(x, y); });
  }
  Backend* b;
  Hwnd h;
  PointI screen;
  {
    std::lock_guard<std::mutex> lock(C().mutex);
    h = C().caret_hwnd;
    WindowRec* w = Find(C(), h);
    if (!w) return false;
    // The position is stored in window pixels, while the backend gets screen pixels at the caret's
    // bottom: a window at (100,200) with the caret at (10,5) and height 16 gives (110,221).
    C().caret_pos = {x, y};
    // Input-method windows open just below the caret.
    screen = {w->rect.left + x, w->rect.top + y + C().caret_height};
    b = C().backend.get();
  }
  if (b) b->SetCaretPos(h, screen);
  return true;
}

bool DestroyCaret() {
  std::lock_guard<std::mutex> lock(C().mutex);
  // Only the window is cleared, so GetCaretPos still answers the last position.
  C().caret_hwnd = 0;
  return true;
}

PointI GetCaretPos() {
  std::lock_guard<std::mutex> lock(C().mutex);
  return C().caret_pos;
}

std::string ImeResultString(Hwnd h) {
  const std::shared_ptr<const std::string>& text = ImeText();
  // The text is given only to the window of the WM_IME_COMPOSITION that DispatchMessage is
  // running; any other call answers empty.
  if (h != t_ime_hwnd || !text) return {};
  return *text;
}

uintptr_t ImeDisable(Hwnd h) {
  if (!OnOwnThread(h)) return OnWindowThread(h, [&] { return ImeDisable(h); });
  Backend* b;
  uintptr_t token;
  {
    std::lock_guard<std::mutex> lock(C().mutex);
    WindowRec* w = Find(C(), h);
    if (!w) return 0;
    w->ime_enabled = false;
    // Tokens count up from next_ime_token, and ImeRestore enables the window again without looking
    // at the token.
    token = C().next_ime_token++;
    b = C().backend.get();
  }
  if (b) b->SetImeEnabled(h, false);
  return token;
}

void ImeRestore(Hwnd h, uintptr_t token) {
  if (!OnOwnThread(h)) return OnWindowThread(h, [&] { ImeRestore(h, token); });
  Backend* b;
  {
    std::lock_guard<std::mutex> lock(C().mutex);
    WindowRec* w = Find(C(), h);
    if (!w) return;
    w->ime_enabled = true;
    b = C().backend.get();
  }
  if (b) b->SetImeEnabled(h, true);
}

bool ImeEnabled(Hwnd h) {
  std::lock_guard<std::mutex> lock(C().mutex);
  WindowRec* w = Find(C(), h);
  return w && w->ime_enabled;
}

// --- Clipboard and system values ------------------------------------------------------------

bool SetClipboardText(std::string_view text) {
  Backend* b = CurrentBackend();
  // GBK text with CR LF line ends is stored as UTF-8 with LF line ends.
  return b && b->SetClipboardText(CrLfToLf(GbkToUtf8Text(text)));
}

std::optional<std::string> GetClipboardText() {
  Backend* b = CurrentBackend();
  if (!b) return std::nullopt;
  auto text = b->GetClipboardText();
  if (!text) return std::nullopt;
  // The reverse of SetClipboardText: LF line ends become CR LF before the conversion to GBK.
  return Utf8ToGbk(LfToCrLf(*text));
}

RectI GetWorkArea() {
  Backend* b = CurrentBackend();
  return b ? b->WorkArea() : RectI{};
}

RectI GetWorkArea(PointI near) {
  Backend* b = CurrentBackend();
  return b ? b->WorkAreaNear(near) : RectI{};
}

double WindowScale(Hwnd hwnd) {
  Backend* b = CurrentBackend();
  const double scale = b ? b->Scale(hwnd) : 1;
  // A backend answer of 0 or less is taken as 1.
  return scale > 0 ? scale : 1;
}

std::string InterfaceFontName(int which) {
  Backend* b = CurrentBackend();
  return b ? b->InterfaceFontName(which) : std::string();
}

}  // namespace lw::ws
