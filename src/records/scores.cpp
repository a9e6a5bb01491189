/*
 * Fills the prepared labels with values from the profile when the scene starts, then only waits
 * for a way out to the menu or the statistics. Nothing is written back to the store.
 */
#include "scores.hpp"

#include <content/scenes.hpp>
#include <profile/encodings.hpp>
#include <profile/keys.hpp>
#include <stdexcept>
#include <string>

namespace records {

using platform::need;

// Apart from the back arrow, each text is appended to, so a second call on the same scene would
// show the values twice.
void scoreS::scene_start() {
    need(Back, "Back").text = "←";

    for (const content::Mode& mode : content::modes)
        for (bool time_run : {false, true}) {
            std::string code = profile::mode_code(mode.digit, time_run);
            need(record_lines[static_cast<std::size_t>(mode.digit)][time_run ? 1 : 0],
                 "Rekord" + code)
                .text += platform::to_text(ctx.store.get_int(profile::record_key(code), 0));
        }

    need(total, "total").text += platform::to_text(ctx.store.get_int(profile::TOTALPOINTS, 0));
    need(XP, "XP").text += platform::to_text(profile::read_number(ctx.store, profile::XP, 0));
    need(totalCoins, "totalCoins").text +=
        platform::to_text(ctx.store.get_int(profile::TOTALCOINS, 0));

    // Read before the missing XP, because the level decides both the span and which default
    // applies.
    LEVEL = profile::read_number(ctx.store, profile::LEVEL, profile::defaults::LEVEL);
    platform::Text& level = need(Level, "Level");
    level.text += platform::to_text(LEVEL);
    float span = profile::level_span(LEVEL);
    float missing = profile::read_number(ctx.store, profile::NBXP,
                                         LEVEL > 80 ? profile::defaults::NBXP_above_80
                                                    : profile::defaults::NBXP);
    // The profile keeps the XP still missing, while the screen shows the XP gained: at level 2
    // with 30 missing, the span is 150 and the text ends in " (120/150)".
    level.text += platform::format(" ({0}/{1})", span - missing, span);
}

void scoreS::frame() {
    if (ctx.input.back_pressed()) backpressed();
}

void scoreS::write_fields(platform::Fields& f) const {
    f.add("LEVEL", LEVEL);
}

void scoreS::backpressed() {
    ctx.scenes.load(content::scene::menu.index);
}

void scoreS::statspressed() {
    ctx.scenes.load(content::scene::stats.name);
}

} // namespace records
