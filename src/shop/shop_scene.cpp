/*
 * Builds the shop's scene and wires it to its controller. build_scene creates the controller
 * first, lets one function per page add rows and buttons, and keeps pointers to the labels and
 * checks that will change in the controller's fields. The pages sit side by side under CANVAS,
 * which the controller slides, while the header, balances and page indicator hang outside it and
 * stay in place. Items are built as if owned; the controller's scene_start puts prices on what is
 * still for sale. The scene takes over the controller at the end, once its fields are set.
 */
#include "shop_scene.hpp"

#include "shop.hpp"

#include <content/look.hpp>
#include <content/scenes.hpp>
#include <content/ui.hpp>
#include <functional>
#include <string>

namespace shop {

namespace {

using platform::Color;
using platform::Picture;
using platform::Shape;
using platform::Vec3;
namespace theme = look::theme;

using Operation = void (shop::*)();

// The shared helper, and the shop's own composites: buttons bound to the
// controller, check marks and pages.
struct Builder : content::SceneBuilder {
    // Borrowed: build_scene owns the controller until it hands it to the scene, and the address
    // stays the same through that move.
    shop* c;

    platform::Button& button(const std::string& name, platform::Object* parent, Vec3 pos, Vec3 size,
                             Color fill, const std::string& op, std::function<void()> press) {
        auto& b = SceneBuilder::button(name, parent, pos, size, &picture(Shape::RoundRect, fill));
        b.bind(op, std::move(press));
        return b;
    }
    platform::Button& button(const std::string& name, platform::Object* parent, Vec3 pos, Vec3 size,
                             Color fill, const std::string& op, Operation fn) {
        // The lambda copies the controller pointer instead of capturing this, because the Builder
        // is a local of build_scene and is gone by the time a button is pressed.
        shop* ctl = c;
        return button(name, parent, pos, size, fill, op, [ctl, fn] { (ctl->*fn)(); });
    }

    platform::Image& check(const std::string& name, platform::Object* parent, Vec3 pos,
                           float side) {
        auto& img =
            image(name, parent, pos, {side, side}, picture(Shape::Check, theme::good, theme::ink));
        // Zero scale keeps a new check out of sight until the controller shows it.
        img.local_scale = Vec3::zero();
        return img;
    }

    platform::Object& page(int k, platform::Object& canvas, const char* title, const char* hint) {
        auto& p = scene.add<platform::Object>("Page" + std::to_string(k), &canvas,
                                              platform::Kind::Empty, platform::Space::UI);
        // Spaced by the same page_width that jump moves CANVAS by, so page 2 at x = 1600 comes
        // into view after jump(2).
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

// Adds a row per palette; row p selects palette value p through Farbe{p+1}Click. The tables hold
// the addresses of the controller's fields so that the loop can fill them by index. They have five
// entries, so look::palettes() may not have more.
void build_palettes(Builder& b, platform::Object& page) {
    constexpr std::array<Operation, 5> ops{&shop::Farbe1Click, &shop::Farbe2Click,
                                           &shop::Farbe3Click, &shop::Farbe4Click,
                                           &shop::Farbe5Click};
    std::array<platform::Image**, 5> checks{&b.c->Color1Check, &b.c->Color2Check, &b.c->Color3Check,
                                            &b.c->Color4Check, &b.c->Color5Check};
    // The free palette has no label field in the controller, hence the null, which the loop tests
    // before it stores the label.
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
        // Swatches start at x = -300 in steps of 76, so the last is at -72; being 64 wide, they
        // have 12 between them.
        for (std::size_t k = 0; k < 4; ++k) {
            Color ink{palettes[p].colours[k].ink};
            b.image("Palette" + n + "Swatch" + std::to_string(k + 1), &row,
                    {-300 + 76 * static_cast<float>(k), -22}, {64, 64},
                    b.picture(Shape::RoundRect, ink, ink));
        }
        // Owned palettes keep this text; for sale it becomes the price.
        std::string label_name = p == 0 ? "Color1Label" : "Color" + n;
        // The text for an owned palette must differ from the price in palette_offers, since
        // FarbeClick takes any other text as owned.
        auto& label = b.text(label_name, &row, {140, 0}, {240, 60}, p == 0 ? "Free" : "Owned", 36,
                             theme::coin, true);
        if (labels[p]) *labels[p] = &label;
        *checks[p] = &b.check("Color" + n + "Check", &row, {305, 0}, 64);
    }
}

// The free background comes first although its handler is numbered 12, so handlers and checks are
// offset by one. Cell 5 calls Background5Press, which stores 5 and shows Background6Check; cell 0
// calls Background12Press, which stores 0 and shows Background1Check.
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
        // Three cells to a row: cell 5 is column 2, row 1, so it goes to x = 240, y = 60.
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
            // Prices are counted without the free cell, so cell 1 fills BackgroundText[0], the
            // label that BackgroundPress(1) compares.
            auto i = static_cast<std::size_t>(v - 1);
            b.c->BackgroundText[i] = &b.text("BackgroundText[" + std::to_string(i) + "]", &cell,
                                             {0, -55}, {200, 70}, "Owned", 28, theme::coin, true);
        }
        *checks[static_cast<std::size_t>(v)] =
            &b.check("Background" + n + "Check", &cell, {78, 62}, 50);
    }
}

void build_modes(Builder& b, platform::Object& page) {
    for (std::size_t p = 0; p < content::unlock_count; ++p) {
        const content::Unlock& u = content::unlocks()[p];
        std::string n = std::to_string(p + 1);
        // Each button passes its position to ModeBuy through a lambda, so the rows follow
        // content::unlock_count. p is captured by value because the loop variable is gone when the
        // press comes.
        auto& row = b.button("Mode" + n + "Button", &page, {0, 255 - 200 * static_cast<float>(p)},
                             {720, 176}, theme::panel_light, "Mode" + n + "Buy",
                             [c = b.c, p] { c->ModeBuy(static_cast<int>(p)); });
        b.image("Mode" + n + "Icon", &row, {-280, 0}, {112, 112},
                b.picture(Shape::RoundRect, platform::rgb(u.tint), theme::backdrop,
                          std::string(u.glyph)));
        // The start step appends the price line below the item's name.
        b.c->unlock_labels[p] = &b.text("Mode" + n, &row, {20, 0}, {440, 130},
                                        std::string(u.shop_label), 40, theme::ink, true);
        b.c->unlock_checks[p] = &b.check("Modus" + n + "Check", &row, {300, 0}, 64);
    }
    // These fields repeat the first four array entries, so unlock_count has to be at least 4 and
    // the loop above has to have run.
    b.c->Mode1 = b.c->unlock_labels[0];
    b.c->Mode2 = b.c->unlock_labels[1];
    b.c->Mode3 = b.c->unlock_labels[2];
    b.c->Mode4 = b.c->unlock_labels[3];
    b.c->Modus1Check = b.c->unlock_checks[0];
    b.c->Modus2Check = b.c->unlock_checks[1];
    b.c->Modus3Check = b.c->unlock_checks[2];
    b.c->Modus4Check = b.c->unlock_checks[3];
}

void build_extras(Builder& b, platform::Object& page) {
    b.text("ShortMessage", &page, {0, 280}, {700, 90},
           "Coins: every right answer, and the bundle below.\nDiamonds: daily bonus days and "
           "level-ups.",
           30, theme::ink);
    b.image("BundleCoin", &page, {0, 110}, {180, 180},
            b.picture(Shape::Disc, theme::coin, platform::rgb(0xc9961a), "+"));
    // The amount is written out in this button's label and again in shop::Coins1000, so the two
    // have to change together.
    auto& grant = b.button("Coins1000Button", &page, {0, -90}, {520, 130}, theme::good, "Coins1000",
                           &shop::Coins1000);
    b.text("Coins1000Label", &grant, {0, 0}, {480, 70}, "+1000 Coins", 48, theme::backdrop, true);
    auto& privacy = b.button("PrivacyButton", &page, {0, -470}, {420, 90}, theme::panel_light,
                             "PrivacyPolicy", &shop::PrivacyPolicy);
    b.text("PrivacyLabel", &privacy, {0, 0}, {400, 50}, "Privacy Policy", 32, theme::ink_dim);
}

} // namespace

std::unique_ptr<platform::Scene> build_scene(platform::Context& ctx) {
    auto scene = content::new_scene(content::scene::shop);
    // The controller must exist before the pages are built, because the builders fill its fields
    // and bind buttons to it.
    auto controller = std::make_unique<shop>(ctx);
    Builder b{{*scene, content::text_scale(ctx.store)}, controller.get()};

    // Opaque and input-blocking: the shop may lie over a running game.
    auto& backdrop = b.image(
        "Backdrop", nullptr, {0, 0}, {platform::canvas_width, platform::canvas_height},
        b.picture(Shape::Rect, theme::backdrop, theme::panel_light, {}, platform::Look::Gradient));
    backdrop.blocks_input = true;

    auto& canvas =
        scene->add<platform::Object>("CANVAS", nullptr, platform::Kind::Empty, platform::Space::UI);
    canvas.size = {platform::canvas_width, platform::canvas_height};
    b.c->CANVAS = &canvas;
    // Indexed by Page, so the order has to match that enum. A page added there needs its builder
    // here too: a list that is too short would still compile and leave a null function pointer.
    constexpr std::array<void (*)(Builder&, platform::Object&), page_count> contents{
        build_palettes, build_backgrounds, build_modes, build_extras};
    for (const PageInfo& p : pages) {
        auto k = static_cast<int>(p.page);
        contents[static_cast<std::size_t>(k)](b, b.page(k, canvas, p.title, p.hint));
    }

    // Header over the pages: back, title and balances stay put while paging.
    auto& header = b.image("Header", nullptr, {0, 606}, {800, 210},
                           b.picture(Shape::Rect, theme::panel, theme::panel));
    header.blocks_input = true;
    // No parent, like the title and the balance pills: under CANVAS it would slide away with the
    // pages.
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
    // Dots and highlight share the position table that SiteDisplayUpdate reads, so the highlight
    // lands on a dot. It starts at entry 0, matching Seite's initial 0.
    for (std::size_t k = 0; k < indicator_positions.size(); ++k)
        b.image("PageDot" + std::to_string(k), &indicator, indicator_positions[k], {22, 22},
                b.picture(Shape::Circle, theme::locked));
    b.c->SiteDisplay = &b.image("SiteDisplay", &indicator, indicator_positions[0], {36, 36},
                                b.picture(Shape::Circle, theme::accent));

    // Comes last because the local unique_ptr is empty after the move. The raw pointers bound into
    // the buttons stay valid, since only ownership changes hands and the object itself does not
    // move.
    scene->set_controller(std::move(controller));
    return scene;
}

} // namespace shop
