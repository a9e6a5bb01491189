#pragma once

#include <filesystem>

namespace platform {

// Whether a path may be opened as a file: absent, a regular file, or a
// symlink to one. Opening a FIFO blocks until someone writes to it and a
// device or folder is no file of ours, so such paths are treated as files
// that cannot be used.
bool absent_or_regular(const std::filesystem::path& p);

} // namespace platform
