// libFuzzer target: the display's scale as another program (RESOURCE_MANAGER) or the user
// (the override's text) states it. Whatever the bytes, reading must not crash, and a scale it
// accepts is a quarter step from 1 to 4.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ui/core/window/display_scale.h"

namespace {
void CheckScale(std::optional<double> scale) {
  if (scale && (*scale < 1 || *scale > 4 || std::floor(*scale * 4) != *scale * 4)) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<double> dpi = lw::ws::XftDpiFromResources(text);
  if (dpi && !(std::isfinite(*dpi) && *dpi >= 0)) std::abort();
  if (dpi) CheckScale(lw::ws::ScaleFromDpi(*dpi));
  CheckScale(lw::ws::ScaleFromText(text));
  return 0;
}
