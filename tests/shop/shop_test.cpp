/*
 * Plays the shop as a player would and checks what it stores, shows and reports. ShopGame opens
 * the shop on the test platform; a test puts values into the store, taps or swipes, then compares
 * the store, the labels, the marks and the shop's dumped fields. Purchase texts, selections and
 * INGAME must be stored before the shop opens to count as the player's past, while COINS may be
 * set later, because a purchase goes by the stored balance at the tap. The offers table drives the
 * purchase tests that hold for every item with a price.
 */
#include <climits>
#include <content/settings.hpp>
#include <gtest/gtest.h>
#include <optional>
#include <shop/shop.hpp>
#include <stdexcept>
#include <string>
#include <support/test_game.hpp>
#include <vector>

namespace {

using platform::Vec3;

// The shop on the test platform, with a few looks into its scene.
struct ShopGame : testing_support::TestGame {
    // Starting builds the scene, and the frame lets the shop's start step read the store and fill
    // in prices and marks. Values meant to be found on arrival must be stored before this call.
    void open() {
        start(content::scene::shop.index);
        frame();
    }
    shop::shop& ctl() const { return controller<shop::shop>(content::scene::shop.index); }
    // The page shown and the swipe's sums, as the shop lists them for the dump.
    int page() const { return field<int>(content::scene::shop.index, "Seite"); }
    // Both sums are in axis units, one for 100 canvas units of finger movement.
    float moved_x() const { return field<float>(content::scene::shop.index, "Move_X"); }
    float moved_y() const { return field<float>(content::scene::shop.index, "Move_Y"); }
    // Reads the shop's working copy of a purchase text, which can then be compared with the text
    // in the store.
    std::string bought(std::string_view what) const {
        return field<std::string>(content::scene::shop.index, what);
    }
    // A shop that has been left and a name that does not exist both end in the same exception, so
    // callers get a valid reference or a failed test.
    platform::Object& at(std::string_view name) const {
        platform::Scene* s = scene(content::scene::shop.index);
        platform::Object* o = s ? s->find(name) : nullptr;
        if (!o) throw std::runtime_error("no shop object " + std::string(name));
        return *o;
    }
    // The cast to a reference throws if the named object is not a text.
    std::string text(std::string_view name) const {
        return dynamic_cast<platform::Text&>(at(name)).text;
    }
    // Only full scale counts as shown; hidden marks have scale zero.
    bool shown(std::string_view name) const { return at(name).local_scale == Vec3::one(); }
    float canvas_x() const { return at("CANVAS").local_position.x; }
    // Reads the stored balance, not the label, so tests check the two separately.
    int coins() const { return store.get_int("COINS", 0); }
    // Pages the way a player does: a swipe to the left shows the next page.
    void to_page(int k) {
        // Swipes until the dumped page matches. k must be from 0 to 3: the shop stops at its first
        // and last page, so for any other number the loop would not end.
        while (page() < k)
            driver->swipe("left");
        while (page() > k)
            driver->swipe("right");
    }
    // A finger put down on a page title, where a short drag presses nothing,
    // moved by each step (canvas units) and lifted.
    void drag(const std::vector<Vec3>& steps) {
        Vec3 p{0, 440};
        game->input().pointer_down(0, p);
        frame();
        // Steps are offsets from the last position, and each gets a frame of its own, so the shop
        // has to add them up as it would for a real finger.
        for (Vec3 s : steps) {
            p += s;
            game->input().pointer_move(0, p);
            frame();
        }
        game->input().pointer_up(0);
        // The swipe is judged after the finger lifts, so frames must run before the caller looks
        // at the page.
        frame();
        frame();
    }
    std::vector<std::string> shown_of(const std::string& prefix, int n,
                                      const std::string& suffix) const {
        // Collects the names in rising order from 1. Comparing the whole list catches a mark too
        // many as well as a missing one.
        std::vector<std::string> out;
        for (int i = 1; i <= n; ++i) {
            std::string name = prefix + std::to_string(i) + suffix;
            if (shown(name)) out.push_back(name);
        }
        return out;
    }
    // The stored palette counts from 0 and the marks from 1: SelectetColor 3 shows Color4Check.
    std::vector<std::string> palette_marks() const { return shown_of("Color", 5, "Check"); }
    // Here too the mark is one ahead of the stored value: SELECTEDBACKGROUND 11 shows
    // Background12Check, and 0, the free background, shows Background1Check.
    std::vector<std::string> background_marks() const {
        return shown_of("Background", 12, "Check");
    }
    // Mode marks show what is owned, not what is chosen, so several can be shown at once.
    std::vector<std::string> mode_marks() const { return shown_of("Modus", 4, "Check"); }
};

using Names = std::vector<std::string>;

// ---------------------------------------------------------------- start

TEST(ShopStart, OpensOnThePageItsCallerAsksFor) {
    struct Case {
        // No value means the key is not stored at all, which is a different case from an empty
        // text.
        std::optional<std::string> ingame;
        int page;
    };
    // Only the exact texts "1" and "2" lead away from the first page, to pages 3 and 2. The text
    // is not read as a number: " 1" and "12" open page 0.
    const Case cases[]{{std::nullopt, 0}, {"0", 0},  {"1", 3}, {"2", 2},
                       {"3", 0},          {"12", 0}, {"", 0},  {" 1", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ingame.value_or("(absent)"));
        ShopGame g;
        if (c.ingame) g.store.set_string("INGAME", *c.ingame);
        g.open();
        EXPECT_EQ(g.page(), c.page);
        // Page 3 puts the canvas at -2400, one page width of 800 for each page passed.
        EXPECT_FLOAT_EQ(g.canvas_x(), -800.0f * static_cast<float>(c.page));
        EXPECT_EQ(g.at("SiteDisplay").local_position,
                  shop::indicator_positions[static_cast<std::size_t>(c.page)]);
        // The fallback "absent" also shows that the shop does not create the key when it was
        // missing.
        EXPECT_EQ(g.store.get_string("INGAME", "absent"), c.ingame.value_or("absent"))
            << "the shop only reads INGAME";
    }
}

TEST(ShopStart, FreshProfileOffersEverythingAtItsPrice) {
    ShopGame g;
    g.open();
    EXPECT_EQ(g.text("Coins"), "0");
    EXPECT_EQ(g.text("Dias"), "0");
    EXPECT_EQ(g.text("Back"), "←");
    // The order is that of the labels: BackgroundText[0] is the price of Background1Press. The
    // free twelfth background has no entry.
    const char* backgrounds[]{"4000\nCoins", "4000\nCoins", "5000\nCoins", "4000\nCoins",
                              "8000\nCoins", "5000\nCoins", "4000\nCoins", "4000\nCoins",
                              "6000\nCoins", "3000\nCoins", "3000\nCoins"};
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(g.text("BackgroundText[" + std::to_string(i) + "]"), backgrounds[i]) << i;
    EXPECT_EQ(g.text("Color2"), "3000 Coins");
    EXPECT_EQ(g.text("Color3"), "3000 Coins");
    EXPECT_EQ(g.text("Color4"), "3000 Coins");
    EXPECT_EQ(g.text("Color5"), "4000 Coins");
    // A mode label keeps its name in front of the price; background and palette labels hold the
    // price alone.
    EXPECT_EQ(g.text("Mode1"), "Font or Color\n 500 Coins");
    EXPECT_EQ(g.text("Mode2"), " Math\n 1500 Coins");
    EXPECT_EQ(g.text("Mode3"), "TimeRun\n 1000 Coins");
    EXPECT_EQ(g.text("Mode4"), "Color Remember\n 1500 Coins");
    EXPECT_EQ(g.mode_marks(), Names{});
    // A missing selection reads as 0, which marks the first palette and the first background.
    EXPECT_EQ(g.palette_marks(), Names{"Color1Check"});
    EXPECT_EQ(g.background_marks(), Names{"Background1Check"});
    EXPECT_TRUE(g.store.values().empty()) << "nothing is written because it is absent";
}

TEST(ShopStart, OwnedItemsKeepTheirOwnedLabelsAndMarks) {
    ShopGame g;
    g.store.set_int("COINS", -25);
    g.store.set_int("DIA", 7);
    // One character stands for each background with a price, "1" for owned, so the first and the
    // eleventh are owned here.
    g.store.set_string("BUYEDBACKGROUNDS", "10000000001");
    // Four fields stand for the palettes 2 to 5, "_" for owned and "." for not. The first and
    // third are set, which makes Color2 and Color4 owned.
    g.store.set_string("COLORS", "_|.|_|.");
    g.store.set_string("BUYEDMODES", "1010");
    g.store.set_int("SelectetColor", 3);
    g.store.set_int("SELECTEDBACKGROUND", 11);
    g.open();
    // A negative balance is shown as it is stored.
    EXPECT_EQ(g.text("Coins"), "-25");
    EXPECT_EQ(g.text("Dias"), "7");
    EXPECT_EQ(g.text("BackgroundText[0]"), "Owned");
    EXPECT_EQ(g.text("BackgroundText[1]"), "4000\nCoins");
    EXPECT_EQ(g.text("BackgroundText[10]"), "Owned");
    EXPECT_EQ(g.text("Color2"), "Owned");
    EXPECT_EQ(g.text("Color3"), "3000 Coins");
    EXPECT_EQ(g.text("Color4"), "Owned");
    EXPECT_EQ(g.text("Color5"), "4000 Coins");
    EXPECT_EQ(g.text("Mode1"), "Font or Color");
    EXPECT_EQ(g.text("Mode2"), " Math\n 1500 Coins");
    EXPECT_EQ(g.text("Mode3"), "TimeRun");
    EXPECT_EQ(g.text("Mode4"), "Color Remember\n 1500 Coins");
    EXPECT_EQ(g.mode_marks(), (Names{"Modus1Check", "Modus3Check"}));
    EXPECT_EQ(g.palette_marks(), Names{"Color4Check"});
    EXPECT_EQ(g.background_marks(), Names{"Background12Check"});
}

// A palette out of range once made every colour of the game transparent; it
// reads as the first, as the game does. A background out of range shows no mark.
TEST(ShopStart, SelectionsOutOfRangeMarkTheFirstPaletteAndNoBackground) {
    struct Case {
        int colour, background;
    };
    // The first pair lies just past the ends, since palettes run from 0 to 4 and backgrounds from
    // 0 to 11; the others lie below zero and at the limits of int.
    for (Case c : {Case{5, 12}, Case{-1, -1}, Case{INT_MAX, INT_MIN}}) {
        SCOPED_TRACE(std::to_string(c.colour) + " / " + std::to_string(c.background));
        ShopGame g;
        g.store.set_int("SelectetColor", c.colour);
        g.store.set_int("SELECTEDBACKGROUND", c.background);
        g.open();
        EXPECT_EQ(g.palette_marks(), Names{"Color1Check"});
        EXPECT_EQ(g.background_marks(), Names{});
        EXPECT_EQ(g.store.get_int("SelectetColor"), c.colour) << "nothing is corrected";

        ASSERT_TRUE(g.tap("Farbe1Click"));
        EXPECT_EQ(g.palette_marks(), Names{"Color1Check"});
        // The fallback -7 differs from the expected 0, so a key that was never written cannot
        // pass.
        EXPECT_EQ(g.store.get_int("SelectetColor", -7), 0);
        g.to_page(1);
        // The twelfth button stores 0, and 0 is marked by Background1Check.
        ASSERT_TRUE(g.tap("Background12Press"));
        EXPECT_EQ(g.background_marks(), Names{"Background1Check"});
        EXPECT_EQ(g.store.get_int("SELECTEDBACKGROUND", -7), 0);
    }
}

// Stored texts in forms the shop never writes: missing or unknown characters
// count as not bought, and the next purchase writes a well-formed text.
TEST(ShopStart, MalformedStoredTextsReadAsNotBought) {
    struct Case {
        const char* key;
        const char* stored;
        const char* label;      // a label the start step must offer for sale
        const char* label_text; // ... and its text
        const char* operation;  // a purchase from there
        int page;
        int price;
        const char* written;
    };
    // The mode and background texts are rebuilt at full length: "1x1" with the second mode bought
    // becomes "1110", the x replaced by the purchase and the missing fourth filled with 0, and
    // "0010extra" loses its tail. COLORS is filled up to four fields, but a field that was not
    // bought keeps its text: "_,_" is one unknown field, offered for sale, and is still there
    // after Farbe5Click.
    const Case cases[]{
        {"BUYEDMODES", "", "Mode1", "Font or Color\n 500 Coins", "Mode2Buy", 2, 1500, "0100"},
        {"BUYEDMODES", "1", "Mode2", " Math\n 1500 Coins", "Mode4Buy", 2, 1500, "1001"},
        {"BUYEDMODES", "1x1", "Mode2", " Math\n 1500 Coins", "Mode2Buy", 2, 1500, "1110"},
        {"BUYEDMODES", "0010extra", "Mode4", "Color Remember\n 1500 Coins", "Mode1Buy", 2, 500,
         "1010"},
        {"BUYEDBACKGROUNDS", "", "BackgroundText[0]", "4000\nCoins", "Background11Press", 1, 3000,
         "00000000001"},
        {"BUYEDBACKGROUNDS", "01", "BackgroundText[10]", "3000\nCoins", "Background11Press", 1,
         3000, "01000000001"},
        {"BUYEDBACKGROUNDS", "?1?", "BackgroundText[0]", "4000\nCoins", "Background1Press", 1, 4000,
         "11000000000"},
        {"COLORS", "", "Color2", "3000 Coins", "Farbe3Click", 0, 3000, "|_|.|."},
        {"COLORS", "_", "Color5", "4000 Coins", "Farbe4Click", 0, 3000, "_|.|_|."},
        {"COLORS", "_,_", "Color2", "3000 Coins", "Farbe5Click", 0, 4000, "_,_|.|.|_"},
        {"COLORS", "x|_", "Color2", "3000 Coins", "Farbe2Click", 0, 3000, "_|_|.|."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = '" + c.stored + "', " + c.operation);
        ShopGame g;
        g.store.set_string(c.key, c.stored);
        g.open();
        EXPECT_EQ(g.text(c.label), c.label_text);
        g.to_page(c.page);
        // The balance is exactly the price, so zero afterwards shows that the item was sold and
        // charged once.
        g.store.set_int("COINS", c.price);
        ASSERT_TRUE(g.tap(c.operation));
        EXPECT_EQ(g.coins(), 0);
        EXPECT_EQ(g.store.get_string(c.key), c.written);
    }
}

// ---------------------------------------------------------------- paging

TEST(ShopPaging, SwipeDirectionDecidesThePageTurn) {
    // Sums in axis units (one unit = 100 canvas units of finger movement),
    // judged from page 2 where both neighbours exist.
    struct Case {
        float x, y;
        int page;
    };
    // With 10 across, a swipe must rise by more than 20 to count as up, or fall by more than 15 to
    // count as down; neither turns the page. Everything flatter goes by the sign of x: left shows
    // the next page, right the one before.
    const Case cases[]{
        {10, 25, 2},                 // up
        {-10, -16, 2},               // down
        {-10, -14, 3},               // left: not steep enough for down
        {10, 19, 1},                 // right: not steep enough for up
        {10, 20, 1},                 // exactly twice as high is not up
        {-10, 20, 3},                // the same to the left
        {-10, -15, 3},               // exactly one and a half is not down
        {10, -15, 1},  {10, -16, 2}, // down wins over right
        {0, 3, 2},                   // straight up
        {0, -3, 2},                  // straight down
        {-4, 0, 3},                  // flat left
        {4, 0, 1},                   // flat right
        {0.2f, 0, 1},                // however short past the dead zone
        {0.02f, 0, 2},               // a wobble inside it is no swipe
        {0, 0, 2},                   // touch frames that never moved
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "X=" << c.x << " Y=" << c.y);
        ShopGame g;
        // Opening on page 2 by way of INGAME means no swipe has happened before the one being
        // judged.
        g.store.set_string("INGAME", "2");
        g.open();
        // Two moves, so the sums must add up over the frames of one swipe.
        Vec3 half{c.x * 50, c.y * 50};
        // One axis unit is 100 canvas units, so each half is 50 times the sum: x = 0.2 becomes two
        // moves of 10, together 20 canvas units.
        g.drag({half, half});
        EXPECT_EQ(g.page(), c.page);
        EXPECT_FLOAT_EQ(g.canvas_x(), -800.0f * static_cast<float>(c.page));
        EXPECT_EQ(g.at("SiteDisplay").local_position,
                  shop::indicator_positions[static_cast<std::size_t>(c.page)]);
        // Compared exactly, because the sums must be reset after the swipe, even when no page was
        // turned.
        EXPECT_EQ(g.moved_x(), 0.0f);
        EXPECT_EQ(g.moved_y(), 0.0f);
    }
}

TEST(ShopPaging, StopsAtTheFirstAndLastPage) {
    ShopGame g;
    g.open();
    // There is no page before the first, so this swipe must change nothing.
    g.driver->swipe("right");
    EXPECT_EQ(g.page(), 0);
    EXPECT_FLOAT_EQ(g.canvas_x(), 0);
    EXPECT_EQ(g.moved_x(), 0.0f) << "the sums are cleared all the same";

    // The third swipe reaches the last page, and the two after it leave page and canvas where they
    // are.
    const float expected_x[]{-800, -1600, -2400, -2400, -2400};
    const int expected_page[]{1, 2, 3, 3, 3};
    for (int i = 0; i < 5; ++i) {
        g.driver->swipe("left");
        EXPECT_EQ(g.page(), expected_page[i]) << i;
        EXPECT_FLOAT_EQ(g.canvas_x(), expected_x[i]) << i;
        EXPECT_EQ(g.moved_x(), 0.0f) << i;
    }
    EXPECT_EQ(g.at("SiteDisplay").local_position, (Vec3{288, -674, 0}));
    // One swipe back is enough: the swipes refused at the end were not counted up.
    g.driver->swipe("right");
    EXPECT_EQ(g.page(), 2);
    EXPECT_EQ(g.at("SiteDisplay").local_position, (Vec3{101.2f, -674, 0}));
}

TEST(ShopPaging, SwipeIsSummedWhileTheFingerMovesAndJudgedWhenItLifts) {
    ShopGame g;
    g.open();
    auto& in = g.game->input();
    in.pointer_down(0, {0, 0});
    g.frame();
    // Positions are absolute. Two moves of -150 across and 20 up add up to -3 and 0.4 axis units,
    // which is far too flat to count as up.
    in.pointer_move(0, {-150, 20});
    g.frame();
    in.pointer_move(0, {-300, 40});
    g.frame();
    EXPECT_FLOAT_EQ(g.moved_x(), -3);
    EXPECT_FLOAT_EQ(g.moved_y(), 0.4f);
    g.frames(5); // holding still adds nothing and decides nothing
    EXPECT_FLOAT_EQ(g.moved_x(), -3);
    EXPECT_EQ(g.page(), 0);
    in.pointer_up(0);
    g.frames(2);
    EXPECT_EQ(g.page(), 1);
    EXPECT_EQ(g.moved_x(), 0.0f);
    // The touch stays readable in the controller after the lift, with its last phase.
    EXPECT_EQ(g.ctl().touch.phase, platform::TouchPhase::Ended);
}

TEST(ShopPaging, AWobblingFingerTurnsNoPage) {
    // Canvas units a frame, each inside the 20-unit dead zone.
    const std::vector<std::vector<Vec3>> wobbles{
        {{1, 0}},
        {{-2, 1}, {2, -1}},
        {{3, 0}, {-4, 2}, {1, -3}},
        {{-4, 0}, {-4, 0}, {-4, 0}, {-4, 0}},
    };
    for (const auto& w : wobbles) {
        SCOPED_TRACE(testing::Message() << w.size() << " moves");
        ShopGame g;
        // Page 2 has a neighbour on both sides, so a turn in either direction would be noticed.
        g.store.set_string("INGAME", "2");
        g.open();
        // The last list drifts 16 units to the left in all, the longest way here and still short
        // of 20.
        g.drag(w);
        EXPECT_EQ(g.page(), 2);
        EXPECT_FLOAT_EQ(g.canvas_x(), -1600);
    }
}

TEST(ShopPaging, SecondFingerEndsTheSwipeAtOnce) {
    ShopGame g;
    g.open();
    auto& in = g.game->input();
    in.pointer_down(0, {0, 0});
    g.frame();
    // A sum of -2 is enough for a turn to the left as soon as the swipe is judged.
    in.pointer_move(0, {-200, 0});
    g.frame();
    in.pointer_down(1, {0, 440}); // on the page title, so lifting it presses nothing
    g.frame();
    EXPECT_EQ(g.page(), 1) << "judged while both fingers are still down";
    EXPECT_EQ(g.moved_x(), 0.0f);
    // The first finger moves another 200 units, which would turn a second page if it were still
    // being summed.
    in.pointer_move(0, {-400, 0});
    g.frame();
    EXPECT_EQ(g.moved_x(), 0.0f) << "two fingers add nothing";
    in.pointer_up(0);
    in.pointer_up(1);
    g.frames(3);
    // Lifting both fingers must not judge the same swipe again.
    EXPECT_EQ(g.page(), 1);
}

// ---------------------------------------------------------------- purchases

struct Offer {
    // Names the button by its operation, which also tells the kind of item and its number.
    const char* operation;
    int page;
    int price;
    // The one analytics event that a sale sends. Items of the same kind share it, except the
    // modes, which have one each.
    const char* event;
    const char* key;
    const char* written; // from a fresh profile
    const char* label;
    // Just after a sale the label of a background or palette is empty, and "Owned" appears only on
    // the next visit; a mode keeps its name and loses the price.
    const char* label_after;
};

// Every item with a price is listed. Farbe1Click and Background12Press are free and are left out,
// since the tests below need a price, an event and a purchase text for each row.
const Offer offers[]{
    {"Background1Press", 1, 4000, "BackgroundBuy", "BUYEDBACKGROUNDS", "10000000000",
     "BackgroundText[0]", ""},
    {"Background2Press", 1, 4000, "BackgroundBuy", "BUYEDBACKGROUNDS", "01000000000",
     "BackgroundText[1]", ""},
    {"Background3Press", 1, 5000, "BackgroundBuy", "BUYEDBACKGROUNDS", "00100000000",
     "BackgroundText[2]", ""},
    {"Background4Press", 1, 4000, "BackgroundBuy", "BUYEDBACKGROUNDS", "00010000000",
     "BackgroundText[3]", ""},
    {"Background5Press", 1, 8000, "BackgroundBuy", "BUYEDBACKGROUNDS", "00001000000",
     "BackgroundText[4]", ""},
    {"Background6Press", 1, 5000, "BackgroundBuy", "BUYEDBACKGROUNDS", "00000100000",
     "BackgroundText[5]", ""},
    {"Background7Press", 1, 4000, "BackgroundBuy", "BUYEDBACKGROUNDS", "00000010000",
     "BackgroundText[6]", ""},
    {"Background8Press", 1, 4000, "BackgroundBuy", "BUYEDBACKGROUNDS", "00000001000",
     "BackgroundText[7]", ""},
    {"Background9Press", 1, 6000, "BackgroundBuy", "BUYEDBACKGROUNDS", "00000000100",
     "BackgroundText[8]", ""},
    {"Background10Press", 1, 3000, "BackgroundBuy", "BUYEDBACKGROUNDS", "00000000010",
     "BackgroundText[9]", ""},
    {"Background11Press", 1, 3000, "BackgroundBuy", "BUYEDBACKGROUNDS", "00000000001",
     "BackgroundText[10]", ""},
    {"Farbe2Click", 0, 3000, "ColorBuy", "COLORS", "_|.|.|.", "Color2", ""},
    {"Farbe3Click", 0, 3000, "ColorBuy", "COLORS", ".|_|.|.", "Color3", ""},
    {"Farbe4Click", 0, 3000, "ColorBuy", "COLORS", ".|.|_|.", "Color4", ""},
    {"Farbe5Click", 0, 4000, "ColorBuy", "COLORS", ".|.|.|_", "Color5", ""},
    {"Mode1Buy", 2, 500, "FontModeBuy", "BUYEDMODES", "1000", "Mode1", "Font or Color"},
    {"Mode2Buy", 2, 1500, "MathModeBuy", "BUYEDMODES", "0100", "Mode2", " Math"},
    {"Mode3Buy", 2, 1000, "TimeModeBuy", "BUYEDMODES", "0010", "Mode3", "TimeRun"},
    {"Mode4Buy", 2, 1500, "RememberModeBuy", "BUYEDMODES", "0001", "Mode4", "Color Remember"},
};

// The mark each purchase shows, and the others of its kind that must be hidden.
Names marks_after(const ShopGame& g, const Offer& o) {
    // The start of the operation decides the kind; what is neither Background nor Farbe counts as
    // a mode.
    std::string op = o.operation;
    if (op.starts_with("Background")) return g.background_marks();
    if (op.starts_with("Farbe")) return g.palette_marks();
    return g.mode_marks();
}

// Cuts off the word in front, 10, 5 or 4 letters long, and lets stoi read up to the first
// character that is not a digit. "Background11Press" gives 11 and so Background12Check, because
// button N stores N and the marks start at value 0. "Farbe3Click" gives Color3Check and "Mode2Buy"
// gives Modus2Check. The free Background12Press would not fit this rule.
std::string mark_of(const Offer& o) {
    std::string op = o.operation;
    auto digits = [&](std::size_t from) { return std::stoi(op.substr(from)); };
    if (op.starts_with("Background"))
        return "Background" + std::to_string(digits(10) + 1) + "Check";
    if (op.starts_with("Farbe")) return "Color" + std::to_string(digits(5)) + "Check";
    return "Modus" + std::to_string(digits(4)) + "Check";
}

TEST(ShopPurchase, ExactlyThePriceBuysIt) {
    for (const Offer& o : offers) {
        SCOPED_TRACE(o.operation);
        ShopGame g;
        g.store.set_int("DIA", 3);
        g.open();
        g.to_page(o.page);
        // The balance is set after the opening, so the label still shows the old one until the
        // purchase refreshes it.
        g.store.set_int("COINS", o.price);
        g.store.set_int("TOTALCOINS", 9000);
        ASSERT_TRUE(g.tap(o.operation));
        EXPECT_EQ(g.coins(), 0);
        EXPECT_EQ(g.text("Coins"), "0");
        EXPECT_EQ(g.text("Dias"), "3");
        EXPECT_EQ(g.store.get_int("TOTALCOINS"), 9000) << "spending never touches the total";
        // Comparing the whole list shows that one sale sends one event.
        EXPECT_EQ(g.analytics.events, Names{o.event});
        EXPECT_EQ(g.store.get_string(o.key), o.written);
        EXPECT_EQ(g.text(o.label), o.label_after);
        EXPECT_EQ(marks_after(g, o), Names{mark_of(o)});
        EXPECT_EQ(g.page(), o.page) << "a purchase does not turn the page";
    }
}

TEST(ShopPurchase, ShortOfCoinsJumpsToTheLastPageAndKeepsEverything) {
    for (const Offer& o : offers) {
        // The balances run from one coin short down to the smallest int, where taking the price
        // off before comparing would overflow.
        for (int balance : {o.price - 1, 0, -1, -o.price, INT_MIN}) {
            SCOPED_TRACE(std::string(o.operation) + " with " + std::to_string(balance));
            ShopGame g;
            g.store.set_int("COINS", balance);
            g.open();
            g.to_page(o.page);
            // Label and marks are noted before the tap, because they differ from offer to offer
            // and must come out unchanged.
            std::string label = g.text(o.label);
            Names marks = marks_after(g, o);
            ASSERT_TRUE(g.tap(o.operation));
            // The last page is the one with the Coins1000 button.
            EXPECT_EQ(g.page(), 3);
            EXPECT_FLOAT_EQ(g.canvas_x(), -2400);
            EXPECT_EQ(g.at("SiteDisplay").local_position, (Vec3{288, -674, 0}));
            EXPECT_EQ(g.coins(), balance);
            EXPECT_TRUE(g.analytics.events.empty());
            // The keys must not even exist: a refused purchase writes neither the item nor a
            // selection.
            EXPECT_FALSE(g.store.has(o.key));
            EXPECT_FALSE(g.store.has("SelectetColor"));
            EXPECT_FALSE(g.store.has("SELECTEDBACKGROUND"));
            EXPECT_EQ(g.text(o.label), label);
            EXPECT_EQ(marks_after(g, o), marks);
        }
    }
}

TEST(ShopPurchase, FailingAnalyticsNeverStopsAPurchase) {
    for (const Offer& o : offers) {
        SCOPED_TRACE(o.operation);
        ShopGame g;
        // With this set the analytics service fails, and the sale must still be charged, stored
        // and shown.
        g.analytics.fail = true;
        g.open();
        g.to_page(o.page);
        // One coin more than the price shows that the price is subtracted and the balance not
        // simply set to zero.
        g.store.set_int("COINS", o.price + 1);
        ASSERT_TRUE(g.tap(o.operation));
        EXPECT_EQ(g.coins(), 1);
        EXPECT_EQ(g.text("Coins"), "1");
        EXPECT_EQ(g.store.get_string(o.key), o.written);
        EXPECT_EQ(g.text(o.label), o.label_after);
        EXPECT_EQ(marks_after(g, o), Names{mark_of(o)});
    }
}

TEST(ShopPurchase, OwnedItemIsNeverSoldTwice) {
    for (const Offer& o : offers) {
        SCOPED_TRACE(o.operation);
        ShopGame g;
        g.open();
        g.to_page(o.page);
        g.store.set_int("COINS", o.price);
        ASSERT_TRUE(g.tap(o.operation));
        // 20000 is more than the highest price, 8000, so a second sale would go through and show
        // in the balance.
        g.store.set_int("COINS", 20000);
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(g.tap(o.operation));
        EXPECT_EQ(g.coins(), 20000);
        EXPECT_EQ(g.analytics.events.size(), 1u);
        EXPECT_EQ(g.store.get_string(o.key), o.written);
        EXPECT_EQ(marks_after(g, o), Names{mark_of(o)});
        EXPECT_EQ(g.page(), o.page);
    }
}

TEST(ShopPurchase, ItemsOwnedOnArrivalAreChosenForFree) {
    ShopGame g;
    g.store.set_string("BUYEDBACKGROUNDS", "11111111111");
    g.store.set_string("COLORS", "_|_|_|_");
    g.store.set_string("BUYEDMODES", "1111");
    // 50 coins are below the lowest price, 500, so an item wrongly treated as unsold would jump to
    // the last page.
    g.store.set_int("COINS", 50);
    g.open();
    // All offers run in one game, so each choice must also take the mark away from the one before.
    for (const Offer& o : offers) {
        SCOPED_TRACE(o.operation);
        g.to_page(o.page);
        ASSERT_TRUE(g.tap(o.operation));
        EXPECT_EQ(g.coins(), 50);
        EXPECT_EQ(g.page(), o.page);
        // All mode marks are shown from the start here and never reduce to one, so they are
        // compared after the loop.
        if (std::string(o.key) != "BUYEDMODES") {
            EXPECT_EQ(marks_after(g, o), Names{mark_of(o)});
        }
    }
    EXPECT_TRUE(g.analytics.events.empty());
    EXPECT_EQ(g.mode_marks(), (Names{"Modus1Check", "Modus2Check", "Modus3Check", "Modus4Check"}));
}

TEST(ShopPurchase, BackgroundsOneAfterAnother) {
    ShopGame g;
    g.open();
    g.to_page(1);
    g.store.set_int("COINS", 4000);
    ASSERT_TRUE(g.tap("Background1Press"));
    EXPECT_EQ(g.store.get_string("BUYEDBACKGROUNDS"), "1" + std::string(10, '0'));
    EXPECT_EQ(g.store.get_int("SELECTEDBACKGROUND"), 1);
    // The working copy must follow the store, as the next purchase in the same visit builds on it.
    EXPECT_EQ(g.bought("buyedBackgrounds"), "10000000000");

    g.store.set_int("COINS", 3000);
    ASSERT_TRUE(g.tap("Background11Press"));
    // The first character is still set: a new purchase adds to the text and does not start it
    // afresh.
    EXPECT_EQ(g.store.get_string("BUYEDBACKGROUNDS"), "1" + std::string(9, '0') + "1");
    EXPECT_EQ(g.store.get_int("SELECTEDBACKGROUND"), 11);
    EXPECT_EQ(g.background_marks(), Names{"Background12Check"});
    EXPECT_EQ(g.coins(), 0);

    // The balance is zero here, so this works only because the item is owned.
    ASSERT_TRUE(g.tap("Background1Press"));
    EXPECT_EQ(g.store.get_int("SELECTEDBACKGROUND"), 1);
    EXPECT_EQ(g.background_marks(), Names{"Background2Check"});
    // Two sales, two events; choosing an owned background again sends none.
    EXPECT_EQ(g.analytics.events, (Names{"BackgroundBuy", "BackgroundBuy"}));

    // Even a debt does not stop the free background from being chosen.
    g.store.set_int("COINS", -3);
    ASSERT_TRUE(g.tap("Background12Press"));
    EXPECT_EQ(g.store.get_int("SELECTEDBACKGROUND", -1), 0);
    EXPECT_EQ(g.background_marks(), Names{"Background1Check"});
    EXPECT_EQ(g.page(), 1) << "the free background never jumps";

    // The next visit sees both as owned and sells the rest.
    ShopGame again;
    // Only the purchase text is carried over, so the labels below follow from it alone.
    again.store.set_string("BUYEDBACKGROUNDS", g.store.get_string("BUYEDBACKGROUNDS"));
    again.open();
    EXPECT_EQ(again.text("BackgroundText[0]"), "Owned");
    EXPECT_EQ(again.text("BackgroundText[1]"), "4000\nCoins");
    EXPECT_EQ(again.text("BackgroundText[10]"), "Owned");
}

TEST(ShopPurchase, PalettesKeepEarlierPurchasesAndOneMark) {
    ShopGame g;
    g.open();
    g.store.set_int("COINS", 3000);
    ASSERT_TRUE(g.tap("Farbe3Click"));
    // The third palette is the second one with a price, so it fills the second field, while the
    // stored selection is 2.
    EXPECT_EQ(g.store.get_string("COLORS"), ".|_|.|.");
    EXPECT_EQ(g.store.get_int("SelectetColor"), 2);
    EXPECT_EQ(g.palette_marks(), Names{"Color3Check"});

    g.store.set_int("COINS", 4000);
    ASSERT_TRUE(g.tap("Farbe5Click"));
    EXPECT_EQ(g.store.get_string("COLORS"), ".|_|.|_");
    EXPECT_EQ(g.store.get_int("SelectetColor"), 4);

    // With no coins left, going back to an owned palette must cost nothing and move the single
    // mark.
    ASSERT_TRUE(g.tap("Farbe3Click"));
    EXPECT_EQ(g.palette_marks(), Names{"Color3Check"});
    EXPECT_EQ(g.store.get_int("SelectetColor"), 2);
    ASSERT_TRUE(g.tap("Farbe1Click"));
    EXPECT_EQ(g.palette_marks(), Names{"Color1Check"});
    EXPECT_EQ(g.store.get_int("SelectetColor", -1), 0);
    EXPECT_EQ(g.coins(), 0);
    EXPECT_EQ(g.page(), 0) << "the free palette never jumps";
}

TEST(ShopPurchase, ModesKeepEarlierPurchases) {
    ShopGame g;
    // 3000 less 1500 for Math and 1000 for TimeRun leaves 500.
    g.store.set_int("COINS", 3000);
    g.open();
    g.to_page(2);
    ASSERT_TRUE(g.tap("Mode2Buy"));
    ASSERT_TRUE(g.tap("Mode3Buy"));
    EXPECT_EQ(g.store.get_string("BUYEDMODES"), "0110");
    EXPECT_EQ(g.bought("buyedModes"), "0110");
    EXPECT_EQ(g.coins(), 500);
    EXPECT_EQ(g.text("Coins"), "500");
    // Unlike palettes and backgrounds, both purchases stay marked.
    EXPECT_EQ(g.mode_marks(), (Names{"Modus2Check", "Modus3Check"}));
    EXPECT_EQ(g.analytics.events, (Names{"MathModeBuy", "TimeModeBuy"}));
}

TEST(ShopCoins1000, AddsToBalanceAndTotalEveryTime) {
    ShopGame g;
    g.open();
    g.to_page(3);
    ASSERT_TRUE(g.tap("Coins1000"));
    ASSERT_TRUE(g.tap("Coins1000"));
    // Both keys were missing and counted as 0; the fallback -1 would show if either had not been
    // written.
    EXPECT_EQ(g.store.get_int("COINS", -1), 2000);
    EXPECT_EQ(g.store.get_int("TOTALCOINS", -1), 2000);
    EXPECT_EQ(g.text("Coins"), "2000");
    EXPECT_TRUE(g.analytics.events.empty());
    EXPECT_EQ(g.page(), 3);
}

TEST(ShopCoins1000, StopsAtTheLargestBalance) {
    ShopGame g;
    // Adding 1000 here would pass the largest int, so the sum must stop at that value and not wrap
    // round to a negative balance. The total, already at the limit, stays there.
    g.store.set_int("COINS", INT_MAX - 10);
    g.store.set_int("TOTALCOINS", INT_MAX);
    g.open();
    ASSERT_TRUE(g.tap("Coins1000"));
    EXPECT_EQ(g.store.get_int("COINS"), INT_MAX);
    EXPECT_EQ(g.store.get_int("TOTALCOINS"), INT_MAX);
    EXPECT_EQ(g.text("Coins"), std::to_string(INT_MAX));
}

TEST(ShopPrivacyPolicy, OpensTheConfiguredAddress) {
    ShopGame g;
    g.settings.set(content::setting::privacy_url, "https://example.org/edgewise-privacy");
    g.open();
    g.to_page(3);
    ASSERT_TRUE(g.tap("PrivacyPolicy"));
    EXPECT_EQ(g.opened, Names{"https://example.org/edgewise-privacy"});

    ShopGame refused;
    // An address with the file scheme is not handed on to be opened; the refusal goes to the log.
    refused.settings.set(content::setting::privacy_url, "file:///etc/passwd");
    refused.open();
    ASSERT_TRUE(refused.tap("PrivacyPolicy"));
    EXPECT_TRUE(refused.opened.empty());
    EXPECT_TRUE(refused.log.contains("refused"));
}

// ---------------------------------------------------------------- leaving

TEST(ShopLeaving, BackGoesToTheMenuUnlessAGameLiesBelow) {
    struct Case {
        const char* ingame;
        bool key; // back key instead of the back button
    };
    // The shop is the only scene here, so each stored value, "1" included, must lead to the menu,
    // by button and by key alike.
    for (Case c : {Case{"0", false}, Case{"0", true}, Case{"2", false}, Case{"2", true},
                   Case{"1", false}, Case{"1", true}}) {
        SCOPED_TRACE(std::string(c.ingame) + (c.key ? " key" : " button"));
        ShopGame g;
        g.store.set_string("INGAME", c.ingame);
        g.open();
        if (c.key) {
            g.game->input().press_back();
            g.frame();
        } else {
            ASSERT_TRUE(g.tap("backpressed"));
        }
        // The scene change needs frames to take effect, so one more runs before the scenes are
        // counted.
        g.frame();
        // A stale "1" with no game below must not leave an empty screen.
        EXPECT_EQ(g.game->scenes().count(), 1);
        EXPECT_EQ(g.scene(content::scene::shop.index), nullptr);
        EXPECT_NE(g.scene(content::scene::menu.index), nullptr);
    }
}

TEST(ShopLeaving, OverARunningGameBackReturnsToThatGame) {
    for (bool key : {false, true}) {
        SCOPED_TRACE(key ? "back key" : "back button");
        ShopGame g;
        g.start(content::scene::play.index);
        g.frames(3);
        platform::Scene* play = g.scene(content::scene::play.index);
        ASSERT_NE(play, nullptr);
        // Serial, scene and controller are noted so that the end of the test can tell the same
        // running game from a newly loaded one.
        unsigned long serial = play->serial;
        platform::Behaviour* play_controller = play->controller();

        // Stored before the shop is loaded, because the shop reads it on its start step and opens
        // on the last page.
        g.store.set_string("INGAME", "1");
        // Loading on top keeps the play scene alive below the shop, which makes two scenes.
        g.game->scenes().load_on_top(content::scene::shop.index);
        g.frame();
        ASSERT_NE(g.scene(content::scene::shop.index), nullptr);
        EXPECT_EQ(g.page(), 3);
        EXPECT_EQ(g.game->scenes().count(), 2);

        if (key) {
            g.game->input().press_back();
            g.frame();
        } else {
            ASSERT_TRUE(g.tap("backpressed"));
        }
        g.frame();
        EXPECT_EQ(g.scene(content::scene::shop.index), nullptr);
        EXPECT_EQ(g.game->scenes().count(), 1);
        // A failed comparison stops the test, since the lines below go through the old pointer,
        // which must still be valid.
        ASSERT_EQ(g.scene(content::scene::play.index), play);
        EXPECT_EQ(play->serial, serial);
        EXPECT_EQ(play->controller(), play_controller);
    }
}

TEST(ShopLeaving, OverAGameNoTapReachesTheGame) {
    ShopGame g;
    g.start(content::scene::play.index);
    g.frame();
    g.store.set_string("INGAME", "1");
    g.game->scenes().load_on_top(content::scene::shop.index);
    g.frame();
    platform::Scene* shop_scene = g.scene(content::scene::shop.index);
    ASSERT_NE(shop_scene, nullptr);
    // Decides by address whether the shop scene owns the object; names or operations could occur
    // in both scenes.
    auto in_shop = [&](const platform::Object* o) {
        for (const auto& own : shop_scene->objects())
            if (own.get() == o) return true;
        return false;
    };
    // Tries a grid of points 30 units apart over the screen, 27 across and 47 down. At each one
    // there must be no button or one of the shop's.
    for (float x = -390; x <= 390; x += 30)
        for (float y = -700; y <= 700; y += 30) {
            platform::Button* b = g.game->engine().button_at({x, y});
            // The message is built only on failure, and then b is not null, so reading its
            // operation is allowed.
            EXPECT_TRUE(b == nullptr || in_shop(b)) << x << ", " << y << ": " << b->operation;
        }
}

TEST(ShopFields, DumpShowsTheWorkingCopies) {
    ShopGame g;
    // Only three of the four fields are stored. The dump shows the text as it was read, because it
    // is filled up only by the next purchase.
    g.store.set_string("COLORS", "_|.|.");
    g.store.set_string("BUYEDMODES", "0100");
    g.store.set_string("INGAME", "2");
    g.open();
    platform::Fields f;
    g.ctl().write_fields(f);
    // The order counts as well as the values. The backgrounds were never stored, so their working
    // copy is eleven zeros.
    std::vector<std::pair<std::string, platform::FieldValue>> expected{
        {"Seite", 2},
        {"Move_X", 0.0f},
        {"Move_Y", 0.0f},
        {"buyedBackgrounds", std::string("00000000000")},
        {"buyedModes", std::string("0100")},
        {"buyedColors", std::string("_|.|.")}};
    EXPECT_EQ(f.items, expected);
}

} // namespace
