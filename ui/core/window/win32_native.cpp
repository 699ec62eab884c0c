// The native windows on user32: making, showing, placing and shaping them, their pixels shown
// through UpdateLayeredWindow, cursor, capture and the input method's place.
#include <algorithm>
#include <cstring>

#include "ui/core/window/win32_native_internal.h"

namespace lw::ws::win32 {

Win32NativeWindows* g_native = nullptr;

namespace {

constexpr wchar_t kClassName[] = L"Lw_Ui";
constexpr wchar_t kTooltipClassName[] = L"Lw_Ui_Tip";

DWORD StyleFor(const NativeLook& look) {
  DWORD style = WS_POPUP | WS_CLIPSIBLINGS;
  if (look.system_menu) style |= WS_SYSMENU;
  if (look.minimize_box) style |= WS_MINIMIZEBOX;
  if (look.maximize_box) style |= WS_MAXIMIZEBOX;
  // The system's resize loop needs a sizing frame; the window keeps no frame of the system's
  // own (WM_NCCALCSIZE makes all of it client area) and draws its borders itself.
  if (look.sizing) style |= WS_THICKFRAME;
  return style;
}

DWORD ExStyleFor(const NativeLook& look) {
  // Every native window is layered: it keeps what was last shown in it, with per-pixel alpha.
  DWORD ex = WS_EX_LAYERED;
  if (look.tool_window || look.tooltip) ex |= WS_EX_TOOLWINDOW;
  if (look.tooltip) ex |= WS_EX_NOACTIVATE | WS_EX_TRANSPARENT;
  if (look.topmost) ex |= WS_EX_TOPMOST;
  return ex;
}

HICON IconFrom(const NativeIcon& icon) {
  if (icon.width <= 0 || icon.height <= 0 ||
      icon.pixels.size() != static_cast<size_t>(icon.width) * icon.height) {
    return nullptr;
  }
  BITMAPV5HEADER h{};
  h.bV5Size = sizeof h;
  h.bV5Width = icon.width;
  h.bV5Height = -icon.height;  // top-down
  h.bV5Planes = 1;
  h.bV5BitCount = 32;
  h.bV5Compression = BI_BITFIELDS;
  h.bV5RedMask = 0x00FF0000;
  h.bV5GreenMask = 0x0000FF00;
  h.bV5BlueMask = 0x000000FF;
  h.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP color = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&h), DIB_RGB_COLORS, &bits,
                                   nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (!color) return nullptr;
  // Icons take straight alpha.
  std::memcpy(bits, icon.pixels.data(), icon.pixels.size() * 4);
  HBITMAP mask = CreateBitmap(icon.width, icon.height, 1, 1, nullptr);
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmColor = color;
  info.hbmMask = mask;
  HICON result = CreateIconIndirect(&info);
  DeleteObject(color);
  DeleteObject(mask);
  return result;
}

// The icon whose width is nearest `size`.
const NativeIcon* Nearest(const std::vector<NativeIcon>& icons, int size) {
  const NativeIcon* best = nullptr;
  for (const NativeIcon& icon : icons) {
    if (!best || std::abs(icon.width - size) < std::abs(best->width - size)) best = &icon;
  }
  return best;
}

}  // namespace

std::string Utf8FromWide(const wchar_t* text, int length) {
  if (length <= 0) return {};
  int bytes = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(std::max(0, bytes)), '\0');
  if (bytes > 0) WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), bytes, nullptr, nullptr);
  return out;
}

std::wstring WideFromUtf8(const std::string& utf8) {
  if (utf8.empty()) return {};
  int units =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(std::max(0, units)), L'\0');
  if (units > 0) {
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), units);
  }
  return out;
}

std::unique_ptr<NativeWindows> NativeWindows::Open(NativeEvents* events, std::string* error) {
  if (g_native) {
    if (error) *error = "the native windows are open already";
    return nullptr;
  }
  auto native = std::make_unique<Win32NativeWindows>(events);
  if (!native->Register(error)) return nullptr;
  return native;
}

Win32NativeWindows::Win32NativeWindows(NativeEvents* events) : events_(events) {
  wake_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  g_native = this;
}

Win32NativeWindows::~Win32NativeWindows() {
  while (!windows_.empty())
    Destroy(windows_.begin()->first);
  if (wake_) CloseHandle(wake_);
  g_native = nullptr;
}

bool Win32NativeWindows::Register(std::string* error) {
  if (!wake_) {
    if (error) *error = "no event for waking the message loop";
    return false;
  }
  for (const wchar_t* name : {kClassName, kTooltipClassName}) {
    WNDCLASSEXW c{};
    c.cbSize = sizeof c;
    // No CS_DBLCLKS: the window system makes double clicks itself from the presses.
    c.lpfnWndProc = &Win32NativeWindows::WindowProc;
    c.hInstance = GetModuleHandleW(nullptr);
    c.hCursor = nullptr;  // WM_SETCURSOR sets it
    c.lpszClassName = name;
    // The program's own icon (resource 1), when it has one.
    c.hIcon = LoadIconW(c.hInstance, MAKEINTRESOURCEW(1));
    if (!RegisterClassExW(&c) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
      if (error) *error = "the window class cannot be registered";
      return false;
    }
  }
  return true;
}

NativeWindow* Win32NativeWindows::Find(WindowId id) {
  auto it = windows_.find(id);
  return it == windows_.end() ? nullptr : &it->second;
}

WindowId Win32NativeWindows::IdOf(HWND hwnd) const {
  auto it = by_hwnd_.find(hwnd);
  return it == by_hwnd_.end() ? 0 : it->second;
}

WindowId Win32NativeWindows::OursAt(POINT screen) const {
  HWND hwnd = WindowFromPoint(screen);
  // A tooltip lets the pointer through: WindowFromPoint skips it already.
  WindowId id = IdOf(hwnd);
  if (id) return id;
  // WindowFromPoint skips disabled windows; look among ours by place.
  for (const auto& [wid, w] : windows_) {
    RECT r;
    if (w.look.tooltip || !IsWindowVisible(w.hwnd) || !GetWindowRect(w.hwnd, &r)) continue;
    if (PtInRect(&r, screen) && GetAncestor(WindowFromPoint(screen), GA_ROOT) == w.hwnd) return wid;
  }
  return 0;
}

bool Win32NativeWindows::Create(WindowId id, const RectI& rect, const NativeLook& look,
                                WindowId owner, const std::string& title_utf8) {
  if (Find(id)) return false;
  NativeWindow* o = owner ? Find(owner) : nullptr;
  HWND hwnd = CreateWindowExW(ExStyleFor(look), look.tooltip ? kTooltipClassName : kClassName,
                              WideFromUtf8(title_utf8).c_str(), StyleFor(look), rect.left, rect.top,
                              std::max(1, rect.width()), std::max(1, rect.height()),
                              o ? o->hwnd : nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!hwnd) return false;
  NativeWindow w;
  w.hwnd = hwnd;
  w.look = look;
  by_hwnd_[hwnd] = id;
  windows_[id] = std::move(w);
  return true;
}

void Win32NativeWindows::Destroy(WindowId id) {
  NativeWindow* w = Find(id);
  if (!w) return;
  HWND hwnd = w->hwnd;
  // Gone from the maps first: what DestroyWindow sends is nobody's any more.
  FreePixels(*w);
  std::vector<HICON> icons = std::move(w->icons);
  by_hwnd_.erase(hwnd);
  windows_.erase(id);
  DestroyWindow(hwnd);
  for (HICON icon : icons)
    DestroyIcon(icon);
}

void Win32NativeWindows::Show(WindowId id, bool visible, bool activate) {
  NativeWindow* w = Find(id);
  if (!w) return;
  if (!visible) {
    ShowWindow(w->hwnd, SW_HIDE);
    return;
  }
  if (IsWindowVisible(w->hwnd)) {
    if (activate) Activate(id);
    return;
  }
  ShowWindow(w->hwnd, activate && !w->look.tooltip ? SW_SHOW : SW_SHOWNOACTIVATE);
  if (w->look.topmost) {
    SetWindowPos(w->hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

void Win32NativeWindows::Move(WindowId id, const RectI& rect) {
  NativeWindow* w = Find(id);
  if (!w) return;
  SetWindowPos(w->hwnd, nullptr, rect.left, rect.top, std::max(1, rect.width()),
               std::max(1, rect.height()), SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

void Win32NativeWindows::SetTitle(WindowId id, const std::string& utf8) {
  if (NativeWindow* w = Find(id)) SetWindowTextW(w->hwnd, WideFromUtf8(utf8).c_str());
}

void Win32NativeWindows::FreeIcons(NativeWindow& w) {
  for (HICON icon : w.icons)
    DestroyIcon(icon);
  w.icons.clear();
}

void Win32NativeWindows::SetIcons(WindowId id, const std::vector<NativeIcon>& icons) {
  NativeWindow* w = Find(id);
  if (!w || icons.empty()) return;
  const int small_size = GetSystemMetrics(SM_CXSMICON), big_size = GetSystemMetrics(SM_CXICON);
  HICON small_icon = IconFrom(*Nearest(icons, small_size > 0 ? small_size : 16));
  HICON big_icon = IconFrom(*Nearest(icons, big_size > 0 ? big_size : 32));
  SendMessageW(w->hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon));
  SendMessageW(w->hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big_icon));
  FreeIcons(*w);  // after the window no longer uses them
  if (small_icon) w->icons.push_back(small_icon);
  if (big_icon) w->icons.push_back(big_icon);
}

void Win32NativeWindows::SetLook(WindowId id, const NativeLook& look) {
  NativeWindow* w = Find(id);
  if (!w) return;
  const bool topmost_changed = look.topmost != w->look.topmost;
  w->look = look;
  const DWORD kept = static_cast<DWORD>(GetWindowLongW(w->hwnd, GWL_STYLE)) &
                     (WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE | WS_DISABLED);
  SetWindowLongW(w->hwnd, GWL_STYLE, static_cast<LONG>(StyleFor(look) | kept));
  SetWindowLongW(w->hwnd, GWL_EXSTYLE, static_cast<LONG>(ExStyleFor(look)));
  SetWindowPos(w->hwnd, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_NOZORDER |
                   SWP_NOOWNERZORDER);
  if (topmost_changed) ApplyTopmost(*w);
}

bool Win32NativeWindows::ApplyTopmost(NativeWindow& w) {
  const HWND after = w.look.topmost ? HWND_TOPMOST : HWND_NOTOPMOST;
  constexpr UINT kFlags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
  const auto done = [&] {
    return ((GetWindowLongW(w.hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0) == w.look.topmost;
  };
  SetWindowPos(w.hwnd, after, 0, 0, 0, 0, kFlags);
  if (done()) return true;
  // Wine puts a window that owns others (its tooltip, a menu) just after the last of them and
  // gives it the top-most state of the window that follows it there, so it stays as it was.
  // The owned windows are let go for the change and taken back after it.
  std::vector<HWND> owned;
  for (const auto& [id, other] : windows_) {
    if (other.hwnd != w.hwnd && GetWindow(other.hwnd, GW_OWNER) == w.hwnd) {
      owned.push_back(other.hwnd);
      SetWindowLongPtrW(other.hwnd, GWLP_HWNDPARENT, 0);
    }
  }
  SetWindowPos(w.hwnd, after, 0, 0, 0, 0, kFlags);
  for (HWND o : owned)
    SetWindowLongPtrW(o, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(w.hwnd));
  return done();
}

void Win32NativeWindows::SetState(WindowId id, bool zoomed, bool iconic) {
  NativeWindow* w = Find(id);
  if (!w || !IsWindowVisible(w->hwnd)) return;
  if (iconic) {
    if (!IsIconic(w->hwnd)) ShowWindow(w->hwnd, SW_MINIMIZE);
  } else if (zoomed) {
    if (!IsZoomed(w->hwnd)) ShowWindow(w->hwnd, SW_MAXIMIZE);
  } else if (IsIconic(w->hwnd) || IsZoomed(w->hwnd)) {
    ShowWindow(w->hwnd, SW_RESTORE);
  }
}

void Win32NativeWindows::SetShape(WindowId id, const std::optional<std::vector<RectI>>& rects) {
  NativeWindow* w = Find(id);
  if (!w) return;
  if (!rects) {
    SetWindowRgn(w->hwnd, nullptr, TRUE);
    return;
  }
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  for (const RectI& r : *rects) {
    HRGN part = CreateRectRgn(r.left, r.top, r.right, r.bottom);
    CombineRgn(region, region, part, RGN_OR);
    DeleteObject(part);
  }
  SetWindowRgn(w->hwnd, region, TRUE);  // the window owns the region now
}

void Win32NativeWindows::FreePixels(NativeWindow& w) {
  if (w.dc) {
    SelectObject(w.dc, w.old_bitmap);
    DeleteDC(w.dc);
  }
  if (w.dib) DeleteObject(w.dib);
  w.dc = nullptr;
  w.dib = nullptr;
  w.old_bitmap = nullptr;
  w.bits = nullptr;
  w.width = w.height = 0;
}

uint32_t* Win32NativeWindows::Pixels(WindowId id, int width, int height) {
  NativeWindow* w = Find(id);
  if (!w || width <= 0 || height <= 0) return nullptr;
  if (w->bits && w->width == width && w->height == height) return w->bits;
  FreePixels(*w);
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
  bmi.bmiHeader.biWidth = width;
  bmi.bmiHeader.biHeight = -height;  // top-down, as the frames are
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  w->dib = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!w->dib) return nullptr;
  w->dc = CreateCompatibleDC(nullptr);
  w->old_bitmap = SelectObject(w->dc, w->dib);
  w->bits = static_cast<uint32_t*>(bits);
  w->width = width;
  w->height = height;
  std::memset(w->bits, 0, static_cast<size_t>(width) * height * 4);
  return w->bits;
}

void Win32NativeWindows::Update(WindowId id, const RectI& dirty, uint8_t alpha) {
  NativeWindow* w = Find(id);
  if (!w || !w->dc) return;
  GdiFlush();  // the pixels were written straight into the DIB section
  SIZE size{w->width, w->height};
  POINT source{0, 0};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
  RECT changed{dirty.left, dirty.top, dirty.right, dirty.bottom};
  UPDATELAYEREDWINDOWINFO info{};
  info.cbSize = sizeof info;
  info.psize = &size;
  info.hdcSrc = w->dc;
  info.pptSrc = &source;
  info.pblend = &blend;
  info.dwFlags = ULW_ALPHA;
  info.prcDirty = &changed;
  // The window's size is the frame's: only the changed part goes to the screen.
  RECT r;
  if (GetWindowRect(w->hwnd, &r) && r.right - r.left == w->width && r.bottom - r.top == w->height &&
      UpdateLayeredWindowIndirect(w->hwnd, &info)) {
    return;
  }
  UpdateLayeredWindow(w->hwnd, nullptr, nullptr, &size, w->dc, &source, 0, &blend, ULW_ALPHA);
}

void Win32NativeWindows::MoveResizeLoop(WindowId id, int edge) {
  NativeWindow* w = Find(id);
  if (!w) return;
  HWND hwnd = w->hwnd;
  // The system's loop takes the pointer itself, and ends when the button comes up: the
  // release never reaches the toolkit, which is told below that the button is up.
  ::ReleaseCapture();
  const WPARAM command = edge == 0 ? SC_MOVE | HTCAPTION : SC_SIZE | static_cast<WPARAM>(edge);
  SendMessageW(hwnd, WM_SYSCOMMAND, command, 0);
  FlushReports();
  auto down = [](int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; };
  events_->SyncKeys(down(VK_SHIFT), down(VK_CONTROL), down(VK_MENU), down(VK_LBUTTON),
                    down(VK_RBUTTON));
}

void Win32NativeWindows::Activate(WindowId id) {
  NativeWindow* w = Find(id);
  if (!w || w->look.tooltip) return;
  SetForegroundWindow(w->hwnd);
  SetActiveWindow(w->hwnd);
}

void Win32NativeWindows::SetCursor(WindowId id, int cursor_id) {
  NativeWindow* w = Find(id);
  if (!w) return;
  w->cursor = cursor_id;
  POINT p;
  // Shown at once when the pointer is over the window (or the window has it captured).
  if (GetCursorPos(&p) && (OursAt(p) == id || GetCapture() == w->hwnd)) {
    ::SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(cursor_id)));
  }
}

void Win32NativeWindows::SetCapture(WindowId id) {
  if (NativeWindow* w = Find(id)) ::SetCapture(w->hwnd);
}

void Win32NativeWindows::ReleaseCapture() {
  ::ReleaseCapture();
}

std::optional<std::pair<int, int>> Win32NativeWindows::CursorPos() {
  POINT p;
  if (!GetCursorPos(&p)) return std::nullopt;
  return std::make_pair(static_cast<int>(p.x), static_cast<int>(p.y));
}

void Win32NativeWindows::ApplyImePosition(HWND hwnd, const NativeWindow& w) {
  if (!w.ime_at_set) return;
  HIMC context = ImmGetContext(hwnd);
  if (!context) return;
  COMPOSITIONFORM composition{};
  composition.dwStyle = CFS_POINT;
  composition.ptCurrentPos = w.ime_at;
  ImmSetCompositionWindow(context, &composition);
  CANDIDATEFORM candidates{};
  candidates.dwIndex = 0;
  candidates.dwStyle = CFS_CANDIDATEPOS;
  candidates.ptCurrentPos = w.ime_at;
  ImmSetCandidateWindow(context, &candidates);
  ImmReleaseContext(hwnd, context);
}

void Win32NativeWindows::SetImePosition(WindowId id, int x, int y) {
  NativeWindow* w = Find(id);
  if (!w) return;
  RECT r;
  if (!GetWindowRect(w->hwnd, &r)) return;
  // The composition window opens at the caret's bottom-left corner, in window pixels.
  w->ime_at = {x - r.left, y - r.top};
  w->ime_at_set = true;
  ApplyImePosition(w->hwnd, *w);
}

void Win32NativeWindows::SetImeEnabled(WindowId id, bool on) {
  NativeWindow* w = Find(id);
  if (!w) return;
  // No input context: typed text goes straight to the window. The default one back.
  ImmAssociateContextEx(w->hwnd, nullptr, on ? IACE_DEFAULT : 0);
  if (on) ApplyImePosition(w->hwnd, *w);
}

double Win32NativeWindows::ScaleAt(const RectI& rect) {
  // GetDpiForMonitor comes with Windows 8.1 (shcore.dll): reached by name.
  using GetDpiProc = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  static const GetDpiProc get_dpi = [] {
    HMODULE shcore = LoadLibraryW(L"shcore.dll");
    return shcore ? reinterpret_cast<GetDpiProc>(
                        reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")))
                  : nullptr;
  }();
  const RECT r{rect.left, rect.top, std::max(rect.left + 1, rect.right),
               std::max(rect.top + 1, rect.bottom)};
  UINT x = 0, y = 0;
  // MDT_EFFECTIVE_DPI (0): the scale the user chose for the monitor.
  if (get_dpi && get_dpi(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), 0, &x, &y) == S_OK &&
      x >= 96 && x <= 96 * 8) {
    return x / 96.0;
  }
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi >= 96 ? dpi / 96.0 : 1.0;
}

uintptr_t Win32NativeWindows::NativeHandle(WindowId id) {
  NativeWindow* w = Find(id);
  return w ? reinterpret_cast<uintptr_t>(w->hwnd) : 0;
}

}  // namespace lw::ws::win32
