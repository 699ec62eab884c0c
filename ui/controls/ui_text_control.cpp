/*
 * Sets a text control's colour, glow, effect, contrast, font and string format, all held in look_.
 * Colour and effect go through Setting, which stores the value and repaints. Font and format
 * changes run on the host's thread and end in FontReplaced, so a subclass can measure its text
 * again before the repaint.
 */
#include "ui/controls/ui_text_control.h"

#include "ui/controls/class_helpers.h"

namespace lw {

gfx::Argb UiTextControl::TextColor(std::optional<gfx::Argb> color) {
  // Setting answers the current value and stores and repaints only when a value is given.
  return Setting(*this, look_.color, color);
}

gfx::Argb UiTextControl::GlowColor(std::optional<gfx::Argb> color) {
  return Setting(*this, look_.glow, color);
}

int UiTextControl::TextEffect(std::optional<int> value) {
  return Setting(*this, look_.text_effect, value);
}

int UiTextControl::AutoContrast(std::optional<int> value) {
  return Setting(*this, look_.auto_contrast, value);
}

void UiTextControl::FontReplaced() {
  // The subclass measures first, so the repaint uses the new size of the text.
  TextFontChanged();
  Repaint();
}

std::string UiTextControl::FontName(std::optional<std::string> family) {
  return OnHostThread([&] {
    if (family) {
      // ChangeFont builds a new font from the given part and keeps the other two as they are.
      look_.ChangeFont(family, std::nullopt, std::nullopt);
      FontReplaced();
    }
    return look_.FontName();
  });
}

int UiTextControl::FontStyle(std::optional<int> style) {
  return OnHostThread([&] {
    if (style) {
      look_.ChangeFont(std::nullopt, std::nullopt, style);
      FontReplaced();
    }
    return look_.FontStyle();
  });
}

float UiTextControl::FontSize(std::optional<float> size) {
  return OnHostThread([&] {
    if (size) {
      look_.ChangeFont(std::nullopt, size, std::nullopt);
      FontReplaced();
    }
    return look_.FontSize();
  });
}

std::shared_ptr<gfx::Font> UiTextControl::Font(std::optional<std::shared_ptr<gfx::Font>> font) {
  return OnHostThread([&] {
    if (font) {
      // The old font is let go before the new one is adopted.
      look_.DeleteFont();
      look_.font = std::move(*font);
      FontReplaced();
    }
    return look_.font;
  });
}

std::optional<gfx::StringFormat> UiTextControl::StringFormat(
    std::unique_ptr<gfx::StringFormat> format) {
  return OnHostThread([&]() -> std::optional<gfx::StringFormat> {
    if (format) {
      look_.format = std::move(format);
      FontReplaced();
    }
    if (!look_.format) return std::nullopt;
    // A copy is answered, so the caller never holds the control's own format.
    return *look_.format;
  });
}

void UiTextControl::DeleteFont() {
  OnHostThread([&] { look_.DeleteFont(); });
}

}  // namespace lw
