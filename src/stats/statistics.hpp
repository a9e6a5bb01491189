#pragma once

#include "figures.hpp"

#include <array>
#include <platform/behaviour.hpp>
#include <platform/context.hpp>
#include <platform/object.hpp>

namespace stats {

inline constexpr int chart_dots = 700; // the line between the games' marks

// Where a chart draws, in its panel's units: the plot's lower left corner
// and its size.
inline constexpr float plot_left = -270, plot_bottom = -95;
inline constexpr float plot_width = 590, plot_height = 195;

// One line chart; the scene builds every element, the controller places them.
struct Chart {
    platform::Object* Panel = nullptr;
    platform::Text* YTop = nullptr;
    platform::Text* YBottom = nullptr;
    platform::Text* XFirst = nullptr;
    platform::Text* XLast = nullptr;
    platform::Text* XCaption = nullptr;
    platform::Color Line = platform::Color::white(); // the marks' colour
    std::array<platform::Image*, chart_games> Marks{};
    std::array<platform::Image*, chart_dots> Dots{};
};

// The statistics screen: one mode and variant at a time, its figures and
// two charts over the newest games. It only reads the profile and the
// history; the back button and the back key return to the records screen.
class Statistics final : public platform::Behaviour {
public:
    explicit Statistics(platform::Context& ctx);

    platform::Context& ctx;

    std::array<platform::Button*, 4> ModeTabs{};
    platform::Button* NormalTab = nullptr;
    platform::Button* TimeRunTab = nullptr;
    const platform::Picture* TabOn = nullptr;
    const platform::Picture* TabOff = nullptr;

    platform::Object* FiguresPanel = nullptr;
    platform::Text* Games = nullptr;
    platform::Text* Best = nullptr;
    platform::Text* MedianPoints = nullptr;
    platform::Text* Accuracy = nullptr;
    platform::Text* ReactionHeading = nullptr;
    platform::Text* ReactionMedian = nullptr;
    platform::Text* Reaction90 = nullptr;
    platform::Text* Interference = nullptr;
    platform::Text* Empty = nullptr;
    // The daily games' results, a line of their own under the charts.
    platform::Text* DailyResults = nullptr;
    Chart PointsChart;
    Chart ReactionChart;

    int Mode = 0;
    bool TimeRun = false;

    void scene_start() override;
    void frame() override;
    void write_fields(platform::Fields& f) const override;

    void ShowMode(int mode);
    void ShowNormal();
    void ShowTimeRun();
    void backpressed();

private:
    void refresh();
    void show_dailies();
    void fill_chart(Chart& c, const std::vector<std::optional<double>>& values, Range r);
    Figures figures_;
};

} // namespace stats
