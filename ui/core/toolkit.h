// The resources every host and control shares, made by the toolkit's start-up
// (start_toolkit.h), the toolkit's window class, and the helpers that cross into the system.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ui/core/gfx/bitmap.h"
#include "ui/core/gfx/font.h"
#include "ui/core/gfx/image.h"
#include "ui/core/toolkit_system.h"
#include "ui/core/window/window_system.h"

namespace lw {

// System cursor ids.
inline constexpr int kCursorArrow = 32512;
inline constexpr int kCursorIBeam = 32513;
inline constexpr int kCursorSizeNwse = 32642;
inline constexpr int kCursorSizeNesw = 32643;
inline constexpr int kCursorSizeWe = 32644;
inline constexpr int kCursorSizeNs = 32645;
inline constexpr int kCursorHand = 32649;

// The font every control without a font of its own uses: "宋体", 12 pixels, regular, else the
// desktop's caption font; null when neither family exists (and before start-up). Start-up
// makes it on a thread of its own; the first call after start-up waits for it.
std::shared_ptr<gfx::Font> DefaultFont();
// The cursor hosts show where the control under the mouse has none.
int DefaultCursor();
// Stores a cursor (an id or, with is_handle, a handle: the two are the same here).
void SetDefaultCursor(int cursor, bool is_handle = false);
// The 729 × 20 caption-button glyph strip.
const gfx::Bitmap& ButtonSprite();
// The caption buttons' strip for a window drawn at `scale` (twice as large above 1.5).
const gfx::Bitmap& ButtonSprite(double scale);
// The thread the toolkit was started on last (StartToolkit): the program's UI thread, where
// menus are shown. A default id before the first start-up.
std::thread::id ToolkitThread();
// The running system's major version (the kernel's on Linux, Windows' own on Windows).
int OsMajorVersion();

// The desktop's interface font for 1 menus, 2 captions (default) or 3 messages, GBK; "宋体"
// when none can be read or it cannot be made, and in place of "Tahoma".
std::string SystemUiFontName(int which = 2);

// A font of the named family (GBK), `size` pixels, style bits; a family that does not exist
// gives the default font's family instead. Null when neither can be made.
std::shared_ptr<gfx::Font> CreateFontByName(std::string_view name, float size, int style);

// Decodes an image held in memory. With add_signature, the bytes are a PNG stream without
// its 8-byte signature, which is put back first. With keep_stream the decoded image comes
// back as it is (all its frames); otherwise a 32-bit ARGB copy of its first frame. Null for
// empty or undecodable bytes. A decoding of the same bytes begun ahead (decode_ahead.h) is
// taken instead.
std::unique_ptr<gfx::Image> LoadImageFromBytes(std::span<const uint8_t> bytes, bool add_signature,
                                               bool keep_stream);
// As LoadImageFromBytes, for a window drawn at `scale`: above 1.5 one of the program's own
// pictures comes in its form twice as large (its logical size the same).
std::unique_ptr<gfx::Image> LoadPicture(std::span<const uint8_t> bytes, bool add_signature,
                                        bool keep_stream, double scale);

// Registers one window class: `name` (default "Lw_Ui"), `style` (default CS_DBLCLKS), `icon`
// (the icon in its sizes; default the program's own), `cursor` (default DefaultCursor()) and
// `proc` (default DefaultWindowProc). The icon becomes ClassIcon().
void RegisterToolkitClass(std::optional<std::string> name = std::nullopt,
                          std::optional<uint32_t> style = std::nullopt,
                          std::optional<std::vector<gfx::Bitmap>> icon = std::nullopt,
                          std::optional<int> cursor = std::nullopt,
                          std::optional<ws::WindowProc> proc = std::nullopt);
// The icon of the class registered last (a copy); empty before.
std::vector<gfx::Bitmap> ClassIcon();
// Default processing only: a window of the toolkit's class gets its behaviour from the host
// that attaches to it.
ws::LResult DefaultWindowProc(ws::Hwnd window, ws::Message m, ws::WParam w, ws::LParam l);

namespace detail {
// Start-up steps 2 to 5: the system's version, the default font from the first of
// `font_families` (GBK) that exists ("" stands for the desktop's caption font), the default
// cursor and the caption-button strip. Once per process; later calls only note the calling
// thread as the toolkit's (ToolkitThread).
void PrepareSharedResources(const std::vector<std::string>& font_families);
// Makes the default font (the font configuration first), once per process: PrepareSharedResources
// does, and a program may do it earlier; another thread asking for the font meanwhile waits.
void BeginDefaultFont(const std::vector<std::string>& font_families);
// LoadImageFromBytes's decoding itself, without looking for a decoding begun ahead.
std::unique_ptr<gfx::Image> DecodeImageBytes(std::span<const uint8_t> bytes, bool add_signature,
                                             bool keep_stream);
}  // namespace detail

}  // namespace lw
