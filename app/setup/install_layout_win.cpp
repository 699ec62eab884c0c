// Where things are on Windows: the program's folder from its module, the settings under
// %APPDATA%, the Documents folder from the shell.
#include <windows.h>
// After windows.h:
#include <knownfolders.h>
#include <shlobj.h>

#include <cstdlib>
#include <system_error>

#include "app/setup/install_layout.h"

namespace lw {

std::filesystem::path ProgramFolder() {
  std::wstring name(MAX_PATH, L'\0');
  while (true) {
    const DWORD n = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (n == 0) {
      std::error_code ec;
      return std::filesystem::current_path(ec);
    }
    if (n < name.size()) {
      name.resize(n);
      return std::filesystem::path(name).parent_path();
    }
    name.resize(name.size() * 2);  // cut short: a longer path
  }
}

std::filesystem::path UserSettingsPath() {
  const wchar_t* app_data = _wgetenv(L"APPDATA");
  return app_data ? UserSettingsPathUnderAppData(app_data) : std::filesystem::path();
}

std::string_view UserSettingsVariable() {
  return "APPDATA";
}

std::filesystem::path DocumentsFolder() {
  PWSTR path = nullptr;
  std::filesystem::path folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &path)) && path) {
    folder = path;
  }
  CoTaskMemFree(path);
  std::error_code ec;
  if (folder.empty() || !std::filesystem::is_directory(folder, ec)) {
    return std::filesystem::current_path(ec);
  }
  return folder;
}

}  // namespace lw
