// libFuzzer target: the XSETTINGS property another program publishes, read as the X11
// backend reads it. Whatever the bytes, reading must not crash, and what it accepts must be
// well formed and write back to the same settings.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tests/support/xsettings_writer.h"
#include "ui/core/window/xsettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto parsed = lw::ws::ParseXSettings(bytes);
  if (!parsed) return 0;
  for (const lw::ws::XSetting& s : parsed->settings) {
    if (!lw::ws::IsXSettingName(s.name) || s.name.size() > size || s.text.size() > size)
      std::abort();
  }
  (void)lw::ws::XSettingsInteger(*parsed, "Net/DoubleClickTime");
  // Written again (with the same padding), the settings read back the same, from no more
  // bytes than they came in.
  std::string again = lw::test::WriteXSettings(*parsed);
  auto reread = lw::ws::ParseXSettings(again);
  if (!reread || !(*reread == *parsed) || again.size() > size) std::abort();
  return 0;
}
