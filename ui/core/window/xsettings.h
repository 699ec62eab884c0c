// The XSETTINGS property format: the settings a desktop's settings manager publishes in the
// _XSETTINGS_SETTINGS property of the owner of the _XSETTINGS_S<screen> selection.
//
// The bytes come from another program, so reading them trusts nothing: every length is checked
// against what is left, names must be well formed, and anything out of shape rejects the whole
// property.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lw::ws {

struct XSetting {
  enum class Type : uint8_t { kInteger = 0, kString = 1, kColor = 2 };
  std::string name;  // letters, digits, '_' and '/'
  Type type = Type::kInteger;
  uint32_t last_change_serial = 0;
  int32_t integer = 0;  // kInteger
  std::string text;     // kString
  struct Color {
    uint16_t red = 0, green = 0, blue = 0, alpha = 0;
    bool operator==(const Color&) const = default;
  } color;  // kColor
  bool operator==(const XSetting&) const = default;
};

struct XSettings {
  bool big_endian = false;
  uint32_t serial = 0;
  std::vector<XSetting> settings;
  bool operator==(const XSettings&) const = default;
};

// Reads a whole property; nullopt when it is not well formed.
std::optional<XSettings> ParseXSettings(std::string_view bytes);

// The integer setting `name`, when there is one.
std::optional<int32_t> XSettingsInteger(const XSettings& settings, std::string_view name);

// Whether `name` may name a setting: not empty, letters, digits, '_' and '/' only.
bool IsXSettingName(std::string_view name);

}  // namespace lw::ws
