/*
 * Runs the menu on top of the profile store. When the scene starts, it settles the daily bonus,
 * then fills in balances, locks, level and the daily game from what is stored; after that it only
 * keeps the countdown current and answers buttons. A button that starts a game writes its choices
 * to the store first and then loads the play scene, so the store is what carries them across. The
 * purchases are read once at the start, and later taps are checked against that copy.
 */
#include "menue.hpp"

#include <algorithm>
#include <content/daily.hpp>
#include <content/events.hpp>
#include <content/requests.hpp>
#include <content/scenes.hpp>
#include <history/history.hpp>
#include <limits>
#include <platform/text.hpp>
#include <profile/encodings.hpp>
#include <profile/keys.hpp>
#include <stdexcept>

namespace menu {

using platform::hide;
using platform::need;
using platform::show;

using platform::DateTime;
using platform::TimeSpan;
using platform::Vec3;

// Indexed from 0, so the tile "Day 1" is entry 0. The length of this table is the length of the
// cycle: read_bonus_day starts over when the stored position reaches it.
const std::array<Menue::Reward, 12> Menue::rewards{{{50, 0},
                                                    {50, 0},
                                                    {75, 0},
                                                    {100, 0},
                                                    {0, 1},
                                                    {125, 0},
                                                    {125, 0},
                                                    {150, 0},
                                                    {200, 0},
                                                    {0, 1},
                                                    {300, 0},
                                                    {0, 2}}};

void Menue::scene_start() {
    // A daily game left without its end must not make the next game daily.
    content::daily::clear_request(ctx.store);
    // Goes before progression_display, which reads the balances: the other way round the menu
    // would show them without the bonus just granted.
    bonus_step();
    progression_display();
    daily_display();
    // "Play again" on the summary: the menu has started as it always does;
    // a bonus it has just granted is shown before anything is played.
    bool granted = need(DailyBonus, "DailyBonus").local_scale != Vec3::zero();
    // The request is on the left of the && so that it is taken even when a bonus was granted;
    // swapped, the call would be skipped in that case.
    if (content::take_play_again(ctx.store) && !granted) AgainPlay();
}

// The stored position in the cycle; after the twelfth grant it holds 12,
// which starts a new cycle. Anything the game never writes does the same.
std::int32_t Menue::read_bonus_day() const {
    std::int32_t day = ctx.store.get_int(profile::BonusDay, 0);
    // 11 stays 11, while 12 and -1 both give 0, so the result is always a valid index into the
    // rewards.
    if (day < 0 || day >= static_cast<std::int32_t>(rewards.size())) return 0;
    return day;
}

bool Menue::bonus_switched_off() const {
    // Any stored text other than "0" counts as switched off, an empty one too.
    return ctx.store.get_string(profile::Banned, profile::defaults::Banned) != "0";
}

// Decides by the age of the last bonus, in spans of 24 hours and not by calendar day. With the
// last one on Monday at 10:00, Tuesday 9:59 gives nothing, Tuesday 10:00 grants the next day of
// the cycle, and from Wednesday 10:00 the cycle begins again. A date less than a day ahead is let
// pass; a full day or more ahead switches the bonus off.
void Menue::bonus_step() {
    Lastbonus = profile::read_date(ctx.store, profile::LastBonus);
    if (bonus_switched_off()) {
        hide(need(NextBonus, "NextBonus"));
        show(need(NOdailyBonus, "NOdailyBonus"));
        return;
    }
    DateTime last = profile::read_date(ctx.store, profile::LastBonus);
    DateTime now = ctx.clock.now();
    if (last <= now - TimeSpan::days(1)) {
        // Has to happen before read_bonus_day below, or the old position would still be granted
        // after the gap.
        if (last <= now - TimeSpan::days(2)) ctx.store.set_int(profile::BonusDay, 0);
        hide(need(NextBonus, "NextBonus"));
        hide(need(NextdailyBonosText, "NextdailyBonosText"));
        // Only the store gets the new date here. Lastbonus keeps the old one until ContinuePressed
        // reads it again, and the countdown is hidden meanwhile.
        ctx.store.set_string(profile::LastBonus, platform::to_text(now));
        show(need(DailyBonus, "DailyBonus"), panel_scale);
        Bonusday = read_bonus_day();
        mark_days();
        grant(Bonusday);
        content::emit(ctx, content::event::daily_bonus, Bonusday + 1);
        // Raised only after marking and granting, which need the day being paid. On the twelfth
        // day this makes 12, outside the table, and at() would throw for it.
        ++Bonusday;
        ctx.store.set_int(profile::BonusDay, Bonusday);
    } else if (last >= now + TimeSpan::days(1)) {
        // The clock was set back: the bonus stays off from now on.
        ctx.store.set_string(profile::Banned, "1");
        hide(need(NextBonus, "NextBonus"));
        show(need(NOdailyBonus, "NOdailyBonus"));
    }
}

void Menue::mark_days() {
    // Brings the days up to the current one to their normal size first. The line after the loop
    // then enlarges the current day, so swapping them would undo the highlight. With Bonusday at
    // 4, Day 1 to Day 5 are marked and Day 5 stands out.
    for (std::size_t i = 0; i < DayCheck.size() && static_cast<std::int32_t>(i) <= Bonusday; ++i)
        show(need(DayCheck[i], "DayCheck"));
    show(need(DayCheck.at(static_cast<std::size_t>(Bonusday)), "DayCheck"), 1.5f);
}

// Pays out one entry of the table. Coins go to the balance and to the running total and are
// announced as an event; diamonds only raise their balance. A day outside the table throws before
// anything is paid.
void Menue::grant(int day) {
    const Reward& r = rewards.at(static_cast<std::size_t>(day));
    if (r.coins > 0) {
        profile::add_int(ctx.store, profile::COINS, r.coins);
        profile::add_int(ctx.store, profile::TOTALCOINS, r.coins);
        content::emit(ctx, content::event::coins, r.coins);
    }
    if (r.diamonds > 0) profile::add_int(ctx.store, profile::DIA, r.diamonds);
}

void Menue::progression_display() {
    ctx.store.set_string(profile::INGAME, profile::ingame::from_menu);

    // Must be read before the locks are drawn. sell_if_locked uses the same copy later, so what a
    // tile shows and what a tap on it does agree.
    buyedModes = ctx.store.get_string(profile::BUYEDMODES, profile::defaults::BUYEDMODES);
    for (const content::Mode& mode : content::modes) {
        if (mode.unlock.lock < 0) continue;
        auto d = static_cast<std::size_t>(mode.digit);
        lock_tile(mode.unlock.lock, mode_tiles[d], mode.tile, mode_locked[d], mode.locked_tile);
    }
    lock_tile(content::time_run.lock, TimeRun_B, "TimeRun_B", TimeRunLocked, "TimeRunLocked");

    LastMode = ctx.store.get_string(profile::LASTMODE, profile::defaults::LASTMODE_menu);
    platform::Text& highscore = need(HighscoreText, "HighscoreText");
    if (LastMode != profile::defaults::LASTMODE_menu)
        highscore.text += platform::to_text(ctx.store.get_int(profile::record_key(LastMode), 0));
    else
        highscore.text.clear();

    XP = profile::read_number(ctx.store, profile::XP, 0);
    LEVEL = profile::read_number(ctx.store, profile::LEVEL, profile::defaults::LEVEL);
    // Depends on LEVEL, so it has to follow the line that reads it.
    Benötigt = profile::level_span(LEVEL);

    need(COINS, "COINS").text = platform::to_text(ctx.store.get_int(profile::COINS, 0));
    need(DIA, "DIA").text = platform::to_text(ctx.store.get_int(profile::DIA, 0));
    need(Level, "Level").text = platform::to_text(LEVEL);

    NOCHBenötigteXP = profile::read_number(ctx.store, profile::NBXP, profile::defaults::NBXP);
    // The bar is empty when NOCHBenötigteXP equals Benötigt and full when it is 0. If a quarter is
    // left, fill is 0.75: the bar is 186 wide, centred at 121 + 93 = 214, and its left edge stays
    // at 121.
    float fill = 1 - NOCHBenötigteXP / Benötigt;
    platform::Image& bar = need(LevelBalken, "LevelBalken");
    bar.local_scale = {fill, 1, 1};
    bar.local_position = {121 + 124 * fill, bar.local_position.y, -1};
}

void Menue::lock_tile(int lock_position, platform::Button* tile, std::string_view tile_name,
                      const platform::Picture* locked, std::string_view locked_name) {
    // A bought item keeps the look it was built with.
    if (profile::flag_set(buyedModes, static_cast<std::size_t>(lock_position))) return;
    need(tile, tile_name).picture = &need(locked, locked_name);
    // An entry may be null: an item without a padlock just gets its locked picture.
    if (auto* padlock = LockIcons[static_cast<std::size_t>(lock_position)])
        platform::show(*padlock);
}

void Menue::fixed_step() {
    // With the last bonus at 10:00 and the clock at 12:30 this gives 21h30min. It turns negative
    // once the day is over, since the bonus is granted when the menu starts and not while it
    // stands open.
    NextBonustime = (Lastbonus + TimeSpan::days(1)) - ctx.clock.now();
    need(NextBonus, "NextBonus").text =
        platform::format("{0}h{1}min", NextBonustime.hours_part(), NextBonustime.minutes_part());
    // The status line is worked out only while it is visible. Switched off is tested first,
    // because a last bonus in the future would otherwise read as a long countdown.
    if (BonusStatus && BonusStatus->local_scale != Vec3::zero()) {
        std::string line =
            bonus_switched_off() ? "The daily bonus is switched off"
            : NextBonustime.us <= 0
                ? "Ready: it comes when the menu opens again"
                : platform::format("Collected today \u2014 next in {0}h {1}min",
                                   NextBonustime.hours_part(), NextBonustime.minutes_part());
        if (BonusStatus->text != line) BonusStatus->text = line;
    }
}

void Menue::ContinuePressed() {
    hide(need(DailyBonus, "DailyBonus"));
    if (BonusStatus) hide(*BonusStatus);
    if (BonusGreeting) show(*BonusGreeting);
    // A grant has stored a newer date since bonus_step filled this field; without reading it again
    // the countdown would run from the bonus before.
    Lastbonus = profile::read_date(ctx.store, profile::LastBonus);
    // Switched off, the notice stands where the countdown would: there is no
    // next bonus to count down to.
    if (!bonus_switched_off()) show(need(NextBonus, "NextBonus"), 0.5f);
    show(need(NextdailyBonosText, "NextdailyBonosText"), 0.5f);
}

void Menue::ShowDaiylyBonus() {
    // Read again because the field may hold 12 after the last grant, which mark_days could not
    // use. This only shows the panel and grants nothing.
    Bonusday = read_bonus_day();
    mark_days();
    hide(need(NextBonus, "NextBonus"));
    hide(need(NextdailyBonosText, "NextdailyBonosText"));
    show(need(DailyBonus, "DailyBonus"), panel_scale);
    if (BonusStatus) show(*BonusStatus);
    if (BonusGreeting) hide(*BonusGreeting);
    fixed_step(); // the line reads right from the first frame
}

// True means the shop is being loaded instead, and the caller has to stop there. The position must
// not be negative, as the cast would make a huge index of it; launch tests for that first.
bool Menue::sell_if_locked(int lock_position) {
    if (profile::flag_set(buyedModes, static_cast<std::size_t>(lock_position))) return false;
    ctx.store.set_string(profile::INGAME, profile::ingame::sell_locked);
    ctx.scenes.load(content::scene::shop.name);
    return true;
}

void Menue::launch(int mode) {
    int lock = content::mode(mode).unlock.lock;
    if (lock >= 0 && sell_if_locked(lock)) return;
    // Off has to be written here, since the store may still hold "true" from an earlier game. On
    // needs no line: TimeRunToggel has already stored it.
    if (need(TimeRun_I, "TimeRun_I").local_scale == Vec3::zero())
        ctx.store.set_string(profile::TIMERUN, "false");
    ctx.store.set_int(profile::MODUS, mode);
    ctx.scenes.load(content::scene::play.index);
}

// This and the three methods after it pass a fixed mode to launch, so they meet the same lock
// check as the tiles.
void Menue::ColorPlay() {
    launch(profile::ColorMode);
}
void Menue::FontColorPlay() {
    launch(profile::FontOrColorMode);
}
void Menue::MathPlay() {
    launch(profile::MathMode);
}
void Menue::ColorRemeberPlay() {
    launch(profile::ColorRememberMode);
}

void Menue::TimeRunToggel() {
    // While Time-Run is locked, a tap leads to the shop and leaves the switch as it was.
    if (sell_if_locked(content::time_run.lock)) return;
    TimeRun = !TimeRun;
    platform::Image& indicator = need(TimeRun_I, "TimeRun_I");
    if (TimeRun)
        show(indicator);
    else
        hide(indicator);
    need(TimeRun_T, "TimeRun_T").text = TimeRun ? "Time-Run on" : "Time-Run off";
    ctx.store.set_string(profile::TIMERUN, TimeRun ? "true" : "false");
}

void Menue::daily_display() {
    // Fixed when the menu starts: DailyPlay asks for this same day even if midnight passes while
    // the menu is open.
    DailyToday = content::daily::date_of(ctx.clock.now());
    auto& h = history::of(ctx);
    // Sorted by date, oldest first, so the last entry is the newest day played.
    auto played = h.dailies();
    // As the bonus's ban: a clock set back cannot reach a day not yet come.
    DailyClosed = !played.empty() && played.back().date > DailyToday;
    int mode = content::daily::mode_of(DailyToday);
    if (DailyTitle)
        DailyTitle->text =
            "Daily " + DailyToday + " \u00B7 " + std::string(content::mode(mode).name);
    // Comes after DailyClosed is set, because DailyPlay needs that even without a text to fill.
    if (!DailyResult) return;
    if (DailyClosed) {
        DailyResult->text = "The clock is before " + played.back().date;
    } else if (auto today = h.daily(DailyToday)) {
        DailyResult->text = "Today: " + platform::to_text(today->points) +
                            (today->points == 1 ? " point \u00B7 " : " points \u00B7 ") +
                            content::daily::reaction_text(today->reaction_ms);
    } else {
        DailyResult->text = "Not played yet today";
    }
}

void Menue::DailyPlay() {
    if (DailyClosed || DailyToday.empty()) return;
    // A day already played can be played again; the history then hands back the first result and
    // keeps it. The mode's lock is not asked for here.
    content::daily::request(ctx.store, DailyToday);
    ctx.scenes.load(content::scene::play.index);
}

void Menue::AgainPlay() {
    // Writes nothing, so the game starts with the mode and Time-Run setting the store already
    // holds.
    ctx.scenes.load(content::scene::play.index);
}
void Menue::OpenShop() {
    ctx.scenes.load(content::scene::shop.name);
}
void Menue::OpenSettings() {
    ctx.scenes.load(content::scene::settings.index);
}

void Menue::OpenScore() {
    ctx.scenes.load(content::scene::records.name);
}

// Lists the controller's state under fixed names. NextBonustime is the value from the last
// fixed_step, not worked out anew.
void Menue::write_fields(platform::Fields& f) const {
    f.add("TimeRun", TimeRun);
    f.add("LEVEL", LEVEL);
    f.add("XP", XP);
    f.add("NOCHBenötigteXP", NOCHBenötigteXP);
    f.add("Benötigt", Benötigt);
    f.add("buyedModes", buyedModes);
    f.add("LastMode", LastMode);
    f.add("DailyToday", DailyToday);
    f.add("DailyClosed", DailyClosed);
    f.add("Bonusday", static_cast<int>(Bonusday));
    f.add("Lastbonus", platform::to_text(Lastbonus));
    // Whole seconds; a span from the minimum date does not fit 32 bits.
    f.add("NextBonustime", std::to_string(NextBonustime.us / 1'000'000));
}

} // namespace menu
