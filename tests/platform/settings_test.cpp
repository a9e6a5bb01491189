#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <platform/services.hpp>
#include <support/temp_files.hpp>

namespace {

// Sets an environment variable for one scope.
struct Env {
    const char* name;
    Env(const char* n, const char* v) : name(n) { ::setenv(n, v, 1); }
    ~Env() { ::unsetenv(name); }
};

TEST(SettingsSoundAndMotion, OffByDefaultOnFromTheFileOrTheEnvironment) {
    testing_support::TempDir dir("settings");
    auto fresh = platform::Settings::load(dir.path);
    EXPECT_FALSE(fresh.mute);
    EXPECT_FALSE(fresh.reduced_motion);

    std::ofstream(dir / "settings.ini") << "mute=1\nreduced_motion=1\n";
    auto file = platform::Settings::load(dir.path);
    EXPECT_TRUE(file.mute);
    EXPECT_TRUE(file.reduced_motion);

    // The environment wins over the file, either way.
    Env mute("EDGEWISE_MUTE", "0");
    Env motion("EDGEWISE_REDUCED_MOTION", "0");
    auto overridden = platform::Settings::load(dir.path);
    EXPECT_FALSE(overridden.mute);
    EXPECT_FALSE(overridden.reduced_motion);
    Env mute_on("EDGEWISE_MUTE", "1");
    EXPECT_TRUE(platform::Settings::load({}).mute);
}

} // namespace
