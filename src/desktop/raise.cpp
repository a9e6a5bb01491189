/*
 * Lets a later start signal a running one over a Unix stream socket whose path both sides work out
 * separately from the profile path. The running side binds in the constructor and then has to poll
 * asked(), which drains waiting connections; the later side connects and waits for a fixed
 * three-byte reply. An unusable path or socket raises no error, it only yields false or a listener
 * that is not listening.
 */
#include "raise.hpp"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <platform/format.hpp>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace desktop {

namespace {

// FNV-1a: the same name from every build of the game, unlike std::hash.
std::uint64_t fnv1a(const std::string& s) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : s)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

bool address_of(const std::filesystem::path& path, sockaddr_un& a) {
    std::string p = path.string();
    // The closing zero must fit too: with Linux's 108-byte sun_path, 107 characters pass and 108
    // are refused.
    if (p.empty() || p.size() >= sizeof(a.sun_path)) return false;
    std::memset(&a, 0, sizeof a);
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, p.c_str(), p.size() + 1);
    return true;
}

} // namespace

std::filesystem::path raise_socket(const std::filesystem::path& profile) {
    const char* run = std::getenv("XDG_RUNTIME_DIR");
    if (!run || !*run) return {};
    std::error_code ec;
    // Resolves links and relative parts, so different spellings of one profile hash to the same
    // name.
    std::filesystem::path whole = std::filesystem::weakly_canonical(profile, ec);
    if (ec) whole = std::filesystem::absolute(profile, ec);
    auto p = std::filesystem::path(run) /
             platform::format("edgewise-{:016x}.sock", fnv1a(whole.string()));
    sockaddr_un a;
    return address_of(p, a) ? p : std::filesystem::path();
}

RaiseListener::RaiseListener(std::filesystem::path path) : path_(std::move(path)) {
    sockaddr_un a;
    if (!address_of(path_, a)) return;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    ::unlink(a.sun_path);
    // bind fails if the file exists, hence the unlink before it. On failure fd_ stays -1, and the
    // destructor then leaves the path alone.
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 4) != 0) {
        ::close(fd);
        return;
    }
    fd_ = fd;
}

RaiseListener::~RaiseListener() {
    if (fd_ < 0) return;
    ::close(fd_);
    ::unlink(path_.c_str());
}

bool RaiseListener::asked() {
    if (fd_ < 0) return false;
    bool any = false;
    while (true) {
        // The listening socket is non-blocking, so an empty queue ends the loop instead of
        // stalling the caller.
        int c = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0) break;
        // The answer tells the later start that someone came forward.
        const char ok[] = "ok\n";
        (void)!::send(c, ok, sizeof ok - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        ::close(c);
        any = true;
    }
    return any;
}

bool ask_to_raise(const std::filesystem::path& path) {
    sockaddr_un a;
    if (!address_of(path, a)) return false;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool answered = false;
    // connect succeeds once the kernel queues it, before any accept, so only the reply proves the
    // game is responding.
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
        // A running game answers within a frame or two, a paused one within
        // half a second; a game that hangs gets a few seconds.
        pollfd p{fd, POLLIN, 0};
        char reply[4] = {};
        answered = poll(&p, 1, 5000) == 1 && ::recv(fd, reply, 3, 0) == 3 &&
                   std::memcmp(reply, "ok\n", 3) == 0;
    }
    ::close(fd);
    return answered;
}

} // namespace desktop
