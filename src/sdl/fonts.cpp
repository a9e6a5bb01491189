#include "fonts.hpp"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sdl {

namespace {

bool looks_like_font(std::string_view bytes) {
    // sfnt versions of TrueType and OpenType faces, and font collections.
    static constexpr std::array<const char*, 5> magics{"\x00\x01\x00\x00", "OTTO", "true", "typ1",
                                                       "ttcf"};
    if (bytes.size() < 12) return false;
    for (const char* m : magics)
        if (std::memcmp(bytes.data(), m, 4) == 0) return true;
    return false;
}

} // namespace

FontBytes::FontBytes(std::string bytes) {
    auto owned = std::make_shared<const std::string>(std::move(bytes));
    data_ = owned->data();
    size_ = owned->size();
    keep_ = std::move(owned);
}

std::string read_font_file(const std::string& path, FontBytes& out, std::size_t limit, bool map) {
    out = {};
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
    auto size = static_cast<std::size_t>(st.st_size);
#ifndef __EMSCRIPTEN__
    if (map) {
        void* p = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (p != MAP_FAILED) {
            FontBytes mapped;
            mapped.keep_ = std::shared_ptr<const void>(
                p, [size](const void* q) { ::munmap(const_cast<void*>(q), size); });
            mapped.data_ = static_cast<const char*>(p);
            mapped.size_ = size;
            if (!looks_like_font(mapped.view())) return "it is not a TrueType or OpenType font";
            out = std::move(mapped);
            return {};
        }
        // Read it instead.
    }
#endif
    std::string bytes(size, '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    // A file that shrank while it was read is read as far as it goes.
    bytes.resize(got);
    if (!looks_like_font(bytes)) return "it is not a TrueType or OpenType font";
    out = FontBytes(std::move(bytes));
    return {};
}

FontChoice choose_fonts(const std::string& configured, const std::string& default_dir,
                        bool (*accepts)(std::string_view)) {
    FontChoice c;
    if (!configured.empty()) {
        std::string why = read_font_file(configured, c.files.regular);
        if (why.empty() && accepts && !accepts(c.files.regular.view())) {
            why = "the font library cannot open it";
            c.files.regular = {};
        }
        // A configured face has no known bold companion; it is emboldened instead.
        if (why.empty()) return c;
        c.problem = "The font " + configured + " cannot be used (" + why +
                    "); the default font is used instead.";
    }
    std::string regular = default_dir + "DejaVuSans.ttf";
    // The installed fonts are mapped: a package replaces them, never rewrites them.
    if (std::string why = read_font_file(regular, c.files.regular, max_font_bytes, true);
        !why.empty()) {
        c.error = "cannot read the font " + regular + " (" + why +
                  "; install fonts-dejavu-core, or name a font with EDGEWISE_FONT or font= in "
                  "settings.ini)";
        return c;
    }
    // Without its bold face the regular one is drawn bold.
    read_font_file(default_dir + "DejaVuSans-Bold.ttf", c.files.bold, max_font_bytes, true);
    return c;
}

} // namespace sdl
