#include "ui/core/toolkit.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "assets/embedded.h"
#include "base/codepage.h"

namespace lw {
namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

struct Shared {
  std::mutex mutex;
  std::shared_ptr<gfx::Font> default_font;
  int default_cursor = kCursorArrow;
  gfx::Bitmap button_sprite;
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

}  // namespace

std::thread::id ToolkitThread() {
  return StartedOn();
}

namespace detail {

void PrepareSharedResources(const std::vector<std::string>& font_families) {
  StartedOn() = std::this_thread::get_id();
  static std::once_flag once;
  std::call_once(once, [&] {
    gfx::EnsureFontConfiguration();
    const int version = detail::SystemMajorVersion();
    // The default font: the first family that exists. Finding one may itself make fonts
    // (the caption font is tried first), so nothing here holds the lock meanwhile.
    std::shared_ptr<gfx::Font> font;
    for (const std::string& family : font_families) {
      std::string name = family.empty() ? SystemUiFontName(2) : family;
      if (auto f = gfx::FontFamily::FromName(ToWide(name))) {
        font = std::make_shared<gfx::Font>(*f, 12.0f, gfx::kRegular);
        break;
      }
    }
    gfx::Bitmap sprite;
    if (auto strip = LoadImageFromBytes(assets::CaptionButtons(), true, false)) {
      sprite = strip->Frame();
    }
    Shared& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.os_major_version = version;
    s.default_font = std::move(font);
    s.default_cursor = kCursorArrow;
    s.button_sprite = std::move(sprite);
  });
}

}  // namespace detail

std::shared_ptr<gfx::Font> DefaultFont() {
  std::lock_guard<std::mutex> lock(S().mutex);
  return S().default_font;
}

int DefaultCursor() {
  std::lock_guard<std::mutex> lock(S().mutex);
  return S().default_cursor;
}

void SetDefaultCursor(int cursor, bool) {
  std::lock_guard<std::mutex> lock(S().mutex);
  S().default_cursor = cursor;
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
    std::shared_ptr<gfx::Font> fallback;
    {
      std::lock_guard<std::mutex> lock(S().mutex);
      fallback = S().default_font;
    }
    if (fallback) family = gfx::FontFamily::FromName(fallback->FamilyName());
  }
  if (!family) return nullptr;
  return std::make_shared<gfx::Font>(*family, size, style);
}

std::unique_ptr<gfx::Image> LoadImageFromBytes(std::span<const uint8_t> bytes, bool add_signature,
                                               bool keep_stream) {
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
