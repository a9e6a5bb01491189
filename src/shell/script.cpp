/*
 * Turns the text of a run script into a list of commands and plays them on a game under a fake
 * clock. parse_script stops at the first bad line and gives back its error instead of a list, so a
 * caller gets all the commands or none. Driver::run then takes them in order: touches and the back
 * key go into the game's input first, and the frame that follows lets the game see them. Waits,
 * taps and swipes all advance through Driver::frame, which keeps clock and game in step. Once
 * quit_ is set it stays set, and further commands are passed over.
 */
#include "script.hpp"

#include "dump.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <platform/files.hpp>
#include <platform/format.hpp>
#include <platform/text.hpp>

namespace shell {

namespace {

std::vector<std::string> words(std::string_view line) {
    // What a stream's >> takes as blanks in the "C" locale.
    constexpr std::string_view blanks = " \t\n\v\f\r";
    std::vector<std::string> out;
    for (std::size_t at = line.find_first_not_of(blanks); at != std::string_view::npos;) {
        std::size_t end = line.find_first_of(blanks, at);
        // After the last word end may be npos: substr then cuts at the end of the line, and the
        // next search from npos finds nothing, which ends the loop.
        out.emplace_back(line.substr(at, end - at));
        at = line.find_first_not_of(blanks, end);
    }
    return out;
}

// A failed parse throws before the assignment, so out keeps its old value.
bool to_float(const std::string& s, float& out) {
    try {
        out = platform::parse_float(s);
        return true;
    } catch (const platform::FormatError&) {
        return false;
    }
}

} // namespace

// The small amount taken off before rounding up absorbs float error: 0.3 s at a dt of 0.1 s
// divides to about 3.00000007, which would round up to 4 frames, but gives 3 here.
std::optional<long> wait_frames(float seconds, float dt) {
    // The comparisons are negated so that NaN is refused too, along with negative seconds and a dt
    // of zero or less.
    if (!(seconds >= 0) || !(dt > 0)) return std::nullopt;
    // Enough frames for the time to have passed, robust to float error.
    double n = std::ceil(static_cast<double>(seconds) / dt - 1e-6);
    // 2^63 is one more than a 64-bit long holds, and casting such a double is undefined. Infinity
    // and NaN end here as well.
    if (!(n < 0x1p63)) return std::nullopt;
    return n < 0 ? 0 : static_cast<long>(n);
}

// Needed once the real frame time is known: parse_script tests waits only at max_dt, and a smaller
// dt makes more frames of the same seconds.
std::string check_waits(const std::vector<Command>& commands, float dt) {
    for (const Command& c : commands)
        if (c.op == Command::Op::WaitSeconds && !wait_frames(c.seconds, dt))
            return platform::format("line {}: wait {}s is more frames than a run counts at a frame "
                                    "time of {} s",
                                    c.line, platform::to_text(c.seconds), platform::to_text(dt));
    return {};
}

std::variant<std::vector<Command>, std::string> parse_script(std::string_view text) {
    std::vector<Command> out;
    int number = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Blank and comment lines count too, so an error names the line as an editor numbers it.
        ++number;
        // A # starts a comment anywhere, even inside a word, so a dump path cannot contain one.
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        auto w = words(line);
        if (w.empty()) {
            if (end == text.size()) break;
            continue;
        }
        auto bad = [&](const std::string& why) {
            return "line " + std::to_string(number) + ": " + why;
        };
        Command c;
        c.line = number;
        const std::string& op = w[0];
        std::size_t n = w.size();
        if (op == "wait" && n == 2) {
            const std::string& a = w[1];
            if (a.back() == 's') {
                if (!to_float(a.substr(0, a.size() - 1), c.seconds) || c.seconds < 0)
                    return bad("wait needs a number of frames or of seconds like 2.5s");
                // The longest frame time gives the fewest frames, so a wait that does not fit here
                // fits at no smaller dt either.
                if (!wait_frames(c.seconds, max_dt))
                    return bad(platform::format("wait {} is more frames than a run counts", a));
                c.op = Command::Op::WaitSeconds;
            } else {
                auto r = std::from_chars(a.data(), a.data() + a.size(), c.frames);
                if (r.ec == std::errc::result_out_of_range)
                    return bad(platform::format("wait takes at most {} frames",
                                                std::numeric_limits<long>::max()));
                // The number must fill the whole word: 1.5 stops at the dot and 10x at the x, and
                // both are refused.
                if (r.ec != std::errc() || r.ptr != a.data() + a.size() || c.frames < 0)
                    return bad("wait needs a number of frames or of seconds like 2.5s");
                c.op = Command::Op::WaitFrames;
            }
        } else if (op == "tap" && n == 2) {
            c.op = Command::Op::TapButton;
            c.arg = w[1];
        } else if ((op == "tap" || op == "down" || op == "move") && n == 3) {
            if (!to_float(w[1], c.x) || !to_float(w[2], c.y))
                return bad(op + " needs canvas coordinates X Y");
            c.op = op == "tap"    ? Command::Op::TapAt
                   : op == "down" ? Command::Op::Down
                                  : Command::Op::Move;
        } else if (op == "up" && n == 1) {
            c.op = Command::Op::Up;
        } else if (op == "swipe" && n == 2) {
            if (w[1] != "up" && w[1] != "down" && w[1] != "left" && w[1] != "right")
                return bad("swipe needs up, down, left or right");
            c.op = Command::Op::Swipe;
            c.arg = w[1];
        } else if (op == "back" && n == 1) {
            c.op = Command::Op::Back;
        } else if (op == "dump" && n == 2) {
            c.op = Command::Op::Dump;
            c.arg = w[1];
        } else if (op == "quit" && n == 1) {
            c.op = Command::Op::Quit;
        } else {
            return bad("unknown command or wrong arguments: " + platform::printable(line));
        }
        out.push_back(std::move(c));
        if (end == text.size()) break;
    }
    return out;
}

// The clock moves before the tick, so the game reads the time this frame has reached. The hook
// comes last and sees the finished frame.
void Driver::frame() {
    clock_.advance(platform::TimeSpan::seconds(dt_));
    game_.tick(dt_);
    if (after_frame) after_frame();
}

// quit_ is tested before each frame, so a stop() from after_frame ends even a very long wait at
// the next step.
void Driver::frames(long n) {
    for (long i = 0; i < n && !quit_; ++i)
        frame();
}

// Press and release get a frame each, so the game sees the finger down before it goes. quit_ is
// not looked at in between, so a tap once begun also lifts the finger.
void Driver::tap(platform::Vec3 at) {
    game_.input().pointer_down(0, at);
    frame();
    game_.input().pointer_up(0);
    frame();
}

// Up is positive y. Three steps of 80 carry the finger 240 units from the centre, over six frames
// in all. Any word but up, down and left goes right, which relies on parse_script having refused
// others.
void Driver::swipe(std::string_view direction) {
    platform::Vec3 step = direction == "up"     ? platform::Vec3{0, 80}
                          : direction == "down" ? platform::Vec3{0, -80}
                          : direction == "left" ? platform::Vec3{-80, 0}
                                                : platform::Vec3{80, 0};
    platform::Vec3 at{};
    game_.input().pointer_down(0, at);
    frame();
    for (int i = 0; i < 3; ++i) {
        at += step;
        game_.input().pointer_move(0, at);
        frame();
    }
    game_.input().pointer_up(0);
    frame();
    frame();
}

std::string Driver::run(const std::vector<Command>& commands) {
    for (const Command& c : commands) {
        if (quit_) return {};
        auto fail = [&](const std::string& why) {
            return "line " + std::to_string(c.line) + ": " + why;
        };
        switch (c.op) {
        case Command::Op::WaitFrames:
            frames(c.frames);
            break;
        case Command::Op::WaitSeconds:
            // check_waits has refused a count that does not fit.
            frames(wait_frames(c.seconds, dt_).value_or(std::numeric_limits<long>::max()));
            break;
        case Command::Op::TapButton: {
            // Looked up only when the command is reached, so a button that appeared during an
            // earlier wait is found.
            platform::Button* b = game_.engine().find_button(c.arg);
            // A button on another shop page lies outside the canvas: a finger can't reach it.
            platform::Vec3 at = b ? b->world_position() : platform::Vec3{};
            bool on_screen = std::fabs(at.x) <= platform::canvas_width / 2 &&
                             std::fabs(at.y) <= platform::canvas_height / 2;
            // A missing button gets the position 0,0, which counts as on screen, so the pointer
            // needs its own test.
            if (!b || !on_screen)
                return fail("no button bound to " + platform::printable(c.arg) + " in view");
            tap(b->world_position());
            break;
        }
        case Command::Op::TapAt:
            tap({c.x, c.y});
            break;
        case Command::Op::Down:
            // The finger stays down over later commands, waits included, until an up.
            game_.input().pointer_down(0, {c.x, c.y});
            frame();
            break;
        case Command::Op::Move:
            game_.input().pointer_move(0, {c.x, c.y});
            frame();
            break;
        case Command::Op::Up:
            game_.input().pointer_up(0);
            frame();
            break;
        case Command::Op::Swipe:
            swipe(c.arg);
            break;
        case Command::Op::Back:
            game_.input().press_back();
            frame();
            break;
        case Command::Op::Dump:
            // Runs no frame: the dump shows the scenes as the last command left them.
            if (std::string err = platform::write_file_atomically(c.arg, dump_json(game_.scenes()));
                !err.empty())
                return fail(platform::printable(err));
            break;
        case Command::Op::Quit:
            quit_ = true;
            return {};
        }
    }
    return {};
}

} // namespace shell
