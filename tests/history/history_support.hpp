#pragma once

// A look at the history tables from outside the game, as a tool would.

#include <filesystem>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace history_testing {

// Every row the query gives, its columns joined by '|', NULL as "NULL".
inline std::vector<std::string> rows(const std::filesystem::path& db, const std::string& query) {
    std::vector<std::string> out;
    sqlite3* h = nullptr;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(h, query.c_str(), -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::string line;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                if (c) line += '|';
                auto* t = sqlite3_column_text(st, c);
                line += t ? reinterpret_cast<const char*>(t) : "NULL";
            }
            out.push_back(line);
        }
    } else {
        out.push_back(std::string("error: ") + sqlite3_errmsg(h));
    }
    sqlite3_finalize(st);
    sqlite3_close_v2(h);
    return out;
}

inline std::string one(const std::filesystem::path& db, const std::string& query) {
    auto r = rows(db, query);
    return r.empty() ? "" : r.front();
}

inline void sql(const std::filesystem::path& db, const std::string& statements) {
    sqlite3* h = nullptr;
    sqlite3_open(db.c_str(), &h);
    sqlite3_exec(h, statements.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(h);
}

} // namespace history_testing
