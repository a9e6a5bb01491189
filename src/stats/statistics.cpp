/*
 * Shows one mode and variant at a time by filling texts and moving chart elements that already
 * exist. Entering the scene picks the tab from the profile; each tab method sets its field and
 * runs the same refresh, which summarizes the history, then updates tabs, panels, texts and charts
 * in that order. Elements keep their state between refreshes, so a pass has to hide what it no
 * longer uses as well as show what it does.
 */
#include "statistics.hpp"

#include <algorithm>
#include <cmath>
#include <content/look.hpp>
#include <content/scenes.hpp>
#include <history/history.hpp>
#include <platform/format.hpp>
#include <platform/text.hpp>
#include <profile/keys.hpp>

namespace stats {

using platform::need;

namespace {

std::string number(double v) {
    // Medians of whole points end in .5 at most.
    return std::floor(v) == v ? platform::format("{}", static_cast<long>(v))
                              : platform::format("{:.1f}", v);
}

} // namespace

Statistics::Statistics(platform::Context& c) : ctx(c) {}

void Statistics::scene_start() {
    // The last game's mode and variant first: that is what the player just saw.
    std::string last = ctx.store.get_string(profile::LASTMODE, "00");
    // The first digit is the mode and the second the variant: "21" selects mode 2 with TimeRun on.
    // Any other text leaves both fields as they were. The size test comes first so that both
    // characters exist when they are read.
    if (last.size() == 2 && last[0] >= '0' && last[0] <= '3' &&
        (last[1] == '0' || last[1] == '1')) {
        Mode = last[0] - '0';
        TimeRun = last[1] == '1';
    }
    refresh();
    show_dailies();
}

void Statistics::frame() {
    if (ctx.input.back_pressed()) backpressed();
}

void Statistics::ShowMode(int mode) {
    Mode = mode;
    refresh();
}

void Statistics::ShowNormal() {
    TimeRun = false;
    refresh();
}

void Statistics::ShowTimeRun() {
    TimeRun = true;
    refresh();
}

void Statistics::backpressed() {
    ctx.scenes.load(content::scene::records.name);
}

// Every date's result, whatever the tab: days played, the best, the last.
void Statistics::show_dailies() {
    // This text is optional, unlike the elements fetched through need.
    if (!DailyResults) return;
    auto days = history::of(ctx).dailies();
    if (days.empty()) {
        DailyResults->text = "Daily: no daily game yet";
        return;
    }
    // On a tie the earliest entry in the list wins. The last result is simply the final entry, so
    // the list has to be in date order.
    auto best = std::max_element(days.begin(), days.end(),
                                 [](const auto& a, const auto& b) { return a.points < b.points; });
    auto points = [](int n) { return platform::to_text(n) + (n == 1 ? " point" : " points"); };
    DailyResults->text = platform::format(
        "Daily: {0} \u00B7 best {1} \u00B7 {2}: {3}",
        platform::to_text(static_cast<int>(days.size())) + (days.size() == 1 ? " day" : " days"),
        platform::to_text(best->points), days.back().date, points(days.back().points));
}

void Statistics::refresh() {
    figures_ = summarize(history::of(ctx).variant(Mode, TimeRun, chart_games));
    const Figures& f = figures_;

    for (std::size_t m = 0; m < ModeTabs.size(); ++m)
        need(ModeTabs[m], "ModeTabs").picture = static_cast<int>(m) == Mode ? TabOn : TabOff;
    need(NormalTab, "NormalTab").picture = TimeRun ? TabOff : TabOn;
    need(TimeRunTab, "TimeRunTab").picture = TimeRun ? TabOn : TabOff;

    bool empty = f.games == 0;
    platform::Text& none = need(Empty, "Empty");
    empty ? platform::show(none) : platform::hide(none);
    // This shows both charts whenever there are games, so hiding an empty reaction chart has to
    // come after it.
    for (platform::Object* o : {FiguresPanel, PointsChart.Panel, ReactionChart.Panel})
        empty ? platform::hide(need(o, "Panel")) : platform::show(need(o, "Panel"));
    if (empty) return;
    // No right answer timed yet: no reaction chart to draw.
    if (!f.reaction_median) platform::hide(need(ReactionChart.Panel, "Panel"));

    // In a player's words; a figure that cannot be measured is not shown.
    const Lines words = lines(f, Mode);
    auto put = [](platform::Text* t, const char* name, const std::string& line) {
        platform::Text& text = need(t, name);
        text.text = line;
        // Showing matters as much as hiding: an earlier tab may have hidden this text.
        line.empty() ? platform::hide(text) : platform::show(text);
    };
    put(Games, "Games", words.games);
    put(Best, "Best", words.best);
    put(MedianPoints, "MedianPoints", words.typical);
    put(Accuracy, "Accuracy", words.accuracy);
    put(ReactionHeading, "ReactionHeading", words.reaction_heading);
    put(ReactionMedian, "ReactionMedian", words.reaction_median);
    put(Reaction90, "Reaction90", words.reaction_p90);
    put(Interference, "Interference", words.interference);

    // Wrapped in optionals only to suit fill_chart; points have no gaps.
    std::vector<std::optional<double>> points(f.points.begin(), f.points.end());
    fill_chart(PointsChart, points, points_range(f.points));
    // Also runs while the reaction panel is hidden: with no values the range is 0 to 1000, and all
    // marks and dots get hidden.
    fill_chart(ReactionChart, f.reaction, ms_range(f.reaction));
}

void Statistics::fill_chart(Chart& c, const std::vector<std::optional<double>>& values, Range r) {
    std::size_t n = values.size();
    need(c.YTop, "YTop").text = number(r.high);
    need(c.YBottom, "YBottom").text = number(r.low);
    need(c.XFirst, "XFirst").text = "1";
    need(c.XLast, "XLast").text = std::to_string(n);
    need(c.XCaption, "XCaption").text = games_caption(n);
    // One game has no first and last to tell apart.
    n == 1 ? platform::hide(need(c.XFirst, "XFirst")) : platform::show(need(c.XFirst, "XFirst"));
    n == 1 ? platform::hide(need(c.XLast, "XLast")) : platform::show(need(c.XLast, "XLast"));

    std::vector<platform::Vec3> line;
    for (std::size_t i = 0; i < c.Marks.size(); ++i) {
        platform::Image& mark = need(c.Marks[i], "Marks");
        // Covers both marks past the last game and games without a value.
        if (i >= n || !values[i]) {
            platform::hide(mark);
            continue;
        }
        // Three games land at x = -270, 25 and 320. A single game is centred at 25, which also
        // avoids dividing by n - 1 = 0.
        float x = n == 1
                      ? plot_left + plot_width / 2
                      : plot_left + plot_width * static_cast<float>(i) / static_cast<float>(n - 1);
        float y = plot_bottom + plot_height * share_of(*values[i], r);
        mark.local_position = {x, y, 0};
        // A value off the axis sits at its edge, in another colour.
        mark.color = beyond(*values[i], r) ? look::theme::danger : c.Line;
        platform::show(mark);
        // Only visible marks join the line, so it runs straight across a game without a value.
        line.push_back({x, y, 0});
    }

    // Dots spread evenly along the line through the marks.
    float length = 0;
    for (std::size_t i = 1; i < line.size(); ++i)
        length += std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y);
    float step = std::max(length / static_cast<float>(c.Dots.size()), 3.0f);
    std::size_t dot = 0;
    // The distance from the current segment's start to the next dot; half a step keeps the first
    // dot off the first mark.
    float along = step / 2;
    for (std::size_t i = 1; i < line.size(); ++i) {
        platform::Vec3 a = line[i - 1], b = line[i];
        float seg = std::hypot(b.x - a.x, b.y - a.y);
        // A segment of no length never enters the loop, so the division by seg is sound.
        for (; along < seg && dot < c.Dots.size(); along += step) {
            float t = along / seg;
            platform::Image& d = need(c.Dots[dot++], "Dots");
            d.local_position = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, 0};
            platform::show(d);
        }
        // Carries the remainder over the corner: with a step of 3, a segment of 10 takes dots at
        // 1.5, 4.5 and 7.5, and the next one starts at 0.5.
        along -= seg;
    }
    // Clears dots left from a longer line; with fewer than two marks that is all of them.
    for (; dot < c.Dots.size(); ++dot)
        platform::hide(need(c.Dots[dot], "Dots"));
}

// Games, Best and Charted are as of the last refresh.
void Statistics::write_fields(platform::Fields& f) const {
    f.add("Mode", Mode);
    f.add("TimeRun", TimeRun);
    f.add("Games", figures_.games);
    f.add("Best", figures_.best);
    f.add("Charted", static_cast<int>(figures_.points.size()));
}

} // namespace stats
