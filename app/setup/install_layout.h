// Where the program finds what is shipped with it, built or installed, and the user's settings.
#pragma once

#include <filesystem>
#include <string_view>

namespace lw {

// The name the program goes by on the desktop: its package, its desktop entry and icon, and
// its folders for shipped files and for the user's settings.
std::string_view ProgramName();

// The folder the program was started from.
std::filesystem::path ProgramFolder();

// Where the files shipped with a program in `program_folder` lie: <prefix>/share/<name> when
// the program is installed in <prefix>/bin and that folder exists, else the program's own
// folder (a build keeps them beside the program).
std::filesystem::path ShippedFilesFolder(const std::filesystem::path& program_folder);
std::filesystem::path ShippedFilesFolder();

// The user guide, relative to the shipped files' folder.
inline constexpr std::string_view kUserGuidePage = "docs/user-guide.html";

// The user guide shipped with the program; empty when it is not there.
std::filesystem::path UserGuidePath();

// The user's settings file on Linux, as the XDG base directories place it:
// $XDG_CONFIG_HOME/<name>/settings.conf, or $HOME/.config/<name>/settings.conf when
// XDG_CONFIG_HOME is unset, empty or not an absolute path; empty when HOME is not an absolute
// path either. The file need not exist.
std::filesystem::path UserSettingsPath(const char* xdg_config_home, const char* home);
// The user's settings file on Windows: <app_data>\<name>\settings.conf, where app_data is the
// user's roaming application data folder (%APPDATA%); empty when that is not an absolute path.
std::filesystem::path UserSettingsPathUnderAppData(const std::filesystem::path& app_data);
// The user's settings file of this platform, from the environment.
std::filesystem::path UserSettingsPath();
// What UserSettingsPath() answers nothing without: the environment variable it starts from.
std::string_view UserSettingsVariable();

// The folder the default output file goes in: the current folder (the console program, and
// the window program on Linux), or the user's Documents folder (the window program on Windows,
// which is installed where it cannot write and is started in its own folder).
enum class OutputPlace { kCurrentFolder, kDocuments };

// The user's Documents folder; the current folder when there is none.
std::filesystem::path DocumentsFolder();

// The output file a program uses unless the settings or the command line name one:
// "长尾词.txt" in the folder `place` names.
std::filesystem::path DefaultOutputFile(OutputPlace place);

}  // namespace lw
