/*
 * Steps a toast through time one frame at a time and checks the view each update returns. A
 * lasting notice comes from a callback given at construction, a one-off message from a call to
 * flash. No real clock is involved, so the number of updates alone decides what shows.
 */
#include <gtest/gtest.h>
#include <sdl/toast.hpp>

namespace {

constexpr float frame = 1.0f / 60;

// Advances the toast by whole seconds of frames.
sdl::Toast::View run(sdl::Toast& t, float seconds) {
    // Returns the view of the last frame only. Adding 0.5 rounds to the nearest count: 3.8 seconds
    // make 228 updates.
    sdl::Toast::View v;
    for (int i = 0; i < static_cast<int>(seconds / frame + 0.5f); ++i)
        v = t.update(frame);
    return v;
}

TEST(Toast, ALastingNoticeShowsWhileItLastsAndGoesTheFrameItEnds) {
    std::string state = "Progress can't be saved";
    int polls = 0;
    sdl::Toast t([&] {
        ++polls;
        return state;
    });
    sdl::Toast::View v = run(t, 1);
    EXPECT_EQ(polls, 60) << "polled once a frame";
    EXPECT_EQ(v.text, state);
    EXPECT_FALSE(v.compact);
    EXPECT_EQ(v.alpha, 1);
    // Long after it began it is still there, small.
    v = run(t, 60);
    EXPECT_EQ(v.text, state);
    EXPECT_TRUE(v.compact);
    state.clear();
    v = t.update(frame);
    EXPECT_TRUE(v.text.empty());
    EXPECT_TRUE(t.lasting().empty());
}

TEST(Toast, ANewOrChangedNoticeShowsInFullAgain) {
    std::string state = "not saving: disk full";
    sdl::Toast t([&] { return state; });
    EXPECT_TRUE(run(t, 10).compact);
    state = "not saving: file locked";
    sdl::Toast::View v = t.update(frame);
    EXPECT_EQ(v.text, state);
    EXPECT_FALSE(v.compact);
    state.clear();
    // A second with no notice lies between, so the first text counts as new when it returns.
    run(t, 1);
    state = "not saving: disk full";
    EXPECT_FALSE(t.update(frame).compact);
}

TEST(Toast, AOneOffMessageFadesAndEnds) {
    sdl::Toast t;
    t.flash("The font cannot be used");
    EXPECT_EQ(run(t, 1).alpha, 1);
    // This view is 4.8 seconds after the flash, inside the fade; half a second later the text is
    // gone.
    sdl::Toast::View fading = run(t, 3.8f);
    EXPECT_EQ(fading.text, "The font cannot be used");
    EXPECT_GT(fading.alpha, 0);
    EXPECT_LT(fading.alpha, 1);
    EXPECT_TRUE(run(t, 0.5f).text.empty());
}

TEST(Toast, AOneOffMessageShowsUnderALastingNotice) {
    sdl::Toast t([] { return std::string("kept in memory only"); });
    t.flash("default font used");
    sdl::Toast::View v = t.update(frame);
    EXPECT_EQ(v.text, "kept in memory only\ndefault font used");
}

} // namespace
