/*
 * Keeps the in-memory window system's state behind one mutex, so the toolkit's threads and the
 * test can call any method at once. Each window's state is a Surface in a map keyed by Hwnd,
 * filled by CreateNative and erased by DestroyNative; calls for an unknown window do nothing or
 * answer an empty value. Present merges the presented rectangle into a retained frame and counts
 * it, for the test to read back. The clock moves only forward, through SkipTo and AdvanceTime. The
 * headless functions turn test calls into input through the input entry, finding each event's
 * window from its screen point.
 */
#include "ui/core/window/headless_backend.h"

#include <algorithm>
#include <cstring>

namespace lw::ws {

HeadlessBackend::HeadlessBackend() = default;

uint64_t HeadlessBackend::Now() {
  std::lock_guard<std::mutex> lock(mutex_);
  return now_;
}

void HeadlessBackend::SkipTo(uint64_t t) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Never moves the clock back: SkipTo(50) at 100000 leaves it at 100000.
  now_ = std::max(now_, t);
}

void HeadlessBackend::AdvanceTime(uint64_t ms) {
  std::lock_guard<std::mutex> lock(mutex_);
  now_ += ms;
}

uint32_t HeadlessBackend::RefreshInterval() {
  std::lock_guard<std::mutex> lock(mutex_);
  return refresh_;
}

void HeadlessBackend::SetRefreshInterval(uint32_t ms) {
  std::lock_guard<std::mutex> lock(mutex_);
  refresh_ = ms;
}

void HeadlessBackend::CreateNative(Hwnd hwnd, const NativeWindowInfo& info) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Replaces any record already at this Hwnd, starting with no frame, no presents, alpha 255 and
  // recording off.
  surfaces_[hwnd] = Surface{info.rect, info.title_utf8, {}, 0, 255, false, {}};
}

void HeadlessBackend::DestroyNative(Hwnd hwnd) {
  std::lock_guard<std::mutex> lock(mutex_);
  surfaces_.erase(hwnd);
}

void HeadlessBackend::MoveNative(Hwnd hwnd, const RectI& rect) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = surfaces_.find(hwnd);
  if (it != surfaces_.end()) it->second.rect = rect;
}

void HeadlessBackend::SetTitle(Hwnd hwnd, const std::string& utf8) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = surfaces_.find(hwnd);
  if (it != surfaces_.end()) it->second.title = utf8;
}

void HeadlessBackend::Present(Hwnd hwnd, const gfx::Bitmap& frame, const RectI& rect, bool,
                              uint8_t alpha) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = surfaces_.find(hwnd);
  if (it == surfaces_.end()) return;
  Surface& s = it->second;
  // A frame of another size replaces the retained bitmap, so pixels outside rect come from the new
  // bitmap rather than from earlier presents.
  if (s.frame.Width() != frame.Width() || s.frame.Height() != frame.Height()) {
    s.frame = gfx::Bitmap(frame.Width(), frame.Height());
  }
  // Copy the presented part into what the window shows.
  const uint8_t* src = frame.Data();
  uint8_t* dst = s.frame.MutableData();
  // rect is in frame pixels and must lie within the frame, since it is not clamped here.
  for (int y = rect.top; y < rect.bottom; ++y) {
    std::memcpy(dst + y * s.frame.Stride() + rect.left * 4,
                src + y * frame.Stride() + rect.left * 4,
                static_cast<size_t>(rect.right - rect.left) * 4);
  }
  s.frame.MarkDirty();
  ++s.presents;
  s.alpha = alpha;
  // Appends the retained frame as it stands after this present, that is, with rect merged into
  // what came before.
  if (s.record) s.history.push_back(s.frame);
}

void HeadlessBackend::BeginMoveResize(Hwnd hwnd, int edge) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Requests only accumulate; MoveResizeRequests answers all of them since the backend was made.
  move_resize_.push_back({hwnd, edge});
}

void HeadlessBackend::SetCursor(Hwnd, int cursor_id) {
  std::lock_guard<std::mutex> lock(mutex_);
  cursor_ = cursor_id;
}

bool HeadlessBackend::SetClipboardText(const std::string& utf8) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The toolkit's text and a foreign one share clipboard_, so the last writer wins and
  // ClipboardAsOthersSeeIt reads that same value.
  clipboard_ = utf8;
  return true;
}

std::optional<std::string> HeadlessBackend::GetClipboardText() {
  std::lock_guard<std::mutex> lock(mutex_);
  return clipboard_;
}

void HeadlessBackend::SetForeignClipboard(std::optional<std::string> utf8) {
  std::lock_guard<std::mutex> lock(mutex_);
  clipboard_ = std::move(utf8);
}

std::optional<std::string> HeadlessBackend::ClipboardAsOthersSeeIt() {
  // Takes no lock itself, because GetClipboardText takes it.
  return GetClipboardText();
}

RectI HeadlessBackend::WorkAreaNear(PointI near) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (monitors_.empty()) return work_area_;
  // The monitor holding the point, else the nearest.
  const auto distance = [&](const RectI& r) {
    // Per axis, 0 inside the half-open range, otherwise the pixels past the edge: x = 1285 against
    // right 1280 gives 6.
    const int dx = near.x < r.left ? r.left - near.x : near.x >= r.right ? near.x - r.right + 1 : 0;
    const int dy = near.y < r.top ? r.top - near.y : near.y >= r.bottom ? near.y - r.bottom + 1 : 0;
    // Squared in long long so that distant points do not overflow int.
    return static_cast<long long>(dx) * dx + static_cast<long long>(dy) * dy;
  };
  // On a tie the earlier monitor in the list wins, since min_element keeps the first smallest.
  return *std::min_element(monitors_.begin(), monitors_.end(), [&](const RectI& a, const RectI& b) {
    return distance(a) < distance(b);
  });
}

void HeadlessBackend::SetWorkAreas(std::vector<RectI> areas) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The first area becomes what WorkArea answers; an empty list keeps the old work area but clears
  // the monitors, so WorkAreaNear falls back to it.
  if (!areas.empty()) work_area_ = areas.front();
  monitors_ = std::move(areas);
}

double HeadlessBackend::Scale(Hwnd) {
  std::lock_guard<std::mutex> lock(mutex_);
  return scale_;
}

void HeadlessBackend::SetScale(double scale) {
  std::lock_guard<std::mutex> lock(mutex_);
  scale_ = scale;
}

RectI HeadlessBackend::WorkArea() {
  std::lock_guard<std::mutex> lock(mutex_);
  return work_area_;
}

void HeadlessBackend::SetWorkArea(const RectI& area) {
  std::lock_guard<std::mutex> lock(mutex_);
  work_area_ = area;
}

gfx::Bitmap HeadlessBackend::PresentedFrame(Hwnd hwnd) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = surfaces_.find(hwnd);
  return it == surfaces_.end() ? gfx::Bitmap() : it->second.frame;
}

int HeadlessBackend::PresentCount(Hwnd hwnd) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = surfaces_.find(hwnd);
  return it == surfaces_.end() ? 0 : it->second.presents;
}

uint8_t HeadlessBackend::LastAlpha(Hwnd hwnd) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = surfaces_.find(hwnd);
  return it == surfaces_.end() ? 0 : it->second.alpha;
}

void HeadlessBackend::RecordFrames(Hwnd hwnd, bool on) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = surfaces_.find(hwnd);
  if (it == surfaces_.end()) return;
  it->second.record = on;
  // Turning recording off drops what was kept; turning it on keeps nothing from before.
  if (!on) it->second.history.clear();
}

std::vector<gfx::Bitmap> HeadlessBackend::RecordedFrames(Hwnd hwnd) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = surfaces_.find(hwnd);
  return it == surfaces_.end() ? std::vector<gfx::Bitmap>() : it->second.history;
}

std::vector<HeadlessBackend::MoveResize> HeadlessBackend::MoveResizeRequests() {
  std::lock_guard<std::mutex> lock(mutex_);
  return move_resize_;
}

int HeadlessBackend::CurrentCursor() {
  std::lock_guard<std::mutex> lock(mutex_);
  return cursor_;
}

std::string HeadlessBackend::Title(Hwnd hwnd) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = surfaces_.find(hwnd);
  return it == surfaces_.end() ? std::string() : it->second.title;
}

HeadlessBackend* UseHeadlessWindowSystem() {
  auto backend = std::make_unique<HeadlessBackend>();
  // The raw pointer is taken before ownership moves into InstallBackend, and it is answered only
  // when that call succeeds.
  HeadlessBackend* raw = backend.get();
  return InstallBackend(std::move(backend)) ? raw : nullptr;
}

namespace headless {

void MoveMouse(int x, int y) {
  // Each event looks up the window under its own point, so a press and a release can reach
  // different windows.
  input::PointerMotion(WindowFromPoint(x, y), x, y);
}
void MouseDown(int x, int y, int button) {
  input::PointerButton(WindowFromPoint(x, y), button, true, x, y);
}
void MouseUp(int x, int y, int button) {
  input::PointerButton(WindowFromPoint(x, y), button, false, x, y);
}
void Click(int x, int y, int button) {
  // Moves first, so the pointer is over the target before the press.
  MoveMouse(x, y);
  MouseDown(x, y, button);
  MouseUp(x, y, button);
}
void DoubleClick(int x, int y) {
  // Two whole clicks at one point; whether they make a double click is left to the input entry.
  Click(x, y);
  Click(x, y);
}
void Wheel(int x, int y, int delta) {
  input::PointerWheel(WindowFromPoint(x, y), delta, x, y);
}

namespace {
PointI Screen(Hwnd hwnd, int x, int y) {
  // Client offsets are added to the top-left of the rectangle GetWindowRect answers.
  RectI r = GetWindowRect(hwnd);
  return {r.left + x, r.top + y};
}
}  // namespace

void MoveMouseIn(Hwnd hwnd, int x, int y) {
  PointI p = Screen(hwnd, x, y);
  MoveMouse(p.x, p.y);
}
void MouseDownIn(Hwnd hwnd, int x, int y, int button) {
  PointI p = Screen(hwnd, x, y);
  MouseDown(p.x, p.y, button);
}
void MouseUpIn(Hwnd hwnd, int x, int y, int button) {
  PointI p = Screen(hwnd, x, y);
  MouseUp(p.x, p.y, button);
}
void ClickIn(Hwnd hwnd, int x, int y, int button) {
  PointI p = Screen(hwnd, x, y);
  Click(p.x, p.y, button);
}
void DoubleClickIn(Hwnd hwnd, int x, int y) {
  PointI p = Screen(hwnd, x, y);
  DoubleClick(p.x, p.y);
}
void ClickDevicePixel(Hwnd hwnd, int x, int y, int button) {
  // The device pixel is turned into logical window coordinates through a DeviceGrid of the
  // window's scale, because ClickIn takes logical ones.
  const gfx::DeviceGrid grid = gfx::DeviceGrid::OfScale(WindowScale(hwnd));
  ClickIn(hwnd, grid.LogicalX(x), grid.LogicalY(y), button);
}
void KeyDown(int vk) {
  input::Key(vk, true);
}
void KeyUp(int vk) {
  input::Key(vk, false);
}
void PressKey(int vk) {
  KeyDown(vk);
  // Down, then up on the same key, with nothing in between.
  KeyUp(vk);
}
void Type(std::string_view utf8) {
  input::Text(utf8);
}
void ActivateElsewhere() {
  // 0 is the Hwnd for no window, so the activation goes to none of this program's windows.
  input::Activate(0);
}

}  // namespace headless
}  // namespace lw::ws
