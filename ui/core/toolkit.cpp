#include "ui/core/toolkit.h"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "assets/embedded.h"
#include "base/codepage.h"
#include "ui/core/decode_ahead.h"

namespace lw {
namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

struct Shared {
  std::mutex mutex;
  // The default font is made once (BeginDefaultFont); it is ready once the thread that makes it
  // has made it (or found that none can be made).
  std::condition_variable font_made;
  std::thread::id font_thread_id;
  bool font_begun = false;
  bool font_ready = false;
  std::shared_ptr<gfx::Font> default_font;
  int default_cursor = kCursorArrow;
  gfx::Bitmap button_sprite;
  gfx::Bitmap button_sprite_2x;
  int os_major_version = 0;
  std::vector<gfx::Bitmap> class_icon;
};

Shared& S() {
  static Shared* shared = new Shared();  // lives as long as the process
  return *shared;
}

std::atomic<std::thread::id>& StartedOn() {
  static std::atomic<std::thread::id> thread;
  return thread;
}

// The first of the families (GBK; "" stands for the desktop's caption font) that exists, as a
// font of 12 pixels; null when none does.
std::shared_ptr<gfx::Font> FirstFontOf(const std::vector<std::string>& families) {
  gfx::EnsureFontConfiguration();
  for (const std::string& family : families) {
    std::string name = family.empty() ? SystemUiFontName(2) : family;
    if (auto f = gfx::FontFamily::FromName(ToWide(name))) {
      return std::make_shared<gfx::Font>(*f, 12.0f, gfx::kRegular);
    }
  }
  return nullptr;
}

// Waits until the default font is made, when its making has begun on another thread. On the
// thread that makes it, answers at once (while it probes families, there is none yet).
std::shared_ptr<gfx::Font> AwaitDefaultFont() {
  Shared& s = S();
  std::unique_lock<std::mutex> lock(s.mutex);
  if (!s.font_begun || std::this_thread::get_id() == s.font_thread_id) return s.default_font;
  s.font_made.wait(lock, [&] { return s.font_ready; });
  return s.default_font;
}

}  // namespace

std::thread::id ToolkitThread() {
  return StartedOn();
}

namespace detail {

void BeginDefaultFont(const std::vector<std::string>& font_families) {
  Shared& s = S();
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.font_begun) return;
    s.font_begun = true;
    s.font_thread_id = std::this_thread::get_id();
  }
  // Made here, not on a thread of its own: Pango and HarfBuzz must not make fonts on two threads
  // at once, and a thread still probing families when the process ends would read statics that
  // the end has already destroyed. Another thread asking meanwhile waits for it.
  std::shared_ptr<gfx::Font> font = FirstFontOf(font_families);
  std::lock_guard<std::mutex> lock(s.mutex);
  s.default_font = std::move(font);
  s.font_ready = true;
  s.font_thread_id = {};
  s.font_made.notify_all();
}

void PrepareSharedResources(const std::vector<std::string>& font_families) {
  StartedOn() = std::this_thread::get_id();
  static std::once_flag once;
  std::call_once(once, [&] {
    BeginDefaultFont(font_families);
    const int version = detail::SystemMajorVersion();
    gfx::Bitmap sprite, sprite_2x;
    if (auto strip = LoadImageFromBytes(assets::CaptionButtons(), true, false)) {
      sprite = strip->Frame();
    }
    if (auto strip = LoadPicture(assets::CaptionButtons(), true, false, 2)) {
      sprite_2x = strip->Frame();
    }
    Shared& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.os_major_version = version;
    s.default_cursor = kCursorArrow;
    s.button_sprite = std::move(sprite);
    s.button_sprite_2x = std::move(sprite_2x);
  });
}

}  // namespace detail

std::shared_ptr<gfx::Font> DefaultFont() {
  return AwaitDefaultFont();
}

int DefaultCursor() {
  std::lock_guard<std::mutex> lock(S().mutex);
  return S().default_cursor;
}

void SetDefaultCursor(int cursor, bool) {
  std::lock_guard<std::mutex> lock(S().mutex);
  S().default_cursor = cursor;
}

const gfx::Bitmap& ButtonSprite(double scale) {
  const Shared& s = S();
  return scale > 1.5 && !s.button_sprite_2x.IsNull() ? s.button_sprite_2x : s.button_sprite;
}

const gfx::Bitmap& ButtonSprite() {
  return S().button_sprite;
}

int OsMajorVersion() {
  std::lock_guard<std::mutex> lock(S().mutex);
  return S().os_major_version;
}

std::string SystemUiFontName(int which) {
  // Menus, captions and messages share the desktop's one interface font.
  (void)which;
  std::string name = Utf8ToGbk(DesktopInterfaceFont());
  const std::string fallback = Utf8ToGbk("宋体");
  if (name.empty() || name == "Tahoma") return fallback;
  return CreateFontByName(name, 12.0f, gfx::kRegular) ? name : fallback;
}

std::shared_ptr<gfx::Font> CreateFontByName(std::string_view name, float size, int style) {
  gfx::EnsureFontConfiguration();
  std::optional<gfx::FontFamily> family = gfx::FontFamily::FromName(ToWide(name));
  if (!family) {
    if (std::shared_ptr<gfx::Font> fallback = AwaitDefaultFont())
      family = gfx::FontFamily::FromName(fallback->FamilyName());
  }
  if (!family) return nullptr;
  return std::make_shared<gfx::Font>(*family, size, style);
}

std::unique_ptr<gfx::Image> LoadPicture(std::span<const uint8_t> bytes, bool add_signature,
                                        bool keep_stream, double scale) {
  if (scale > 1.5) {
    if (const std::span<const uint8_t> twice = assets::TwiceForm(bytes); !twice.empty()) {
      if (auto image = LoadImageFromBytes(twice, add_signature, keep_stream)) {
        image->DrawnAt(2);
        return image;
      }
    }
  }
  return LoadImageFromBytes(bytes, add_signature, keep_stream);
}

std::unique_ptr<gfx::Image> LoadImageFromBytes(std::span<const uint8_t> bytes, bool add_signature,
                                               bool keep_stream) {
  if (auto ahead = detail::TakeDecodedAhead(bytes, add_signature, keep_stream))
    return std::move(*ahead);
  return detail::DecodeImageBytes(bytes, add_signature, keep_stream);
}

std::unique_ptr<gfx::Image> detail::DecodeImageBytes(std::span<const uint8_t> bytes,
                                                     bool add_signature, bool keep_stream) {
  if (bytes.empty()) return nullptr;
  std::vector<uint8_t> block;
  block.reserve(bytes.size() + (add_signature ? 8 : 0));
  if (add_signature) block.insert(block.end(), std::begin(kPngSignature), std::end(kPngSignature));
  block.insert(block.end(), bytes.begin(), bytes.end());
  std::unique_ptr<gfx::Image> decoded = gfx::Image::Decode(block);
  if (!decoded || keep_stream) return decoded;
  // A copy of the first frame: what callers keep never depends on the bytes or the frames.
  return gfx::Image::Single(decoded->Frame());
}

void RegisterToolkitClass(std::optional<std::string> name, std::optional<uint32_t> style,
                          std::optional<std::vector<gfx::Bitmap>> icon, std::optional<int> cursor,
                          std::optional<ws::WindowProc> proc) {
  ws::WindowClassInfo cls;
  cls.name = name.value_or("Lw_Ui");
  cls.style = style.value_or(ws::CS_DBLCLKS);
  cls.proc = proc.value_or(ws::WindowProc(&DefaultWindowProc));
  cls.cursor = cursor.value_or(DefaultCursor());
  if (icon) {
    cls.icons = std::move(*icon);
  } else {
    for (auto bytes : {assets::ProgramIcon16(), assets::ProgramIcon32(), assets::ProgramIcon48()}) {
      if (auto image = LoadImageFromBytes(bytes, false, false)) cls.icons.push_back(image->Frame());
    }
  }
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().class_icon = cls.icons;
  }
  ws::RegisterClass(cls);
}

std::vector<gfx::Bitmap> ClassIcon() {
  std::lock_guard<std::mutex> lock(S().mutex);
  return S().class_icon;
}

ws::LResult DefaultWindowProc(ws::Hwnd window, ws::Message m, ws::WParam w, ws::LParam l) {
  return ws::DefWindowProc(window, m, w, l);
}

}  // namespace lw
