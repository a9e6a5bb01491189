/*
 * Plays the game through its input, one small step per frame. before_frame first works off queued
 * touch steps and decides something new only when none are left, so a gesture is never mixed with
 * another decision. The decision depends on the topmost loaded scene: menu and shop choose at
 * random, while play reads the card, waits out the reaction time and swipes towards the edge that
 * answer picks. idle_ is the shared clock for these pauses; it stands still while steps are queued
 * and is set back when a choice is made.
 */
#include "autoplay.hpp"

#include "registry.hpp"

#include <array>
#include <cmath>
#include <content/look.hpp>
#include <content/modes.hpp>
#include <platform/text.hpp>
#include <stdexcept>
#include <vector>

namespace shell {

using platform::Color;
using platform::Vec3;

namespace {

// The order here and in edge_texts is the swipe code less one: index 0 is direction 1 (up), then
// down, right and left. answer returns index + 1, so both tables must keep this order.
constexpr std::array<const char*, 4> edge_sprites{"spriteRenderer_TOP", "spriteRenderer_DOWN",
                                                  "spriteRenderer_RIGHT", "spriteRenderer_LEFT"};
constexpr std::array<const char*, 4> edge_texts{"TopText", "DownText", "RightText", "LeftText"};

template <class T> T* find(platform::Scene& s, std::string_view name) {
    // Null both when no object has the name and when it is of another type; callers have to check.
    return dynamic_cast<T*>(s.find(name));
}

bool in_canvas(Vec3 p) {
    return std::fabs(p.x) <= platform::canvas_width / 2 &&
           std::fabs(p.y) <= platform::canvas_height / 2;
}

// Evaluates "a+b=?" as a player would.
std::optional<int> solve(std::string text) {
    auto eq = text.find('=');
    if (eq == std::string::npos) return std::nullopt;
    text = text.substr(0, eq);
    for (std::string_view op : {"+", "-", "*", "÷"}) {
        // The search starts at 1 so that a leading minus counts as a sign. "12-5=?" is cut to
        // "12-5", splits at index 2 and gives 7.
        auto at = text.find(op, 1);
        if (at == std::string::npos) continue;
        try {
            int a = platform::parse_int(text.substr(0, at));
            // Skips op.size() bytes instead of one, because "÷" takes more than one byte in UTF-8.
            int b = platform::parse_int(text.substr(at + op.size()));
            if (op == "+") return a + b;
            if (op == "-") return a - b;
            if (op == "*") return a * b;
            // A zero divisor gives no answer: the loop runs out and nullopt is returned.
            if (b != 0) return a / b;
        } catch (const platform::FormatError&) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace

Autoplay::Autoplay(Game& game, Skill skill, std::uint64_t seed)
    : game_(game), skill_(skill), rng_(seed, 977) {}

bool Autoplay::chance(float p) {
    // Works in steps of 1/10000: with p = 0.05, draws below 500 count as a hit.
    return static_cast<float>(rng_.draw(10000)) < p * 10000;
}

void Autoplay::queue_tap(Vec3 at) {
    auto& in = game_.input();
    steps_.push_back([&in, at] { in.pointer_down(0, at); });
    steps_.push_back([&in] { in.pointer_up(0); });
    // The empty step lets one frame pass after the release, so the game can react before the next
    // decision.
    steps_.push_back([] {});
}

// Takes six frames: down, three moves to 70, 140 and 210 units from the start, up, and an empty
// one.
void Autoplay::queue_swipe(int direction) {
    Vec3 step = direction == 1   ? Vec3{0, 70}
                : direction == 2 ? Vec3{0, -70}
                : direction == 3 ? Vec3{70, 0}
                                 : Vec3{-70, 0};
    auto& in = game_.input();
    Vec3 start{static_cast<float>(rng_.draw(-120, 121)), static_cast<float>(rng_.draw(-200, 201))};
    steps_.push_back([&in, start] { in.pointer_down(0, start); });
    for (int i = 1; i <= 3; ++i)
        steps_.push_back(
            [&in, start, step, i] { in.pointer_move(0, start + step * static_cast<float>(i)); });
    steps_.push_back([&in] { in.pointer_up(0); });
    steps_.push_back([] {});
}

platform::Button* Autoplay::in_view(std::string_view operation) {
    // Asked every play frame for buttons that are mostly hidden or parked
    // off the canvas: without one shown on it, the search would find none
    // that counts.
    bool any = false;
    for (const auto& scene : game_.scenes().loaded())
        for (const platform::Button* c : scene->buttons())
            any = any || (c->operation == operation && c->interactable && c->visible() &&
                          in_canvas(c->world_position()));
    if (!any) return nullptr;
    platform::Button* b = game_.engine().find_button(operation);
    // find_button makes its own choice among buttons of this operation, so the one it returns is
    // checked against the canvas again.
    return b && in_canvas(b->world_position()) ? b : nullptr;
}

bool Autoplay::tap_if_in_view(std::string_view operation) {
    platform::Button* b = in_view(operation);
    if (!b) return false;
    queue_tap(b->world_position());
    return true;
}

void Autoplay::before_frame(float dt) {
    if (!steps_.empty()) {
        auto step = std::move(steps_.front());
        // Taken off the queue before it runs, so a step that throws is not repeated.
        steps_.pop_front();
        step();
        return;
    }
    const auto& loaded = game_.scenes().loaded();
    if (loaded.empty()) return;
    platform::Scene& top = *loaded.back();
    idle_ += dt;
    switch (top.build_index()) {
    case content::scene::menu.index:
        if (idle_ > 0.3f) menu();
        break;
    case content::scene::play.index:
        play(top);
        break;
    case content::scene::shop.index:
        if (idle_ > 0.3f) shop();
        break;
    case content::scene::records.index:
    case content::scene::settings.index:
    case content::scene::stats.index:
        if (idle_ > 0.5f) tap_if_in_view("backpressed");
        break;
    default:
        // A new screen needs its own way through here; wandering on blind would
        // make a soak run report nothing while it stands still.
        throw std::logic_error("autoplay cannot play the screen \"" + top.name() +
                               "\" (build index " + std::to_string(top.build_index()) + ")");
    }
}

void Autoplay::menu() {
    idle_ = 0;
    // Being in the menu ends a shop visit, so the next one starts with its full number of actions.
    shop_actions_ = 0;
    if (tap_if_in_view("ContinuePressed")) return;
    // Out of 100 draws, 10 go to the shop, 10 to the records, 8 to the time-run switch, 3 to the
    // bonus and the other 69 to starting a game. If the button is not in view the turn is simply
    // lost, and another comes after the pause.
    int pick = rng_.draw(100);
    if (pick < 10)
        tap_if_in_view("OpenShop");
    else if (pick < 20)
        tap_if_in_view("OpenScore");
    else if (pick < 28)
        tap_if_in_view("TimeRunToggel");
    else if (pick < 31)
        tap_if_in_view("ShowDaiylyBonus");
    else {
        // Each mode's tile, or the replay of the last game.
        int k = rng_.draw(content::mode_count + 1);
        std::string_view op = k < content::mode_count ? content::mode(k).operation : "AgainPlay";
        if (tap_if_in_view(op)) ++games_;
    }
}

void Autoplay::shop() {
    idle_ = 0;
    // At most six actions per visit, fewer when the one-in-four chance hits. The counter stays
    // above six until the menu resets it, so leaving is tried again if the back button was not in
    // view.
    if (++shop_actions_ > 6 || chance(0.25f)) {
        tap_if_in_view("backpressed");
        return;
    }
    if (chance(0.3f)) {
        queue_swipe(chance(0.5f) ? 3 : 4);
        return;
    }
    static const std::vector<std::string> buys = [] {
        std::vector<std::string> ops{"Farbe2Click", "Farbe1Click"};
        for (std::size_t p = 0; p < content::unlock_count; ++p)
            ops.push_back("Mode" + std::to_string(p + 1) + "Buy");
        for (const char* op : {"Background1Press", "Background5Press", "Background12Press",
                               "Coins1000", "Farbe5Click"})
            ops.push_back(op);
        return ops;
    }();
    tap_if_in_view(buys[static_cast<std::size_t>(rng_.draw(static_cast<int>(buys.size())))]);
}

// The cached pointers belong to one loaded scene. A different serial drops them all before use,
// since they would otherwise point into a scene that may be gone.
const Autoplay::PlayView& Autoplay::view_of(platform::Scene& s) {
    PlayView& v = view_;
    if (v.serial != s.serial) v = PlayView{s.serial};
    // Only what was found is kept: a missing element is looked for again.
    auto keep = [&]<class T>(T*& slot, std::string_view name) {
        if (!slot) slot = find<T>(s, name);
    };
    keep(v.card, "card");
    keep(v.face, "Rend");
    keep(v.sum, "ColorText");
    keep(v.hint, "ABCtext");
    for (std::size_t e = 0; e < 4; ++e) {
        keep(v.edges[e], edge_sprites[e]);
        keep(v.edge_texts[e], edge_texts[e]);
    }
    return v;
}

std::optional<int> Autoplay::answer(platform::Scene& s) {
    const PlayView& v = view_of(s);
    // Math: the sum is on the card, the numbers at the edges.
    auto* sum = v.sum;
    auto* face = v.face;
    // A disabled face marks a sum task; the edges are then compared by their numbers instead of
    // their colours.
    bool math = face && !face->enabled;
    if (math) {
        auto result = sum ? solve(sum->text) : std::nullopt;
        if (!result) return std::nullopt;
        for (int e = 0; e < 4; ++e) {
            auto* t = v.edge_texts[static_cast<std::size_t>(e)];
            if (t && t->text == std::to_string(*result)) return e + 1;
        }
        return std::nullopt;
    }
    if (!face || !face->material) return std::nullopt;
    Color want = face->material->main;
    auto* hint = v.hint;
    std::string h = hint && hint->visible() ? hint->text : std::string();
    if (h == "the previous") {
        // The first task has no predecessor, and neither has one that follows a sum; play then
        // guesses.
        if (!shown_before_) return std::nullopt;
        want = *shown_before_;
    } else if (h == "ABC" && sum) {
        // The word counts: find its colour among the palette the edges show.
        for (const auto& palette : look::palettes())
            for (const auto& c : palette.colours)
                if (sum->text == c.word) {
                    Color ink{c.ink};
                    for (auto* sp : v.edges)
                        if (sp && sp->color == ink) want = ink;
                }
    }
    for (int e = 0; e < 4; ++e) {
        auto* sp = v.edges[static_cast<std::size_t>(e)];
        if (sp && sp->color == want) return e + 1;
    }
    return std::nullopt;
}

void Autoplay::play(platform::Scene& s) {
    // A mode's first game opens with its card; a player reads it and plays.
    if (in_view("IntroPlay")) {
        if (idle_ > 0.5f) {
            idle_ = 0;
            tap_if_in_view("IntroPlay");
        }
        return;
    }
    if (in_view("ToMenü")) {
        if (idle_ > 0.6f) {
            idle_ = 0;
            tap_if_in_view("ToMenü");
        }
        return;
    }
    if (in_view("REVIVE")) {
        if (idle_ > 0.4f) {
            idle_ = 0;
            // On a miss idle_ is already back at zero, so the same offer is decided again 0.4
            // seconds later.
            if (chance(0.5f)) tap_if_in_view("REVIVE");
        }
        // The swipe that lost the game no longer counts, so the task after a revival is answered
        // anew.
        answered_ = false;
        return;
    }
    const PlayView& v = view_of(s);
    platform::Object* card = v.card;
    if (!card) return;
    bool at_origin = card->world_position() == Vec3{};
    auto* face = v.face;
    auto* sum = v.sum;
    auto* hint = v.hint;
    // Card material, sum and hint together identify a task; the bars keep the three parts apart.
    key_.clear();
    if (face && face->material) key_ += face->material->name;
    key_ += '|';
    if (sum) key_ += sum->text;
    key_ += '|';
    if (hint) key_ += hint->text;
    if (answered_ && !at_origin) saw_flight_ = true;
    // A new task: other content, or the card back at the origin after its flight.
    bool fresh = key_ != task_key_ || (answered_ && saw_flight_ && at_origin);
    // If the content changes while the card is still away, task_key_ stays old, so the task is
    // still fresh when the card arrives.
    if (fresh && at_origin) {
        task_key_ = key_;
        // The old face has to be saved before current_face_ is overwritten, as "the previous" asks
        // for it. A sum task stores no colour.
        shown_before_ = current_face_;
        current_face_ = face && face->material && face->enabled
                            ? std::optional<Color>(face->material->main)
                            : std::nullopt;
        answered_ = false;
        saw_flight_ = false;
        // The reaction time is counted from here.
        idle_ = 0;
    }
    if (answered_) {
        if (idle_ > 2.0f) answered_ = false; // the swipe went nowhere: look again
        return;
    }
    if (!at_origin) return;
    if (idle_ < skill_.reaction) return;
    std::optional<int> right = answer(s);
    // Without a readable answer, any of the four directions is tried.
    int dir = right.value_or(1 + rng_.draw(4));
    // Adds one to three places round the circle, so the result is never `dir` itself: for 4 the
    // draws 0, 1 and 2 give 1, 2 and 3.
    if (chance(skill_.mistakes)) dir = 1 + (dir + rng_.draw(3)) % 4;
    queue_swipe(dir);
    answered_ = true;
    idle_ = 0;
    ++answers_;
}

} // namespace shell
