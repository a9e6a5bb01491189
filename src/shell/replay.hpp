#pragma once

#include "game.hpp"
#include "options.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <platform/clock.hpp>
#include <platform/null_platform.hpp>
#include <platform/store.hpp>
#include <string>
#include <variant>
#include <vector>

namespace shell {

// A whole run in one file: the seed, the clock and profile it started from,
// every input event with the frame it was fed before, a checksum of the game
// state every 60 frames and the profile at the end. A bug report, and the
// replay fixtures of the tests.
//
//   edgewise-replay 1
//   # comments
//   seed 11
//   now 2026-12-23 12:00:00.000000
//   dt 0.016666668
//   scene 0
//   start COINS int 120
//   events
//   0 down 0 0 0
//   3 move 0 0 80
//   59 check 8f3a0c61d2e4b7a9
//   end 420
//   expect COINS int 130
//
// Event lines start with their frame: `down ID X Y`, `move ID X Y`, `up ID`,
// `back`, `dt S` (this frame's time when it is not the file's), `clock US`
// (the clock in microseconds when frame time alone did not bring it there)
// and `check HASH`. Texts are written with `\\` and control bytes as `\xNN`.
struct Replay {
    static constexpr int version = 1;
    // Frames between two checksums.
    static constexpr long check_every = 60;
    // The most frames an event, a check or the end may lie after the line
    // before it (a minute at 60 fps). A recording has a check every 60
    // frames; a file that asks for more is refused, not played for ever.
    static constexpr long max_gap = 3600;
    // The most frames a replay runs: a day at 60 fps, some seconds of replaying.
    static constexpr long max_frames = 24L * 60 * 60 * 60;

    struct Event {
        enum class Kind { Down, Move, Up, Back, Dt, Clock, Check };
        long frame = 0;
        Kind kind = Kind::Down;
        int id = 0;
        float x = 0, y = 0;
        float dt = 0;
        std::int64_t clock_us = 0;
        std::uint64_t check = 0;
    };
    using Profile = std::map<std::string, platform::StoredValue, std::less<>>;

    std::vector<std::string> comments;
    std::uint64_t seed = 0;
    platform::DateTime now;
    float dt = 1.0f / 60.0f;
    int scene = 0; // build index of the first scene
    Profile start;
    std::vector<Event> events; // in the order they happened
    long frames = 0;
    Profile expected;
};

std::string to_text(const Replay& r);
// Puts the values into the store, each with its kind.
void load_profile(platform::ProfileStore& store, const Replay::Profile& values);
// The replay, or "line N: what is wrong".
std::variant<Replay, std::string> parse_replay(std::string_view text);

// What a replay compares every 60 frames: a running checksum, taken after
// every frame, of the profile, the loaded scenes, and the touches and the
// clock the frame saw. A difference in any frame shows at the next check. Presentation is
// left out, and so are the controllers' fields: the dump may gain fields,
// and every recording would stop matching when it did.
class StateChecksum {
public:
    void add_frame(Game& game);
    std::uint64_t value() const { return h_; }

private:
    void add(std::string_view s);
    void add(std::uint64_t v);
    std::uint64_t h_ = 0xcbf29ce484222325ULL;
};

// Records the game it watches from now on. Make it after the game and before
// its first scene starts, so the start profile is the one the game reads.
class Recorder final : platform::InputObserver, Game::FrameObserver {
public:
    Recorder(Game& game, std::uint64_t seed, float dt, int scene = 0);
    ~Recorder() override;
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // The run so far, its profile as it stands now as the expected end.
    Replay replay() const;

private:
    void fed(const platform::InputEvent& e) override;
    void before_frame(float dt) override;
    void after_frame() override;

    Game& game_;
    // A recorder made while another watches (the day's replay during
    // --record) passes everything on and gives the watch back when it goes.
    platform::InputObserver* prev_input_ = nullptr;
    Game::FrameObserver* prev_frame_ = nullptr;
    Replay r_;
    StateChecksum sum_;
    platform::DateTime last_clock_;
    long frame_ = 0;
};

// A recorded run played again on the null platform.
class ReplayRun {
public:
    explicit ReplayRun(const Replay& r);
    ReplayRun(const ReplayRun&) = delete;
    ReplayRun& operator=(const ReplayRun&) = delete;

    struct Result {
        long first_bad_frame = -1;  // the first frame whose checksum differs
        std::string first_bad_key;  // the first key of the profile that differs at the end
        std::string end_difference; // what differs about that key
        bool ok() const { return first_bad_frame < 0 && first_bad_key.empty(); }
    };
    Result run();

    Game& game() { return *game_; }
    platform::NullPlatform& platform() { return platform_; }

private:
    const Replay& r_;
    StateChecksum sum_;
    platform::NullPlatform platform_;
    std::unique_ptr<Game> game_;
};

// `--record FILE` for any front end: records the game from here on and writes
// the file at finish(), or when destroyed. Does nothing without --record.
class RecordingFile {
public:
    RecordingFile(const Options& o, Game& game);
    ~RecordingFile();
    RecordingFile(const RecordingFile&) = delete;
    RecordingFile& operator=(const RecordingFile&) = delete;
    // Writes the file once; what went wrong, or empty.
    std::string finish();

private:
    std::string path_;
    std::unique_ptr<Recorder> recorder_;
};

// `edgewise --replay FILE`: 0 when the run matches the recording, 1 naming
// where it does not, 2 when the file cannot be read.
int run_replay(const std::string& path, const std::string& dump);

// Writes the recording to `path`; an error text, or empty.
std::string write_replay(const std::string& path, const Replay& r);

} // namespace shell
