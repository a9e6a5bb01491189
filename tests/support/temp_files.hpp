#pragma once

// Scratch folders and a look at a profile file from outside the game, for
// tests that work on real files.

#include <chrono>
#include <filesystem>
#include <sqlite3.h>
#include <string>
#include <system_error>
#include <unistd.h>

namespace testing_support {

// A fresh folder under the system's temp folder, removed with everything in it.
struct TempDir {
    std::filesystem::path path;
    explicit TempDir(const char* what = "test") {
        path = std::filesystem::temp_directory_path() /
               (std::string("edgewise-") + what + "-" + std::to_string(getpid()) + "-" +
                std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::filesystem::path operator/(const std::string& name) const { return path / name; }
};

// What PRAGMA integrity_check says of the file: "ok" when it is sound.
inline std::string integrity(const std::filesystem::path& db) {
    sqlite3* h = nullptr;
    sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    std::string out = "cannot prepare";
    if (sqlite3_prepare_v2(h, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    sqlite3_close_v2(h);
    return out;
}

} // namespace testing_support
