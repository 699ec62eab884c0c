// Writing files that must hold up through a crash or a power cut: a file replaced whole never
// shows half of its new bytes, and bytes appended and synced are on the disk when the call
// returns.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace lw {

// Writes `bytes` to a temporary file beside `path`, syncs it, renames it over `path` and syncs
// the folder. False, with `error` set, when any step fails; `path` is then as it was.
bool ReplaceFileDurably(const std::filesystem::path& path, std::string_view bytes,
                        std::string* error);

// Appends `bytes` to the existing file `path` in one write and syncs it. False, with `error`
// set, when it cannot; a part of the bytes may then have reached the file.
bool AppendDurably(const std::filesystem::path& path, std::string_view bytes, std::string* error);

// Syncs the file at `path` (its data on the disk). False when it cannot be opened or synced.
bool SyncFile(const std::filesystem::path& path);

// Cuts the file at `path` to `length` bytes. False when it cannot.
bool TruncateFile(const std::filesystem::path& path, uint64_t length);

}  // namespace lw
