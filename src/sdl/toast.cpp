/*
 * Merges a polled lasting text and a one-off flash into one view per frame: a lasting text is
 * joined with the flash while it shows in full, then gives way to a running flash and returns
 * compact.
 */
#include "toast.hpp"

#include <algorithm>

namespace sdl {

void Toast::flash(std::string text) {
    flash_ = std::move(text);
    flash_age_ = 0;
}

Toast::View Toast::update(float dt) {
    std::string now = poll_ ? poll_() : std::string();
    if (now != lasting_) {
        lasting_ = std::move(now);
        lasting_age_ = 0;
    } else {
        lasting_age_ += dt;
    }
    if (!flash_.empty()) {
        flash_age_ += dt;
        if (flash_age_ >= full_seconds) flash_.clear();
    }

    View v;
    bool lasting_full = !lasting_.empty() && lasting_age_ < full_seconds;
    if (lasting_full) {
        v.text = flash_.empty() ? lasting_ : lasting_ + "\n" + flash_;
        v.alpha = 1;
    } else if (!flash_.empty()) {
        v.text = flash_;
        // At age 4.7 this gives 0.3 / 0.6 = 0.5; up to 4.4 seconds the clamp holds it at 1.
        v.alpha = std::clamp((full_seconds - flash_age_) / fade_seconds, 0.0f, 1.0f);
    } else if (!lasting_.empty()) {
        v.text = lasting_;
        v.alpha = 1;
        v.compact = true;
    }
    return v;
}

} // namespace sdl
