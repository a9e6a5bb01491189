#pragma once

#include <filesystem>

namespace platform {

// Keeps a profile to one process: an advisory lock on "<profile>-lock"
// beside it. The system drops the lock when the process ends in any way,
// also by a crash, so a lock never outlives its game.
class InstanceLock {
public:
    explicit InstanceLock(const std::filesystem::path& profile);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Another process holds this profile.
    bool in_use() const { return in_use_; }
    // This process holds it. Neither is true where no lock file can be made
    // (a read-only folder): nothing can be saved there anyway.
    bool held() const { return fd_ >= 0 && !in_use_; }

private:
    int fd_ = -1;
    bool in_use_ = false;
};

} // namespace platform
