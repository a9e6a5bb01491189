#include "instance_lock.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace platform {

#ifdef __EMSCRIPTEN__
// A browser tab has no other process on its files; tabs are kept apart by
// the page itself.
InstanceLock::InstanceLock(const std::filesystem::path&) {}
InstanceLock::~InstanceLock() {}
bool InstanceLock::follow() {
    return true;
}
void InstanceLock::take() {}
#else
InstanceLock::InstanceLock(const std::filesystem::path& profile) : profile_(profile) {
    std::error_code ec;
    if (profile_.has_parent_path()) std::filesystem::create_directories(profile_.parent_path(), ec);
    take();
}

InstanceLock::~InstanceLock() {
    for (int fd : fds_)
        ::close(fd);
}

bool InstanceLock::follow() {
    if (fds_.empty() || in_use_ || !problem_.empty()) return held();
    take();
    return held();
}

void InstanceLock::take() {
    const char* path = profile_.c_str();
    struct stat link {};
    bool named = ::lstat(path, &link) == 0;
    struct stat target {};
    if (::stat(path, &target) == 0) {
        if (!S_ISREG(target.st_mode)) return; // never a file of ours
        // Already ours. Never opened and closed again here: closing any
        // descriptor of a file drops the record locks SQLite holds on it.
        for (int held : fds_) {
            struct stat s {};
            if (::fstat(held, &s) == 0 && s.st_dev == target.st_dev && s.st_ino == target.st_ino)
                return;
        }
    }
    // Close-on-exec: the browser the game starts must not hold the profile.
    int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    int fd = ::open(path, O_RDWR | O_CREAT | flags, 0644);
    // A read-only file or folder: a read is enough to lock.
    if (fd < 0) fd = ::open(path, O_RDONLY | flags);
    if (fd < 0) {
        // Nothing there and no room to make it: the game cannot save
        // anything, so there is nothing to guard. A name that is there (a
        // dangling symlink, a loop) and cannot be locked is a problem.
        if (named) problem_ = std::strerror(errno);
        return;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return;
    }
    int rc;
    do
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        fds_.push_back(fd);
        return;
    }
    if (errno == EWOULDBLOCK)
        in_use_ = true;
    else
        problem_ = std::strerror(errno);
    ::close(fd);
}
#endif

} // namespace platform
