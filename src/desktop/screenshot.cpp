/*
 * Reads the renderer's pixels into memory, encodes them as PNG into a second buffer and hands that
 * to the file writer, so a failed read or encode leaves the disk untouched.
 */
#include "screenshot.hpp"

#include <platform/files.hpp>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace desktop {

std::string write_screenshot(SDL_Renderer* renderer, const std::string& path) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0)
        return std::string("no frame to read: ") + SDL_GetError();
    // Rows are packed without padding: 1280x720 needs 3840 bytes a row, 2764800 in all. Widening
    // before multiplying avoids int overflow.
    std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB24, rgb.data(), w * 3) != 0)
        return std::string("cannot read the frame: ") + SDL_GetError();

    std::vector<unsigned char> png;
    // Captures nothing so it converts to the C callback; the vector arrives through ctx.
    auto sink = [](void* ctx, void* data, int size) {
        auto* out = static_cast<std::vector<unsigned char>*>(ctx);
        auto* bytes = static_cast<unsigned char*>(data);
        out->insert(out->end(), bytes, bytes + size);
    };
    if (!stbi_write_png_to_func(sink, &png, w, h, 3, rgb.data(), w * 3) || png.empty())
        return "cannot encode the PNG";

    // A reader never sees half a file.
    return platform::write_file_atomically(
        path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
}

} // namespace desktop
