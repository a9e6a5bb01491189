#pragma once

#include <array>
#include <content/faces.hpp>
#include <content/modes.hpp>
#include <cstdint>
#include <platform/behaviour.hpp>
#include <platform/clock.hpp>
#include <platform/context.hpp>
#include <platform/object.hpp>
#include <string>

namespace menu {

// The main menu: progression, daily bonus, mode launch and navigation.
class Menue final : public platform::Behaviour, public content::Faces {
public:
    explicit Menue(platform::Context& c) : ctx(c) {}

    platform::Context& ctx;

    const platform::Picture* MathLocked = nullptr;
    const platform::Picture* FontOrColorLocked = nullptr;
    const platform::Picture* TimeRunLocked = nullptr;
    const platform::Picture* ColorRememberLocked = nullptr;
    // Padlocks on the locked tiles, in "BUYEDMODES" order; shown with the locked pictures.
    std::array<platform::Object*, 4> LockIcons{};
    bool TimeRun = false;
    platform::Image* TimeRun_I = nullptr;
    platform::Text* TimeRun_T = nullptr;
    float LEVEL = 0;
    float XP = 0;
    platform::Text* COINS = nullptr;
    platform::Text* DIA = nullptr;
    platform::Text* Level = nullptr;
    platform::Button* FontColor = nullptr;
    platform::Button* TimeRun_B = nullptr;
    platform::Button* Math = nullptr;
    platform::Button* ColorRemeber = nullptr;
    float NOCHBenötigteXP = 0;
    float Benötigt = 0;
    platform::Image* LevelBalken = nullptr;
    platform::Text* HighscoreText = nullptr;
    std::string buyedModes;
    std::string LastMode;
    std::array<platform::Image*, 12> DayCheck{};
    platform::Object* DailyBonus = nullptr;
    platform::Text* NOdailyBonus = nullptr;
    platform::Text* NextBonus = nullptr;
    // The panel opened by its button grants nothing: it says so, and when the
    // next bonus comes, in place of its greeting.
    platform::Text* BonusStatus = nullptr;
    platform::Text* BonusGreeting = nullptr;
    platform::DateTime Lastbonus;
    platform::TimeSpan NextBonustime;
    std::int32_t Bonusday = 0;
    platform::Text* NextdailyBonosText = nullptr;
    // The tile of each mode and the picture it wears while locked, by digit;
    // the named fields above are the same objects.
    std::array<platform::Button*, content::mode_count> mode_tiles{};
    std::array<const platform::Picture*, content::mode_count> mode_locked{};
    // The daily game's button: today's date and mode, and once played its result.
    platform::Button* Daily_B = nullptr;
    platform::Text* DailyTitle = nullptr;
    platform::Text* DailyResult = nullptr;
    std::string DailyToday;
    bool DailyClosed = false; // the clock stands before a date already played

    // The scale the bonus panel is shown at.
    static constexpr float panel_scale = 3.375528f;
    // Coins and diamonds of each day of the 12-day cycle.
    struct Reward {
        int coins;
        int diamonds;
    };
    static const std::array<Reward, 12> rewards;

    void scene_start() override;
    void fixed_step() override;
    void write_fields(platform::Fields& f) const override;
    std::optional<content::MenuFace> menu_face() const override {
        return content::MenuFace{COINS, DailyBonus};
    }
    const platform::Face* face() const override { return this; }

    void ContinuePressed();
    void ShowDaiylyBonus();
    void ColorPlay();
    void FontColorPlay();
    void MathPlay();
    void ColorRemeberPlay();
    void TimeRunToggel();
    void AgainPlay();
    void OpenShop();
    void OpenScore();
    void OpenSettings();
    // Today's daily game, also of a mode not bought.
    void DailyPlay();
    // Plays the mode with this digit, or offers it in the shop while locked.
    void launch(int mode);

private:
    void bonus_step();
    void progression_display();
    void mark_days();
    void daily_display();
    void grant(int day);
    void lock_tile(int lock_position, platform::Button* tile, std::string_view tile_name,
                   const platform::Picture* locked, std::string_view locked_name);
    bool sell_if_locked(int lock_position);
    std::int32_t read_bonus_day() const;
    bool bonus_switched_off() const;
};

} // namespace menu
