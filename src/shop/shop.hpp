#pragma once

#include <array>
#include <content/modes.hpp>
#include <platform/behaviour.hpp>
#include <platform/context.hpp>
#include <platform/input.hpp>
#include <platform/object.hpp>
#include <string>
#include <vector>

namespace shop {

// The shop's pages, side by side in CANVAS, in this order.
enum class Page : int { colours, backgrounds, modes, short_of_coins };
struct PageInfo {
    Page page;
    const char* title;
    const char* hint;
    platform::Vec3 indicator; // where the page indicator sits while it shows
};
inline constexpr std::array<PageInfo, 4> pages{{
    {Page::colours, "Colors", "Tap a palette to play with it", {-278, -674, 0}},
    {Page::backgrounds, "Backgrounds", "Tap a background to play on it", {-86, -674, 0}},
    {Page::modes, "Modes", "Unlock new ways to play", {101.2f, -674, 0}},
    // Reached when coins or diamonds run short: one title for both.
    {Page::short_of_coins,
     "Coins & diamonds",
     "Short of something? Here is how to get more",
     {288, -674, 0}},
}};
inline constexpr int page_count = static_cast<int>(pages.size());
inline constexpr float page_width = 800;
inline constexpr std::array<platform::Vec3, page_count> indicator_positions = [] {
    std::array<platform::Vec3, page_count> at{};
    for (std::size_t k = 0; k < at.size(); ++k)
        at[k] = pages[k].indicator;
    return at;
}();
// How many pages a jump moves to land on `to` when the view shows `from`.
constexpr int pages_from(Page from, Page to) {
    return static_cast<int>(to) - static_cast<int>(from);
}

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
    // Label and check of each unlock, by "BUYEDMODES" position; Mode1..Mode4
    // and Modus1Check..Modus4Check are the same objects.
    std::array<platform::Text*, content::unlock_count> unlock_labels{};
    std::array<platform::Image*, content::unlock_count> unlock_checks{};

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
    // Sells the unlock at this "BUYEDMODES" position; Mode{n}Buy sells position n-1.
    void ModeBuy(int position);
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
    // A purchase goes on whatever the analytics sink does.
    void send_event(std::string_view name);
    // Takes the price when the coins reach it (the event, the feedback, the
    // coins written); otherwise turns to the short-of-coins page from `page`.
    bool pay(int price, std::string_view event, Page page);

    std::array<platform::Image*, 5> palette_checks() const;
    std::array<platform::Image*, 12> background_checks() const;
    std::array<platform::Text*, 4> palette_labels() const;
};

} // namespace shop
