// The display's scale as the desktop states it on Linux: Xft.dpi (from the settings manager, or
// from the X resources `xrdb` loads), or the program's own override. The text comes from other
// programs and from the user: every reading checks what it takes and refuses anything else.
#pragma once

#include <optional>
#include <string_view>

namespace lw::ws {

// The environment variable that overrides the display's scale: "1.5" or "150%".
inline constexpr const char* kScaleVariable = "LW_SCALE";

// The value of the last "Xft.dpi:" line of an X resource string (the root window's
// RESOURCE_MANAGER), when it is a number.
std::optional<double> XftDpiFromResources(std::string_view resources);

// The scale of `dpi` dots per inch: 1 at 96, rounded to the nearest quarter, kept within 1 to 4;
// nullopt for a value no display has (not above 0, or beyond 96 × 16).
std::optional<double> ScaleFromDpi(double dpi);

// The scale a user writes: a number ("1.5") or a percentage ("150%"), rounded to quarters and
// kept within 1 to 4; nullopt for anything else.
std::optional<double> ScaleFromText(std::string_view text);

}  // namespace lw::ws
