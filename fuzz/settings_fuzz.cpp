// settings.ini is the player's to edit: any bytes. Each input is the file;
// the game reads its settings and the window its place from it, and a place
// written into it must read back. A crash, a sanitizer report, an exception
// or a place that does not read back is a finding.
#include <content/settings.hpp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <platform/log.hpp>
#include <shell/window_place.hpp>
#include <string>
#include <unistd.h>

namespace {

const std::filesystem::path& folder() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() /
                 ("edgewise-settings-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        std::atexit([] { std::filesystem::remove_all(folder()); });
        return d;
    }();
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    auto file = folder() / content::settings_file;
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    platform::Log log;
    auto settings = content::load_settings(folder(), log, [](const char*) { return nullptr; });
    (void)content::privacy_url(settings);
    (void)content::font_path(settings);
    (void)content::option_defaults(settings);
    (void)content::muted(settings);
    (void)content::reduced_motion(settings);
    (void)shell::read_window_place(file);

    const shell::WindowPlace place{450, 800, -20, 35};
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        << shell::with_window_place(text, place);
    if (shell::read_window_place(file) != place) {
        std::fprintf(stderr, "a window place written into the settings does not read back\n");
        std::abort();
    }
    return 0;
}
