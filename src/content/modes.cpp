/*
 * Builds the table of shop unlocks from the mode rows plus the Time-Run. It is made on the first
 * unlocks() call, then shared unchanged. The other functions only turn a price or a mode's name
 * into text.
 */
#include "modes.hpp"

#include <platform/text.hpp>
#include <stdexcept>

namespace content {

const std::array<Unlock, unlock_count>& unlocks() {
    static const std::array<Unlock, unlock_count> all = [] {
        std::array<Unlock, unlock_count> a{};
        std::array<bool, unlock_count> filled{};
        auto put = [&](const Unlock& u) {
            auto at = static_cast<std::size_t>(u.lock);
            // There are exactly as many puts as slots, so refusing a repeated or out-of-range
            // position also ensures that no slot stays empty.
            if (u.lock < 0 || at >= a.size() || filled[at])
                throw std::logic_error("lock positions must number the unlocks from 0");
            a[at] = u;
            filled[at] = true;
        };
        // A mode is sold under its own icon and colour, the ones its menu tile shows.
        for (const Mode& m : modes)
            if (m.unlock.lock >= 0) {
                Unlock u = m.unlock;
                u.glyph = m.glyph;
                u.tint = m.fill;
                put(u);
            }
        put(time_run);
        return a;
    }();
    return all;
}

std::string price_line(const Unlock& u) {
    return "\n " + platform::to_text(u.price) + " Coins";
}

std::string record_label(const Mode& m, bool time_run) {
    return std::string(m.name) + (time_run ? " Time-Run: " : ": ");
}

std::string price_text(const Unlock& u) {
    return std::to_string(u.price) + " coins";
}

} // namespace content
