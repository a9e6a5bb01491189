#pragma once

#include <SDL.h>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <platform/feedback.hpp>
#include <platform/log.hpp>
#include <sound/bank.hpp>
#include <sound/mixer.hpp>
#include <span>
#include <vector>

namespace sdl {

// Whether this machine may have somewhere to play sound: a driver the
// environment names (SDL_AUDIODRIVER, PULSE_SERVER), a sound server's socket,
// an ALSA setup or playback device, or an OSS device. `getenv` reads the
// environment; the fixed places are looked for under `root`. Where there is
// nothing, starting the audio libraries only costs memory and time.
bool may_play_sound(const std::function<const char*(const char*)>& getenv,
                    const std::filesystem::path& root = "/");

// The game's sounds on the machine's audio device, mixed on SDL's audio
// thread. Until it is open, and on a machine without a device, the game
// plays silently; a missing device is said once in the log.
class AudioOut final : public platform::Audio {
public:
    // `may_play` says whether to look for a device at all; empty asks
    // `may_play_sound` about this machine.
    explicit AudioOut(platform::Log& log, std::function<bool()> may_play = {})
        : log_(log), may_play_(std::move(may_play)) {}
    ~AudioOut() override;
    AudioOut(const AudioOut&) = delete;
    AudioOut& operator=(const AudioOut&) = delete;

    // Opens the device and makes the sounds; the window does this after its
    // first frame, the browser at the first touch. Muted, it opens all the
    // same and plays silence. Where `may_play_sound` finds no way to play,
    // nothing is started. `replay` plays what was asked for before (the
    // window's first frame); the browser's player has not heard those.
    void open(bool muted, bool replay);
    // Where an output of the page's own pulls the sound (the browser's Web
    // Audio), no SDL device opens: `pull` mixes mono frames at `rate`.
    void open_pulled(int rate, bool muted);
    void pull(std::span<float> out);
    bool is_open() const { return device_ != 0 || pulled_; }
    // Stops the device while the game is away (a hidden page); resumes after.
    void pause(bool paused);
    // Waits until what is playing has been heard, at most `ms`: a scripted
    // run ends right after its last frame.
    void drain(int ms);

    void play(std::string_view sound) override;
    // The settings screen may turn sound off and on at any time.
    void set_muted(bool m) {
        if (mixer_) mixer_->set_muted(m);
    }

private:
    static void fill(void* self, Uint8* stream, int len);
    void make_mixer(int rate, bool muted, bool replay);

    platform::Log& log_;
    std::function<bool()> may_play_;
    SDL_AudioDeviceID device_ = 0;
    int channels_ = 2;
    bool tried_ = false;
    bool started_ = false; // SDL's audio subsystem
    bool pulled_ = false;
    std::vector<std::int16_t> pcm_; // pull's mix before it becomes floats
    std::unique_ptr<sound::Bank> bank_;
    std::unique_ptr<sound::Mixer> mixer_;
    std::vector<sound::Sound> early_; // asked for before the device was open
};

} // namespace sdl
