/*
 * Places the program's files. Shipped files lie beside the program unless it sits in an installed
 * bin folder. The settings file goes under an absolute config folder taken from the environment,
 * and the default output file goes in the current folder or in Documents.
 */
#include "app/setup/install_layout.h"

#include <system_error>

namespace lw {

std::string_view ProgramName() {
  return LW_PROGRAM_NAME;
}

std::filesystem::path ShippedFilesFolder(const std::filesystem::path& program_folder) {
  if (program_folder.filename() == "bin") {
    std::filesystem::path installed = program_folder.parent_path() / "share" / ProgramName();
    std::error_code ec;
    // A failed check counts as no such folder, so the program's own folder is used.
    if (std::filesystem::is_directory(installed, ec)) return installed;
  }
  return program_folder;
}

std::filesystem::path ShippedFilesFolder() {
  return ShippedFilesFolder(ProgramFolder());
}

std::filesystem::path UserGuidePath() {
  // With the system's own separators throughout (the page's name is written with '/').
  std::filesystem::path guide = (ShippedFilesFolder() / kUserGuidePage).make_preferred();
  std::error_code ec;
  return std::filesystem::is_regular_file(guide, ec) ? guide : std::filesystem::path();
}

std::filesystem::path UserSettingsPath(const char* xdg_config_home, const char* home) {
  std::filesystem::path config;
  // An empty or relative variable is passed over: with XDG_CONFIG_HOME unset and HOME "/home/u",
  // the path is /home/u/.config/<name>/settings.conf.
  if (xdg_config_home && std::filesystem::path(xdg_config_home).is_absolute()) {
    config = xdg_config_home;
  } else if (home && std::filesystem::path(home).is_absolute()) {
    config = std::filesystem::path(home) / ".config";
  } else {
    return {};
  }
  return config / ProgramName() / "settings.conf";
}

std::filesystem::path UserSettingsPathUnderAppData(const std::filesystem::path& app_data) {
  if (app_data.empty() || !app_data.is_absolute()) return {};
  return app_data / ProgramName() / "settings.conf";
}

std::filesystem::path DefaultOutputFile(OutputPlace place) {
  // u8path reads the literal as UTF-8 whatever the system's narrow encoding is, so the name keeps
  // its characters.
  const std::filesystem::path name = std::filesystem::u8path("长尾词.txt");
  return place == OutputPlace::kDocuments ? DocumentsFolder() / name : name;
}

}  // namespace lw
