// A profile brought in by import is a file from anywhere: any bytes. Each
// input is the file put where import takes it; the game's profile then
// imports it as the settings screen does. A crash, a sanitizer report or an
// exception is a finding; a refusal is an answer.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <platform/clock.hpp>
#include <platform/log.hpp>
#include <platform/sqlite_store.hpp>
#include <shell/file_profile_files.hpp>
#include <string>
#include <unistd.h>

namespace {

const std::filesystem::path& folder() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() /
                 ("edgewise-import-fuzz-" + std::to_string(::getpid()));
        std::atexit([] { std::filesystem::remove_all(folder()); });
        return d;
    }();
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A fresh folder each time: a kept-aside file of the last input must not
    // change what this one does.
    std::filesystem::remove_all(folder());
    std::filesystem::create_directories(folder());
    auto profile = folder() / "profile.db";
    platform::Log log;
    platform::FakeClock clock(platform::DateTime::from_civil(2026, 12, 23, 12, 0, 0));
    {
        platform::SqliteStore store(profile, log);
        store.set_int("COINS", 50);
        shell::FileProfileFiles files(store, profile, clock, log);
        std::ofstream(files.import_drop(), std::ios::binary)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        files.import_copy();
        (void)store.get_int("COINS", 0);
    }
    // What the import left must open as a profile again.
    platform::SqliteStore again(profile, log);
    (void)again.get_int("COINS", 0);
    return 0;
}
