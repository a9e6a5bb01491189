/*
 * Turns a frame's events into sounds, haptics and visual effects. The state computed in frame is
 * kept in now_ for draw and animating, so frame must run before draw.
 */
#include "feedback.hpp"

namespace sdl {

void Feedback::frame(const std::vector<platform::PresentationEvent>& events, float dt,
                     Renderer& renderer) {
    const platform::SceneManager& scenes = game_.scenes();
    platform::Context& ctx = game_.context();
    // Read anew each frame, so a changed setting already holds for that frame's events.
    sound::Preferences prefs = sound::preferences(ctx.store, ctx.settings);
    audio_.set_muted(!prefs.sound);
    effects_.set_reduced_motion(prefs.reduced_motion);
    if (!events.empty()) {
        effects::Anchors where = effects::anchors(scenes);
        for (const auto& e : events)
            effects_.on(e, where);
    }
    director_.frame(events, effects::seconds_left(scenes), prefs);
    // Advancing after the events are taken in lets now_ include what they started.
    effects_.advance(dt, effects::card_pull(scenes, game_.input().drag()));
    now_ = effects_.frame();
    renderer.set_card_offset(effects::card(scenes), now_.card_offset);
    renderer.set_fade(now_.fade);
}

bool Feedback::animating() const {
    // A finger pulling the card moves nothing in the scene, but the card moves on screen.
    return !effects_.idle() || now_.card_offset.sqr_length() > 0 ||
           game_.input().drag().sqr_length() > 0;
}

void Feedback::draw(Renderer& renderer) {
    renderer.draw_effects(now_);
}

} // namespace sdl
