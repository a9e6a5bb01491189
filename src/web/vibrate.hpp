/*
 * Passes named haptic cues to the browser's vibration call as a length in milliseconds; a cue of
 * zero length or less is skipped.
 */
#pragma once

#include <emscripten.h>
#include <platform/feedback.hpp>
#include <sound/cues.hpp>

namespace web {

// navigator.vibrate, where the browser has it.
class Vibrate final : public platform::Haptics {
public:
    void pulse(std::string_view name) override {
        int ms = sound::pulse_ms(name);
        if (ms > 0)
            EM_ASM(
                {
                    try {
                        // Throws where the browser lacks the function; the catch turns that into
                        // no pulse.
                        navigator.vibrate($0);
                    } catch (e) {
                    }
                },
                ms);
    }
    bool available() const override {
        return EM_ASM_INT({ return navigator.vibrate ? 1 : 0; }) != 0;
    }
};

} // namespace web
