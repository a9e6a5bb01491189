#pragma once

#include <platform/behaviour.hpp>
#include <platform/context.hpp>
#include <platform/object.hpp>
#include <profile/options.hpp>
#include <vector>

namespace settings {

// The settings screen: sound, haptics, motion, the colour cue and text size,
// the privacy page, and the profile as a whole (export, import, reset). Every
// choice is written at once and takes effect at once.
class Einstellungen final : public platform::Behaviour {
public:
    Einstellungen(platform::Context& ctx, profile::OptionDefaults defaults)
        : ctx(ctx), defaults(defaults) {}

    platform::Context& ctx;
    profile::OptionDefaults defaults;

    platform::Text* Back = nullptr;
    platform::Text* SoundValue = nullptr;
    platform::Text* HapticsValue = nullptr;
    platform::Object* HapticsRow = nullptr;
    platform::Text* MotionValue = nullptr;
    platform::Text* CueValue = nullptr;
    platform::Text* TextSizeValue = nullptr;
    platform::Object* ProfileRows = nullptr;
    platform::Object* ResetConfirmButton = nullptr;
    platform::Text* Status = nullptr;
    // Over the message: a tap copies the whole path it names, where it can.
    platform::Object* StatusButton = nullptr;
    std::string CopyPath;
    // Every row top to bottom; the shown ones are stacked without gaps.
    std::vector<platform::Object*> Rows;
    float RowTop = 0;
    float RowStep = 0;

    bool ResetAsked = false;

    void scene_start() override;
    void frame() override;
    void write_fields(platform::Fields& f) const override;

    void SoundToggle();
    void HapticsToggle();
    void MotionToggle();
    void CueToggle();
    void TextSizeToggle();
    void PrivacyPress();
    void ExportPress();
    void ImportPress();
    // The first tap only asks; the confirmation is a different button.
    void ResetPress();
    void ResetConfirm();
    void CopyPathPress();
    void backpressed();
    // "How to play": every mode's intro card again, one after another.
    void HowToPlay();
    void HowToNext();
    std::vector<platform::Object*> HowToCards;
    int HowToPage = -1; // the card shown, -1 none

private:
    void toggle(std::string_view key, bool current);
    void show_values();
    void say(const platform::ProfileFiles::Result& r);
    void place_status();
    void cancel_reset();
};

} // namespace settings
