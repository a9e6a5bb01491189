/*
 * Feeds events and seconds left, frame by frame, to the sound director and the tick watch, and
 * compares what the recording audio and haptics received. Each case starts with new recorders and
 * a new director or watch, since a watch remembers earlier frames. The preference tests cover the
 * last step: stored options and environment settings merge into switches, and the director obeys
 * them for answers and ticks alike.
 */
#include <content/events.hpp>
#include <content/settings.hpp>
#include <gtest/gtest.h>
#include <platform/null_platform.hpp>
#include <profile/options.hpp>
#include <sound/cues.hpp>
#include <vector>

using platform::PresentationEvent;

namespace {

TEST(SoundCues, EachEventHasItsSoundAndTheAnswersAPulse) {
    struct Case {
        std::string_view event;
        const char* sound; // empty: none
        std::string_view pulse;
    };
    namespace ev = content::event;
    // A late answer has its own sound but shares the pulse of a wrong one. An event without a cue,
    // or with an unknown name, passes silently.
    const Case cases[]{
        {ev::right, "right", sound::pulse::right},
        {ev::wrong, "wrong", sound::pulse::wrong},
        {ev::late, "late", sound::pulse::wrong},
        {ev::penalty, "penalty", {}},
        {ev::level_up, "level_up", {}},
        {ev::coins, "coins", {}},
        {ev::purchase, "purchase", {}},
        {ev::button, "button", {}},
        {ev::daily_bonus, "daily_bonus", {}},
        {ev::scene, "", {}},
        {"something new", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.event));
        platform::RecordingAudio audio;
        platform::RecordingHaptics haptics;
        sound::Director d(audio, haptics);
        std::vector<PresentationEvent> events{{std::string(c.event), 1}};
        d.frame(events, std::nullopt);
        // The first character of an empty string is the terminator, so "" expects an empty list
        // and not a list holding one empty name.
        EXPECT_EQ(audio.played,
                  *c.sound ? std::vector<std::string>{c.sound} : std::vector<std::string>{});
        EXPECT_EQ(haptics.pulses, c.pulse.empty() ? std::vector<std::string>{}
                                                  : std::vector<std::string>{std::string(c.pulse)});
    }
    EXPECT_EQ(sound::pulse_ms(sound::pulse::right), 10);
    EXPECT_EQ(sound::pulse_ms(sound::pulse::wrong), 40);
}

TEST(SoundCues, CoinsOfARightAnswerOrBonusPlayNoSecondSound) {
    namespace ev = content::event;
    struct Case {
        std::vector<PresentationEvent> events;
        std::vector<std::string> played;
    };
    // The order of events within a frame must not matter for dropping coins: in the second row
    // coins come before the bonus and still stay silent, so the whole frame counts. A level-up
    // does not absorb them, and both sounds play in event order.
    const Case cases[]{
        {{{std::string(ev::right), 3}, {std::string(ev::coins), 1}}, {"right"}},
        {{{std::string(ev::coins), 50}, {std::string(ev::daily_bonus), 1}}, {"daily_bonus"}},
        {{{std::string(ev::level_up), 4}, {std::string(ev::coins), 250}}, {"level_up", "coins"}},
    };
    for (const Case& c : cases) {
        platform::RecordingAudio audio;
        platform::RecordingHaptics haptics;
        sound::Director d(audio, haptics);
        d.frame(c.events, std::nullopt);
        EXPECT_EQ(audio.played, c.played);
    }
}

TEST(SoundCues, NoPulseWithoutAMotor) {
    platform::RecordingAudio audio;
    platform::RecordingHaptics haptics;
    // A missing motor drops only the pulse; the sound must still play.
    haptics.has_motor = false;
    sound::Director d(audio, haptics);
    std::vector<PresentationEvent> events{{std::string(content::event::wrong), 1}};
    d.frame(events, std::nullopt);
    EXPECT_TRUE(haptics.pulses.empty());
    EXPECT_EQ(audio.played, std::vector<std::string>{"wrong"});
}

TEST(SoundTicks, OneTickAtEachQuarterOfTheLastSecond) {
    struct Case {
        const char* what;
        std::vector<float> left; // seconds left, frame by frame; < 0: no task running
        std::vector<int> ticks;  // indices of the frames that tick
    };
    // Ticks fall when the time left reaches or passes 1, 0.75, 0.5 or 0.25, but not at 0. Reaching
    // a mark exactly counts, so 1.0 ticks and 0.9 after it does not. A first reading already under
    // 1 ticks too. Going back up to 2.9, or a frame with no task, starts the marks afresh;
    // otherwise the second 0.9 would be silent. A drop from 1.5 to 0.1 passes four marks and gives
    // one tick.
    const Case cases[]{
        {"counting down",
         {1.2f, 1.01f, 1.0f, 0.9f, 0.75f, 0.6f, 0.5f, 0.3f, 0.25f, 0.1f, 0.0f},
         {2, 4, 6, 8}},
        {"answered in time", {2.0f, 1.5f, 1.1f}, {}},
        {"a new task starts over", {0.9f, 0.6f, 2.9f, 0.95f}, {0, 1, 3}},
        {"a lost task is silent", {0.9f, -1, -1, 0.9f}, {0, 3}},
        {"big steps tick once", {1.5f, 0.1f, 0.05f}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sound::TickWatch w;
        std::vector<int> got;
        for (std::size_t i = 0; i < c.left.size(); ++i) {
            std::optional<float> s;
            // Zero is still a running task with no time left; only negative values become an empty
            // optional.
            if (c.left[i] >= 0) s = c.left[i];
            if (w.update(s)) got.push_back(static_cast<int>(i));
        }
        EXPECT_EQ(got, c.ticks);
    }
}

} // namespace

namespace {

TEST(SoundPreferences, TheSettingsScreenAndTheEnvironmentDecide) {
    struct Case {
        int sound, haptics, motion; // stored options, -1: never set
        bool env_mute, env_reduced;
        sound::Preferences want;
    };
    // A stored 1 turns sound or haptics on, but for motion it means reduced. In the fourth row
    // nothing is stored, so the environment mutes the sound and reduces motion while haptics stay
    // on. In the last row the stored 1, 1, 0 override both settings.
    const Case cases[]{
        {-1, -1, -1, false, false, {true, true, false}},
        {0, 1, 1, false, false, {false, true, true}},
        {1, 0, 0, false, false, {true, false, false}},
        // The environment only says what a key never set means; a choice on
        // the settings screen wins over it.
        {-1, -1, -1, true, true, {false, true, true}},
        {1, 1, 0, true, true, {true, true, false}},
    };
    for (const Case& c : cases) {
        platform::MemoryStore store;
        // With -1 the key is left out of the store, which keeps "never set" apart from a stored 0.
        if (c.sound >= 0) store.set_int(profile::opt_sound, c.sound);
        if (c.haptics >= 0) store.set_int(profile::opt_haptics, c.haptics);
        if (c.motion >= 0) store.set_int(profile::opt_motion, c.motion);
        platform::Settings s;
        if (c.env_mute) s.set(content::setting::mute, "1");
        if (c.env_reduced) s.set(content::setting::reduced_motion, "1");
        auto p = sound::preferences(store, s);
        EXPECT_EQ(p.sound, c.want.sound);
        EXPECT_EQ(p.haptics, c.want.haptics);
        EXPECT_EQ(p.reduced_motion, c.want.reduced_motion);
    }
}

TEST(SoundPreferences, MutedAndStillThePlayerHearsAndFeelsNothing) {
    platform::RecordingAudio audio;
    platform::RecordingHaptics haptics;
    sound::Director d(audio, haptics);
    std::vector<PresentationEvent> events{{std::string(content::event::right), 1}};
    // With sound on, 0.9 as a first reading would tick, so the empty list covers the tick as well
    // as the answer.
    d.frame(events, 0.9f, {false, false, false});
    EXPECT_TRUE(audio.played.empty()) << "neither the answer nor the tick";
    EXPECT_TRUE(haptics.pulses.empty());
}

} // namespace
