// What the toolkit reads of a Linux system: the kernel's version and the desktop's interface
// font as the GTK settings name it.
#include <sys/utsname.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ui/core/toolkit_system.h"

namespace lw {
namespace {

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\"'");
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(" \t\"'\r\n");
  return s.substr(a, b - a + 1);
}

// "Cantarell 11" → "Cantarell": a font name as GTK writes it ends with its size.
std::string WithoutSize(const std::string& name) {
  size_t space = name.find_last_of(' ');
  if (space == std::string::npos) return name;
  std::string last = name.substr(space + 1);
  if (!last.empty() && last.find_first_not_of("0123456789.") == std::string::npos) {
    return Trim(name.substr(0, space));
  }
  return name;
}

std::string ReadGtkFontName(const std::string& file) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    if (Trim(line.substr(0, eq)) == "gtk-font-name") return WithoutSize(Trim(line.substr(eq + 1)));
  }
  return {};
}

}  // namespace

namespace detail {

int SystemMajorVersion() {
  utsname u{};
  if (uname(&u) != 0) return 0;
  return std::atoi(u.release);
}

}  // namespace detail

std::string DesktopInterfaceFont() {
  std::vector<std::string> files;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  if (config && *config) files.push_back(std::string(config) + "/gtk-3.0/settings.ini");
  if (home && *home) {
    files.push_back(std::string(home) + "/.config/gtk-3.0/settings.ini");
    files.push_back(std::string(home) + "/.gtkrc-2.0");
  }
  files.push_back("/etc/gtk-3.0/settings.ini");
  for (const std::string& file : files) {
    std::string name = ReadGtkFontName(file);
    if (!name.empty()) return name;
  }
  return {};
}

}  // namespace lw
