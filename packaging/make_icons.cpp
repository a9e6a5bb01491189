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
#include <fstream>
#include <platform/format.hpp>
#include <sdl/icon.hpp>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

std::string hex(platform::Color c) {
    auto byte = [](float v) {
        return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    return platform::format("#{:02x}{:02x}{:02x}", byte(c.r), byte(c.g), byte(c.b));
}

std::string svg() {
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" "
                      "viewBox=\"0 0 64 64\">\n";
    for (const sdl::IconShape& sh : sdl::icon_shapes())
        out += platform::format("  <rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" rx=\"{}\" "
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
        sdl::Pixels px = sdl::paint_icon(n);
        fs::path png = dir / platform::format("{}-{}.png", id, n);
        if (!stbi_write_png(png.c_str(), n, n, 4, px.rgba.data(), n * 4)) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", png.c_str());
            return 1;
        }
    }
    return 0;
}
