/*
 * Drives a NullPlatform through the services it hands out, then reads the platform's own members
 * to see what was recorded. Random draws come from a script or, once seeded, from the seed, and
 * the store can be replaced before services are asked for. The last test takes EventQueue alone,
 * with its size limit.
 */
#include <gtest/gtest.h>
#include <platform/feedback.hpp>
#include <platform/null_platform.hpp>
#include <stdexcept>

namespace {

TEST(NullPlatform, RecordsWhatTheGameAskedForAndKeepsItInTheProcess) {
    platform::NullPlatform p;
    platform::Services s = p.services();
    s.analytics.custom_event("ColorBuy");
    EXPECT_TRUE(s.web.open_url("https://example.org/a"));
    EXPECT_FALSE(s.web.open_url("file:///etc/passwd")) << "only web pages are handed on";
    s.audio.play("right");
    s.haptics.pulse("wrong");
    s.presentation.emit({"right", 3});
    EXPECT_EQ(p.analytics.events, std::vector<std::string>{"ColorBuy"});
    // The refused file address leaves no entry here.
    EXPECT_EQ(p.opened, std::vector<std::string>{"https://example.org/a"});
    EXPECT_EQ(p.audio.played, std::vector<std::string>{"right"});
    EXPECT_EQ(p.haptics.pulses, std::vector<std::string>{"wrong"});
    ASSERT_EQ(p.presentation.pending().size(), 1u);
    EXPECT_EQ(p.presentation.pending()[0].value, 3);

    // The flag is set after s was obtained, so the throw shows that s.analytics still reaches
    // p.analytics and is no copy of it.
    p.analytics.fail = true;
    EXPECT_THROW(s.analytics.custom_event("ColorBuy"), std::runtime_error);
}

TEST(NullPlatform, ScriptedDrawsUntilSeededThenTheSeedDecides) {
    platform::NullPlatform scripted;
    scripted.random.push(2);
    EXPECT_EQ(scripted.services().random.make()->draw(4), 2);

    platform::NullPlatform a, b;
    a.seed(7);
    b.seed(7);
    auto ra = a.services().random.make(), rb = b.services().random.make();
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(ra->draw(1000), rb->draw(1000));
}

TEST(NullPlatform, AnotherStoreTakesThePlaceOfTheMemoryOne) {
    platform::NullPlatform p;
    platform::MemoryStore other;
    p.use_store(other);
    p.services().store.set_int("COINS", 5);
    EXPECT_EQ(other.get_int("COINS"), 5);
    EXPECT_FALSE(p.store.has("COINS"));
}

TEST(EventQueue, KeepsTheNewestEventsWhenNobodyTakesThem) {
    platform::EventQueue q(3);
    for (int i = 0; i < 5; ++i)
        q.emit({"tick", i});
    // Five events into room for three: 0 and 1 are dropped, 2 to 4 remain in order.
    EXPECT_EQ(q.dropped(), 2u);
    auto taken = q.take();
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken.front().value, 2);
    EXPECT_EQ(taken.back().value, 4);
    EXPECT_TRUE(q.take().empty()) << "a take empties the queue";
}

} // namespace
