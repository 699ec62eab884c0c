// clang-format off
#include "tests/ui/core/x11_fixture.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "base/codepage.h"
#include "ui/core/window/x11_backend.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
// clang-format on

namespace lw::ws {

// Counts each occurrence of "WM_LBUTTONDOWN" in everything the echo child has printed so far. The
// search resumes one byte past each hit, so two such lines give 2. With no process the output is
// empty and the count is 0.
int EchoProgram::Presses() const {
  const std::string out = process ? process->Stdout() : std::string();
  int n = 0;
  for (size_t at = 0; (at = out.find("WM_LBUTTONDOWN", at)) != std::string::npos; ++at)
    ++n;
  return n;
}

// Starts x11_echo from the directory of the running test binary. It then waits up to 10 s for its
// window by title, then until that window is viewable, and optionally until the window manager
// marks it. Each failure is reported with ADD_FAILURE and returns false, so the caller decides
// whether to go on.
bool X11Fixture::StartEcho(EchoProgram& echo, bool managed) {
  const std::string program =
      (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "x11_echo").string();
  echo.process =
      std::make_unique<test::ChildProcess>(std::vector<std::string>{program, "--seconds", "60"});
  if (!echo.process->started()) {
    ADD_FAILURE() << "cannot start " << program;
    return false;
  }
  // The assignment inside the predicate keeps the latest search result, so echo.window is 0 if the
  // 10000 ms run out.
  PumpUntil([&] { return (echo.window = FindXWindow("霁桐软件 · 消息回显")) != 0; }, 10000);
  if (!echo.window) {
    ADD_FAILURE() << "no echo window: " << echo.process->Stderr();
    return false;
  }
  // The last successful poll fills `a`, and its width later sets the click point.
  XWindowAttributes a;
  if (!PumpUntil([&] {
        return XGetWindowAttributes(probe_, echo.window, &a) && a.map_state == IsViewable;
      })) {
    ADD_FAILURE() << "the echo window is not shown";
    return false;
  }
  if (managed && !WaitForWmState(echo.window)) {
    ADD_FAILURE() << "the window manager did not take the echo window in";
    return false;
  }
  Window child;
  // Maps the point (half the width, 60) from the window into root coordinates for FakeClick. A
  // 300-wide window whose corner is at root (40, 50) gives (190, 110), ignoring borders.
  XTranslateCoordinates(probe_, echo.window, DefaultRootWindow(probe_), a.width / 2, 60, &echo.x,
                        &echo.y, &child);
  return true;
}

// If StartServer skips or fails the test, returning here leaves backend_ false, so TearDown does
// not shut down a window system that never started.
void X11Fixture::SetUp() {
  StartServer();
  if (HasFatalFailure() || IsSkipped()) return;
  StartBackend();
}

void X11Fixture::StartServer() {
  server_ = std::make_unique<test::XServer>();
  if (!server_->running()) LW_SKIP_OR_FAIL("no X server can be started: " + server_->why());
  // probe_ is a second connection to the same server. It watches and drives windows from outside
  // the backend.
  probe_ = XOpenDisplay(server_->display().c_str());
  ASSERT_NE(probe_, nullptr);
}

// Registers the single "Lw_Ui" class whose procedure records every message in seen_ before
// anything else. The Saw, Count and First queries therefore see messages even when a handler
// consumes them.
void X11Fixture::StartBackend() {
  std::string error;
  ASSERT_TRUE(UseX11WindowSystem(&error)) << error;
  backend_ = true;
  WindowClassInfo cls;
  cls.name = "Lw_Ui";
  cls.proc = [this](Hwnd h, Message m, WParam w, LParam l) -> LResult {
    // For WM_IME_COMPOSITION the result string is read during delivery. Every other message stores
    // an empty string.
    seen_.push_back({h, m, w, l, m == WM_IME_COMPOSITION ? ImeResultString(h) : ""});
    if (auto it = handlers_.find(h); it != handlers_.end() && it->second) {
      // The handler is copied before the call, so the callable stays alive if it erases its own
      // entry from handlers_. A result of -1 means "not handled" and falls through to the
      // defaults.
      WindowProc handler = it->second;  // it may remove itself
      LResult r = handler(h, m, w, l);
      if (r != -1) return r;
    }
    // Default painting goes through BeginPaint/EndPaint and then presents frame_ when a test has
    // set one. Returning 0 marks the message handled.
    if (m == WM_PAINT) {
      BeginPaint(h);
      EndPaint(h);
      if (!frame_.IsNull()) PresentFrame(h, frame_);
      return 0;
    }
    return DefWindowProc(h, m, w, l);
  };
  RegisterClass(cls);
}

// Each step runs only if its setup happened, so a test skipped in SetUp tears down without
// touching the backend.
void X11Fixture::TearDown() {
  if (backend_) ShutdownWindowSystem();
  if (probe_) XCloseDisplay(probe_);
}

void X11Fixture::StartWindowManager() {
  if (!server_->StartClient({"openbox", "--sm-disable"})) LW_SKIP_OR_FAIL("openbox is missing");
  // The manager is ready once it takes in a window: map one of the probe's own and wait for
  // the WM_STATE the manager gives it.
  Window scout = XCreateSimpleWindow(probe_, DefaultRootWindow(probe_), 0, 0, 10, 10, 0, 0, 0);
  XMapWindow(probe_, scout);
  XFlush(probe_);
  ASSERT_TRUE(WaitForWmState(scout)) << "openbox did not start";
  XDestroyWindow(probe_, scout);
  XFlush(probe_);
}

// A compositing manager announces itself by owning _NET_WM_CM_S<screen>, for example _NET_WM_CM_S0
// on screen 0. Polling that owner for up to 20 s shows when xcompmgr is running.
void X11Fixture::StartCompositor() {
  if (!server_->StartClient({"xcompmgr"})) LW_SKIP_OR_FAIL("xcompmgr is missing");
  const Atom selection =
      AtomNamed(("_NET_WM_CM_S" + std::to_string(DefaultScreen(probe_))).c_str());
  ASSERT_TRUE(test::WaitUntilTrue([&] { return XGetSelectionOwner(probe_, selection) != 0; },
                                  std::chrono::seconds(20)))
      << "xcompmgr did not start";
}

// Creates a popup through the backend, with the title converted from UTF-8 to GBK for the API. It
// then waits up to 3 s for a paint, WM_SETFOCUS and the X input focus.
Hwnd X11Fixture::Make(RectI rect, const std::string& title_utf8, uint32_t ex_style) {
  CreateParams p;
  p.class_name = "Lw_Ui";
  p.title = Utf8ToGbk(title_utf8);
  p.style = WS_POPUP;
  p.ex_style = ex_style;
  p.rect = rect;
  Hwnd h = CreateWindow(p);
  ShowWindow(h, SW_SHOW);
  // Painted once, and holding the X server's keyboard focus (what typed keys need).
  Window x = FindXWindow(title_utf8);
  PumpUntil(
      [&] {
        Window focus;
        int revert;
        XGetInputFocus(probe_, &focus, &revert);
        return Saw(WM_PAINT, h) && Saw(WM_SETFOCUS, h) && focus == x;
      },
      3000);
  // Clearing here keeps only messages caused by the test itself. The clipboard test's
  // Count(WM_CHAR) == 2, for example, counts nothing from window creation.
  seen_.clear();
  return h;
}

// An h of 0 matches messages to any window.
bool X11Fixture::Saw(Message m, Hwnd h) const {
  return First(m, h) != nullptr;
}

bool X11Fixture::SawWith(Message m, WParam w, Hwnd h) const {
  for (const Seen& s : seen_) {
    if (s.message == m && s.wparam == w && (!h || s.hwnd == h)) return true;
  }
  return false;
}

// Returns the earliest match in delivery order, or nullptr when none was recorded.
const Seen* X11Fixture::First(Message m, Hwnd h) const {
  for (const Seen& s : seen_) {
    if (s.message == m && (!h || s.hwnd == h)) return &s;
  }
  return nullptr;
}

int X11Fixture::Count(Message m, Hwnd h) const {
  int n = 0;
  for (const Seen& s : seen_)
    n += s.message == m && (!h || s.hwnd == h);
  return n;
}

// The deadline is absolute: at tick 5000 with ms 3000, pumping stops at tick 8000 unless done()
// turns true first.
bool X11Fixture::PumpUntil(const std::function<bool()>& done, uint64_t ms) {
  return ProcessMessagesUntil(GetTickCount() + ms, done);
}

void X11Fixture::Pump(uint64_t ms) {
  ProcessMessagesUntil(GetTickCount() + ms);
}

void X11Fixture::FakeKey(unsigned long keysym, bool down) {
  // The keysym is mapped through the server's current keymap. XFlush sends the fake event at once,
  // since nothing else on probe_ would push it out.
  XTestFakeKeyEvent(probe_, XKeysymToKeycode(probe_, keysym), down, CurrentTime);
  XFlush(probe_);
}

void X11Fixture::TypeKey(unsigned long keysym) {
  FakeKey(keysym, true);
  FakeKey(keysym, false);
}

void X11Fixture::FakeClick(int x, int y, int button) {
  // The pointer moves first so that the press and release land at (x, y).
  XTestFakeMotionEvent(probe_, DefaultScreen(probe_), x, y, CurrentTime);
  XTestFakeButtonEvent(probe_, static_cast<unsigned>(button), True, CurrentTime);
  XTestFakeButtonEvent(probe_, static_cast<unsigned>(button), False, CurrentTime);
  XFlush(probe_);
}

uint32_t X11Fixture::ScreenPixel(int x, int y) {
  XImage* image = XGetImage(probe_, DefaultRootWindow(probe_), x, y, 1, 1, AllPlanes, ZPixmap);
  // Only the low 24 bits of the pixel value are kept.
  uint32_t p = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
  XDestroyImage(image);
  return p;
}

test::ScreenImage X11Fixture::GrabScreen(RectI r) {
  test::ScreenImage out;
  const int w = r.width(), h = r.height();
  // An empty or inverted rectangle gives an image with zero size. Otherwise pixels are row-major,
  // with index y*w+x.
  if (w <= 0 || h <= 0) return out;
  XImage* image = XGetImage(probe_, DefaultRootWindow(probe_), r.left, r.top, unsigned(w),
                            unsigned(h), AllPlanes, ZPixmap);
  if (!image) return out;
  out.width = w;
  out.height = h;
  out.pixels.reserve(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x)
      out.pixels.push_back(uint32_t(XGetPixel(image, x, y)) & 0xFFFFFF);
  }
  XDestroyImage(image);
  return out;
}

// Asks the CLIPBOARD owner for UTF8_STRING into PROBE on a throwaway window and returns the
// answer's type. That is "INCR" when the owner sends in pieces.
std::string X11Fixture::AnswerType() {
  Window w = XCreateSimpleWindow(probe_, DefaultRootWindow(probe_), 0, 0, 1, 1, 0, 0, 0);
  Atom property = AtomNamed("PROBE");
  XConvertSelection(probe_, AtomNamed("CLIPBOARD"), AtomNamed("UTF8_STRING"), property, w,
                    CurrentTime);
  XFlush(probe_);
  std::string type;
  XEvent e{};
  // Pumping matters when this process owns the clipboard, because its backend answers the request
  // only while messages are processed.
  PumpUntil([&] { return XCheckTypedWindowEvent(probe_, w, SelectionNotify, &e); });
  // After a timeout `e` stays zeroed, and a refused conversion reports property None. Either way
  // the type stays empty.
  if (e.type == SelectionNotify && e.xselection.property == property) {
    Atom actual;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    // Reading with delete False never starts the INCR transfer. The window is simply destroyed
    // afterwards.
    XGetWindowProperty(probe_, w, property, 0, 1, False, AnyPropertyType, &actual, &format, &count,
                       &after, &data);
    if (data) XFree(data);
    if (char* name = XGetAtomName(probe_, actual)) {
      type = name;
      XFree(name);
    }
  }
  XDestroyWindow(probe_, w);
  XFlush(probe_);
  return type;
}

std::string X11Fixture::PasteElsewhere(const std::string& target) {
  test::ChildProcess xclip({"xclip", "-o", "-selection", "clipboard", "-t", target});
  EXPECT_TRUE(xclip.started());
  std::atomic<bool> ended{false};
  // xclip waits in a helper thread while this thread keeps pumping, so the backend here can serve
  // xclip's request. The wait lasts up to 30 s.
  std::thread waiter([&] {
    xclip.Wait();
    ended = true;
  });
  EXPECT_TRUE(PumpUntil([&] { return ended.load(); }, 30000));
  waiter.join();
  return xclip.Stdout();
}

void X11Fixture::CopyElsewhere(const std::string& utf8) {
  test::TempDir dir;
  const std::filesystem::path file = dir / "in.txt";
  test::WriteFile(file, utf8);
  const Atom clipboard = AtomNamed("CLIPBOARD");
  // Only a new, non-None owner counts, so a clipboard already held beforehand does not pass the
  // wait below.
  const Window before = XGetSelectionOwner(probe_, clipboard);
  ASSERT_EQ(test::RunProgram({"xclip", "-selection", "clipboard", "-i", file.string()}), 0);
  // xclip serves from a process of its own, which may take the selection a moment later.
  ASSERT_TRUE(PumpUntil([&] {
    const Window now = XGetSelectionOwner(probe_, clipboard);
    return now != None && now != before;
  }));
}

PointI X11Fixture::OriginOf(Window w) {
  int x = 0, y = 0;
  Window child;
  XTranslateCoordinates(probe_, w, DefaultRootWindow(probe_), 0, 0, &x, &y, &child);
  return {x, y};
}

std::string X11Fixture::NetWmState(Window w) {
  std::string out;
  test::RunProgram(
      {"xprop", "-display", server_->display(), "-id", std::to_string(w), "_NET_WM_STATE"}, &out);
  return out;
}

void X11Fixture::SaveScreen(const std::string& png) {
  test::RunProgram({"import", "-display", server_->display(), "-window", "root", png});
}

bool X11Fixture::WaitForWmState(Window w) {
  Atom wm_state = AtomNamed("WM_STATE");
  // 500 polls of about 10 ms give roughly 5 s. When the backend is up it is pumped, so its own
  // windows keep handling events while waiting.
  for (int i = 0; i < 500; ++i) {
    int n = 0;
    Atom* props = XListProperties(probe_, w, &n);
    bool taken = false;
    for (int k = 0; k < n; ++k)
      taken |= props[k] == wm_state;
    if (props) XFree(props);
    if (taken) return true;
    if (backend_) {
      Pump(10);
    } else {
      usleep(10000);
    }
  }
  return false;
}

std::vector<Atom> X11Fixture::AtomsOf(Window w, const char* property) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::vector<Atom> out;
  // Reads up to 64 atoms. A property of another type comes back with no data, giving an empty
  // vector.
  if (XGetWindowProperty(probe_, w, AtomNamed(property), 0, 64, False, XA_ATOM, &type, &format,
                         &count, &after, &data) == Success &&
      data) {
    auto* a = reinterpret_cast<Atom*>(data);
    out.assign(a, a + count);
  }
  if (data) XFree(data);
  return out;
}

bool X11Fixture::HasAtom(Window w, const char* property, const char* atom) {
  auto atoms = AtomsOf(w, property);
  return std::find(atoms.begin(), atoms.end(), AtomNamed(atom)) != atoms.end();
}

Window X11Fixture::FindXWindow(const std::string& title_utf8) {
  std::vector<Window> found = FindXWindows(title_utf8);
  // Returns the first match in depth-first order from the root, or 0 when there is none.
  return found.empty() ? 0 : found.front();
}

namespace {

// Every window under `w`, depth first, that `wanted` accepts.
void Walk(Display* d, Window w, const std::function<bool(Window)>& wanted,
          std::vector<Window>& found) {
  // Each window is tested before its children, so parents come before their descendants in
  // `found`.
  if (wanted(w)) found.push_back(w);
  Window root, parent, *children = nullptr;
  unsigned int n = 0;
  if (XQueryTree(d, w, &root, &parent, &children, &n)) {
    for (unsigned int i = 0; i < n; ++i)
      Walk(d, children[i], wanted, found);
    if (children) XFree(children);
  }
}

}  // namespace

std::vector<Window> X11Fixture::FindXWindows(const std::string& title_utf8) {
  std::vector<Window> found;
  const Atom name = AtomNamed("_NET_WM_NAME");
  Walk(
      probe_, DefaultRootWindow(probe_),
      [&](Window w) {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        bool same = false;
        // Reads at most 256 longs (1024 bytes). The comparison is exact over `count` items, so a
        // longer title never matches.
        if (XGetWindowProperty(probe_, w, name, 0, 256, False, AnyPropertyType, &type, &format,
                               &count, &after, &data) == Success &&
            data) {
          same = std::string(reinterpret_cast<char*>(data), count) == title_utf8;
        }
        if (data) XFree(data);
        return same;
      },
      found);
  return found;
}

std::vector<Window> X11Fixture::FindXWindowsOfClass(const std::string& class_name) {
  std::vector<Window> found;
  Walk(
      probe_, DefaultRootWindow(probe_),
      [&](Window w) {
        XClassHint hint{};
        if (!XGetClassHint(probe_, w, &hint)) return false;
        // Compares the class part of WM_CLASS, not the instance name.
        const bool same = hint.res_class && class_name == hint.res_class;
        if (hint.res_name) XFree(hint.res_name);
        if (hint.res_class) XFree(hint.res_class);
        return same;
      },
      found);
  return found;
}

RectI X11Fixture::ScreenRectOf(Window w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(probe_, w, &a)) return {};
  int x = 0, y = 0;
  Window child;
  XTranslateCoordinates(probe_, w, DefaultRootWindow(probe_), 0, 0, &x, &y, &child);
  // Right and bottom are exclusive and exclude the border. A window at (10, 20) sized 300x200
  // gives {10, 20, 310, 220}.
  return {x, y, x + a.width, y + a.height};
}

bool X11Fixture::Viewable(Window w) {
  XWindowAttributes a;
  return XGetWindowAttributes(probe_, w, &a) && a.map_state == IsViewable;
}

bool X11Fixture::PointerGrabbed() {
  // Detects another client's grab by attempting one: AlreadyGrabbed means it is held elsewhere,
  // and a successful grab is released at once. XSync makes sure the release is processed before
  // returning.
  int status = XGrabPointer(probe_, DefaultRootWindow(probe_), False, ButtonPressMask,
                            GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
  if (status == GrabSuccess) XUngrabPointer(probe_, CurrentTime);
  XSync(probe_, False);
  return status == AlreadyGrabbed;
}

bool X11Fixture::KeyboardGrabbed() {
  // Same check as PointerGrabbed, but for the keyboard.
  int status = XGrabKeyboard(probe_, DefaultRootWindow(probe_), False, GrabModeAsync, GrabModeAsync,
                             CurrentTime);
  if (status == GrabSuccess) XUngrabKeyboard(probe_, CurrentTime);
  XSync(probe_, False);
  return status == AlreadyGrabbed;
}

}  // namespace lw::ws
