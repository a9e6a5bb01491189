/*
 * Checks how the shop scene is built and laid out: where its pages lie, which buttons a tap can
 * reach, what labels and marks hold, and whether the pictures match the looks they stand for. Each
 * test starts its own game in the shop and looks objects up by name or buttons by operation. Tests
 * that swipe or ask what lies under a point run a frame first; the others look at the scene as it
 * was built, before the shop's start step has changed it. Nothing is bought here.
 */
#include <content/look.hpp>
#include <gtest/gtest.h>
#include <set>
#include <shop/shop.hpp>
#include <string>
#include <support/test_game.hpp>

namespace {

using platform::Vec3;

// Throws with the name when the object is missing, so a renamed object fails its test with a
// readable message. The shop scene must already be loaded.
platform::Object& find(const testing_support::TestGame& g, const std::string& name) {
    platform::Object* o = g.scene(content::scene::shop.index)->find(name);
    if (!o) throw std::runtime_error("no shop object " + name);
    return *o;
}

// Searches the direct children only and returns the first match. The kind is compared before the
// cast, which is what makes the static_cast valid. A prefix is enough for "BackgroundPreview",
// whatever follows it in the name.
const platform::Image* child_image(const platform::Object& parent, const std::string& prefix) {
    for (const platform::Object* c : parent.children())
        if (c->kind() == platform::Kind::Image && c->name().starts_with(prefix))
            return static_cast<const platform::Image*>(c);
    // Callers assert on null themselves, so that their message can say which item it was.
    return nullptr;
}

// What the player sees: the picture's colour tinted by the element's.
platform::Color shown_colour(const platform::Image& img) {
    // The product is taken channel by channel, alpha included: a fill of 0.5 under a tint of 0.5
    // shows as 0.25, and a tint of 1 leaves the fill as it is. The picture must not be null.
    platform::Color f = img.picture->fill, t = img.color;
    return {f.r * t.r, f.g * t.g, f.b * t.b, f.a * t.a};
}

// Operation and the page its button lies on.
const std::pair<const char*, int> operations[]{
    {"Farbe1Click", 0},       {"Farbe2Click", 0},       {"Farbe3Click", 0},
    {"Farbe4Click", 0},       {"Farbe5Click", 0},       {"Background1Press", 1},
    {"Background2Press", 1},  {"Background3Press", 1},  {"Background4Press", 1},
    {"Background5Press", 1},  {"Background6Press", 1},  {"Background7Press", 1},
    {"Background8Press", 1},  {"Background9Press", 1},  {"Background10Press", 1},
    {"Background11Press", 1}, {"Background12Press", 1}, {"Mode1Buy", 2},
    {"Mode2Buy", 2},          {"Mode3Buy", 2},          {"Mode4Buy", 2},
    {"Coins1000", 3},         {"PrivacyPolicy", 3},
};

// Each operation gets a fresh game that opens on page 0, so the page number is also the number of
// left swipes needed to bring its button into view.
TEST(ShopScene, EveryButtonCanBeTappedWhenItsPageIsInView) {
    for (auto [op, page] : operations) {
        SCOPED_TRACE(op);
        testing_support::TestGame g;
        g.start(content::scene::shop.index);
        g.frame();
        for (int i = 0; i < page; ++i)
            g.driver->swipe("left");
        platform::Button* b = g.game->engine().find_button(op);
        ASSERT_NE(b, nullptr);
        Vec3 p = b->world_position();
        // The world position includes the shift of the canvas. A button on page 2 is moved 1600
        // right by its page and 1600 left by the canvas, so it falls between the edges only if the
        // swipes really turned the pages.
        EXPECT_GT(p.x, -platform::canvas_width / 2);
        EXPECT_LT(p.x, platform::canvas_width / 2);
        EXPECT_GT(p.y, -platform::canvas_height / 2);
        EXPECT_LT(p.y, platform::canvas_height / 2);
        // button_at names the button that a tap at this point would reach; being inside the canvas
        // is not enough if another button lies on top.
        EXPECT_EQ(g.game->engine().button_at(p), b) << "nothing covers it";
    }
    testing_support::TestGame g;
    g.start(content::scene::shop.index);
    g.frame();
    platform::Button* back = g.game->engine().find_button("backpressed");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(g.game->engine().button_at(back->world_position()), back);
}

// No frame is run, so the labels are those the scene was built with. Prices are put in by the
// start step, for what is not owned.
TEST(ShopScene, ChecksStartHiddenAndOwnedLabelsAreNoPrices) {
    testing_support::TestGame g;
    g.start(content::scene::shop.index); // built, not started yet
    // A mark is hidden by a scale of zero, not by being removed, so it can be found by name at any
    // time.
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(find(g, "Color" + std::to_string(i) + "Check").local_scale, Vec3::zero()) << i;
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(find(g, "Modus" + std::to_string(i) + "Check").local_scale, Vec3::zero()) << i;
    for (int i = 1; i <= 12; ++i)
        EXPECT_EQ(find(g, "Background" + std::to_string(i) + "Check").local_scale, Vec3::zero())
            << i;

    // Both spellings are needed: background prices break the line before "Coins", palette prices
    // use a space.
    const std::set<std::string> prices{"3000\nCoins", "4000\nCoins", "5000\nCoins", "6000\nCoins",
                                       "8000\nCoins", "3000 Coins",  "4000 Coins"};
    auto text = [&](const std::string& n) {
        return dynamic_cast<platform::Text&>(find(g, n)).text;
    };
    // There are eleven labels, counted from 0, for twelve backgrounds, because the twelfth button
    // is the free one.
    for (int i = 0; i < 11; ++i) {
        std::string owned = text("BackgroundText[" + std::to_string(i) + "]");
        EXPECT_FALSE(owned.empty());
        EXPECT_EQ(prices.count(owned), 0u) << owned;
    }
    // The count starts at 2 because the first palette is free and has no price.
    for (int i = 2; i <= 5; ++i) {
        std::string owned = text("Color" + std::to_string(i));
        EXPECT_FALSE(owned.empty());
        EXPECT_EQ(prices.count(owned), 0u) << owned;
    }
    // The mode labels are compared whole, since for sale they keep this name and get the price
    // behind it. The space before "Math" belongs to the text.
    EXPECT_EQ(text("Mode1"), "Font or Color");
    EXPECT_EQ(text("Mode2"), " Math");
    EXPECT_EQ(text("Mode3"), "TimeRun");
    EXPECT_EQ(text("Mode4"), "Color Remember");
}

TEST(ShopScene, PagesLieSideBySideInTheCanvas) {
    testing_support::TestGame g;
    g.start(content::scene::shop.index);
    for (int k = 0; k < 4; ++k) {
        platform::Object& page = find(g, "Page" + std::to_string(k));
        // All four pages hang on one object, so moving CANVAS alone turns the page.
        EXPECT_EQ(page.parent(), &find(g, "CANVAS"));
        // Page 2 lies at 1600, so a canvas at -1600 brings it to the middle.
        EXPECT_EQ(page.local_position, (Vec3{800.0f * static_cast<float>(k), 0, 0}));
    }
    EXPECT_EQ(find(g, "SiteDisplay").parent()->parent(), nullptr);
}

TEST(ShopScene, IndicatorHighlightsTheDotOfThePageInView) {
    testing_support::TestGame g;
    g.start(content::scene::shop.index);
    g.frame();
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        // The first page is in view without a swipe. The game is kept across the rounds, so each
        // later one needs a single swipe more.
        if (k > 0) g.driver->swipe("left");
        // World positions are compared, so the indicator and the dots need not share a parent.
        EXPECT_EQ(find(g, "SiteDisplay").world_position(),
                  find(g, "PageDot" + std::to_string(k)).world_position());
    }
}

TEST(ShopScene, ItemsShowWhatTheyBuy) {
    testing_support::TestGame g;
    g.start(content::scene::shop.index);
    const auto& palettes = look::palettes();
    // Palettes count from 0 in the table and from 1 in the names: Farbe3Click must show
    // palettes()[2] on the images Palette3Swatch1 to Palette3Swatch4.
    for (int p = 0; p < 5; ++p) {
        platform::Button* b =
            g.game->engine().find_button("Farbe" + std::to_string(p + 1) + "Click");
        ASSERT_NE(b, nullptr);
        for (int k = 0; k < 4; ++k) {
            const platform::Image* swatch = child_image(*b, "Palette" + std::to_string(p + 1) +
                                                                "Swatch" + std::to_string(k + 1));
            ASSERT_NE(swatch, nullptr) << p << " " << k;
            EXPECT_EQ(
                shown_colour(*swatch),
                platform::Color(
                    palettes[static_cast<std::size_t>(p)].colours[static_cast<std::size_t>(k)].ink))
                << p << " " << k;
        }
    }
    // Background{N}Press chooses "SELECTEDBACKGROUND" N, the twelfth 0.
    for (int n = 1; n <= 12; ++n) {
        // Button 3 is compared with background(3), button 12 with background(0).
        int value = n == 12 ? 0 : n;
        platform::Button* b =
            g.game->engine().find_button("Background" + std::to_string(n) + "Press");
        ASSERT_NE(b, nullptr);
        const platform::Image* preview = child_image(*b, "BackgroundPreview");
        ASSERT_NE(preview, nullptr) << n;
        ASSERT_NE(preview->picture, nullptr) << n;
        platform::Material m = look::background(value);
        // The main colour is compared as shown, after the tint, while look and accent are read
        // straight from the picture.
        EXPECT_EQ(preview->picture->look, m.look) << n;
        EXPECT_EQ(shown_colour(*preview), m.main) << n;
        EXPECT_EQ(preview->picture->accent, m.accent) << n;
    }
}

} // namespace
