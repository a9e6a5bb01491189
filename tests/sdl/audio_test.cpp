// Sound is only looked for where the machine has somewhere to play it: without
// a device the audio libraries stay unstarted and the game plays on silently.
#if __has_include(<SDL.h>)
#include <SDL.h>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sdl/audio.hpp>
#include <support/temp_files.hpp>

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// Each row gets a fresh temporary root and its own environment map, both handed to may_play_sound,
// so the answer depends on the row and not on the sound setup of the machine running the test.
TEST(MayPlaySound, FindsADriverServerOrDeviceAndNothingElse) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> env; // "RUN" and "HOME" become folders of the case
        std::vector<std::string> files;         // under the case's root ("run/" and "home/" too)
        bool may;
    };
    const std::vector<Case> cases = {
        {"nothing at all", {}, {}, false},
        {"an empty /dev/snd: a container's", {}, {"dev/snd/"}, false},
        {"ALSA's mixer but no playback device",
         {},
         {"dev/snd/controlC0", "dev/snd/pcmC0D0c"},
         false},
        {"a driver named", {{"SDL_AUDIODRIVER", "disk"}}, {}, true},
        {"an empty driver name", {{"SDL_AUDIODRIVER", ""}}, {}, false},
        {"a pulse server named", {{"PULSE_SERVER", "tcp:host"}}, {}, true},
        {"the user's pulse socket", {{"XDG_RUNTIME_DIR", "RUN"}}, {"run/pulse/native"}, true},
        {"the user's pipewire socket", {{"XDG_RUNTIME_DIR", "RUN"}}, {"run/pipewire-0"}, true},
        {"a runtime folder without a server", {{"XDG_RUNTIME_DIR", "RUN"}}, {"run/bus"}, false},
        {"the user's own ALSA setup", {{"HOME", "HOME"}}, {"home/.asoundrc"}, true},
        {"a system-wide pulse server", {}, {"run/pulse/native"}, true},
        {"a system ALSA setup", {}, {"etc/asound.conf"}, true},
        {"an ALSA playback device", {}, {"dev/snd/controlC0", "dev/snd/pcmC0D0p"}, true},
        {"an OSS device", {}, {"dev/dsp"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir("sound");
        fs::path root = dir / "root";
        fs::create_directories(root);
        for (const std::string& f : c.files) {
            fs::path p = root / f;
            // A trailing slash means an empty folder; anything else becomes an empty file after
            // its parents are made. So "dev/snd/" leaves a bare folder, while "run/pulse/native"
            // makes run/pulse and then a plain file in place of the socket.
            fs::create_directories(f.ends_with('/') ? p : p.parent_path());
            if (!f.ends_with('/')) std::ofstream(p) << "";
        }
        std::map<std::string, std::string> env;
        // The placeholders are swapped here because the root's path is not known until the row
        // runs. "RUN" turns into root/run, the folder where a row's "run/..." files were just
        // created.
        for (const auto& [k, v] : c.env)
            env[k] = v == "RUN"    ? (root / "run").string()
                     : v == "HOME" ? (root / "home").string()
                                   : v;
        // An unset name gives null, as the C getenv does, which keeps it distinct from the row
        // whose driver name is set but empty. The pointer refers into env, so env has to outlive
        // the call below.
        auto getenv = [&](const char* name) -> const char* {
            auto it = env.find(name);
            return it == env.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(sdl::may_play_sound(getenv, root), c.may);
    }
}

TEST(AudioOut, WithoutAPlaceToPlayNothingStartsAndSoundsAreDropped) {
    // With no flags SDL starts no subsystem, so audio showing up in SDL_WasInit below could only
    // come from AudioOut.
    ASSERT_EQ(SDL_Init(0), 0) << SDL_GetError();
    platform::Log log;
    {
        // The inner block destroys the AudioOut before the log is read and before SDL_Quit, so its
        // teardown without a device is exercised too.
        sdl::AudioOut audio(log, [] { return false; });
        audio.play("right");
        audio.open(false, true);
        EXPECT_FALSE(audio.is_open());
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the audio libraries were started";
        // The game goes on asking for sounds; they go nowhere.
        audio.play("right");
        audio.pause(true);
        audio.drain(100);
        audio.open(false, true);
    }
    // The sound was opened twice above, yet the log may mention it once: a repeated open must not
    // repeat the message.
    int said = 0;
    for (const std::string& line : log.lines())
        said += line.find("no sound") != std::string::npos;
    EXPECT_EQ(said, 1);
    SDL_Quit();
}

} // namespace
#endif
