#pragma once

#include "clock.hpp"
#include "context.hpp"
#include "feedback.hpp"
#include "random.hpp"
#include "services.hpp"
#include "store.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Analytics that keeps every event; `fail` makes each send throw, as a
// broken sink would.
class NullAnalytics final : public Analytics {
public:
    void custom_event(std::string_view name) override;
    std::vector<std::string> events;
    bool fail = false;
};

class RecordingAudio final : public Audio {
public:
    void play(std::string_view sound) override { played.emplace_back(sound); }
    std::vector<std::string> played;
};

class RecordingHaptics final : public Haptics {
public:
    void pulse(std::string_view name) override { pulses.emplace_back(name); }
    bool available() const override { return has_motor; }
    std::vector<std::string> pulses;
    bool has_motor = true;
};

// Says yes to every request and keeps a list of them.
class RecordingProfileFiles final : public ProfileFiles {
public:
    bool available() const override { return true; }
    Result export_copy() override { return done("export"); }
    Result import_copy() override { return done("import"); }
    Result reset() override { return done("reset"); }
    std::vector<std::string> requests;
    bool fail = false;
    // Said in place of "<request> done" when set, as a real one says it.
    std::string message;
    std::string path;
    bool clipboard = false;
    std::vector<std::string> copied;
    std::string named_path() const override { return fail ? std::string() : path; }
    bool can_copy() const override { return clipboard; }
    bool copy(const std::string& text) override {
        if (clipboard) copied.push_back(text);
        return clipboard;
    }

private:
    Result done(const char* what) {
        requests.emplace_back(what);
        if (!fail && !message.empty()) return {true, message};
        return {!fail, fail ? std::string(what) + " failed" : std::string(what) + " done"};
    }
};

// The platform with nothing behind it: an in-memory profile, a fake clock,
// scripted draws, and sinks that record what the game asked for (events,
// pages, sounds, pulses, presentation). Tests, benchmarks, the fuzzer and the
// headless runner's replays run on it; nothing it does leaves the process.
class NullPlatform {
public:
    explicit NullPlatform(DateTime start = DateTime::from_civil(2026, 12, 23, 12, 0, 0));
    NullPlatform(const NullPlatform&) = delete;
    NullPlatform& operator=(const NullPlatform&) = delete;

    MemoryStore store;
    FakeClock clock;
    // Values pushed here are drawn first; then a fixed seed takes over.
    ScriptedRandomSource random;
    NullAnalytics analytics;
    Log log;
    std::vector<std::string> opened; // web pages the game asked to open
    Web web;
    Settings settings;
    RecordingAudio audio;
    RecordingHaptics haptics;
    EventQueue presentation;
    RecordingProfileFiles profile_files;

    // Seeded generators in place of the scripted draws, as a real run has.
    void seed(std::uint64_t s) { seeded_.emplace(s); }
    // Another profile (a file, a tracing wrapper) in place of the memory one.
    void use_store(ProfileStore& s) { store_ = &s; }
    // A real analytics sink (a file) in place of the recording one.
    void use_analytics(Analytics& a) { analytics_ = &a; }
    // A journal (the game's history) in place of none.
    void use_journal(Journal& j) { journal_ = &j; }

    Services services();

private:
    std::optional<SeededRandomSource> seeded_;
    ProfileStore* store_ = nullptr;
    Analytics* analytics_ = nullptr;
    Journal* journal_ = nullptr;
};

} // namespace platform
