#pragma once

#include <array>
#include <platform/behaviour.hpp>
#include <platform/context.hpp>
#include <platform/input.hpp>
#include <platform/object.hpp>
#include <string>
#include <vector>

namespace shop {

// Width of one shop page; the pages lie side by side in CANVAS.
inline constexpr float page_width = 800;
inline constexpr int page_count = 4;
// Where the page indicator sits for pages 0..3.
inline constexpr std::array<platform::Vec3, page_count> indicator_positions{
    platform::Vec3{-278, -674, 0}, platform::Vec3{-86, -674, 0}, platform::Vec3{101.2f, -674, 0},
    platform::Vec3{288, -674, 0}};

// One background for sale: its price and the label that says so.
struct BackgroundOffer {
    int price;
    const char* label;
};
// Indexed by "BUYEDBACKGROUNDS" position; the button Background{i+1}Press sells it.
inline constexpr std::array<BackgroundOffer, 11> background_offers{{
    {4000, "4000\nCoins"},
    {4000, "4000\nCoins"},
    {5000, "5000\nCoins"},
    {4000, "4000\nCoins"},
    {8000, "8000\nCoins"},
    {5000, "5000\nCoins"},
    {4000, "4000\nCoins"},
    {4000, "4000\nCoins"},
    {6000, "6000\nCoins"},
    {3000, "3000\nCoins"},
    {3000, "3000\nCoins"},
}};

struct PaletteOffer {
    int price;
    const char* label;
};
// Indexed by "COLORS" field; palette value field+1.
inline constexpr std::array<PaletteOffer, 4> palette_offers{{
    {3000, "3000 Coins"},
    {3000, "3000 Coins"},
    {3000, "3000 Coins"},
    {4000, "4000 Coins"},
}};

struct ModeOffer {
    int price;
    const char* event;
    const char* name;       // the label once bought, and before the price line
    const char* price_line; // appended below the name while for sale
};
// Indexed by "BUYEDMODES" position.
inline constexpr std::array<ModeOffer, 4> mode_offers{{
    {500, "FontModeBuy", "Font or Color", "\n 500 Coins"},
    {1500, "MathModeBuy", " Math", "\n 1500 Coins"},
    {1000, "TimeModeBuy", "TimeRun", "\n 1000 Coins"},
    {1500, "RememberModeBuy", "Color Remember", "\n 1500 Coins"},
}};

// The shop: four pages of palettes, backgrounds, lockable modes and a page
// for players short of coins, paged by swipes.
class shop final : public platform::Behaviour {
public:
    explicit shop(platform::Context& ctx) : ctx(ctx) {}

    platform::Context& ctx;

    int Seite = 0;
    platform::Object* CANVAS = nullptr;
    platform::Image* Color1Check = nullptr;
    platform::Image* Color2Check = nullptr;
    platform::Image* Color3Check = nullptr;
    platform::Image* Color4Check = nullptr;
    platform::Image* Color5Check = nullptr;
    platform::Image* Modus1Check = nullptr;
    platform::Image* Modus2Check = nullptr;
    platform::Image* Modus3Check = nullptr;
    platform::Image* Modus4Check = nullptr;
    platform::Image* Background1Check = nullptr;
    platform::Image* Background2Check = nullptr;
    platform::Image* Background3Check = nullptr;
    platform::Image* Background4Check = nullptr;
    platform::Image* Background5Check = nullptr;
    platform::Image* Background6Check = nullptr;
    platform::Image* Background7Check = nullptr;
    platform::Image* Background8Check = nullptr;
    platform::Image* Background9Check = nullptr;
    platform::Image* Background10Check = nullptr;
    platform::Image* Background11Check = nullptr;
    platform::Image* Background12Check = nullptr;
    platform::Touch touch;
    float Move_Y = 0;
    float Move_X = 0;
    platform::Text* Coins = nullptr;
    platform::Text* Dias = nullptr;
    platform::Text* Back = nullptr;
    platform::Text* Color2 = nullptr;
    platform::Text* Color3 = nullptr;
    platform::Text* Color4 = nullptr;
    platform::Text* Color5 = nullptr;
    platform::Text* Mode1 = nullptr;
    platform::Text* Mode2 = nullptr;
    platform::Text* Mode3 = nullptr;
    platform::Text* Mode4 = nullptr;
    std::array<platform::Text*, 11> BackgroundText{};
    std::vector<std::string> buyedColors{std::string()};
    std::string buyedBackgrounds;
    std::string buyedModes;
    platform::Image* SiteDisplay = nullptr;

    void scene_start() override;
    void frame() override;
    void write_fields(platform::Fields& f) const override;

    void backpressed();
    void Background1Press() { BackgroundPress(1); }
    void Background2Press() { BackgroundPress(2); }
    void Background3Press() { BackgroundPress(3); }
    void Background4Press() { BackgroundPress(4); }
    void Background5Press() { BackgroundPress(5); }
    void Background6Press() { BackgroundPress(6); }
    void Background7Press() { BackgroundPress(7); }
    void Background8Press() { BackgroundPress(8); }
    void Background9Press() { BackgroundPress(9); }
    void Background10Press() { BackgroundPress(10); }
    void Background11Press() { BackgroundPress(11); }
    void Background12Press();
    void Farbe1Click();
    void Farbe2Click() { FarbeClick(2); }
    void Farbe3Click() { FarbeClick(3); }
    void Farbe4Click() { FarbeClick(4); }
    void Farbe5Click() { FarbeClick(5); }
    void Mode1Buy() { ModeBuy(0); }
    void Mode2Buy() { ModeBuy(1); }
    void Mode3Buy() { ModeBuy(2); }
    void Mode4Buy() { ModeBuy(3); }
    void Coins1000();
    void PrivacyPolicy();

private:
    void CoinsAndDiasUpdate();
    void SiteDisplayUpdate();
    void Backgroundcheck();
    void BackgroundDecheck();
    // Moves the view by this many pages, forward when positive.
    void jump(int pages);
    void select_background(int value);
    void select_palette(int value);
    void BackgroundPress(int n);
    void FarbeClick(int n);
    void ModeBuy(int position);
    // A purchase goes on whatever the analytics sink does.
    void send_event(const char* name);

    std::array<platform::Image*, 5> palette_checks() const;
    std::array<platform::Image*, 4> mode_checks() const;
    std::array<platform::Image*, 12> background_checks() const;
    std::array<platform::Text*, 4> palette_labels() const;
    std::array<platform::Text*, 4> mode_labels() const;
};

} // namespace shop
