#pragma once

#include "sync_queue.hpp"

#include <optional>
#include <string>

namespace web {

// The profile folder in the browser: MEMFS mirrored to IndexedDB by IDBFS.
// C file writes only reach MEMFS; a sync copies the folder out.
class Storage {
public:
    Storage();

    // The folder at `dir` in IndexedDB, which the page mounts with IDBFS and
    // reads while the game loads, once this tab holds the profile's lock (a
    // second tab waits for the first to close); the answer comes later
    // through mounted().
    void mount(const std::string& dir);
    void mounted(bool ok);
    // Whether the folder is persistent, once that is known.
    std::optional<bool> ready() const { return ready_; }
    bool persistent() const { return ready_.value_or(false); }

    // Copies the folder out to IndexedDB soon; does nothing without it.
    void request_sync();
    void synced(bool ok) { queue_.finished(ok); }

    long started() const { return queue_.started(); }
    long done() const { return queue_.done(); }
    long failures() const { return queue_.failures(); }

private:
    std::optional<bool> ready_;
    SyncQueue queue_;
};

// Page events the game needs: visibility changes and page hide.
void install_page_hooks();

// "wal", "delete" (a rollback journal) or "none" for the database file at
// `path`, read from its header.
std::string journal_mode(const std::string& path);

} // namespace web
