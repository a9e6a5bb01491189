/*
 * Follows symlinks to judge their target; a failed status gives another type and so false, without
 * throwing.
 */
#include "regular_file.hpp"

#include <system_error>

namespace platform {

bool absent_or_regular(const std::filesystem::path& p) {
    std::error_code ec;
    auto type = std::filesystem::status(p, ec).type();
    return type == std::filesystem::file_type::not_found ||
           type == std::filesystem::file_type::regular;
}

} // namespace platform
