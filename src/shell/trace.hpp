#pragma once

#include <cstdio>
#include <platform/sqlite_store.hpp>
#include <set>

namespace shell {

// Hands every write on to the profile file and reports it around the call,
// for `--trace-writes FILE`: "?KEY=VALUE" before the write goes to the file,
// "KEY=VALUE" once the file has taken it, and only then: a write kept in
// memory (disk full, file busy, no file at all) is acknowledged when a later
// write catches it up. Each line is flushed at once, so after a crash the
// trace tells what the file must hold. In texts, newlines and backslashes
// are written as \n and \\.
class TracingStore final : public platform::ProfileStore {
public:
    TracingStore(platform::SqliteStore& file, std::FILE* trace);

    const std::string& save_notice() const override { return file_.save_notice(); }

protected:
    void persist(const std::string& key, const platform::StoredValue& v) override;
    // A whole profile at once (an import, a reset) goes to the file in one step.
    bool persist_all(const Values& values) override { return file_.replace_all(values); }
    // Values set together go to the file together, each traced as a write.
    void persist_together(const Written& written) override;

private:
    void acknowledge(const std::string& key, const platform::StoredValue& v);
    void announce(const std::string& key, const platform::StoredValue& v);
    void settle(const std::string& key, const platform::StoredValue& v);

    platform::SqliteStore& file_;
    std::FILE* trace_;
    // Written, not yet taken by the file.
    std::set<std::string, std::less<>> pending_;
};

} // namespace shell
