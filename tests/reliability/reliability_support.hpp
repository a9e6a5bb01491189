#pragma once

// Shared by the reliability tests: scratch folders, child processes with a
// deadline, and a look at a profile file from outside the game.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sqlite3.h>
#include <sstream>
#include <string>
#include <support/temp_files.hpp>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace reliability {

namespace fs = std::filesystem;

using testing_support::integrity;
using testing_support::TempDir;

inline std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void write_file(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// The text form the write trace uses, so file and trace compare as strings.
inline std::string escaped(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

// Every row of the profile table as key -> value text, read as a tool would,
// or nullopt when the file does not open as a profile.
inline std::optional<std::map<std::string, std::string>> profile_rows(const fs::path& db) {
    sqlite3* h = nullptr;
    std::optional<std::map<std::string, std::string>> rows;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(h, "SELECT key, kind, value FROM profile", -1, &st, nullptr) ==
            SQLITE_OK) {
        rows.emplace();
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            std::string key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            std::string_view kind = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            std::string value;
            if (kind == "float") {
                char buf[32];
                std::snprintf(
                    buf, sizeof buf, "%.9g",
                    static_cast<double>(static_cast<float>(sqlite3_column_double(st, 2))));
                value = buf;
            } else {
                auto text = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
                value = escaped(
                    std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(st, 2))));
            }
            (*rows)[key] = value;
        }
        if (rc != SQLITE_DONE) rows.reset();
    }
    sqlite3_finalize(st);
    sqlite3_close_v2(h);
    return rows;
}

inline void sql(const fs::path& db, const std::string& statement) {
    sqlite3* h = nullptr;
    sqlite3_open(db.c_str(), &h);
    sqlite3_exec(h, statement.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(h);
}

inline pid_t spawn(const std::vector<std::string>& argv, const fs::path& out_path,
                   const fs::path& err_path) {
    pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> args;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        std::FILE* o = std::freopen(out_path.c_str(), "w", stdout);
        std::FILE* e = std::freopen(err_path.c_str(), "w", stderr);
        if (!o || !e) _exit(126);
        execv(args[0], args.data());
        _exit(127);
    }
    return pid;
}

struct Run {
    int exit_code = -1; // -1 when killed or timed out
    bool timed_out = false;
    std::string out, err;
};

// Runs a program to its end, or kills it at the deadline.
inline Run run(const std::vector<std::string>& argv, std::chrono::seconds deadline,
               const fs::path& scratch) {
    fs::path out = scratch / "stdout.txt", err = scratch / "stderr.txt";
    pid_t pid = spawn(argv, out, err);
    Run r;
    auto until = std::chrono::steady_clock::now() + deadline;
    int status = 0;
    for (;;) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > until) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            r.timed_out = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!r.timed_out && WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
    r.out = read_file(out);
    r.err = read_file(err);
    return r;
}

// The menu's coin counter as a dump shows it.
inline std::string shown_coins(const std::string& dump) {
    auto at = dump.find("{\"name\":\"COINS\"");
    if (at == std::string::npos) return "no coin counter";
    auto text = dump.find("\"text\":\"", at);
    if (text == std::string::npos) return "no text";
    text += 8;
    return dump.substr(text, dump.find('"', text) - text);
}

// The profiles a start moved aside in `dir` (their side files left out).
inline std::vector<fs::path> set_aside(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        if (name.starts_with("profile.db.bad-") && !name.ends_with("-wal") &&
            !name.ends_with("-shm"))
            out.push_back(e.path());
    }
    return out;
}

// Whether this machine lets a test mount a small disk of its own.
inline bool namespaces_work() {
    TempDir d("ns");
    Run r = run({"/usr/bin/unshare", "-m", "/bin/sh", "-c",
                 "mount -t tmpfs -o size=64k tmpfs \"$0\"", d.path.string()},
                std::chrono::seconds(10), d.path);
    return r.exit_code == 0;
}

} // namespace reliability
