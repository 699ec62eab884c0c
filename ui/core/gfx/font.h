// Font families and fonts in pixel sizes.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lw::gfx {

// Makes the fonts ready, once, before any text is laid out. On Linux it loads the program's own
// font configuration into fontconfig: it maps the families the toolkit asks for ("宋体",
// "SimSun", "微软雅黑", "Microsoft YaHei") to the CJK font the program depends on, and
// installs nothing into the system's configuration. On Windows it starts GDI+, whose system
// has those families itself.
void EnsureFontConfiguration();

// The family names the toolkit asks for by name (UTF-8): mapped by the program's configuration
// on Linux, the system's own on Windows.
const std::vector<std::string>& MappedFamilyNames();
// Whether `utf8` is one of those names, ignoring case and spaces.
bool IsMappedFamilyName(std::string_view utf8);

class FontFamily {
 public:
  // The family of that name, or nullopt when no installed or mapped family has it.
  static std::optional<FontFamily> FromName(std::u16string_view name);
  const std::u16string& Name() const { return name_; }

 private:
  friend class Font;
  explicit FontFamily(std::u16string name) : name_(std::move(name)) {}
  std::u16string name_;
};

class Font {
 public:
  // A font of `family`, `size` pixels (em size), with style bits (bold 1, italic 2,
  // underline 4, strikeout 8).
  Font(const FontFamily& family, float size, int style);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::u16string& FamilyName() const { return family_; }
  float Size() const { return size_; }
  int Style() const { return style_; }
  // The distance from one line to the next, in pixels.
  float Height() const { return height_; }

  // The same font `scale` times the size, for text drawn on device pixels at that scale (this
  // font itself at 1). Made once per scale and kept as long as this font.
  const Font& AtScale(double scale) const;

  // The drawing library's own font (defined by each backend).
  struct Native;
  Native& N() const { return *native_; }

 private:
  std::u16string family_;
  float size_;
  int style_;
  float height_ = 0;
  std::unique_ptr<Native> native_;
  mutable std::mutex scaled_mutex_;
  mutable std::vector<std::pair<double, std::unique_ptr<Font>>> scaled_;
};

}  // namespace lw::gfx
