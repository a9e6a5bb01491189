#pragma once

// Reading what the headless runner wrote: whole files, and the dump's
// objects, which it puts one to a line.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace testing_support {

inline std::string read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The line of the dump that holds the object `name`, or empty.
inline std::string object_line(const std::string& dump, const std::string& name) {
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);)
        if (line.find("\"name\":\"" + name + "\"") != std::string::npos) return line;
    return {};
}

} // namespace testing_support
