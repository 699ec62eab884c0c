// Writing files that must hold up through a crash or a power cut: a file replaced whole never
// shows half of its new bytes, and bytes appended and synced are on the disk when the call
// returns.
#pragma once

#include <filesystem>
#include <string_view>

#include "app/output/file_ops.h"

namespace lw {

// The temporary file a replacement of `path` is written to first: its name with ".tmp" added.
std::filesystem::path TemporaryFileFor(const std::filesystem::path& path);

// Writes `bytes` to the temporary file beside `path`, syncs it, renames it over `path` and
// syncs the folder. False, with `error` set, when any step fails; `path` then holds its old
// bytes or, when only the folder's sync failed, the new ones.
bool ReplaceFileDurably(FileOps& files, const std::filesystem::path& path, std::string_view bytes,
                        FileError* error);

// Appends `bytes` to the existing file `path` and syncs it. False, with `error` set, when it
// cannot; a part of the bytes may then have reached the file.
bool AppendDurably(FileOps& files, const std::filesystem::path& path, std::string_view bytes,
                   FileError* error);

}  // namespace lw
