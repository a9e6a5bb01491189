/*
 * Finds out whether the machine may have a sound output, opens one, and feeds it from a mixer. A
 * successful `open` or `open_pulled` ends in `make_mixer`, which builds the sounds and the mixer
 * over them. From then on `play` hands sounds to the mixer, and samples leave through `fill` on
 * SDL's audio thread or through `pull`. The two ways of opening share `tried_`, so only the first
 * call to either does anything.
 */
#include "audio.hpp"

#include <algorithm>
#include <string>
#include <system_error>

namespace sdl {

#ifndef __EMSCRIPTEN__
bool may_play_sound(const std::function<const char*(const char*)>& getenv,
                    const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    // A variable set to an empty string counts as unset.
    auto set = [&](const char* name) {
        const char* v = getenv(name);
        return v && *v;
    };
    // A driver asked for by name is tried, whatever it is (a file, a network server).
    if (set("SDL_AUDIODRIVER") || set("PULSE_SERVER") || set("AUDIODEV")) return true;
    std::error_code ec;
    // With `ec`, a place that can't be examined counts as absent instead of throwing.
    auto there = [&](const fs::path& p) { return fs::exists(p, ec); };
    // Joining an absolute path would discard `root`, so its leading slash goes first: "/dev/dsp"
    // under "/tmp/t" is "/tmp/t/dev/dsp".
    auto under = [&](const char* absolute) { return root / fs::path(absolute).relative_path(); };
    if (const char* run = getenv("XDG_RUNTIME_DIR"); run && *run)
        if (there(fs::path(run) / "pulse/native") || there(fs::path(run) / "pipewire-0"))
            return true;
    if (const char* home = getenv("HOME"); home && *home)
        if (there(fs::path(home) / ".asoundrc")) return true;
    // A system-wide sound server, an ALSA setup of its own (it may name any
    // device, a network one too), or the old OSS device.
    for (const char* p :
         {"/run/pulse/native", "/var/run/pulse/native", "/etc/asound.conf", "/dev/dsp"})
        if (there(under(p))) return true;
    // ALSA's playback devices: pcmC0D0p and the like.
    for (fs::directory_iterator it(under("/dev/snd"), ec), end; !ec && it != end;
         it.increment(ec)) {
        std::string name = it->path().filename().string();
        // The last letter tells the direction: pcmC0D0p passes, the capture device pcmC0D0c does
        // not.
        if (name.starts_with("pcmC") && name.ends_with('p')) return true;
    }
    return false;
}
#endif

AudioOut::~AudioOut() {
    // Closing stops the callback before the mixer it reads is destroyed with the members.
    if (device_) SDL_CloseAudioDevice(device_);
    if (started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOut::open(bool muted, bool replay) {
    if (tried_) return;
    // Set before anything can fail, so a failure is logged once and not retried.
    tried_ = true;
#ifndef __EMSCRIPTEN__
    if (may_play_ ? !may_play_()
                  : !may_play_sound([](const char* name) { return SDL_getenv(name); })) {
        log_.write("no sound: this machine has no audio device");
        return;
    }
#endif
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_.write(std::string("no sound: ") + SDL_GetError());
        return;
    }
    started_ = true;
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    // About 11 ms a buffer: a sound starts within a frame of its event.
    want.samples = 512;
    want.callback = &AudioOut::fill;
    want.userdata = this;
    // Rate and channel count may differ from those asked for, but the format may not: `fill`
    // relies on 16-bit samples.
    device_ =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (!device_) {
        log_.write(std::string("no sound: ") + SDL_GetError());
        return;
    }
    channels_ = have.channels;
    make_mixer(have.freq, muted, replay);
    // A device opens paused, so `fill` first runs with the mixer and `channels_` in place.
    SDL_PauseAudioDevice(device_, 0);
}

void AudioOut::make_mixer(int rate, bool muted, bool replay) {
    bank_ = std::make_unique<sound::Bank>(sound::Bank::synthesise(rate));
    mixer_ = std::make_unique<sound::Mixer>(*bank_);
    mixer_->set_muted(muted);
    if (replay)
        for (sound::Sound s : early_)
            mixer_->play(s);
    // Without `replay` the waiting sounds are dropped unheard.
    early_.clear();
}

void AudioOut::open_pulled(int rate, bool muted) {
    if (tried_) return;
    tried_ = pulled_ = true;
    channels_ = 1;
    make_mixer(rate, muted, false);
}

void AudioOut::pull(std::span<float> out) {
    if (!mixer_) {
        std::fill(out.begin(), out.end(), 0.0f);
        return;
    }
    pcm_.resize(out.size());
    mixer_->mix(pcm_, 1);
    // Scales to -1.0 up to just under 1.0: 16384 becomes 0.5.
    std::transform(pcm_.begin(), pcm_.end(), out.begin(),
                   [](std::int16_t v) { return static_cast<float>(v) / 32768.0f; });
}

void AudioOut::fill(void* self, Uint8* stream, int len) {
    auto* out = static_cast<AudioOut*>(self);
    // `len` counts bytes: 512 stereo frames are 2048 bytes, or 1024 samples.
    std::span<std::int16_t> pcm(reinterpret_cast<std::int16_t*>(stream),
                                static_cast<std::size_t>(len) / sizeof(std::int16_t));
    if (out->mixer_)
        out->mixer_->mix(pcm, out->channels_);
    else
        std::fill(pcm.begin(), pcm.end(), 0);
}

void AudioOut::pause(bool paused) {
    if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void AudioOut::drain(int ms) {
    if (!device_) return;
    for (int waited = 0; waited < ms; waited += 10) {
        // The lock keeps `fill` out while the mixer is read; it is released before the delay so
        // that mixing can go on.
        SDL_LockAudioDevice(device_);
        bool busy = mixer_->pending() || mixer_->active() > 0;
        SDL_UnlockAudioDevice(device_);
        if (!busy) return;
        SDL_Delay(10);
    }
}

void AudioOut::play(std::string_view sound) {
    auto s = sound::from_name(sound);
    if (!s) return;
    // Before any opening up to four sounds wait and further ones are dropped; after a failed one
    // nothing is queued.
    if (mixer_)
        mixer_->play(*s);
    else if (!tried_ && early_.size() < 4)
        early_.push_back(*s);
}

} // namespace sdl
