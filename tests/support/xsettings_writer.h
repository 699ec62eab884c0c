// Writes settings in the XSETTINGS property format, as a settings manager publishes them: for
// tests that play the manager, and for checking that reading gives back what was written.
#pragma once

#include <string>

#include "ui/core/window/xsettings.h"

namespace lw::test {

std::string WriteXSettings(const ws::XSettings& settings);

// A list with one integer setting.
std::string XSettingsWithInteger(const std::string& name, int32_t value, uint32_t serial = 1);

}  // namespace lw::test
