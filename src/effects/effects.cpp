#include "effects.hpp"

#include <algorithm>
#include <cmath>
#include <content/events.hpp>
#include <content/faces.hpp>
#include <content/look.hpp>
#include <cstdlib>
#include <numbers>
#include <platform/scene.hpp>
#include <profile/keys.hpp>

namespace effects {

using platform::Color;
using platform::Vec3;

namespace {

constexpr float pi = std::numbers::pi_v<float>;

Color with_alpha(Color c, float a) {
    c.a = std::clamp(a, 0.0f, 1.0f);
    return c;
}

// 1 at the start, 0 at the end, eased so it leaves quickly and settles.
float out(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return (1 - t) * (1 - t);
}

std::optional<Box> box_of(const platform::Object* o) {
    if (!o || !o->visible()) return std::nullopt;
    float unit = o->space() == platform::Space::World ? world_unit() : 1;
    Vec3 p = o->world_position(), s = o->world_scale();
    return Box{{p.x * unit, p.y * unit, 0},
               {std::fabs(o->size.x * s.x * unit), std::fabs(o->size.y * s.y * unit), 0}};
}

} // namespace

float world_unit() {
    return platform::canvas_height / (2 * platform::world_half_height);
}

Anchors anchors(const platform::SceneManager& scenes) {
    Anchors a;
    if (auto m = content::menu_face(scenes)) a.coins = box_of(m->coins);
    const auto c = content::play_face(scenes);
    if (!c) return a;
    // Math tasks show their answers as numbers; the colour edges are off.
    bool numbers = c->mode == profile::MathMode;
    for (std::size_t i = 0; i < 4; ++i)
        a.edges[i + 1] = box_of(numbers ? c->number_edges[i] : c->colour_edges[i]);
    // The whole bar, as long as it is when full: the flash shows what ran out.
    if (auto bar = box_of(c->bar))
        a.bar = Box{{0, bar->centre.y, 0}, {c->bar->size.x * 1.4f * world_unit(), bar->size.y, 0}};
    a.points = box_of(c->points);
    a.level_text = box_of(c->level_text);
    a.play_coins = box_of(c->coins);
    a.time_run = c->time_run;
    if (numbers) {
        a.answer_text = std::to_string(c->solution);
    } else {
        a.answer_colour = c->answer_colour;
        a.answer_text = c->answer_symbol;
    }
    return a;
}

const platform::Object* card(const platform::SceneManager& scenes) {
    const auto c = content::play_face(scenes);
    return c ? c->card : nullptr;
}

std::optional<float> seconds_left(const platform::SceneManager& scenes) {
    const auto c = content::play_face(scenes);
    if (!c || scenes.count() != 1 || c->holding || c->lost || c->over || c->card_away)
        return std::nullopt;
    return c->time_left;
}

Vec3 card_pull(const platform::SceneManager& scenes, Vec3 drag) {
    const auto c = content::play_face(scenes);
    if (!c || scenes.count() != 1 || c->holding || c->lost || c->card_away) return {};
    Vec3 v = drag * (0.5f / world_unit());
    float len = std::sqrt(v.sqr_length());
    if (len > Effects::max_pull) v = v * (Effects::max_pull / len);
    return v;
}

void Effects::add(Kind k, float life, Box box, std::string text) {
    live_.push_back({k, life, box, std::move(text), 0, std::nullopt});
}

void Effects::on(const platform::PresentationEvent& e, const Anchors& where) {
    namespace ev = content::event;
    auto edge = [&](int v) -> std::optional<Box> {
        if (v < 1 || v > 4) return std::nullopt;
        return where.edges[static_cast<std::size_t>(v)];
    };
    if (e.name == ev::right) {
        if (auto b = edge(e.value)) add(Kind::EdgePulse, answer_life, *b);
        if (where.points) add(Kind::Rise, 0.3f, *where.points, "+1");
    } else if (e.name == ev::wrong) {
        add(Kind::Flash, 0.2f, {{0, 0, 0}, {platform::canvas_width, platform::canvas_height, 0}});
        if (!reduced_) add(Kind::Shake, answer_life, {});
    } else if (e.name == ev::late) {
        if (where.bar) add(Kind::BarFlash, 0.3f, *where.bar);
    }
    // Outside a Time-Run the play scene marks the right edge itself while the
    // revive offer stands; a Time-Run's next task comes at once and repaints
    // the edges, so its answer shows below the card, away from them.
    if ((e.name == ev::wrong || e.name == ev::late) && where.time_run &&
        (where.answer_colour || !where.answer_text.empty())) {
        add(Kind::Missed, missed_life, {{0, -250, 0}, {300, 84, 0}}, where.answer_text);
        live_.back().colour = where.answer_colour;
    } else if (e.name == ev::penalty) {
        if (where.bar) {
            // Under the right end of the bar, where the time went.
            Box b = *where.bar;
            b.centre = {b.centre.x + b.size.x / 2 - 60, b.centre.y - 62, 0};
            b.size = {150, 64, 0};
            add(Kind::Pop, 0.3f, b, "\u22125 s");
        }
    } else if (e.name == ev::level_up) {
        if (where.level_text) {
            add(Kind::Burst, 0.3f, *where.level_text);
            // The level counts up from the one left to the one reached.
            Box above = *where.level_text;
            above.centre.y += above.size.y / 2 + 44;
            add(Kind::CountUp, 0.3f, above, std::to_string(e.value));
        }
    } else if (e.name == ev::coins) {
        coins_away_ += e.value;
        // In a game the counter ticks where it stands; the menu's flight waits.
        if (where.play_coins)
            add(Kind::Tick, 0.25f, *where.play_coins, "+" + std::to_string(e.value));
    } else if (e.name == ev::scene) {
        fade_ = 1;
    }
    // Coins fly to the menu's counter: at once when it is in view (the daily
    // bonus), else when the menu comes back after a game.
    if (coins_away_ > 0 && where.coins) {
        add(Kind::CoinsFly, 0.3f, *where.coins, "+" + std::to_string(coins_away_));
        coins_away_ = 0;
    }
}

void Effects::advance(float dt, Vec3 pull) {
    for (Live& l : live_)
        l.age += dt;
    std::erase_if(live_, [](const Live& l) { return l.age >= l.life; });
    fade_ = std::max(0.0f, fade_ - dt / fade_life);
    // Eases towards the finger in about 50 ms, and back when it returns.
    float k = 1 - std::exp(-dt / 0.05f);
    pull_ = pull_ + (pull - pull_) * k;
    // Close enough is there, so an eased card comes to rest.
    if ((pull - pull_).sqr_length() < 1e-6f) pull_ = pull;
}

Frame Effects::frame() const {
    Frame f;
    f.card_offset = pull_;
    f.fade = fade_;
    const Color glow = Color::white();
    const Color red{0.9f, 0.1f, 0.12f, 1};
    for (const Live& l : live_) {
        float t = l.age / l.life;
        float fading = out(t);
        switch (l.kind) {
        case Kind::EdgePulse: {
            Box b = l.box;
            float grow = reduced_ ? 1 : 1 + 0.25f * std::sin(pi * t);
            b.size = {b.size.x * grow + 16, b.size.y * grow + 16, 0};
            f.quads.push_back({b, with_alpha(glow, 0.55f * fading), 18});
            break;
        }
        case Kind::Missed: {
            // Held, then fading: "Right:" and the right colour (or number) on a dark plate.
            float a = t < 0.7f ? 1 : (1 - t) / 0.3f;
            f.quads.push_back({l.box, with_alpha(Color{0.05f, 0.04f, 0.08f, 1}, 0.85f * a), 20});
            Vec3 at = l.box.centre;
            f.labels.push_back(
                {"Right:", at + Vec3{-60, 0, 0}, 40, with_alpha(look::theme::ink, a)});
            Vec3 chip = at + Vec3{80, 0, 0};
            if (l.colour) {
                f.quads.push_back({{chip, {96, 56, 0}}, with_alpha(*l.colour, a), 14});
                if (!l.text.empty())
                    f.labels.push_back({l.text, chip, 36, with_alpha(Color::white(), a)});
            } else {
                f.labels.push_back({l.text, chip, 48, with_alpha(look::theme::accent, a)});
            }
            break;
        }
        case Kind::Rise: {
            Vec3 c = l.box.centre + Vec3{l.box.size.x * 0.5f + 30, reduced_ ? 0 : 80 * t, 0};
            f.labels.push_back({l.text, c, 56, with_alpha(look::theme::accent, 1 - t * t)});
            break;
        }
        case Kind::Flash:
            f.quads.push_back({l.box, with_alpha(red, 0.35f * fading)});
            break;
        case Kind::Shake: {
            // A few quick swings that die away, sideways only.
            float swing = 0.18f * (1 - t) * std::sin(6 * pi * t);
            f.card_offset = f.card_offset + Vec3{swing, 0, 0};
            break;
        }
        case Kind::BarFlash: {
            // Two blinks.
            float on = std::sin(2 * pi * t * 2) > 0 ? 1.0f : 0.25f;
            f.quads.push_back({l.box, with_alpha(red, 0.8f * on * (1 - t)), l.box.size.y / 2});
            break;
        }
        case Kind::CountUp: {
            int reached = std::atoi(l.text.c_str());
            bool turned = t >= 0.5f;
            float size = reduced_ || !turned ? 44 : 44 * (1 + 0.3f * (1 - (t - 0.5f) * 2));
            f.labels.push_back({"Level " + std::to_string(turned ? reached : reached - 1),
                                l.box.centre, size, with_alpha(look::theme::accent, fading)});
            break;
        }
        case Kind::Tick: {
            // The counter's own number swells a moment, and the amount rises by it.
            Box b = l.box;
            b.size = {b.size.x + 16 * (1 - t), b.size.y + 16 * (1 - t), 0};
            f.quads.push_back({b, with_alpha(look::theme::coin, 0.28f * (1 - t)), 12});
            Vec3 c = l.box.centre + Vec3{0, reduced_ ? -36 : -36 - 30 * t, 0};
            f.labels.push_back({l.text, c, 34, with_alpha(look::theme::coin, 1 - t * t)});
            break;
        }
        case Kind::Pop: {
            float size = reduced_ ? 52 : 52 * (1 + 0.35f * out(t * 2));
            // On a dark plate, readable over the edge below the bar.
            f.quads.push_back(
                {l.box, with_alpha(Color{0.05f, 0.04f, 0.08f, 1}, 0.75f * (1 - t * t)), 16});
            f.labels.push_back({l.text, l.box.centre, size, with_alpha(red, 1 - t * t)});
            break;
        }
        case Kind::CoinsFly: {
            Vec3 to = l.box.centre;
            if (!reduced_) {
                // Five coins from the middle of the screen, one after another.
                for (int i = 0; i < 5; ++i) {
                    float ti = std::clamp(t * 1.6f - 0.15f * static_cast<float>(i), 0.0f, 1.0f);
                    if (ti <= 0 || ti >= 1) continue;
                    float e = 1 - out(ti);
                    Vec3 c = Vec3{0, 0, 0} + (to - Vec3{0, 0, 0}) * e;
                    f.quads.push_back({{c, {26, 26, 0}}, with_alpha(look::theme::coin, 1), 13});
                }
            }
            f.labels.push_back(
                {l.text, to + Vec3{0, -60, 0}, 44, with_alpha(look::theme::coin, 1 - t * t)});
            break;
        }
        case Kind::Burst: {
            if (reduced_) {
                // A halo around the level text instead of sparks.
                Box b = l.box;
                b.size = {b.size.x + 48, b.size.y + 48, 0};
                f.quads.push_back({b, with_alpha(look::theme::accent, 0.5f * fading), 24});
                break;
            }
            // Twelve sparks flying out from the level text.
            for (int i = 0; i < 12; ++i) {
                float a = 2 * pi * static_cast<float>(i) / 12;
                float r = 40 + 260 * (1 - fading);
                Vec3 c = l.box.centre + Vec3{std::cos(a) * r, std::sin(a) * r * 0.6f, 0};
                float s = 26 * (1 - 0.5f * t);
                f.quads.push_back({{c, {s, s, 0}}, with_alpha(look::theme::accent, 1 - t), s / 2});
            }
            break;
        }
        }
    }
    return f;
}

} // namespace effects
