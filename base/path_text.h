// File paths as UTF-8 text, the same on every platform: a path's own string() is in the
// system's ANSI code page on Windows, which cannot hold every name.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace lw {

// The path as UTF-8 text, with the platform's separators.
std::string PathText(const std::filesystem::path& path);

// A path from UTF-8 text.
std::filesystem::path PathFromUtf8(std::string_view utf8);

}  // namespace lw
