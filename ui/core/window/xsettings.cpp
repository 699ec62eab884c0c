#include "ui/core/window/xsettings.h"

namespace lw::ws {
namespace {

// Reads values off the front of the property in its byte order; every read checks what is
// left first and fails rather than run past the end.
class Reader {
 public:
  Reader(std::string_view bytes, bool big_endian) : bytes_(bytes), big_endian_(big_endian) {}

  size_t left() const { return bytes_.size() - at_; }

  bool Skip(size_t n) {
    if (n > left()) return false;
    at_ += n;
    return true;
  }
  bool U8(uint8_t& v) {
    if (left() < 1) return false;
    v = static_cast<uint8_t>(bytes_[at_++]);
    return true;
  }
  bool U16(uint16_t& v) {
    uint32_t wide;
    if (!Unsigned(2, wide)) return false;
    v = static_cast<uint16_t>(wide);
    return true;
  }
  bool U32(uint32_t& v) { return Unsigned(4, v); }
  // `n` bytes, then the padding that brings the length to a multiple of four.
  bool Padded(size_t n, std::string& out) {
    size_t padded = n + ((4 - n % 4) % 4);
    if (padded < n || padded > left()) return false;
    out.assign(bytes_.substr(at_, n));
    at_ += padded;
    return true;
  }

 private:
  bool Unsigned(size_t width, uint32_t& v) {
    if (left() < width) return false;
    v = 0;
    for (size_t i = 0; i < width; ++i) {
      uint32_t b = static_cast<uint8_t>(bytes_[at_ + i]);
      v |= big_endian_ ? b << (8 * (width - 1 - i)) : b << (8 * i);
    }
    at_ += width;
    return true;
  }

  std::string_view bytes_;
  bool big_endian_;
  size_t at_ = 0;
};

// The smallest setting: type, pad, name length, serial and a four-byte value.
constexpr size_t kSmallestSetting = 12;

}  // namespace

bool IsXSettingName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '/';
    if (!ok) return false;
  }
  return true;
}

std::optional<XSettings> ParseXSettings(std::string_view bytes) {
  if (bytes.empty()) return std::nullopt;
  uint8_t order = static_cast<uint8_t>(bytes[0]);
  if (order > 1) return std::nullopt;  // 0 least significant byte first, 1 most
  XSettings out;
  out.big_endian = order == 1;
  Reader r(bytes, out.big_endian);
  uint32_t count;
  if (!r.Skip(4) || !r.U32(out.serial) || !r.U32(count)) return std::nullopt;
  // A count the bytes cannot hold is a lie; do not reserve for it.
  if (count > r.left() / kSmallestSetting) return std::nullopt;
  out.settings.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    XSetting s;
    uint8_t type;
    uint16_t name_length;
    if (!r.U8(type) || !r.Skip(1) || !r.U16(name_length)) return std::nullopt;
    if (type > 2) return std::nullopt;
    s.type = static_cast<XSetting::Type>(type);
    if (!r.Padded(name_length, s.name) || !IsXSettingName(s.name)) return std::nullopt;
    if (!r.U32(s.last_change_serial)) return std::nullopt;
    switch (s.type) {
      case XSetting::Type::kInteger: {
        uint32_t v;
        if (!r.U32(v)) return std::nullopt;
        s.integer = static_cast<int32_t>(v);
        break;
      }
      case XSetting::Type::kString: {
        uint32_t length;
        if (!r.U32(length) || !r.Padded(length, s.text)) return std::nullopt;
        break;
      }
      case XSetting::Type::kColor:
        // Stored red, blue, green, alpha.
        if (!r.U16(s.color.red) || !r.U16(s.color.blue) || !r.U16(s.color.green) ||
            !r.U16(s.color.alpha)) {
          return std::nullopt;
        }
        break;
    }
    out.settings.push_back(std::move(s));
  }
  return out;
}

std::optional<int32_t> XSettingsInteger(const XSettings& settings, std::string_view name) {
  for (const XSetting& s : settings.settings) {
    if (s.name == name && s.type == XSetting::Type::kInteger) return s.integer;
  }
  return std::nullopt;
}

}  // namespace lw::ws
