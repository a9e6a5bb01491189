#pragma once

#include <history/history.hpp>
#include <optional>
#include <vector>

// The numbers the statistics screen shows for one mode and variant, worked
// out from its history. Pure, so every figure is tested without a screen.
namespace stats {

inline constexpr int chart_games = 50;  // games in each chart
inline constexpr int median_games = 20; // games in the points median

struct Figures {
    int games = 0;
    int best = 0;
    std::optional<double> median_points; // of the last median_games
    std::optional<double> accuracy;      // right answers per answer, 0..1
    // Right answers of the charted games, in ms.
    std::optional<double> reaction_median;
    std::optional<double> reaction_p90;
    // Incongruent minus congruent median, where both kinds were answered.
    std::optional<double> interference;
    int congruent = 0, incongruent = 0;          // right answers with a reaction, by kind
    std::vector<double> points;                  // per charted game, oldest first
    std::vector<std::optional<double>> reaction; // median per charted game
};

std::optional<double> median(std::vector<double> v);
// Nearest rank: the smallest value with at least p percent at or below it.
std::optional<double> percentile(std::vector<double> v, int p);

Figures summarize(const history::VariantHistory& h);

// A round axis range that holds every value: 0 up to a round top for points,
// whole hundreds around the values for milliseconds.
struct Range {
    double low = 0, high = 1;
};
Range points_range(const std::vector<double>& v);
Range ms_range(const std::vector<std::optional<double>>& v);

} // namespace stats
