/*
 * Checks that the table of modes and the list of things for sale agree with each other. A mode's
 * digit is its row, and a lock is a position in the unlock list, so reordering either one breaks
 * lookups and stored profiles. The Time-Run is no mode but is sold from the same list.
 */
#include <content/modes.hpp>
#include <gtest/gtest.h>
#include <profile/encodings.hpp>
#include <set>
#include <string>

namespace {

// Every screen finds a mode by its digit, and the profile stores that digit.
TEST(ContentModes, DigitsNumberTheRowsAndNamesAreDistinct) {
    // Sets drop duplicates, so a size equal to the number of rows proves that no two modes share a
    // text.
    std::set<std::string_view> names, tiles, operations;
    for (std::size_t i = 0; i < content::modes.size(); ++i) {
        const content::Mode& m = content::modes[i];
        EXPECT_EQ(m.digit, static_cast<int>(i));
        // Compares addresses: the lookup must return the table's own row, not an equal one.
        EXPECT_EQ(&content::mode(m.digit), &m);
        names.insert(m.name);
        tiles.insert(m.tile);
        operations.insert(m.operation);
        EXPECT_EQ(profile::mode_code(m.digit, false).front(), static_cast<char>('0' + m.digit));
    }
    EXPECT_EQ(names.size(), content::modes.size());
    EXPECT_EQ(tiles.size(), content::modes.size());
    EXPECT_EQ(operations.size(), content::modes.size());
    EXPECT_FALSE(content::known_mode(-1));
    // Digits start at 0, so the count itself is the first unknown one.
    EXPECT_FALSE(content::known_mode(content::mode_count));
}

// "BUYEDMODES" positions: each sold once, each purchase its own event.
TEST(ContentModes, UnlocksNumberTheOwnershipPositions) {
    const auto& all = content::unlocks();
    std::set<std::string_view> events;
    for (std::size_t p = 0; p < all.size(); ++p) {
        EXPECT_EQ(all[p].lock, static_cast<int>(p));
        EXPECT_GT(all[p].price, 0);
        events.insert(all[p].event);
    }
    EXPECT_EQ(events.size(), all.size());
    EXPECT_EQ(all[static_cast<std::size_t>(content::time_run.lock)].event, "TimeModeBuy");
    for (const content::Mode& m : content::modes) {
        // A negative lock means the mode has no place in the unlock list; cast to an unsigned
        // index it would run far past the end.
        if (m.unlock.lock < 0) continue;
        EXPECT_EQ(all[static_cast<std::size_t>(m.unlock.lock)].event, m.unlock.event) << m.name;
    }
}

TEST(ContentModes, ShopAndRecordsTexts) {
    // The line break at the start is part of the expected text.
    EXPECT_EQ(content::price_line(content::mode(profile::MathMode).unlock), "\n 1500 Coins");
    EXPECT_EQ(content::price_line(content::time_run), "\n 1000 Coins");
    EXPECT_EQ(content::record_label(content::mode(profile::FontOrColorMode), false),
              "Font or Color: ");
    EXPECT_EQ(content::record_label(content::mode(profile::ColorRememberMode), true),
              "Color Remember Time-Run: ");
}

} // namespace

// One icon and one colour per mode wherever the mode is shown.
TEST(ContentModes, TheShopSellsAModeUnderItsTilesIconAndColour) {
    for (const content::Mode& m : content::modes) {
        if (m.unlock.lock < 0) continue;
        const content::Unlock& sold = content::unlocks()[static_cast<std::size_t>(m.unlock.lock)];
        EXPECT_EQ(sold.glyph, m.glyph) << m.name;
        EXPECT_EQ(sold.tint, m.fill) << m.name;
    }
}
