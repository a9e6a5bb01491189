#include "scores.hpp"

#include <content/scenes.hpp>
#include <profile/encodings.hpp>
#include <profile/keys.hpp>
#include <stdexcept>
#include <string>

namespace records {

using platform::need;

void scoreS::scene_start() {
    need(Back, "Back").text = "←";

    const std::pair<platform::Text*, const char*> records[]{
        {Rekord01, "01"}, {Rekord11, "11"}, {Rekord21, "21"}, {Rekord31, "31"},
        {Rekord00, "00"}, {Rekord10, "10"}, {Rekord20, "20"}, {Rekord30, "30"}};
    for (const auto& [label, code] : records) {
        std::string field = std::string("Rekord") + code;
        need(label, field).text +=
            platform::to_text(ctx.store.get_int(profile::record_key(code), 0));
    }

    need(total, "total").text += platform::to_text(ctx.store.get_int(profile::TOTALPOINTS, 0));
    need(XP, "XP").text += platform::to_text(ctx.store.get_float(profile::XP, 0));
    need(totalCoins, "totalCoins").text +=
        platform::to_text(ctx.store.get_int(profile::TOTALCOINS, 0));

    LEVEL = ctx.store.get_float(profile::LEVEL, profile::defaults::LEVEL);
    platform::Text& level = need(Level, "Level");
    level.text += platform::to_text(LEVEL);
    if (LEVEL > 80) {
        float missing = ctx.store.get_float(profile::NBXP, profile::defaults::NBXP_above_80);
        level.text += platform::format(" ({0}/8000)", 8000 - missing);
    } else {
        float span = 50 * LEVEL * LEVEL - 50 * (LEVEL - 1) * (LEVEL - 1);
        float missing = ctx.store.get_float(profile::NBXP, profile::defaults::NBXP);
        level.text += platform::format(" ({0}/{1})", span - missing, span);
    }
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
