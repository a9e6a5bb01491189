#include "instance_lock.hpp"

#include "files.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

namespace platform {

#ifdef __EMSCRIPTEN__
// A browser tab has no other process on its files; tabs are kept apart by
// the page itself.
InstanceLock::InstanceLock(const std::filesystem::path&) {}
InstanceLock::~InstanceLock() {}
#else
InstanceLock::InstanceLock(const std::filesystem::path& profile) {
    // A profile that cannot be a file is never written: nothing to guard.
    if (!absent_or_regular(profile)) return;
    std::error_code ec;
    if (profile.has_parent_path()) std::filesystem::create_directories(profile.parent_path(), ec);
    std::filesystem::path path = profile;
    path += "-lock";
    // Close-on-exec: a browser started from the shop must not inherit it.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd_ < 0) fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) return;
    int rc;
    do
        rc = ::flock(fd_, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) in_use_ = errno == EWOULDBLOCK;
    if (rc != 0 && !in_use_) {
        ::close(fd_);
        fd_ = -1;
    }
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) ::close(fd_);
}
#endif

} // namespace platform
