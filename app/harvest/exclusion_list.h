// The exclusion file: words whose suggestions a harvest never wants (二手, 批发, a brand), one a
// line, as a Chinese Windows saves text (see text_file.h); blank lines and lines starting with
// "#" are skipped, and spaces and tabs around a word are dropped.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/harvest/text_file.h"

namespace lw {

// The words of an exclusion file's bytes (UTF-8). False, with `error` naming the line, when the
// bytes are not text (DecodeTextFile).
bool ParseExclusionText(std::string_view bytes, std::vector<std::string>& words,
                        TextEncoding* encoding, std::string* error);

// Reads the exclusion file at `path`. False, with `error` a sentence naming the file, when it
// cannot be read or is not text; `notice` says when it was read as GBK.
bool LoadExclusionFile(const std::filesystem::path& path, std::vector<std::string>& words,
                       std::string* notice, std::string* error);

}  // namespace lw
