#include "files.hpp"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::string why(const std::filesystem::path& path, const char* what) {
    return path.string() + ": " + what;
}

std::string why_errno(const std::filesystem::path& path) {
    return why(path, std::strerror(errno));
}

// Closes a descriptor on every path out.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

} // namespace

bool is_regular_file(const std::filesystem::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::string> read_file(const std::filesystem::path& path, std::size_t max_bytes,
                                     std::string& error, Readable accepts) {
    // Non-blocking first, so that opening a FIFO without a writer returns at
    // once; the kind of file is then checked on what was really opened.
    Fd f;
    int flags =
        O_RDONLY | O_CLOEXEC | O_NOCTTY | (accepts == Readable::RegularOnly ? O_NONBLOCK : 0);
    f.fd = ::open(path.c_str(), flags);
    if (f.fd < 0) {
        error = why_errno(path);
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) {
        error = why_errno(path);
        return std::nullopt;
    }
    if (S_ISDIR(st.st_mode)) {
        error = why(path, "is a folder, not a file");
        return std::nullopt;
    }
    bool regular = S_ISREG(st.st_mode);
    bool pipe = S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode) || S_ISSOCK(st.st_mode);
    if (!regular && !(accepts == Readable::PipesToo && pipe)) {
        error = why(path, "is not a regular file");
        return std::nullopt;
    }
    if (regular && static_cast<std::uintmax_t>(st.st_size) > max_bytes) {
        error =
            why(path, "is larger than the limit") + " of " + std::to_string(max_bytes) + " bytes";
        return std::nullopt;
    }
    if (flags & O_NONBLOCK) ::fcntl(f.fd, F_SETFL, ::fcntl(f.fd, F_GETFL) & ~O_NONBLOCK);

    // The size is a hint only: the file may grow or shrink while it is read.
    std::string out;
    char buf[1 << 16];
    for (;;) {
        ssize_t n = ::read(f.fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = why_errno(path);
            return std::nullopt;
        }
        if (n == 0) break;
        if (out.size() + static_cast<std::size_t>(n) > max_bytes) {
            error = why(path, "is larger than the limit") + " of " + std::to_string(max_bytes) +
                    " bytes";
            return std::nullopt;
        }
        out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
}

namespace {

// Every byte into an open descriptor; the error, or empty.
std::string write_all(int fd, std::string_view bytes, const std::filesystem::path& name) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return "cannot write " + why_errno(name);
        if (n == 0) return "cannot write " + why(name, "no room");
        done += static_cast<std::size_t>(n);
    }
    return {};
}

} // namespace

std::string write_file_atomically(const std::filesystem::path& path, std::string_view bytes) {
    struct stat st {};
    bool exists = ::stat(path.c_str(), &st) == 0;
    // A device or a pipe (/dev/stdout, a FIFO) cannot be renamed over: it is
    // written straight through, still checked.
    if (exists && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) return "cannot write " + why(path, "is a folder");
        Fd f;
        f.fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (f.fd < 0) return "cannot open " + why_errno(path);
        return write_all(f.fd, bytes, path);
    }
    // Through a symlink the file it names is replaced, not the link.
    std::error_code ec;
    std::filesystem::path target = exists ? std::filesystem::canonical(path, ec) : path;
    if (ec) target = path;
    std::filesystem::path tmp = target;
    tmp += ".part-" + std::to_string(::getpid());
    std::string err;
    {
        Fd f;
        f.fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (f.fd < 0) return "cannot create " + why_errno(tmp);
        err = write_all(f.fd, bytes, tmp);
        if (err.empty() && ::fsync(f.fd) != 0) err = "cannot sync " + why_errno(tmp);
        int fd = f.fd;
        f.fd = -1;
        if (::close(fd) != 0 && err.empty()) err = "cannot write " + why_errno(tmp);
    }
    if (err.empty() && ::rename(tmp.c_str(), target.c_str()) != 0)
        err = "cannot replace " + why_errno(target);
    if (!err.empty()) ::unlink(tmp.c_str());
    return err;
}

} // namespace platform
