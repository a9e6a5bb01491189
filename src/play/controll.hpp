#pragma once

#include "task.hpp"

#include <array>
#include <content/faces.hpp>
#include <history/history.hpp>
#include <memory>
#include <platform/behaviour.hpp>
#include <platform/context.hpp>
#include <platform/object.hpp>
#include <platform/random.hpp>
#include <string>
#include <string_view>

// Every palette's eight material fields, written once: colours 1 to 4, then
// their second materials, palettes in the order of "SelectetColor". The
// fields and palette_fields() are both made from it.
#define EDGEWISE_PLAY_PALETTES(P)                                                                  \
    P(RED, Green, Yellow, Blue, RED2, Green2, Yellow2, Blue2)                                      \
    P(Col2Red, Col2Green, Col2Orange, Col2Blue, Col2Red2, Col2Green2, Col2Orange2, Col2Blue2)      \
    P(Col3Green, Col3Pink, Col3Orange, Col3Blue, Col3Green2, Col3Pink2, Col3Orange2, Col3Blue2)    \
    P(Col4Green, Col4Yellow, Col4Orange, Col4Blue, Col4Green2, Col4Yellow2, Col4Orange2,           \
      Col4Blue2)                                                                                   \
    P(Col5Violet, Col5Gold, Col5Silver, Col5Turquoise, Col5Violet2, Col5Gold2, Col5Silver2,        \
      Col5Turquoise2)

namespace play {

// The play scene's controller: one game from the first task to the summary.
// It sits on the task card; the scene builder fills every element pointer.
class Controll final : public platform::Behaviour, public content::Faces {
public:
    using MaterialField = const platform::Material* Controll::*;

    explicit Controll(platform::Context& ctx);
    ~Controll() override; // history: a game left unfinished is kept

    platform::Context& ctx;
    // The task card this controller is attached to; it flies to the edges.
    platform::Object* card = nullptr;

    platform::Image* AnswerColorImage = nullptr;
    platform::Color LastColor{0, 0, 0, 0};
    bool firtspoint = true;
    int RNDspeicher2 = 0;
    platform::Text* LeftText = nullptr;
    platform::Text* RightText = nullptr;
    platform::Text* TopText = nullptr;
    platform::Text* DownText = nullptr;
    int Solution = 0;
    int Solution2 = 0;
    int Solution3 = 0;
    int Solution4 = 0;
    int Number1 = 0;
    int Number2 = 0;
    const platform::Material* Background1 = nullptr;
    const platform::Material* Background2 = nullptr;
    const platform::Material* Background3 = nullptr;
    const platform::Material* Background4 = nullptr;
    const platform::Material* Background5 = nullptr;
    const platform::Material* Background6 = nullptr;
    const platform::Material* Background7 = nullptr;
    const platform::Material* Background8 = nullptr;
    const platform::Material* Background9 = nullptr;
    const platform::Material* Background10 = nullptr;
    const platform::Material* Background11 = nullptr;
    const platform::Material* Background12 = nullptr;
    platform::MeshRenderer* Hintergrund = nullptr;
    bool TimeRun = false;
    platform::Button* Revive_BB = nullptr;
    int ReviveCost = 1;
    bool Gameover = false;
    float Level = 0;
    platform::Text3D* ColorText = nullptr;
    float TimeLeft = 3.0f;
    float TimeLeft2 = 2.5f;
    float Gesammtzeit = 3.0f;
    int hunderter = 0;
    float GewonneneXP = 0;
    bool Lost = false;
    int AusgewählteFarbvariration = 0;
    platform::Image* Zeitbalken2 = nullptr;
    platform::Text* Revive_B = nullptr;
    platform::Text* Highscore = nullptr;
    platform::Image* Revive_I = nullptr;
    platform::Text* Dias = nullptr;
    platform::Image* Rechteck = nullptr;
    platform::Text* ABCtext = nullptr;
    platform::Image* Münzen_I = nullptr;
    platform::Image* Diamanten = nullptr;
    platform::Text* LEVELUPTEXT = nullptr;
    platform::Text* AnzahlText = nullptr;
    platform::SpriteRenderer* TEXTHINTERGRUND = nullptr;
    platform::SpriteRenderer* spriteRenderer_TOP = nullptr;
    platform::SpriteRenderer* spriteRenderer_DOWN = nullptr;
    platform::SpriteRenderer* spriteRenderer_LEFT = nullptr;
    platform::SpriteRenderer* spriteRenderer_RIGHT = nullptr;
    platform::SpriteRenderer* ZEITBALKEN = nullptr;
    platform::MeshRenderer* Rend = nullptr;
    // The palettes' materials, one field each, made from the one table above.
#define EDGEWISE_PLAY_PALETTE_FIELDS(a, b, c, d, e, f, g, h)                                       \
    const platform::Material *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr, *e = nullptr, \
                             *f = nullptr, *g = nullptr, *h = nullptr;
    EDGEWISE_PLAY_PALETTES(EDGEWISE_PLAY_PALETTE_FIELDS)
#undef EDGEWISE_PLAY_PALETTE_FIELDS
    // The chosen palette's eight, as the task generator shows them.
    const platform::Material* MA1 = nullptr;
    const platform::Material* MA2 = nullptr;
    const platform::Material* MA3 = nullptr;
    const platform::Material* MA4 = nullptr;
    const platform::Material* MA5 = nullptr;
    const platform::Material* MA6 = nullptr;
    const platform::Material* MA7 = nullptr;
    const platform::Material* MA8 = nullptr;
    platform::Button* continue_B = nullptr;
    // Beside Continue on the summary: Continue, then the menu's replay button.
    platform::Button* PlayAgain_B = nullptr;
    platform::Text* XpHeading = nullptr;
    platform::Color COL1{0, 0, 0, 0};
    platform::Color COL2{0, 0, 0, 0};
    platform::Color COL3{0, 0, 0, 0};
    platform::Color COL4{0, 0, 0, 0};
    platform::Touch touch{};
    float Move_Y = 0;
    std::unique_ptr<platform::Random> RND;
    float Move_X = 0;
    float Geschwindigkeit = 10.0f;
    platform::Vec3 Richtung{1, 0, 0};
    int RICHTUNG = 0;
    platform::Text* StatusAnzeige = nullptr;
    platform::Text* PunkteAnzeige = nullptr;
    platform::Text* hundreds = nullptr;
    platform::Text* total = nullptr;
    platform::Text* single = nullptr;
    int Punkte = 0;
    platform::Color AntwortFarbe{0, 0, 0, 0};
    int RNDspeicher = 0;
    int Modus = -1;
    std::array<std::string, 4> ColorNames{};
    std::array<platform::Color32, 4> Colors{};
    int FirstGame = 0;
    platform::Object* FirstGameInfo2 = nullptr;
    platform::Object* FirstGameInfo1 = nullptr;
    platform::Color32 ColTest{255, 255, 0, 0};

    // The colour cue: a symbol beside every colour, for players who cannot
    // tell the colours apart. Presentation only; no rule reads it.
    bool Cue = false;
    platform::Text3D* Cue_TOP = nullptr;
    platform::Text3D* Cue_DOWN = nullptr;
    platform::Text3D* Cue_LEFT = nullptr;
    platform::Text3D* Cue_RIGHT = nullptr;
    platform::Text3D* Cue_Card = nullptr;
    // Outlines behind the edge bars: with the cue, and wherever a colour would
    // not stand out from the background on its own.
    std::array<platform::SpriteRenderer*, 4> EdgeOutlines{};
    int BackgroundShown = 0;
    // Seconds left of a Time-Run, beside the time bar.
    platform::Text* TimeRunClock = nullptr;
    // The coins the player holds, under the diamonds; it ticks with each right answer.
    platform::Text* PlayCoins = nullptr;
    // The summary's own lines: this game's points and the coins it earned.
    platform::Text* SummaryPoints = nullptr;
    platform::Text* SummaryCoins = nullptr;
    platform::Object* LevelUpGlow = nullptr;
    // Behind "ABC" when the word counts, the twin of the "COLOR" pill.
    platform::Object* WordPill = nullptr;
    // The card that explains the mode before its first task; while it shows
    // the game stands still, as when the window is away.
    platform::Object* IntroCard = nullptr;
    // After a lost task the right edge is marked above the veil, in its own
    // colour, one mark per edge in answer-edge order (up, down, right, left).
    struct Mark {
        platform::Object* root = nullptr;
        platform::Image* glow = nullptr;
        platform::Image* bar = nullptr; // the edge's colour, as it is
        platform::Text* symbol = nullptr;
        platform::Text* number = nullptr; // Math: the right number
    };
    std::array<Mark, 4> AnswerMarks{};
    // The tutorial's last word once its slow tasks are done, and a hand that
    // shows the swipe when the card has waited untouched.
    platform::Object* FirstGameReal = nullptr;
    platform::Object* TutorialHand = nullptr;
    bool Tutorial = false; // this game began as the tutorial
    float Untouched = 0;   // seconds the tutorial task has waited for a finger
    // Why the task was lost, on the revive offer and on the summary.
    platform::Text* ReviveReason = nullptr;
    platform::Text* SummaryReason = nullptr;
    // The daily game: the same game for everyone on its date, without a revive.
    bool Daily = false;
    std::string DailyDate;   // the date it belongs to, "YYYY-MM-DD"
    bool DailyFirst = false; // the date's result, not practice
    platform::Text* DailyLine = nullptr;
    platform::Button* Share_B = nullptr;
    platform::Button* SaveReplay_B = nullptr;
    int EarnedCoins = 0;
    int ShownCoins = -1;   // what PlayCoins shows
    int ShownSeconds = -1; // what TimeRunClock shows

    void scene_start() override;
    void frame() override;
    // What the screen shows, for effects and front ends.
    std::optional<content::PlayFace> play_face() const override;
    const platform::Face* face() const override {
        return this;
    }
    void write_fields(platform::Fields& f) const override;

    void COLORNEWCOLOR();
    void CheckInput();
    void Pointscoins();
    void SetReviveText();
    void LOST();
    void LevelUP();
    void REVIVE();
    void ToMenü();
    void PlayAgain();
    // The intro card's Play: the game starts where it stood.
    void IntroPlay();
    // The summary's Share of a daily result.
    void DailyShare();
    void DailySaveReplay();
    bool holding() const;
    // The colour cue's symbol of an answer colour; empty for none.
    std::string_view symbol_of(platform::Color c) const;

    // The eight material fields of each palette: colours 1 to 4 first, then
    // their second materials.
    static const std::array<std::array<MaterialField, 8>, 5>& palette_fields();
    // Their names, in the same order.
    static const std::array<std::array<std::string_view, 8>, 5>& palette_field_names();
    static const std::array<MaterialField, 12>& background_fields();

    // The task on screen, as COLORNEWCOLOR made it: what each edge shows and
    // which one is right.
    const Task& task() const {
        return task_;
    }

private:
    void start_steps();
    void frame_steps();
    void swipe_input();
    void fly();
    platform::Vec3 movement(int direction) const;
    void next_allowance();
    const platform::Material* ma(int k) const;
    platform::Color col(int k) const;
    platform::Object& the_card() const;
    void show_cues();
    void show_hud();
    void show_loss();
    void show_tutorial();
    void start_daily();
    void end_daily();

    Task task_;
    // Told what happens; never read back (history).
    history::History& history_;
};

} // namespace play
