#pragma once

#include <cstddef>
#include <string>

namespace sdl {

// Larger than any real font face; a bigger file is not read at all.
inline constexpr std::size_t max_font_bytes = 64u << 20;

// The font faces as file bytes, so every pixel size opens from memory.
struct FontFiles {
    std::string regular;
    std::string bold; // empty: the regular face drawn bold
};

// Reads a font file into `out`: only a regular file (or a link to one), not
// empty, at most `limit` bytes, that starts like a TrueType or OpenType font.
// Returns what is wrong with it, or empty.
std::string read_font_file(const std::string& path, std::string& out,
                           std::size_t limit = max_font_bytes);

// The fonts to draw with: the configured face, or the system's default when
// none is configured or the configured one is unusable. `accepts` is asked
// whether the font library can open a face's bytes (it may be empty).
struct FontChoice {
    FontFiles files;
    std::string problem; // for the player: why the configured font is not used
    std::string error;   // not even the default font could be read
};
FontChoice choose_fonts(const std::string& configured, const std::string& default_dir,
                        bool (*accepts)(const std::string& bytes) = nullptr);

} // namespace sdl
