/*
 * Records the input, frame times and clock jumps of a running game, turns them into lines of text
 * and back, and plays them again to see whether the game comes out the same. Recorder listens to a
 * game's input and frames and fills a Replay; ReplayRun feeds a Replay into a game of its own,
 * with its own clock and store. Both add the state after each tick to a StateChecksum, and the two
 * running sums must agree at each check event; the stored profile is compared at the end. Events
 * must stay in frame order, because they are walked once, front to back.
 */
#include "replay.hpp"

#include "dump.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <content/scenes.hpp>
#include <cstdio>
#include <cstring>
#include <limits>
#include <platform/files.hpp>
#include <platform/format.hpp>
#include <platform/text.hpp>

namespace shell {

namespace {

using Kind = Replay::Event::Kind;

// Everything is read back exactly: floats in their shortest form that reads
// back as the same float, times in whole microseconds, texts escaped so that
// a line holds one value whatever bytes it has.
std::string escaped(std::string_view s, bool space_too) {
    // The cast to unsigned char keeps bytes from 0x80 up out of the control range, so UTF-8 passes
    // through unchanged. With space_too the key "a b" becomes a\x20b and stays one word on its
    // line.
    std::string out;
    for (char c : s) {
        auto u = static_cast<unsigned char>(c);
        if (c == '\\')
            out += "\\\\";
        else if (u < 0x20 || u == 0x7f || (space_too && c == ' '))
            out += platform::format("\\x{:02x}", u);
        else
            out += c;
    }
    return out;
}

// The inverse of escaped(). On false, out holds only what was read before the bad escape, so
// callers must not use it then.
bool unescaped(std::string_view s, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
        if (i + 1 < s.size() && s[i + 1] == '\\') {
            out += '\\';
            ++i;
            continue;
        }
        unsigned v = 0;
        // An escape needs four characters, and from_chars must use up both digits: "\x4" is too
        // short and "\x4g" stops after one digit, so both are refused. The loop's own ++i makes up
        // the fourth step.
        if (i + 3 >= s.size() || s[i + 1] != 'x' ||
            std::from_chars(s.data() + i + 2, s.data() + i + 4, v, 16).ptr != s.data() + i + 4)
            return false;
        out += static_cast<char>(v);
        i += 3;
    }
    return true;
}

// The kind comes first because profile_line() picks the type by it. Blanks in a text may stay as
// they are, since the value runs to the end of the line.
std::string value_text(const platform::StoredValue& v) {
    if (auto* i = std::get_if<std::int32_t>(&v)) return "int " + std::to_string(*i);
    if (auto* f = std::get_if<float>(&v)) return "float " + platform::to_text(*f);
    return "text " + escaped(std::get<std::string>(v), false);
}

void profile_lines(std::string& out, const char* head, const Replay::Profile& p) {
    for (const auto& [key, value] : p)
        out += platform::format("{} {} {}\n", head, escaped(key, true), value_text(value));
}

// The double modulo keeps the fraction between 0 and 999999 for times below zero too: us = -1
// gives -1, then 999999, and is written as .999999.
std::string time_text(platform::DateTime d) {
    return platform::format("{}.{:06}", platform::to_text(d),
                            ((d.us % 1'000'000) + 1'000'000) % 1'000'000);
}

// True only if the whole of s is one number that fits T: "", "12x" and a value out of range all
// fail. On "12x" out has already become 12, so it counts only when the result is true.
template <class T> bool whole(std::string_view s, T& out, int base = 10) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out, base);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool number(std::string_view s, float& out) {
    // A profile may hold what the game never writes; the report must still read.
    if (s == "Infinity" || s == "-Infinity" || s == "NaN") {
        out = s == "NaN"    ? std::numeric_limits<float>::quiet_NaN()
              : s[0] == '-' ? -std::numeric_limits<float>::infinity()
                            : std::numeric_limits<float>::infinity();
        return true;
    }
    try {
        out = platform::parse_float(s);
        return true;
    } catch (const platform::FormatError&) {
        return false;
    }
}

// The words are views into line, not copies, and after() depends on that. A run of blanks
// separates like a single one, and blanks at either end give no empty word.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ')
            ++j;
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

// The line after its first word and the one blank that follows it.
std::string_view after(std::string_view line, std::string_view word) {
    // The word must be a view into this same line, since its place is found by subtracting
    // pointers. Just one blank is dropped, so for "start k text  hi" the second blank before "hi"
    // survives as part of the value.
    line.remove_prefix(static_cast<std::size_t>(word.data() - line.data()) + word.size());
    if (!line.empty()) line.remove_prefix(1);
    return line;
}

bool known_scene(int index) {
    return std::any_of(content::all_scenes.begin(), content::all_scenes.end(),
                       [&](const content::SceneId& s) { return s.index == index; });
}

// A touch the game is given must be somewhere: NaN or infinity is no place.
bool place(std::string_view s, float& out) {
    return number(s, out) && std::isfinite(out);
}

// "KEY KIND VALUE": the value is the rest of the line after one blank.
bool profile_line(std::string_view rest, Replay::Profile& p) {
    // Splits by hand instead of using words(), which would lose blanks inside a text value. A key
    // that comes twice keeps its later value.
    auto sp = rest.find(' ');
    if (sp == std::string_view::npos) return false;
    std::string key;
    if (!unescaped(rest.substr(0, sp), key) || key.empty()) return false;
    rest = rest.substr(sp + 1);
    sp = rest.find(' ');
    std::string_view kind = rest.substr(0, sp);
    // With nothing after the kind the value is empty: "k text" stores an empty string, while "k
    // int" is refused by whole().
    std::string_view value = sp == std::string_view::npos ? "" : rest.substr(sp + 1);
    if (kind == "int") {
        std::int32_t i = 0;
        if (!whole(value, i)) return false;
        p[key] = i;
    } else if (kind == "float") {
        float f = 0;
        if (!number(value, f)) return false;
        p[key] = f;
    } else if (kind == "text") {
        std::string t;
        if (!unescaped(value, t)) return false;
        p[key] = t;
    } else {
        return false;
    }
    return true;
}

} // namespace

// The order of the parts is the one parse_replay() insists on: version, head, events, end,
// expected values. A new kind of event needs a branch both here and there.
std::string to_text(const Replay& r) {
    std::string out = platform::format("edgewise-replay {}\n", Replay::version);
    for (const auto& c : r.comments)
        out += "# " + escaped(c, false) + "\n";
    out += platform::format("seed {}\nnow {}\ndt {}\nscene {}\n", r.seed, time_text(r.now),
                            platform::to_text(r.dt), r.scene);
    profile_lines(out, "start", r.start);
    out += "events\n";
    for (const auto& e : r.events) {
        out += std::to_string(e.frame) + " ";
        switch (e.kind) {
        case Kind::Down:
        case Kind::Move:
            out += platform::format("{} {} {} {}\n", e.kind == Kind::Down ? "down" : "move", e.id,
                                    platform::to_text(e.x), platform::to_text(e.y));
            break;
        case Kind::Up:
            out += platform::format("up {}\n", e.id);
            break;
        case Kind::Back:
            out += "back\n";
            break;
        case Kind::Dt:
            out += "dt " + platform::to_text(e.dt) + "\n";
            break;
        case Kind::Clock:
            out += platform::format("clock {}\n", e.clock_us);
            break;
        case Kind::Check:
            out += platform::format("check {:016x}\n", e.check);
            break;
        }
    }
    out += platform::format("end {}\n", r.frames);
    profile_lines(out, "expect", r.expected);
    return out;
}

// Goes through the parts strictly forward and returns either the Replay or the first error with
// its line number. Head lines may come in any order, and one that is left out keeps the value a
// new Replay has.
std::variant<Replay, std::string> parse_replay(std::string_view text) {
    Replay r;
    enum class Part { Version, Head, Events, Tail } part = Part::Version;
    int line_no = 0;
    long last_frame = 0;
    // A line may lie at most max_gap frames after the one before it.
    auto within = [&](long frame) {
        // last_frame starts at 0 and never falls, so the first test also refuses negative frames
        // and keeps the subtraction after it from overflowing.
        return frame >= last_frame && frame - last_frame <= Replay::max_gap &&
               frame <= Replay::max_frames;
    };
    auto too_far = [](const char* what, long frame) {
        return platform::format("{} {} lies more than {} frames after the line before it or past "
                                "frame {}",
                                what, frame, Replay::max_gap, Replay::max_frames);
    };
    while (!text.empty()) {
        std::size_t nl = text.find('\n');
        // Without a newline nl is npos and substr takes all that is left, so the last line need
        // not be terminated.
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        ++line_no;
        // Lets a file with CRLF line ends be read. No recorded value loses anything by it, as
        // escaped() writes a carriage return as \x0d.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        auto bad = [&](const std::string& why) {
            return platform::format("line {}: {}", line_no, why);
        };
        if (line.empty()) continue;
        // Comments are allowed in every part but kept only up to the events line. One with a bad
        // escape is dropped without an error, as it has no bearing on the run.
        if (line.front() == '#') {
            if (part == Part::Head || part == Part::Version) {
                std::string c;
                std::string_view body = line.substr(1);
                if (!body.empty() && body.front() == ' ') body.remove_prefix(1);
                if (unescaped(body, c)) r.comments.push_back(c);
            }
            continue;
        }
        auto w = words(line);
        // Blanks alone are no line a recording writes.
        if (w.empty()) return bad("a line of blanks only");
        if (part == Part::Version) {
            int v = 0;
            if (w.size() != 2 || w[0] != "edgewise-replay" || !whole(w[1], v))
                return bad("not a replay: it starts with \"edgewise-replay " +
                           std::to_string(Replay::version) + "\"");
            if (v != Replay::version)
                return bad(platform::format(
                    "a replay of version {}; this edgewise reads version {}", v, Replay::version));
            part = Part::Head;
            continue;
        }
        if (part == Part::Head) {
            std::string_view rest = after(line, w[0]);
            // Reading the value is part of each test, so a known word with a bad value, such as
            // "dt 0", falls through to the error that closes this part.
            if (w[0] == "seed" && w.size() == 2 && whole(w[1], r.seed)) continue;
            if (w[0] == "dt" && w.size() == 2 && number(w[1], r.dt) && r.dt > 0 && r.dt <= 1)
                continue;
            if (w[0] == "scene" && w.size() == 2 && whole(w[1], r.scene)) {
                if (known_scene(r.scene)) continue;
                return bad(platform::format("there is no scene {}", platform::printable(w[1])));
            }
            if (w[0] == "now" && w.size() == 3) {
                std::string_view t = rest;
                auto dot = t.rfind('.');
                int us = 0;
                auto d = platform::parse_date(t.substr(0, dot));
                // The dot and exactly six digits make 7 characters: ".000042" gives 42
                // microseconds. The test for us >= 0 is needed because "-00042" also has six
                // characters and reads as a number.
                if (d && dot != std::string_view::npos && t.size() - dot == 7 &&
                    whole(t.substr(dot + 1), us) && us >= 0) {
                    r.now = *d + platform::TimeSpan{us};
                    continue;
                }
            }
            if (w[0] == "start" && profile_line(rest, r.start)) continue;
            if (w[0] == "events" && w.size() == 1) {
                part = Part::Events;
                continue;
            }
            return bad("not a replay line: " + platform::printable(line));
        }
        if (part == Part::Events) {
            if (w[0] == "end") {
                // An end equal to last_frame is valid: input fed after the last tick carries the
                // number of a frame that was never run, and ReplayRun::run() does not reach it.
                if (w.size() != 2 || !whole(w[1], r.frames) || r.frames < last_frame)
                    return bad("end needs the number of frames run");
                if (!within(r.frames)) return bad(too_far("end", r.frames));
                part = Part::Tail;
                continue;
            }
            Replay::Event e;
            bool ok = w.size() >= 2 && whole(w[0], e.frame) && e.frame >= last_frame;
            if (ok && !within(e.frame)) return bad(too_far("frame", e.frame));
            // If the frame could not be read, op stays empty, so w[1] is not touched on a line of
            // one word and the chain below ends in its last branch.
            std::string_view op = ok ? w[1] : "";
            std::size_t n = w.size();
            if (op == "down" || op == "move") {
                e.kind = op == "down" ? Kind::Down : Kind::Move;
                ok = n == 5 && whole(w[2], e.id) && place(w[3], e.x) && place(w[4], e.y);
            } else if (op == "up") {
                e.kind = Kind::Up;
                ok = n == 3 && whole(w[2], e.id);
            } else if (op == "back") {
                e.kind = Kind::Back;
                ok = n == 2;
            } else if (op == "dt") {
                e.kind = Kind::Dt;
                // A window may tick a frame of no length.
                ok = n == 3 && number(w[2], e.dt) && e.dt >= 0 && e.dt <= 1;
            } else if (op == "clock") {
                e.kind = Kind::Clock;
                ok = n == 3 && whole(w[2], e.clock_us) &&
                     e.clock_us >= platform::DateTime::min().us &&
                     e.clock_us <= platform::DateTime::max().us;
            } else if (op == "check") {
                e.kind = Kind::Check;
                ok = n == 3 && whole(w[2], e.check, 16);
            } else {
                ok = false;
            }
            if (!ok) return bad("not an event: " + platform::printable(line));
            last_frame = e.frame;
            r.events.push_back(e);
            continue;
        }
        if (w[0] == "expect" && profile_line(after(line, w[0]), r.expected)) continue;
        return bad("not an expected value: " + platform::printable(line));
    }
    if (part != Part::Tail)
        return platform::format("line {}: the replay ends before its end line", line_no);
    return r;
}

void StateChecksum::add(std::string_view s) {
    // FNV-1a; a separator after each part keeps "ab","c" apart from "a","bc".
    for (char c : s) {
        h_ ^= static_cast<unsigned char>(c);
        h_ *= 0x100000001b3ULL;
    }
    // 0x100 lies above every byte value, so no character in a text can act as the separator.
    h_ ^= 0x100;
    h_ *= 0x100000001b3ULL;
}

// Takes the low byte first by shifting, so the sum does not depend on the machine's byte order.
// The length is fixed at eight bytes, which makes a separator needless.
void StateChecksum::add(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) {
        h_ ^= (v >> (8 * i)) & 0xff;
        h_ *= 0x100000001b3ULL;
    }
}

// Recorder and ReplayRun both call this after a tick, and the sum carries on from frame to frame,
// so one difference shows in later checks too. Changing what is added, or its order, makes the
// check lines of existing recordings fail.
void StateChecksum::add_frame(Game& game) {
    // Floats by their bits: exact, and far cheaper than their text.
    // memcpy, not std::bit_cast: the browser's standard library has none yet.
    auto bits = [](float f) {
        std::uint32_t u = 0;
        std::memcpy(&u, &f, sizeof u);
        return static_cast<std::uint64_t>(u);
    };
    for (const auto& [key, value] : game.context().store.values()) {
        add(key);
        // The type goes in before the value, because int 0 and float 0 have the same bits and
        // would otherwise look alike.
        add(static_cast<std::uint64_t>(value.index()));
        if (auto* i = std::get_if<std::int32_t>(&value))
            add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(*i)));
        else if (auto* f = std::get_if<float>(&value))
            add(bits(*f));
        else
            add(std::get<std::string>(value));
    }
    for (const auto& scene : game.scenes().loaded()) {
        add(scene->name());
        add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(scene->build_index())));
    }
    const platform::Input& in = game.input();
    for (int i = 0; i < in.touch_count(); ++i) {
        const platform::Touch& t = in.touch(i);
        // The shift leaves the low byte to the phase: id 3 with phase 1 gives 0x301. The position
        // below is packed likewise, x in the upper 32 bits and y in the lower.
        add(static_cast<std::uint64_t>(t.id) << 8 | static_cast<std::uint64_t>(t.phase));
        add(bits(t.position.x) << 32 | bits(t.position.y));
    }
    add(in.back_pressed() ? 1u : 0u);
    add(static_cast<std::uint64_t>(game.context().clock.now().us));
    add(0xf4a3e); // the end of a frame
}

// Must be made while the store and clock still hold what the game starts from, since ReplayRun
// sets up its own game from these values. The observers already in place are saved before this one
// replaces them, so that calls can be passed on.
Recorder::Recorder(Game& game, std::uint64_t seed, float dt, int scene)
    : game_(game), prev_input_(game.input().observer()), prev_frame_(game.observer()) {
    r_.seed = seed;
    r_.dt = dt;
    r_.scene = scene;
    r_.now = game.context().clock.now();
    last_clock_ = r_.now;
    for (const auto& [key, value] : game.context().store.values())
        r_.start[key] = value;
    game_.input().observe(this);
    game_.observe(this);
}

// Puts the earlier observers back, so recorders stacked on one game must go in reverse order of
// their making, and the game must outlive them.
Recorder::~Recorder() {
    game_.input().observe(prev_input_);
    game_.observe(prev_frame_);
}

void Recorder::fed(const platform::InputEvent& e) {
    Replay::Event ev;
    // frame_ counts the finished ticks and so is the number of the tick to come; ReplayRun feeds
    // the event just before that same tick.
    ev.frame = frame_;
    ev.id = e.id;
    ev.x = e.pos.x;
    ev.y = e.pos.y;
    using K = platform::InputEvent::Kind;
    ev.kind = e.kind == K::Down   ? Kind::Down
              : e.kind == K::Move ? Kind::Move
              : e.kind == K::Up   ? Kind::Up
                                  : Kind::Back;
    r_.events.push_back(ev);
    if (prev_input_) prev_input_->fed(e);
}

void Recorder::before_frame(float dt) {
    if (prev_frame_) prev_frame_->before_frame(dt);
    // A replay moves its clock by the frame time; where the clock went
    // elsewhere (a real clock, a pause) the file says where.
    if (dt != r_.dt) {
        Replay::Event e;
        e.frame = frame_;
        e.kind = Kind::Dt;
        e.dt = dt;
        r_.events.push_back(e);
    }
    platform::DateTime now = game_.context().clock.now();
    // Predicts with the same step ReplayRun makes, an advance by TimeSpan::seconds(dt), so that
    // rounding to microseconds does not show up as a jump.
    platform::FakeClock predicted(last_clock_);
    predicted.advance(platform::TimeSpan::seconds(dt));
    if (now != predicted.now()) {
        Replay::Event e;
        e.frame = frame_;
        e.kind = Kind::Clock;
        e.clock_us = now.us;
        r_.events.push_back(e);
    }
    // The next prediction starts from the real time, so a single pause of an hour costs one Clock
    // event and not one for every frame after it.
    last_clock_ = now;
}

void Recorder::after_frame() {
    sum_.add_frame(game_);
    ++frame_;
    if (frame_ % Replay::check_every == 0) {
        Replay::Event e;
        // frame_ has already moved on, so the frame just run is frame_ - 1. With a check_every of
        // 60 the first check would carry frame 59.
        e.frame = frame_ - 1;
        e.kind = Kind::Check;
        e.check = sum_.value();
        r_.events.push_back(e);
    }
    if (prev_frame_) prev_frame_->after_frame();
}

// Works on a copy, so it can be called while recording goes on; the frames and expected values are
// those of the moment of the call.
Replay Recorder::replay() const {
    Replay r = r_;
    r.frames = frame_;
    for (const auto& [key, value] : game_.context().store.values())
        r.expected[key] = value;
    return r;
}

// Sets the given keys and leaves others alone, so the store equals the values afterwards only if
// it held no other keys.
void load_profile(platform::ProfileStore& store, const Replay::Profile& values) {
    for (const auto& [key, value] : values) {
        if (auto* i = std::get_if<std::int32_t>(&value))
            store.set_int(key, *i);
        else if (auto* f = std::get_if<float>(&value))
            store.set_float(key, *f);
        else
            store.set_string(key, std::get<std::string>(value));
    }
}

ReplayRun::ReplayRun(const Replay& r) : r_(r), platform_(r.now) {
    // The seed and the profile must be in place before the game is made and started, since either
    // step may already draw on them.
    platform_.seed(r.seed);
    load_profile(platform_.store, r.start);
    game_ = std::make_unique<Game>(platform_.services());
    game_->start(r.scene);
}

// Meant to be called once: the game and the checksum keep their state, so a second call would
// begin where the first one ended.
ReplayRun::Result ReplayRun::run() {
    Result res;
    std::size_t next = 0;
    const auto& ev = r_.events;
    for (long f = 0; f < r_.frames; ++f) {
        float dt = r_.dt;
        bool clock_set = false;
        // Stops at a check, which can be judged only after the tick. Within a frame the checks
        // must therefore follow all other events, the order in which Recorder writes them.
        for (; next < ev.size() && ev[next].frame == f && ev[next].kind != Kind::Check; ++next) {
            const auto& e = ev[next];
            platform::Input& in = game_->input();
            switch (e.kind) {
            case Kind::Down:
                in.pointer_down(e.id, {e.x, e.y});
                break;
            case Kind::Move:
                in.pointer_move(e.id, {e.x, e.y});
                break;
            case Kind::Up:
                in.pointer_up(e.id);
                break;
            case Kind::Back:
                in.press_back();
                break;
            case Kind::Dt:
                dt = e.dt;
                break;
            case Kind::Clock:
                platform_.clock.set({e.clock_us});
                clock_set = true;
                break;
            case Kind::Check:
                break;
            }
        }
        // A Clock event holds the time as the frame begins, with the frame's step already in it;
        // advancing as well would count that step twice.
        if (!clock_set) platform_.clock.advance(platform::TimeSpan::seconds(dt));
        game_->tick(dt);
        sum_.add_frame(*game_);
        // Keeps the first failing check only. The state may have gone astray in any frame since
        // the check before it, not just in f.
        for (; next < ev.size() && ev[next].frame == f && ev[next].kind == Kind::Check; ++next)
            if (res.first_bad_frame < 0 && sum_.value() != ev[next].check) res.first_bad_frame = f;
    }
    // The first key, in key order, that is missing, extra or different.
    const auto& now = platform_.store.values();
    auto a = now.begin();
    auto b = r_.expected.begin();
    // Walks both maps side by side, which relies on both being sorted by key. With a, b, d in the
    // store and a, c, d in the recording it passes a, then stops at b as a key the recording
    // lacks.
    while (a != now.end() || b != r_.expected.end()) {
        if (b == r_.expected.end() || (a != now.end() && a->first < b->first)) {
            res.first_bad_key = a->first;
            res.end_difference = "is " + value_text(a->second) + ", the recording has none";
            break;
        }
        // b is not at its end here, or the branch above would have been taken, so b->first can be
        // read.
        if (a == now.end() || b->first < a->first) {
            res.first_bad_key = b->first;
            res.end_difference = "is missing, the recording has " + value_text(b->second);
            break;
        }
        // Variants differ by type as well as by value, so int 1 against float 1 is reported, and
        // value_text() shows the kind.
        if (a->second != b->second) {
            res.first_bad_key = a->first;
            res.end_difference =
                "is " + value_text(a->second) + ", the recording has " + value_text(b->second);
            break;
        }
        ++a;
        ++b;
    }
    return res;
}

RecordingFile::RecordingFile(const Options& o, Game& game) : path_(o.record) {
    // Without a path there is no recorder, and finish() then returns the empty text that stands
    // for success.
    if (!path_.empty()) recorder_ = std::make_unique<Recorder>(game, o.seed.value_or(0), o.dt);
}

// Writes the recording if finish() was not called before. A destructor can return nothing, so an
// error goes to stderr; call finish() to handle it.
RecordingFile::~RecordingFile() {
    if (std::string err = finish(); !err.empty())
        std::fprintf(stderr, "edgewise: record: %s\n", platform::printable(err).c_str());
}

std::string RecordingFile::finish() {
    if (!recorder_) return {};
    // The replay has to be taken before the reset, which destroys the recorder and detaches it
    // from the game. A later call finds no recorder and does not write again, even if this write
    // failed.
    Replay r = recorder_->replay();
    recorder_.reset();
    return write_replay(path_, r);
}

std::string write_replay(const std::string& path, const Replay& r) {
    return platform::write_file_atomically(path, to_text(r));
}

// Returns 0 if everything matches, 1 if the run differs or the dump could not be written, and 2 if
// the replay could not be read or parsed.
int run_replay(const std::string& path, const std::string& dump) {
    auto complain = [&](const std::string& what) {
        std::fprintf(stderr, "edgewise: replay %s: %s\n", platform::printable(path).c_str(),
                     what.c_str());
    };
    std::string error;
    auto text = platform::read_file(path, 256u << 20, error, platform::Readable::PipesToo);
    if (!text) {
        complain(platform::printable(error));
        return 2;
    }
    auto parsed = parse_replay(*text);
    if (auto* err = std::get_if<std::string>(&parsed)) {
        complain(*err);
        return 2;
    }
    const Replay& r = std::get<Replay>(parsed);
    ReplayRun run(r);
    ReplayRun::Result res = run.run();
    int code = res.ok() ? 0 : 1;
    // The dump is written before the verdict and whatever the result, so the final state of a run
    // that differs can be looked at too.
    if (!dump.empty()) {
        if (std::string err = platform::write_file_atomically(dump, dump_json(run.game().scenes()));
            !err.empty()) {
            complain("dump: " + platform::printable(err));
            code = code ? code : 1;
        }
    }
    if (res.ok()) {
        std::printf("replay %s: %ld frames match\n", platform::printable(path).c_str(), r.frames);
        return code;
    }
    // The two findings are reported apart because they can disagree: frames after the last check
    // are covered only by the profile comparison, so a late change may show there while every
    // checksum matches.
    std::string what;
    if (res.first_bad_frame >= 0)
        what = platform::format("the game state first differs at frame {}", res.first_bad_frame);
    else
        what = "every checksum matches";
    if (!res.first_bad_key.empty())
        what += platform::format("; at the end {} {}", platform::printable(res.first_bad_key),
                                 platform::printable(res.end_difference));
    else
        what += "; the profile at the end matches";
    complain(what);
    return code;
}

} // namespace shell
