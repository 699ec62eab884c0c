// The link commands of the popup menu: a decoded address opened with the desktop's opener.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/setup/install_layout.h"

namespace lw {

// A web address (one with a scheme) stays as it is; an address without one names a page
// shipped with the program, relative to `install_folder`, and becomes a file:// URL. UTF-8.
std::string ResolveLinkAddress(std::string_view address_utf8,
                               const std::filesystem::path& install_folder);

// Receives the UTF-8 address to open.
using AddressOpener = std::function<void(const std::string&)>;

// Starts the program argv[0] (searched on PATH) with those arguments (UTF-8), without a shell.
// On Linux it starts with no signal blocked and every signal at its default disposition, and it
// is reaped in the background. False when it cannot be started.
bool StartProgram(const std::vector<std::string>& argv);

// Opens the address with the desktop's opener: xdg-open (StartProgram) on Linux, the shell's
// "open" verb (ShellExecuteW) on Windows. Nothing is reported whether it works or not.
void OpenWithDesktop(const std::string& address_utf8);

// Opens a GBK address: resolved against the folder of the files shipped with the program
// (ShippedFilesFolder) and handed to `opener`. An empty address opens nothing.
void OpenAddress(std::string_view address_gbk, const AddressOpener& opener = OpenWithDesktop);

// Decodes a stored link text with the second key and opens it.
void OpenLink(std::string_view link_text, const AddressOpener& opener = OpenWithDesktop);

}  // namespace lw
