/*
 * Locates the program's own folder, the folder of its shipped files, the user guide and the
 * per-user settings file on Linux.
 */
#include "app/install_layout.h"

#include <cstdlib>
#include <system_error>

namespace lw {

std::string_view ProgramName() {
  return LW_PROGRAM_NAME;
}

std::filesystem::path ProgramFolder() {
  std::error_code ec;
  // This reads the link to the running executable. When the link cannot be read, the working
  // folder is used instead, or an empty path if that fails too.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::filesystem::current_path(ec);
  return exe.parent_path();
}

std::filesystem::path ShippedFilesFolder(const std::filesystem::path& program_folder) {
  // Handles an installed layout: /usr/local/bin gives /usr/local/share/<program name>, but only
  // when that folder exists.
  if (program_folder.filename() == "bin") {
    std::filesystem::path installed = program_folder.parent_path() / "share" / ProgramName();
    std::error_code ec;
    if (std::filesystem::is_directory(installed, ec)) return installed;
  }
  return program_folder;
}

std::filesystem::path ShippedFilesFolder() {
  return ShippedFilesFolder(ProgramFolder());
}

std::filesystem::path UserGuidePath() {
  std::filesystem::path guide = ShippedFilesFolder() / kUserGuidePage;
  std::error_code ec;
  return std::filesystem::is_regular_file(guide, ec) ? guide : std::filesystem::path();
}

std::filesystem::path UserSettingsPath(const char* xdg_config_home, const char* home) {
  std::filesystem::path config;
  // Only absolute paths count. With XDG_CONFIG_HOME unset and HOME=/home/u the result is
  // /home/u/.config/<program name>/settings.conf; when neither is absolute the result is an empty
  // path.
  if (xdg_config_home && std::filesystem::path(xdg_config_home).is_absolute()) {
    config = xdg_config_home;
  } else if (home && std::filesystem::path(home).is_absolute()) {
    config = std::filesystem::path(home) / ".config";
  } else {
    return {};
  }
  return config / ProgramName() / "settings.conf";
}

std::filesystem::path UserSettingsPath() {
  return UserSettingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

}  // namespace lw
