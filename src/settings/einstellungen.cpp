/*
 * Runs the settings screen: an option's tap writes the opposite value to the store, and the texts
 * are then filled from a fresh read, so no copy of an option is held here. The state between taps
 * is ResetAsked, HowToPage and CopyPath. Results of export, import and reset go through say, which
 * sets CopyPath, wraps the message and has place_status fit it below the rows. scene_start has to
 * hide and stack the rows first, because place_status measures from them.
 */
#include "einstellungen.hpp"

#include <algorithm>
#include <content/scenes.hpp>
#include <content/settings.hpp>
#include <content/ui.hpp>
#include <profile/options_reader.hpp>
#include <utility>

namespace settings {

using platform::need;

namespace {
const char* on_off(bool on) {
    return on ? "On" : "Off";
}
} // namespace

void Einstellungen::scene_start() {
    need(Back, "Back").text = "←";
    // Only front ends with a motor offer the choice.
    if (!ctx.haptics.available()) platform::hide(need(HapticsRow, "HapticsRow"));
    if (!ctx.profile_files.available()) platform::hide(need(ProfileRows, "ProfileRows"));
    platform::hide(need(ResetConfirmButton, "ResetConfirmButton"));
    need(Status, "Status").text.clear();
    platform::hide(need(StatusButton, "StatusButton"));
    // Hiding comes before this loop, since only visible rows take a slot. With RowTop 540 and
    // RowStep 100, a hidden second row lets the third move up from 340 to 440.
    float y = RowTop;
    for (platform::Object* row : Rows) {
        if (!need(row, "Rows").visible()) continue;
        row->set_world_position({row->world_position().x, y, 0});
        y -= RowStep;
    }
    show_values();
}

void Einstellungen::place_status() {
    // The lines hang from below the last row shown (the reset's confirmation
    // while it asks), so a long message has the room down to the canvas's foot.
    platform::Object* above = nullptr;
    for (platform::Object* row : Rows)
        if (row->visible()) above = row;
    if (ResetConfirmButton && ResetConfirmButton->visible()) above = ResetConfirmButton;
    platform::Text& status = need(Status, "Status");
    // With no row to hang from, the text's own upper edge is kept, so placing it again does not
    // make it drift.
    float top = above ? above->world_position().y - above->size.y / 2 - 12
                      : status.world_position().y + status.size.y / 2;
    float lines = static_cast<float>(std::count(status.text.begin(), status.text.end(), '\n') + 1);
    // The canvas's foot is at -canvas_height / 2, so the second term is the room left below `top`.
    // Two lines at font size 32 need 2 * 1.17 * 32 = 74.88 units.
    float high = std::min(lines * 1.17f * status.font_size, top + platform::canvas_height / 2);
    status.set_world_position({0, top - high / 2, 0});
    status.size.y = high;
    platform::Object& button = need(StatusButton, "StatusButton");
    button.set_world_position(status.world_position());
    button.size = status.size;
    if (CopyPath.empty())
        platform::hide(button);
    else
        platform::show(button);
}

void Einstellungen::frame() {
    // An import goes on over frames; its end is said here.
    if (auto r = ctx.profile_files.poll()) {
        say(*r);
        if (r->ok) show_values();
    }
    if (!ctx.input.back_pressed()) return;
    // Back closes the cards first, as it closes any panel.
    if (HowToPage >= 0) {
        platform::hide(need(HowToCards.at(static_cast<std::size_t>(HowToPage)), "HowToCards"));
        HowToPage = -1;
        // One press closes only the card; without this return it would leave the screen as well.
        return;
    }
    backpressed();
}

void Einstellungen::HowToPlay() {
    if (HowToCards.empty()) return;
    HowToPage = 0;
    platform::show(need(HowToCards.front(), "HowToCards"));
}

void Einstellungen::HowToNext() {
    // A tap that arrives with no card open must not index HowToCards with -1. From the last card
    // the page steps to size() and falls back to -1, which ends the round.
    if (HowToPage < 0) return;
    platform::hide(need(HowToCards.at(static_cast<std::size_t>(HowToPage)), "HowToCards"));
    ++HowToPage;
    if (HowToPage >= static_cast<int>(HowToCards.size())) {
        HowToPage = -1;
        return;
    }
    platform::show(need(HowToCards.at(static_cast<std::size_t>(HowToPage)), "HowToCards"));
}

// Options are reported as the store holds them, not as the labels show them.
void Einstellungen::write_fields(platform::Fields& f) const {
    profile::Options o = profile::read_options(ctx.store, defaults);
    f.add("HowToPage", HowToPage);
    f.add("Sound", o.sound);
    f.add("Haptics", o.haptics);
    f.add("ReducedMotion", o.reduced_motion);
    f.add("Cue", o.cue);
    f.add("LargeText", o.large_text);
    f.add("ResetAsked", ResetAsked);
}

void Einstellungen::show_values() {
    profile::Options o = profile::read_options(ctx.store, defaults);
    need(SoundValue, "SoundValue").text = on_off(o.sound);
    need(HapticsValue, "HapticsValue").text = on_off(o.haptics);
    need(MotionValue, "MotionValue").text = o.reduced_motion ? "Reduced" : "Full";
    need(CueValue, "CueValue").text = on_off(o.cue);
    need(TextSizeValue, "TextSizeValue").text = o.large_text ? "Large" : "Normal";
}

// `current` has to come from the same read that show_values uses, so that a tap flips what the row
// displays.
void Einstellungen::toggle(std::string_view key, bool current) {
    cancel_reset();
    ctx.store.set_int(key, current ? 0 : 1);
    show_values();
}

void Einstellungen::SoundToggle() {
    toggle(profile::opt_sound, profile::read_options(ctx.store, defaults).sound);
}
void Einstellungen::HapticsToggle() {
    toggle(profile::opt_haptics, profile::read_options(ctx.store, defaults).haptics);
}
void Einstellungen::MotionToggle() {
    toggle(profile::opt_motion, profile::read_options(ctx.store, defaults).reduced_motion);
}
void Einstellungen::CueToggle() {
    toggle(profile::opt_cue, profile::read_options(ctx.store, defaults).cue);
}
void Einstellungen::TextSizeToggle() {
    // The new value has to be stored before the scene loads, because build_scene takes its text
    // scale from the store.
    toggle(profile::opt_textsize, profile::read_options(ctx.store, defaults).large_text);
    // Scenes size their texts when they are built: build this one again to show it at once.
    ctx.scenes.load(content::scene::settings.index);
}

void Einstellungen::PrivacyPress() {
    cancel_reset();
    ctx.web.open_url(content::privacy_url(ctx.settings));
}

void Einstellungen::say(const platform::ProfileFiles::Result& r) {
    // The file name at the end is what the player needs: wrapped, not cut off.
    platform::Text& status = need(Status, "Status");
    // Set before the text is composed and placed: it decides both the extra line and whether
    // StatusButton is shown.
    CopyPath =
        r.ok && ctx.profile_files.can_copy() ? ctx.profile_files.named_path() : std::string();
    std::string text = CopyPath.empty() ? r.message : r.message + "\nTap here to copy the path";
    // Wrapping comes before placing, since place_status counts the line breaks to find the height.
    // The width used here is one place_status leaves alone.
    status.text = content::wrapped(text, status.font_size, status.size.x, status.bold);
    place_status();
}

void Einstellungen::CopyPathPress() {
    if (CopyPath.empty()) return;
    // Emptying CopyPath makes place_status hide the button, so the path can be tapped once per
    // message; the local copy still serves the reply.
    std::string path = std::exchange(CopyPath, {});
    bool copied = ctx.profile_files.copy(path);
    platform::Text& status = need(Status, "Status");
    status.text = content::wrapped(copied ? "Copied " + path : "Could not copy " + path,
                                   status.font_size, status.size.x, status.bold);
    place_status();
}

void Einstellungen::ExportPress() {
    cancel_reset();
    say(ctx.profile_files.export_copy());
}

void Einstellungen::ImportPress() {
    cancel_reset();
    auto r = ctx.profile_files.import_copy();
    say(r);
    // The settings themselves may have come with the imported profile.
    if (r.ok) show_values();
}

void Einstellungen::ResetPress() {
    ResetAsked = true;
    platform::show(need(ResetConfirmButton, "ResetConfirmButton"));
    need(Status, "Status").text = "Tap \"Erase progress\" to start afresh";
    // A path left from an earlier message would keep StatusButton active over the question.
    CopyPath.clear();
    place_status();
}

void Einstellungen::ResetConfirm() {
    if (!ResetAsked) return;
    // The question is closed before say runs, so the result hangs from the last row and not from
    // the confirmation button.
    ResetAsked = false;
    platform::hide(need(ResetConfirmButton, "ResetConfirmButton"));
    auto r = ctx.profile_files.reset();
    say(r);
    if (r.ok) show_values();
}

void Einstellungen::cancel_reset() {
    // Without a pending question nothing is touched, so an earlier message and its path to copy
    // survive a change of option.
    if (!ResetAsked) return;
    ResetAsked = false;
    platform::hide(need(ResetConfirmButton, "ResetConfirmButton"));
    need(Status, "Status").text.clear();
    CopyPath.clear();
    platform::hide(need(StatusButton, "StatusButton"));
}

void Einstellungen::backpressed() {
    ctx.scenes.load(content::scene::menu.index);
}

} // namespace settings
