// What the label and the button share: a control that draws a text with its own font, string
// format, colour, glow or outline effect and automatic contrast (text_look.h), and the
// operations that set them. Every operation may be called from any thread (ui_control.h).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/controls/text_look.h"
#include "ui/core/ui_control.h"

namespace lw {

class UiTextControl : public UiControl {
 public:
  // Each repaints when set.
  gfx::Argb TextColor(std::optional<gfx::Argb> color = std::nullopt);
  gfx::Argb GlowColor(std::optional<gfx::Argb> color = std::nullopt);
  int TextEffect(std::optional<int> value = std::nullopt);
  int AutoContrast(std::optional<int> value = std::nullopt);
  // A new font of the family (GBK), size or style, the other two as they are; the old font
  // goes. Each then measures (where the class measures its text) and repaints.
  std::string FontName(std::optional<std::string> family = std::nullopt);
  int FontStyle(std::optional<int> style = std::nullopt);
  float FontSize(std::optional<float> size = std::nullopt);
  // Adopts a font (the old one goes), measures and repaints. A null font draws no text.
  std::shared_ptr<gfx::Font> Font(std::optional<std::shared_ptr<gfx::Font>> font = std::nullopt);
  // Adopts a string format (the old one is deleted), measures and repaints; null is not
  // given. Answers a copy of the current format (none before creation): the control's own is
  // used on its host's thread only.
  std::optional<gfx::StringFormat> StringFormat(
      std::unique_ptr<gfx::StringFormat> format = nullptr);
  // Lets the font go unless it is the shared default font.
  void DeleteFont();

 protected:
  ~UiTextControl() override = default;
  // After the font or the string format changed, before the repaint: a class that keeps
  // its text's measure takes it again.
  virtual void TextFontChanged() {}

  TextLook look_;

 private:
  void FontReplaced();
};

}  // namespace lw
