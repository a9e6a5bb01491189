#pragma once

#include <array>
#include <optional>
#include <platform/feedback.hpp>
#include <platform/math.hpp>
#include <platform/scene_manager.hpp>
#include <string>
#include <vector>

// The effects a front end draws for the presentation events: what to draw
// where, frame by frame, without any graphics library. They read the scenes
// and never write them: a card drawn off its place stays where the game has it.
namespace effects {

// A rectangle in canvas units: centre and size, origin in the middle, y up.
struct Box {
    platform::Vec3 centre;
    platform::Vec3 size;
};

struct Quad {
    Box box;
    platform::Color color;
    float radius = 0; // rounded corners, canvas units; half the height is a pill or a dot
};

struct Label {
    std::string text;
    platform::Vec3 centre;
    float size; // font size, canvas units
    platform::Color color;
};

// Everything to draw over the scenes in one frame.
struct Frame {
    std::vector<Quad> quads; // in order, over the scenes
    std::vector<Label> labels;
    // Added to the task card where it is drawn, world units (follow and shake).
    platform::Vec3 card_offset;
    // Share of the previous scene's last picture still covering the new one.
    float fade = 0;
};

// Where the play scene's parts are on screen, as the events need them.
struct Anchors {
    std::array<std::optional<Box>, 5> edges; // by answer edge 1 to 4
    std::optional<Box> bar, points, level_text;
    std::optional<Box> coins;      // the menu's coin counter
    std::optional<Box> play_coins; // the play scene's coin counter
    // The task on screen: a Time-Run goes on at once after a loss, so its
    // answer is shown apart from the edges, which the next task repaints.
    bool time_run = false;
    std::optional<platform::Color> answer_colour; // colour modes
    std::string answer_text; // Math: the right number; colour modes: the cue's symbol
};
// The anchors of the play scene and the menu, where they are loaded.
Anchors anchors(const platform::SceneManager& scenes);
// The offset a finger past the dead zone pulls the card by, while the play
// scene waits for an answer with nothing over it; zero otherwise.
platform::Vec3 card_pull(const platform::SceneManager& scenes, platform::Vec3 drag);

// The time left of the task on screen, as its time bar shows it, while the
// task waits for an answer; empty otherwise. The ticks of the last second
// follow it.
std::optional<float> seconds_left(const platform::SceneManager& scenes);

// The task card the pull and the shake move where it is drawn, or nullptr.
const platform::Object* card(const platform::SceneManager& scenes);

// Canvas units per world unit.
float world_unit();

class Effects {
public:
    static constexpr float answer_life = 0.25f;
    // Long enough to read the right answer of a Time-Run task that is gone.
    static constexpr float missed_life = 0.6f;
    static constexpr float fade_life = 0.15f;
    // The farthest the card follows a finger, world units.
    static constexpr float max_pull = 1;

    explicit Effects(bool reduced_motion) : reduced_(reduced_motion) {}

    void on(const platform::PresentationEvent& e, const Anchors& where);
    // `pull` from card_pull: the card eases towards it.
    void advance(float dt, platform::Vec3 pull);
    Frame frame() const;
    // Nothing shows and the card rests where the game has it.
    bool idle() const { return live_.empty() && fade_ <= 0 && pull_.sqr_length() == 0; }
    bool reduced_motion() const { return reduced_; }
    // The settings screen may change it while effects run; they follow at once.
    void set_reduced_motion(bool r) { reduced_ = r; }

private:
    enum class Kind {
        EdgePulse,
        Missed,
        Rise,
        Flash,
        Shake,
        BarFlash,
        Pop,
        Burst,
        CoinsFly,
        CountUp,
        Tick
    };
    struct Live {
        Kind kind;
        float life;
        Box box;
        std::string text;
        float age = 0;
        std::optional<platform::Color> colour;
    };
    void add(Kind k, float life, Box box, std::string text = {});

    bool reduced_;
    std::vector<Live> live_;
    platform::Vec3 pull_;
    float fade_ = 0;
    int coins_away_ = 0; // earned where the menu's counter is not in view
};

} // namespace effects
