#pragma once

#include <history/history.hpp>
#include <optional>
#include <string>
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
// Milliseconds: one slow game far above the rest would flatten every other
// mark, so a value above the others' spread (past the upper quartile by one
// and a half times the quartiles' distance) is left out of the range and
// drawn clipped at its top.
Range ms_range(const std::vector<std::optional<double>>& v);
// Where a value sits in a range, 0 at the bottom to 1 at the top, clipped.
float share_of(double v, Range r);
bool beyond(double v, Range r);

// The figures in a player's words. An empty line is a figure that cannot be
// measured: the screen hides it rather than print "n/a".
struct Lines {
    std::string games, best, typical, accuracy;
    std::string reaction_heading, reaction_median, reaction_p90, interference;
};
Lines lines(const Figures& f, int mode);
// 412.6 ms as a player reads it: "0.41 s".
std::string seconds(double ms);
// Under a chart: how many games it shows.
std::string games_caption(std::size_t n);

} // namespace stats
