#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace sdl {

// Larger than any real font face; a bigger file is not read at all.
inline constexpr std::size_t max_font_bytes = 64u << 20;

// A font file's bytes, read onto the heap or mapped from the file. Copies
// share them.
class FontBytes {
public:
    FontBytes() = default;
    explicit FontBytes(std::string bytes);
    const char* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::string_view view() const { return {data_, size_}; }

private:
    friend std::string read_font_file(const std::string&, FontBytes&, std::size_t, bool);
    std::shared_ptr<const void> keep_;
    const char* data_ = nullptr;
    std::size_t size_ = 0;
};

// The font faces as file bytes, so every pixel size opens from memory.
struct FontFiles {
    FontBytes regular;
    FontBytes bold; // empty: the regular face drawn bold
};

// Reads a font file into `out`: only a regular file (or a link to one), not
// empty, at most `limit` bytes, that starts like a TrueType or OpenType font.
// Returns what is wrong with it, or empty. `map` maps the file rather than
// reading it: only the pages the font library touches take memory. Only for
// files that are replaced, never rewritten in place (the installed fonts).
std::string read_font_file(const std::string& path, FontBytes& out,
                           std::size_t limit = max_font_bytes, bool map = false);

// The fonts to draw with: the configured face, or the system's default when
// none is configured or the configured one is unusable. `accepts` is asked
// whether the font library can open a face's bytes (it may be empty).
struct FontChoice {
    FontFiles files;
    std::string problem; // for the player: why the configured font is not used
    std::string error;   // not even the default font could be read
};
FontChoice choose_fonts(const std::string& configured, const std::string& default_dir,
                        bool (*accepts)(std::string_view bytes) = nullptr);

} // namespace sdl
