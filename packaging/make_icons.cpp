// Writes the game's icon as an SVG and as PNGs of the sizes a desktop asks
// for: a card between four coloured edges, painted by the game's own painter
// from one list of shapes, so every size and the SVG agree.
//   make_icons OUTDIR ID SIZE...
#include <algorithm>
#include <cmath>
#include <content/look.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <sdl/raster.hpp>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

// On a grid of 64, as the window's own icon.
constexpr float grid = 64;

struct Shape {
    float x, y, w, h, radius;
    platform::Color colour;
};

std::vector<Shape> shapes() {
    const auto& c = look::palettes()[0].colours;
    return {
        {0, 0, 64, 64, 14, look::theme::panel_light},
        {14, 5, 36, 7, 3.5f, c[0].ink},
        {14, 52, 36, 7, 3.5f, c[2].ink},
        {5, 14, 7, 36, 3.5f, c[3].ink},
        {52, 14, 7, 36, 3.5f, c[1].ink},
        {18, 18, 28, 28, 5, look::theme::ink},
        {21, 21, 22, 22, 2, c[1].ink},
    };
}

// `top` over `base` at x, y, straight alpha both.
void over(sdl::Pixels& base, const sdl::Pixels& top, int x0, int y0) {
    for (int y = 0; y < top.h; ++y)
        for (int x = 0; x < top.w; ++x) {
            int bx = x0 + x, by = y0 + y;
            if (bx < 0 || by < 0 || bx >= base.w || by >= base.h) continue;
            const std::uint8_t* t = &top.rgba[(static_cast<std::size_t>(y) * top.w + x) * 4];
            std::uint8_t* b = &base.rgba[(static_cast<std::size_t>(by) * base.w + bx) * 4];
            float ta = t[3] / 255.0f, ba = b[3] / 255.0f;
            float a = ta + ba * (1 - ta);
            for (int k = 0; k < 3; ++k)
                b[k] = static_cast<std::uint8_t>(
                    a > 0 ? std::lround((t[k] * ta + b[k] * ba * (1 - ta)) / a) : 0);
            b[3] = static_cast<std::uint8_t>(std::lround(a * 255));
        }
}

sdl::Pixels paint(int n) {
    sdl::Pixels icon{n, n, std::vector<std::uint8_t>(static_cast<std::size_t>(n) * n * 4, 0)};
    float s = static_cast<float>(n) / grid;
    for (const Shape& sh : shapes()) {
        int x = static_cast<int>(std::lround(sh.x * s)),
            y = static_cast<int>(std::lround(sh.y * s));
        int w = std::max(1, static_cast<int>(std::lround((sh.x + sh.w) * s)) - x);
        int h = std::max(1, static_cast<int>(std::lround((sh.y + sh.h) * s)) - y);
        over(icon, sdl::paint_round_rect(sh.colour, w, h, sh.radius * s), x, y);
    }
    return icon;
}

std::string hex(platform::Color c) {
    auto byte = [](float v) {
        return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    return fmt::format("#{:02x}{:02x}{:02x}", byte(c.r), byte(c.g), byte(c.b));
}

std::string svg() {
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" "
                      "viewBox=\"0 0 64 64\">\n";
    for (const Shape& sh : shapes())
        out += fmt::format("  <rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" rx=\"{}\" "
                           "fill=\"{}\"/>\n",
                           sh.x, sh.y, sh.w, sh.h, sh.radius, hex(sh.colour));
    return out + "</svg>\n";
}

bool write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fputs("usage: make_icons OUTDIR ID SIZE...\n", stderr);
        return 2;
    }
    namespace fs = std::filesystem;
    fs::path dir = argv[1];
    std::string id = argv[2];
    fs::create_directories(dir);
    if (!write_file(dir / (id + ".svg"), svg())) {
        std::fprintf(stderr, "make_icons: cannot write %s\n", (dir / (id + ".svg")).c_str());
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        int n = std::atoi(argv[i]);
        if (n < 1) {
            std::fprintf(stderr, "make_icons: bad size %s\n", argv[i]);
            return 2;
        }
        sdl::Pixels px = paint(n);
        fs::path png = dir / fmt::format("{}-{}.png", id, n);
        if (!stbi_write_png(png.c_str(), n, n, 4, px.rgba.data(), n * 4)) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", png.c_str());
            return 1;
        }
    }
    return 0;
}
