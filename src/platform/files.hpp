#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// True when the path names a regular file, or a symlink to one. A FIFO, a
// device or a folder is not one: opening those can block or read nothing.
bool is_regular_file(const std::filesystem::path& path);

// What a bounded read accepts besides a regular file.
enum class Readable {
    RegularOnly, // settings, fonts: a FIFO must never hang the start
    PipesToo,    // a script given as `<(...)` or /dev/stdin
};

// The whole file, at most `max_bytes` of it; empty with `error` set when the
// path cannot be opened, is not a file the caller accepts, is larger than the
// limit or fails while being read. A folder is always an error.
std::optional<std::string> read_file(const std::filesystem::path& path, std::size_t max_bytes,
                                     std::string& error, Readable accepts = Readable::RegularOnly);

// Writes `bytes` to a temporary file beside `path`, checks every write,
// syncs it and renames it over `path`, so a reader sees the old file or the
// whole new one. Returns what went wrong, or empty; on failure the target is
// untouched and the temporary file removed.
std::string write_file_atomically(const std::filesystem::path& path, std::string_view bytes);

} // namespace platform
