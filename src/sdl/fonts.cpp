#include "fonts.hpp"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sdl {

namespace {

bool looks_like_font(const std::string& bytes) {
    // sfnt versions of TrueType and OpenType faces, and font collections.
    static constexpr std::array<const char*, 5> magics{"\x00\x01\x00\x00", "OTTO", "true", "typ1",
                                                       "ttcf"};
    if (bytes.size() < 12) return false;
    for (const char* m : magics)
        if (std::memcmp(bytes.data(), m, 4) == 0) return true;
    return false;
}

} // namespace

std::string read_font_file(const std::string& path, std::string& out, std::size_t limit) {
    // Not blocking: a FIFO or a device must not hang the start.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? "there is no such file" : std::strerror(errno);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return std::strerror(errno);
    if (S_ISDIR(st.st_mode)) return "it is a folder";
    if (!S_ISREG(st.st_mode)) return "it is not a regular file";
    if (st.st_size == 0) return "it is empty";
    if (static_cast<unsigned long long>(st.st_size) > limit)
        return "it is larger than any font (" + std::to_string(limit >> 20) + " MB at most)";
    out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < out.size()) {
        ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    // A file that shrank while it was read is read as far as it goes.
    out.resize(got);
    if (!looks_like_font(out)) {
        out.clear();
        return "it is not a TrueType or OpenType font";
    }
    return {};
}

FontChoice choose_fonts(const std::string& configured, const std::string& default_dir,
                        bool (*accepts)(const std::string&)) {
    FontChoice c;
    if (!configured.empty()) {
        std::string why = read_font_file(configured, c.files.regular);
        if (why.empty() && accepts && !accepts(c.files.regular)) {
            why = "the font library cannot open it";
            c.files.regular.clear();
        }
        // A configured face has no known bold companion; it is emboldened instead.
        if (why.empty()) return c;
        c.problem = "The font " + configured + " cannot be used (" + why +
                    "); the default font is used instead.";
    }
    std::string regular = default_dir + "DejaVuSans.ttf";
    if (std::string why = read_font_file(regular, c.files.regular); !why.empty()) {
        c.error = "cannot read the font " + regular + " (" + why +
                  "; install fonts-dejavu-core, or name a font with EDGEWISE_FONT or font= in "
                  "settings.ini)";
        return c;
    }
    // Without its bold face the regular one is drawn bold.
    read_font_file(default_dir + "DejaVuSans-Bold.ttf", c.files.bold);
    return c;
}

} // namespace sdl
