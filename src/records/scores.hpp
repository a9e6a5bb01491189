#pragma once

#include <array>
#include <content/modes.hpp>
#include <platform/behaviour.hpp>
#include <platform/context.hpp>
#include <platform/object.hpp>
#include <platform/text.hpp>

namespace records {

// The records screen: best points per mode and variant, lifetime totals, XP
// and level. It only reads the profile.
class scoreS final : public platform::Behaviour {
public:
    explicit scoreS(platform::Context& ctx) : ctx(ctx) {}

    platform::Context& ctx;

    platform::Text* Back = nullptr;
    platform::Text* Rekord00 = nullptr;
    platform::Text* Rekord10 = nullptr;
    platform::Text* Rekord20 = nullptr;
    platform::Text* Rekord30 = nullptr;
    platform::Text* Rekord01 = nullptr;
    platform::Text* Rekord11 = nullptr;
    platform::Text* Rekord21 = nullptr;
    platform::Text* Rekord31 = nullptr;
    platform::Text* total = nullptr;
    platform::Text* totalCoins = nullptr;
    platform::Text* XP = nullptr;
    platform::Text* Level = nullptr;
    float LEVEL = 0;
    // The record line of each mode, plain and Time-Run; Rekord00..Rekord31
    // are the same objects.
    std::array<std::array<platform::Text*, 2>, content::mode_count> record_lines{};

    void scene_start() override;
    // The back key leaves as the back button does, as on every other screen.
    void frame() override;
    void write_fields(platform::Fields& f) const override;

    void backpressed();
    void ValueChange() {}
    // The statistics screen, drawn from the history.
    void statspressed();
};

} // namespace records
