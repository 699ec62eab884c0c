/*
 * Turns the desktop's stated scale into one of the quarter steps from 1 to 4. The scale comes
 * either from a DPI, taken from the last usable Xft.dpi line of an X resource string and divided
 * by 96, or from a number or percentage the user writes. Both paths share a strict decimal reader
 * that takes only digits and at most one dot. They also share a rounder that refuses anything not
 * above 0 or above 16.
 */
#include "ui/core/window/display_scale.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "base/trim.h"

namespace lw::ws {
namespace {

// A plain decimal number ("144", "1.5"), nothing before or after it.
std::optional<double> Number(std::string_view s) {
  // The 32-character cap keeps the digit-by-digit sum short; "." alone and "1.2.3" fail the counts
  // checked after the loop.
  if (s.empty() || s.size() > 32) return std::nullopt;
  int digits = 0, dots = 0;
  for (char c : s) {
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.') {
      ++dots;
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0 || dots > 1) return std::nullopt;
  // Read digit by digit: the C locale's strtod is not needed for so little.
  double value = 0, place = 0;
  for (char c : s) {
    if (c == '.') {
      place = 0.1;
    } else if (place > 0) {
      value += (c - '0') * place;
      place /= 10;
    } else {
      value = value * 10 + (c - '0');
    }
  }
  return value;
}

std::optional<double> Quarters(double scale) {
  if (!(scale > 0) || scale > 16) return std::nullopt;
  // Rounds to the nearest quarter, then clamps: 144 dpi gives 1.5, 120 dpi gives 1.25, and 48 dpi
  // gives 0.5, which is raised to 1.
  return std::clamp(std::round(scale * 4) / 4, 1.0, 4.0);
}

}  // namespace

std::optional<double> XftDpiFromResources(std::string_view resources) {
  std::optional<double> dpi;
  while (!resources.empty()) {
    const size_t end = resources.find('\n');
    std::string_view line = resources.substr(0, end);
    resources = end == std::string_view::npos ? std::string_view() : resources.substr(end + 1);
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos || TrimBlanks(line.substr(0, colon)) != "Xft.dpi") continue;
    // A later Xft.dpi line with a number replaces an earlier one, while a line whose value is not
    // a number leaves the earlier value standing.
    if (std::optional<double> value = Number(TrimBlanks(line.substr(colon + 1)))) dpi = value;
  }
  return dpi;
}

std::optional<double> ScaleFromDpi(double dpi) {
  return Quarters(dpi / 96);
}

std::optional<double> ScaleFromText(std::string_view text) {
  text = TrimBlanks(text);
  const bool percent = !text.empty() && text.back() == '%';
  if (percent) text.remove_suffix(1);
  const std::optional<double> value = Number(TrimBlanks(text));
  if (!value) return std::nullopt;
  return Quarters(percent ? *value / 100 : *value);
}

}  // namespace lw::ws
