/*
 * Runs the shop while its scene is up: scene_start turns stored purchases and choices into labels
 * and check marks, frame turns swipes into page changes, and the button handlers buy or select an
 * item. Price labels double as state: BackgroundPress and FarbeClick take an item as for sale
 * while its label still shows the price, so scene_start has to run before a press. Paid items go
 * through pay, which either takes the coins or turns to the last page; the handler then brings
 * label, check, store and cached purchases back in step.
 */
#include "shop.hpp"

#include <cmath>
#include <content/events.hpp>
#include <content/scenes.hpp>
#include <content/settings.hpp>
#include <limits>
#include <platform/text.hpp>
#include <profile/encodings.hpp>
#include <profile/keys.hpp>
#include <stdexcept>

namespace shop {

using platform::hide;
using platform::need;
using platform::show;

std::array<platform::Image*, 5> shop::palette_checks() const {
    return {Color1Check, Color2Check, Color3Check, Color4Check, Color5Check};
}

std::array<platform::Image*, 12> shop::background_checks() const {
    return {Background1Check, Background2Check,  Background3Check,  Background4Check,
            Background5Check, Background6Check,  Background7Check,  Background8Check,
            Background9Check, Background10Check, Background11Check, Background12Check};
}

std::array<platform::Text*, 4> shop::palette_labels() const {
    return {Color2, Color3, Color4, Color5};
}

// Expects a freshly built scene: bought items keep the text the scene gave them, those for sale
// get a price. Seite is still 0 here, so the jumps count from the colours page: 3 to
// short_of_coins, 2 to modes.
void shop::scene_start() {
    CoinsAndDiasUpdate();
    // The shop opens on its first page; who opened it may want another.
    if (ctx.store.get_string(profile::INGAME, profile::defaults::INGAME) ==
        profile::ingame::over_game)
        jump(pages_from(Page::colours, Page::short_of_coins));
    if (ctx.store.get_string(profile::INGAME, profile::defaults::INGAME) ==
        profile::ingame::sell_locked)
        jump(pages_from(Page::colours, Page::modes));

    buyedBackgrounds =
        ctx.store.get_string(profile::BUYEDBACKGROUNDS, profile::defaults::BUYEDBACKGROUNDS);
    for (std::size_t i = 0; i < background_offers.size(); ++i) {
        if (profile::flag_set(buyedBackgrounds, i)) continue;
        need(BackgroundText[i], "BackgroundText[" + std::to_string(i) + "]").text =
            background_offers[i].label;
    }
    Backgroundcheck();

    need(Back, "Back").text = "←";

    buyedColors =
        platform::split(ctx.store.get_string(profile::COLORS, profile::defaults::COLORS), '|');
    buyedModes = ctx.store.get_string(profile::BUYEDMODES, profile::defaults::BUYEDMODES);

    auto labels = palette_labels();
    for (std::size_t k = 0; k < palette_offers.size(); ++k) {
        if (profile::palette_field_bought(buyedColors, k)) continue;
        need(labels[k], "Color" + std::to_string(k + 2)).text = palette_offers[k].label;
    }

    // The price is appended to a label that already holds the item's name, so a second run on the
    // same objects would add it twice.
    for (std::size_t p = 0; p < content::unlock_count; ++p) {
        if (profile::flag_set(buyedModes, p))
            show(need(unlock_checks[p], "Modus" + std::to_string(p + 1) + "Check"));
        else
            need(unlock_labels[p], "Mode" + std::to_string(p + 1)).text +=
                content::price_line(content::unlocks()[p]);
    }

    int colour = profile::read_palette(ctx.store);
    show(need(palette_checks()[static_cast<std::size_t>(colour)],
              "Color" + std::to_string(colour + 1) + "Check"));
}

// Movement is summed while exactly one finger is down and judged on the first frame with another
// count, so a swipe turns one page at most, however long it is.
void shop::frame() {
    if (ctx.input.back_pressed()) backpressed();

    if (ctx.input.touch_count() == 1) {
        touch = ctx.input.touch(0);
        if (touch.phase == platform::TouchPhase::Moved) {
            Move_Y += ctx.input.axis("Vertical");
            Move_X += ctx.input.axis("Horizontal");
        }
        return;
    }

    if (Move_X == 0 && Move_Y == 0) return;
    float x = Move_X, y = Move_Y;
    // Steep swipes are caught first. A sum of x = 3, y = 1 passes both tests (1 is not above 6 or
    // 4.5) and goes back a page; x = 2, y = -4 counts as down, since 4 is above 3.
    if (y > 2 * std::fabs(x)) {
        // up: not a page turn
    } else if (std::fabs(y) > 1.5f * std::fabs(x) && y < 0) {
        // down: not a page turn
    } else if (x > 0) {
        if (Seite != 0) jump(-1);
    } else {
        if (Seite != page_count - 1) jump(1);
    }
    // Cleared even when no page turned; otherwise the same swipe would be judged again on the next
    // frame.
    Move_Y = 0;
    Move_X = 0;
}

void shop::write_fields(platform::Fields& f) const {
    f.add("Seite", Seite);
    f.add("Move_X", Move_X);
    f.add("Move_Y", Move_Y);
    f.add("buyedBackgrounds", buyedBackgrounds);
    f.add("buyedModes", buyedModes);
    std::string colours;
    for (std::size_t i = 0; i < buyedColors.size(); ++i)
        colours += (i ? "|" : "") + buyedColors[i];
    f.add("buyedColors", colours);
}

// Immediate, no animation; callers stay within pages 0..3.
void shop::jump(int pages) {
    // The pages are children of CANVAS, so moving it left brings later pages into view: jump(2)
    // shifts it by -1600.
    need(CANVAS, "CANVAS").local_position -= platform::Vec3{page_width * pages, 0, 0};
    Seite += pages;
    SiteDisplayUpdate();
}

void shop::SiteDisplayUpdate() {
    if (Seite < 0 || Seite >= page_count) return;
    need(SiteDisplay, "SiteDisplay").local_position =
        indicator_positions[static_cast<std::size_t>(Seite)];
}

void shop::CoinsAndDiasUpdate() {
    need(Coins, "Coins").text = platform::to_text(ctx.store.get_int(profile::COINS, 0));
    need(Dias, "Dias").text = platform::to_text(ctx.store.get_int(profile::DIA, 0));
}

void shop::backpressed() {
    bool over_game = ctx.store.get_string(profile::INGAME, profile::defaults::INGAME) ==
                     profile::ingame::over_game;
    // Unloading the only scene would leave the player on an empty screen, so a
    // stale "1" without a game below goes to the menu like any other visit.
    if (over_game && ctx.scenes.count() > 1)
        ctx.scenes.unload(content::scene::shop.index);
    else
        ctx.scenes.load(content::scene::menu.index);
}

void shop::Backgroundcheck() {
    int v = ctx.store.get_int(profile::SELECTEDBACKGROUND, 0);
    if (v < 0 || v >= profile::background_count) return;
    show(need(background_checks()[static_cast<std::size_t>(v)],
              "Background" + std::to_string(v + 1) + "Check"));
}

void shop::BackgroundDecheck() {
    int v = ctx.store.get_int(profile::SELECTEDBACKGROUND, 0);
    if (v < 0 || v >= profile::background_count) return;
    hide(need(background_checks()[static_cast<std::size_t>(v)],
              "Background" + std::to_string(v + 1) + "Check"));
}

void shop::select_background(int value) {
    // The old check is found through the stored value, so it has to be hidden before set_int
    // overwrites that value.
    BackgroundDecheck();
    ctx.store.set_int(profile::SELECTEDBACKGROUND, value);
    Backgroundcheck();
}

void shop::send_event(std::string_view name) {
    try {
        ctx.analytics.custom_event(name);
    } catch (...) {
        // Analytics never stands between a player and a purchase.
    }
}

// The caller must pass the page now in view, since the jump is counted from it. Having exactly the
// price is enough: 3000 coins pay for a 3000 item and leave 0. On true the coins are already
// taken, and the caller still has to record the item.
bool shop::pay(int price, std::string_view event, Page page) {
    if (ctx.store.get_int(profile::COINS, 0) < price) {
        jump(pages_from(page, Page::short_of_coins));
        return false;
    }
    send_event(event);
    content::emit(ctx, content::event::purchase, price);
    ctx.store.set_int(profile::COINS, ctx.store.get_int(profile::COINS, 0) - price);
    return true;
}

// n runs from 1 to 11 and is also the stored selection, while offers and flags count from 0.
// BackgroundPress(5) sells offer 4 for 8000, stores 5 and so shows Background6Check.
void shop::BackgroundPress(int n) {
    auto pos = static_cast<std::size_t>(n - 1);
    platform::Text& label =
        need(BackgroundText[pos], "BackgroundText[" + std::to_string(pos) + "]");
    const BackgroundOffer& offer = background_offers[pos];
    // Any text other than the price means the item is owned, whether it still says "Owned" or was
    // cleared by a purchase, so the press only selects it.
    if (label.text != offer.label) {
        select_background(n);
        return;
    }
    if (!pay(offer.price, "BackgroundBuy", Page::backgrounds)) return;
    label.text.clear();
    select_background(n);
    ctx.store.set_string(profile::BUYEDBACKGROUNDS,
                         profile::with_flag(buyedBackgrounds, pos, background_offers.size()));
    CoinsAndDiasUpdate();
    // The cached flags are refreshed because the next purchase builds on them; with the old text
    // it would write this one back as not bought.
    buyedBackgrounds = ctx.store.get_string(profile::BUYEDBACKGROUNDS, "");
}

void shop::Background12Press() {
    select_background(0);
}

void shop::select_palette(int value) {
    auto checks = palette_checks();
    for (std::size_t i = 0; i < checks.size(); ++i) {
        platform::Image& check = need(checks[i], "Color" + std::to_string(i + 1) + "Check");
        if (static_cast<int>(i) == value)
            show(check);
        else
            hide(check);
    }
    ctx.store.set_int(profile::SelectetColor, value);
}

void shop::Farbe1Click() {
    select_palette(0);
}

// Palette 1 is free and has no field, which puts the field one behind the value: FarbeClick(5)
// uses value 4 and field 3, at a price of 4000.
void shop::FarbeClick(int n) {
    int value = n - 1;
    auto field = static_cast<std::size_t>(n - 2);
    platform::Text& label = need(palette_labels()[field], "Color" + std::to_string(n));
    const PaletteOffer& offer = palette_offers[field];
    if (label.text != offer.label) {
        select_palette(value);
        return;
    }
    if (!pay(offer.price, "ColorBuy", Page::colours)) return;
    label.text.clear();
    select_palette(value);
    // A stored text with fewer fields gets the missing ones as not bought.
    if (buyedColors.size() < palette_offers.size()) buyedColors.resize(palette_offers.size(), ".");
    buyedColors[field] = "_";
    ctx.store.set_string(profile::COLORS, profile::join_palette_fields(buyedColors));
    CoinsAndDiasUpdate();
}

void shop::ModeBuy(int position) {
    auto p = static_cast<std::size_t>(position);
    // Modes are not selected here, so pressing a bought one does nothing; this also keeps it from
    // being paid for twice.
    if (profile::flag_set(buyedModes, p)) return;
    const content::Unlock& offer = content::unlocks().at(p);
    if (!pay(offer.price, offer.event, Page::modes)) return;
    show(need(unlock_checks[p], "Modus" + std::to_string(position + 1) + "Check"));
    // Replaces the whole text, which drops the price line that scene_start appended.
    need(unlock_labels[p], "Mode" + std::to_string(position + 1)).text = offer.shop_label;
    buyedModes = profile::with_flag(buyedModes, p, content::unlock_count);
    ctx.store.set_string(profile::BUYEDMODES, buyedModes);
    CoinsAndDiasUpdate();
}

void shop::Coins1000() {
    profile::add_int(ctx.store, profile::COINS, 1000);
    profile::add_int(ctx.store, profile::TOTALCOINS, 1000);
    content::emit(ctx, content::event::coins, 1000);
    CoinsAndDiasUpdate();
}

void shop::PrivacyPolicy() {
    ctx.web.open_url(content::privacy_url(ctx.settings));
}

} // namespace shop
