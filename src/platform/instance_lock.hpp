#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// Keeps a profile to one process: an advisory lock (flock) on the profile
// file itself, so every name of it, a symlink or a hard link, meets the same
// lock. flock is apart from the record locks SQLite takes on the file, so
// SQLite opening and closing the file never drops it. The system drops the
// lock when the process ends in any way, also by a crash, so a lock never
// outlives its game; a program the game starts does not inherit it.
class InstanceLock {
public:
    explicit InstanceLock(const std::filesystem::path& profile);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Another process holds this profile.
    bool in_use() const { return in_use_; }
    // This process holds it.
    bool held() const { return !fds_.empty() && !in_use_ && problem_.empty(); }
    // Why a profile that is or names a file could not be locked, or empty.
    // Neither a lock nor a problem where nothing can ever be saved: the
    // profile is a folder or a FIFO, or it is absent and cannot be made.
    const std::string& problem() const { return problem_; }

    // Locks the file that now has the profile's name as well, after the one
    // first locked was moved aside for a fresh one. False, with in_use() or
    // problem() set, when that cannot be had.
    bool follow();

private:
    void take();

    std::filesystem::path profile_;
    std::vector<int> fds_;
    bool in_use_ = false;
    std::string problem_;
};

} // namespace platform
