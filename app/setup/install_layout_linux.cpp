// Where things are on Linux: the program's folder from /proc, the XDG settings folder.
#include <cstdlib>
#include <system_error>

#include "app/setup/install_layout.h"

namespace lw {

std::filesystem::path ProgramFolder() {
  std::error_code ec;
  // Resolves the /proc/self/exe link to the running executable, whose parent folder is the answer.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // When the link cannot be read, the current folder is answered instead, or an empty path if that
  // fails too.
  if (ec) return std::filesystem::current_path(ec);
  return exe.parent_path();
}

std::filesystem::path UserSettingsPath() {
  return UserSettingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

std::string_view UserSettingsVariable() {
  return "HOME";
}

std::filesystem::path DocumentsFolder() {
  const char* home = std::getenv("HOME");
  std::error_code ec;
  // HOME is used only when set and absolute: HOME=/home/a gives /home/a/Documents if that is a
  // folder, else /home/a.
  if (home && std::filesystem::path(home).is_absolute()) {
    const std::filesystem::path documents = std::filesystem::path(home) / "Documents";
    return std::filesystem::is_directory(documents, ec) ? documents : std::filesystem::path(home);
  }
  return std::filesystem::current_path(ec);
}

}  // namespace lw
