#include "shop_scene.hpp"

#include "shop.hpp"

#include <content/look.hpp>
#include <content/scenes.hpp>
#include <content/ui.hpp>
#include <string>

namespace shop {

namespace {

using platform::Color;
using platform::Picture;
using platform::Shape;
using platform::Vec3;
namespace theme = look::theme;

using Operation = void (shop::*)();

struct Builder {
    platform::Scene& scene;
    shop* c;

    const Picture& picture(Shape shape, Color fill, Color accent = theme::ink,
                           std::string glyph = {}, platform::Look look = platform::Look::Plain) {
        return scene.add_picture(Picture{"", shape, fill, accent, std::move(glyph), look});
    }

    platform::Image& image(const std::string& name, platform::Object* parent, Vec3 pos, Vec3 size,
                           const Picture& pic) {
        auto& img = scene.add<platform::Image>(name, parent);
        img.local_position = pos;
        img.size = size;
        img.color = platform::Color::white(); // the picture carries the colours
        img.picture = &pic;
        return img;
    }

    platform::Text& text(const std::string& name, platform::Object* parent, Vec3 pos, Vec3 size,
                         std::string value, float font, Color colour = theme::ink,
                         bool bold = false, platform::Align align = platform::Align::Center) {
        return content::add_text(scene, name, parent, pos, size, std::move(value), font, colour,
                                 bold, align);
    }

    platform::Button& button(const std::string& name, platform::Object* parent, Vec3 pos, Vec3 size,
                             Color fill, const std::string& op, Operation fn) {
        auto& b = scene.add<platform::Button>(name, parent);
        b.local_position = pos;
        b.size = size;
        b.color = platform::Color::white();
        b.picture = &picture(Shape::RoundRect, fill);
        shop* ctl = c;
        b.bind(op, [ctl, fn] { (ctl->*fn)(); });
        return b;
    }

    platform::Image& check(const std::string& name, platform::Object* parent, Vec3 pos,
                           float side) {
        auto& img =
            image(name, parent, pos, {side, side}, picture(Shape::Check, theme::good, theme::ink));
        img.local_scale = Vec3::zero();
        return img;
    }

    platform::Object& page(int k, platform::Object& canvas, const char* title, const char* hint) {
        auto& p = scene.add<platform::Object>("Page" + std::to_string(k), &canvas,
                                              platform::Kind::Empty, platform::Space::UI);
        p.local_position = {page_width * static_cast<float>(k), 0};
        p.size = {platform::canvas_width, platform::canvas_height};
        text("Page" + std::to_string(k) + "Title", &p, {0, 440}, {720, 80}, title, 60, theme::ink,
             true);
        text("Page" + std::to_string(k) + "Hint", &p, {0, 382}, {720, 40}, hint, 28,
             theme::ink_dim);
        return p;
    }
};

// Names the player sees for the palettes, numbered as "SelectetColor".
constexpr std::array<const char*, 5> palette_names{"Classic", "Bright", "Carnival", "Deep",
                                                   "Jewels"};

void build_palettes(Builder& b, platform::Object& page) {
    constexpr std::array<Operation, 5> ops{&shop::Farbe1Click, &shop::Farbe2Click,
                                           &shop::Farbe3Click, &shop::Farbe4Click,
                                           &shop::Farbe5Click};
    std::array<platform::Image**, 5> checks{&b.c->Color1Check, &b.c->Color2Check, &b.c->Color3Check,
                                            &b.c->Color4Check, &b.c->Color5Check};
    std::array<platform::Text**, 5> labels{nullptr, &b.c->Color2, &b.c->Color3, &b.c->Color4,
                                           &b.c->Color5};
    const auto& palettes = look::palettes();
    for (std::size_t p = 0; p < palettes.size(); ++p) {
        std::string n = std::to_string(p + 1);
        float y = 290 - 172 * static_cast<float>(p);
        auto& row = b.button("Palette" + n, &page, {0, y}, {720, 150}, theme::panel_light,
                             "Farbe" + n + "Click", ops[p]);
        b.text("Palette" + n + "Name", &row, {-190, 40}, {300, 40}, palette_names[p], 30,
               theme::ink, true, platform::Align::Left);
        for (std::size_t k = 0; k < 4; ++k) {
            Color ink{palettes[p].colours[k].ink};
            b.image("Palette" + n + "Swatch" + std::to_string(k + 1), &row,
                    {-300 + 76 * static_cast<float>(k), -22}, {64, 64},
                    b.picture(Shape::RoundRect, ink, ink));
        }
        // Owned palettes keep this text; for sale it becomes the price.
        std::string label_name = p == 0 ? "Color1Label" : "Color" + n;
        auto& label = b.text(label_name, &row, {140, 0}, {240, 60}, p == 0 ? "Free" : "Owned", 36,
                             theme::coin, true);
        if (labels[p]) *labels[p] = &label;
        *checks[p] = &b.check("Color" + n + "Check", &row, {305, 0}, 64);
    }
}

void build_backgrounds(Builder& b, platform::Object& page) {
    constexpr std::array<Operation, 12> ops{
        &shop::Background12Press, &shop::Background1Press,  &shop::Background2Press,
        &shop::Background3Press,  &shop::Background4Press,  &shop::Background5Press,
        &shop::Background6Press,  &shop::Background7Press,  &shop::Background8Press,
        &shop::Background9Press,  &shop::Background10Press, &shop::Background11Press};
    std::array<platform::Image**, 12> checks{
        &b.c->Background1Check,  &b.c->Background2Check,  &b.c->Background3Check,
        &b.c->Background4Check,  &b.c->Background5Check,  &b.c->Background6Check,
        &b.c->Background7Check,  &b.c->Background8Check,  &b.c->Background9Check,
        &b.c->Background10Check, &b.c->Background11Check, &b.c->Background12Check};
    // Cell v shows "SELECTEDBACKGROUND" v: the free one first, then those for sale.
    for (int v = 0; v < 12; ++v) {
        auto col = static_cast<float>(v % 3), row = static_cast<float>(v / 3);
        std::string op = v == 0 ? "Background12Press" : "Background" + std::to_string(v) + "Press";
        std::string n = std::to_string(v + 1);
        auto& cell = b.button("BackgroundButton" + n, &page, {-240 + 240 * col, 265 - 205 * row},
                              {220, 190}, theme::panel_light, op, ops[static_cast<std::size_t>(v)]);
        platform::Material m = look::background(v);
        b.image("BackgroundPreview" + n, &cell, {0, 35}, {196, 104},
                b.picture(Shape::RoundRect, m.main, m.accent, {}, m.look));
        if (v == 0) {
            b.text("FreeBackgroundLabel", &cell, {0, -55}, {200, 70}, "Free", 28, theme::coin,
                   true);
        } else {
            auto i = static_cast<std::size_t>(v - 1);
            b.c->BackgroundText[i] = &b.text("BackgroundText[" + std::to_string(i) + "]", &cell,
                                             {0, -55}, {200, 70}, "Owned", 28, theme::coin, true);
        }
        *checks[static_cast<std::size_t>(v)] =
            &b.check("Background" + n + "Check", &cell, {78, 62}, 50);
    }
}

void build_modes(Builder& b, platform::Object& page) {
    constexpr std::array<Operation, 4> ops{&shop::Mode1Buy, &shop::Mode2Buy, &shop::Mode3Buy,
                                           &shop::Mode4Buy};
    std::array<platform::Image**, 4> checks{&b.c->Modus1Check, &b.c->Modus2Check, &b.c->Modus3Check,
                                            &b.c->Modus4Check};
    std::array<platform::Text**, 4> labels{&b.c->Mode1, &b.c->Mode2, &b.c->Mode3, &b.c->Mode4};
    constexpr std::array<const char*, 4> glyphs{"Aa", "÷", "30s", "?"};
    constexpr std::array<std::uint32_t, 4> tints{0xff7a59, 0x5ad1f0, 0xffb400, 0xb47aff};
    for (std::size_t p = 0; p < 4; ++p) {
        std::string n = std::to_string(p + 1);
        auto& row = b.button("Mode" + n + "Button", &page, {0, 255 - 200 * static_cast<float>(p)},
                             {720, 176}, theme::panel_light, "Mode" + n + "Buy", ops[p]);
        b.image("Mode" + n + "Icon", &row, {-280, 0}, {112, 112},
                b.picture(Shape::RoundRect, platform::rgb(tints[p]), theme::backdrop, glyphs[p]));
        // The start step appends the price line below the item's name.
        *labels[p] = &b.text("Mode" + n, &row, {20, 0}, {440, 130}, mode_offers[p].name, 40,
                             theme::ink, true);
        *checks[p] = &b.check("Modus" + n + "Check", &row, {300, 0}, 64);
    }
}

void build_extras(Builder& b, platform::Object& page) {
    b.text("ShortMessage", &page, {0, 280}, {700, 90},
           "Play a few rounds to earn more,\nor grab a free bundle here.", 32, theme::ink);
    b.image("BundleCoin", &page, {0, 110}, {180, 180},
            b.picture(Shape::Disc, theme::coin, platform::rgb(0xc9961a), "+"));
    auto& grant = b.button("Coins1000Button", &page, {0, -90}, {520, 130}, theme::good, "Coins1000",
                           &shop::Coins1000);
    b.text("Coins1000Label", &grant, {0, 0}, {480, 70}, "+1000 Coins", 48, theme::backdrop, true);
    auto& privacy = b.button("PrivacyButton", &page, {0, -470}, {420, 90}, theme::panel_light,
                             "PrivacyPolicy", &shop::PrivacyPolicy);
    b.text("PrivacyLabel", &privacy, {0, 0}, {400, 50}, "Privacy Policy", 32, theme::ink_dim);
}

} // namespace

std::unique_ptr<platform::Scene> build_scene(platform::Context& ctx) {
    auto scene = std::make_unique<platform::Scene>(std::string(content::scene::shop.name),
                                                   content::scene::shop.index);
    scene->clear_color = theme::backdrop;
    auto controller = std::make_unique<shop>(ctx);
    Builder b{*scene, controller.get()};

    // Opaque and input-blocking: the shop may lie over a running game.
    auto& backdrop = b.image(
        "Backdrop", nullptr, {0, 0}, {platform::canvas_width, platform::canvas_height},
        b.picture(Shape::Rect, theme::backdrop, theme::panel_light, {}, platform::Look::Gradient));
    backdrop.blocks_input = true;

    auto& canvas =
        scene->add<platform::Object>("CANVAS", nullptr, platform::Kind::Empty, platform::Space::UI);
    canvas.size = {platform::canvas_width, platform::canvas_height};
    b.c->CANVAS = &canvas;
    build_palettes(b, b.page(0, canvas, "Colors", "Tap a palette to play with it"));
    build_backgrounds(b, b.page(1, canvas, "Backgrounds", "Tap a background to play on it"));
    build_modes(b, b.page(2, canvas, "Modes", "Unlock new ways to play"));
    build_extras(b, b.page(3, canvas, "Not enough coins", "No worries!"));

    // Header over the pages: back, title and balances stay put while paging.
    auto& header = b.image("Header", nullptr, {0, 606}, {800, 210},
                           b.picture(Shape::Rect, theme::panel, theme::panel));
    header.blocks_input = true;
    auto& back = b.button("BackButton", nullptr, {-325, 650}, {110, 96}, theme::panel_light,
                          "backpressed", &shop::backpressed);
    b.c->Back = &b.text("Back", &back, {0, 0}, {100, 80}, "←", 56, theme::ink, true);
    b.text("Title", nullptr, {0, 650}, {400, 90}, "Shop", 72, theme::accent, true);

    auto& coins = b.image("CoinPill", nullptr, {-170, 552}, {300, 72},
                          b.picture(Shape::RoundRect, theme::panel_light));
    b.image("CoinIcon", &coins, {-112, 0}, {52, 52},
            b.picture(Shape::Disc, theme::coin, platform::rgb(0xc9961a)));
    b.c->Coins = &b.text("Coins", &coins, {28, 0}, {210, 60}, "0", 40, theme::ink, true);
    auto& dias = b.image("DiaPill", nullptr, {170, 552}, {300, 72},
                         b.picture(Shape::RoundRect, theme::panel_light));
    b.image("DiaIcon", &dias, {-112, 0}, {52, 52},
            b.picture(Shape::Gem, theme::diamond, platform::rgb(0x2b8fb0)));
    b.c->Dias = &b.text("Dias", &dias, {28, 0}, {210, 60}, "0", 40, theme::ink, true);

    // Page indicator: a dot per page, the highlight moves over the current one.
    auto& indicator = scene->add<platform::Object>("PageIndicator", nullptr, platform::Kind::Empty,
                                                   platform::Space::UI);
    for (std::size_t k = 0; k < indicator_positions.size(); ++k)
        b.image("PageDot" + std::to_string(k), &indicator, indicator_positions[k], {22, 22},
                b.picture(Shape::Circle, theme::locked));
    b.c->SiteDisplay = &b.image("SiteDisplay", &indicator, indicator_positions[0], {36, 36},
                                b.picture(Shape::Circle, theme::accent));

    scene->set_controller(std::move(controller));
    return scene;
}

} // namespace shop
