#include "einstellungen.hpp"

#include <content/scenes.hpp>
#include <content/settings.hpp>
#include <profile/options_reader.hpp>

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
    float y = RowTop;
    for (platform::Object* row : Rows) {
        if (!need(row, "Rows").visible()) continue;
        row->set_world_position({row->world_position().x, y, 0});
        y -= RowStep;
    }
    show_values();
}

void Einstellungen::frame() {
    // An import goes on over frames; its end is said here.
    if (auto r = ctx.profile_files.poll()) {
        say(*r);
        if (r->ok) show_values();
    }
    if (ctx.input.back_pressed()) backpressed();
}

void Einstellungen::write_fields(platform::Fields& f) const {
    profile::Options o = profile::read_options(ctx.store, defaults);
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
    toggle(profile::opt_textsize, profile::read_options(ctx.store, defaults).large_text);
    // Scenes size their texts when they are built: build this one again to show it at once.
    ctx.scenes.load(content::scene::settings.index);
}

void Einstellungen::PrivacyPress() {
    cancel_reset();
    ctx.web.open_url(content::privacy_url(ctx.settings));
}

void Einstellungen::say(const platform::ProfileFiles::Result& r) {
    need(Status, "Status").text = r.message;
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
}

void Einstellungen::ResetConfirm() {
    if (!ResetAsked) return;
    ResetAsked = false;
    platform::hide(need(ResetConfirmButton, "ResetConfirmButton"));
    auto r = ctx.profile_files.reset();
    say(r);
    if (r.ok) show_values();
}

void Einstellungen::cancel_reset() {
    if (!ResetAsked) return;
    ResetAsked = false;
    platform::hide(need(ResetConfirmButton, "ResetConfirmButton"));
    need(Status, "Status").text.clear();
}

void Einstellungen::backpressed() {
    ctx.scenes.load(content::scene::menu.index);
}

} // namespace settings
