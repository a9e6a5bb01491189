#include "rig.hpp"

#include <utility>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace sdl {

Rig::Rig(Host host)
    : host_(std::move(host)), session_(host_.options, host_.fake_clock, host_.open_url),
      audio_(session_.log()) {
#ifdef __GLIBC__
    // Pictures come and go in blocks of up to a window's pixels (with the
    // software renderer they are plain heap memory). Each in a mapping of
    // its own, a dropped one goes back to the system at once; glibc would
    // otherwise raise this bound to the largest freed block and leave holes
    // of them in the heap (30,000 scripted frames: about 1 MiB less peak).
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    if (!host_.haptics) host_.haptics = &no_haptics_;
    session_.use_audio(audio_);
    session_.use_haptics(*host_.haptics);
    // The settings screen's messages name files; a tap copies the whole path.
    if (auto* files = session_.file_profile_files(); files && host_.clipboard)
        files->clipboard = host_.clipboard;
}

void Rig::open(SDL_Window* window, SDL_Renderer* renderer, FontChoice fonts,
               std::function<std::string()> notice) {
    if (!fonts.problem.empty()) session_.log().write("font: " + fonts.problem);
    game_ = std::make_unique<shell::Game>(session_.services());
    recording_ = std::make_unique<shell::RecordingFile>(host_.options, *game_);
    game_->start();
    feedback_ = std::make_unique<Feedback>(*game_, audio_, *host_.haptics);
    // The profile's notice is asked for every frame: it tells while writes do
    // not reach the file and goes when they do again.
    if (!notice) notice = [this] { return session_.notice(); };
    front_ = std::make_unique<Front>(window, renderer, std::move(fonts.files), *game_,
                                     session_.presentation(), std::move(notice));
    if (!fonts.problem.empty()) front_->toast().flash(fonts.problem);
    front_->use_effects(feedback_.get());
}

} // namespace sdl
