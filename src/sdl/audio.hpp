#pragma once

#include <SDL.h>
#include <cstdint>
#include <memory>
#include <platform/feedback.hpp>
#include <platform/log.hpp>
#include <sound/bank.hpp>
#include <sound/mixer.hpp>
#include <span>
#include <vector>

namespace sdl {

// The game's sounds on the machine's audio device, mixed on SDL's audio
// thread. Until it is open, and on a machine without a device, the game
// plays silently; a missing device is said once in the log.
class AudioOut final : public platform::Audio {
public:
    explicit AudioOut(platform::Log& log) : log_(log) {}
    ~AudioOut() override;
    AudioOut(const AudioOut&) = delete;
    AudioOut& operator=(const AudioOut&) = delete;

    // Opens the device and makes the sounds; the window does this after its
    // first frame, the browser at the first touch. Muted, it opens all the
    // same and plays silence. `replay` plays what was asked for before (the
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
    SDL_AudioDeviceID device_ = 0;
    int channels_ = 2;
    bool tried_ = false;
    bool pulled_ = false;
    std::vector<std::int16_t> pcm_; // pull's mix before it becomes floats
    std::unique_ptr<sound::Bank> bank_;
    std::unique_ptr<sound::Mixer> mixer_;
    std::vector<sound::Sound> early_; // asked for before the device was open
};

} // namespace sdl
