// What fonts share on every platform: the family names the toolkit asks for.
#include "ui/core/gfx/font.h"

namespace lw::gfx {
namespace {

// Drops spaces and lowercases only ASCII A–Z. Every other byte, including each byte of a
// multi-byte UTF-8 character, passes through unchanged, so "Microsoft YaHei" and "microsoftyahei"
// fold alike.
std::string Folded(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == ' ') continue;
    out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

}  // namespace

// The function-local static is built once and returned by reference for the rest of the program.
const std::vector<std::string>& MappedFamilyNames() {
  static const std::vector<std::string> names = {"宋体", "SimSun", "微软雅黑", "Microsoft YaHei"};
  return names;
}

bool IsMappedFamilyName(std::string_view utf8) {
  const std::string folded = Folded(utf8);
  for (const std::string& mapped : MappedFamilyNames()) {
    // Each mapped name is folded again on every call.
    if (Folded(mapped) == folded) return true;
  }
  return false;
}

const Font& Font::AtScale(double scale) const {
  // A scale of 1 returns this font itself, never an entry of scaled_.
  if (scale == 1) return *this;
  std::lock_guard<std::mutex> lock(scaled_mutex_);
  // Matches by exact double equality. Entries are never removed, and each one sits behind a
  // unique_ptr, so references handed out earlier stay valid when the vector grows.
  for (const auto& [at, font] : scaled_) {
    if (at == scale) return *font;
  }
  scaled_.emplace_back(scale, std::make_unique<Font>(FontFamily(family_),
                                                     static_cast<float>(size_ * scale), style_));
  return *scaled_.back().second;
}

}  // namespace lw::gfx
