#pragma once

#include <cstdio>
#include <platform/sqlite_store.hpp>

namespace shell {

// Hands every write on to the profile file and reports it around the call,
// for `--trace-writes FILE`: "?KEY=VALUE" before the write goes to the file,
// "KEY=VALUE" once the file has taken it. Each line is flushed at once, so
// after a crash the trace tells what the file must hold. Texts are written
// with \n and \\ escaped.
class TracingStore final : public platform::ProfileStore {
public:
    TracingStore(platform::SqliteStore& file, std::FILE* trace);

protected:
    void persist(const std::string& key, const platform::StoredValue& v) override;

private:
    platform::SqliteStore& file_;
    std::FILE* trace_;
};

} // namespace shell
