#pragma once

#include <filesystem>
#include <platform/format.hpp>
#include <sqlite3.h>
#include <string>
#include <string_view>

// Small pieces every SQLite user in the game shares.
namespace platform::sqlite {

// A prepared statement, finalised when it goes; `st` is null when the SQL
// did not prepare.
struct Statement {
    sqlite3_stmt* st = nullptr;
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &st, nullptr); }
    ~Statement() { sqlite3_finalize(st); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return st != nullptr; }
};

// A file: URI for a path, with the characters a URI gives meaning escaped.
inline std::string file_uri(const std::filesystem::path& p, std::string_view query) {
    std::string out = "file:";
    for (char c : p.string()) {
        if (c == '%' || c == '?' || c == '#')
            out += platform::format("%{:02x}", static_cast<unsigned char>(c));
        else
            out += c;
    }
    return out + "?" + std::string(query);
}

// What stands in the way of a write, in the player's words.
inline const char* reason(int rc) {
    switch (rc & 0xff) {
    case SQLITE_FULL:
        return "the disk is full";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return "another program is using the profile file";
    case SQLITE_READONLY:
        return "the profile file is read-only";
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return "the profile file may not be written";
    case SQLITE_CANTOPEN:
        return "the profile file cannot be opened";
    default:
        return "the profile file cannot be written";
    }
}

} // namespace platform::sqlite
