/*
 * Reduces a variant's history to figures, and those to chart ranges and lines of text. Accuracy
 * comes from the history's own counters, while points and reactions come from its newest games. A
 * figure without data stays an empty optional and ends as an empty line, so no step has to invent
 * a value. The helpers that sort take or make a copy, which leaves the caller's game order alone.
 */
#include "figures.hpp"

#include <algorithm>
#include <cmath>
#include <profile/keys.hpp>

namespace stats {

std::optional<double> median(std::vector<double> v) {
    if (v.empty()) return std::nullopt;
    std::sort(v.begin(), v.end());
    std::size_t n = v.size();
    // An even count averages the middle two: 300, 400, 500, 900 gives 450.
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::optional<double> percentile(std::vector<double> v, int p) {
    if (v.empty()) return std::nullopt;
    std::sort(v.begin(), v.end());
    // Five values at p = 90 give 4.5, so rank 5, the largest. The clamp raises rank 0 to 1, since
    // the index below is one less.
    auto rank = static_cast<std::size_t>(std::ceil(p / 100.0 * static_cast<double>(v.size())));
    return v[std::clamp<std::size_t>(rank, 1, v.size()) - 1];
}

Figures summarize(const history::VariantHistory& h) {
    Figures f;
    f.games = h.games;
    f.best = h.best;
    long long answers = h.right + h.wrong + h.late;
    if (answers > 0) f.accuracy = static_cast<double>(h.right) / static_cast<double>(answers);

    // The sizes are compared before subtracting because an unsigned difference would wrap for a
    // short history.
    std::size_t from =
        h.last.size() > static_cast<std::size_t>(chart_games) ? h.last.size() - chart_games : 0;
    std::vector<double> all, congruent, incongruent;
    for (std::size_t i = from; i < h.last.size(); ++i) {
        const auto& g = h.last[i];
        f.points.push_back(g.points);
        std::vector<double> game;
        for (const auto& a : g.answers) {
            if (a.outcome != history::Outcome::Right || !a.reaction_ms) continue;
            double ms = *a.reaction_ms;
            game.push_back(ms);
            // An answer with no congruent flag counts in the game's and the overall median but in
            // neither kind.
            if (a.congruent) (*a.congruent ? congruent : incongruent).push_back(ms);
        }
        // Pushed even when the game has no timed right answer: the empty entry keeps reaction and
        // points in step, index for index.
        f.reaction.push_back(median(game));
        all.insert(all.end(), game.begin(), game.end());
    }
    std::vector<double> recent(f.points.end() -
                                   std::min<std::ptrdiff_t>(median_games, std::ssize(f.points)),
                               f.points.end());
    f.median_points = median(recent);
    f.reaction_median = median(all);
    f.reaction_p90 = percentile(all, 90);
    f.congruent = static_cast<int>(congruent.size());
    f.incongruent = static_cast<int>(incongruent.size());
    // Both medians are dereferenced, so each list needs at least one value.
    if (!congruent.empty() && !incongruent.empty())
        f.interference = *median(incongruent) - *median(congruent);
    return f;
}

Range points_range(const std::vector<double>& v) {
    double top = v.empty() ? 0 : *std::max_element(v.begin(), v.end());
    // 5, 10, 20, 50, 100, ...: the first round number the best game fits under.
    double high = 5;
    // A best of 130 tries 10, 20, 50, 100 and stops at 200. The inner test keeps the first number
    // that fits from being replaced by a larger one; a best of exactly 50 stays at 50.
    for (double step = 1; high < top; step *= 10)
        for (double m : {10.0, 20.0, 50.0})
            if (high < top) high = m * step;
    return {0, high};
}

Range ms_range(const std::vector<std::optional<double>>& v) {
    std::vector<double> all;
    for (const auto& x : v)
        if (x) all.push_back(*x);
    if (all.empty()) return {0, 1000};
    std::sort(all.begin(), all.end());
    double lo = all.front(), hi = all.back();
    // Quartiles need a few games to mean anything.
    if (all.size() >= 4) {
        double q1 = *percentile(all, 25), q3 = *percentile(all, 75);
        // For 300, 400, 500 and 3000 the quartiles are 300 and 500, so the fence is 800 and the
        // top becomes 500. The search always finds a value, because the upper quartile itself is
        // never above the fence.
        double fence = q3 + 1.5 * (q3 - q1);
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (*it <= fence) {
                hi = *it;
                break;
            }
    }
    Range r{std::floor(lo / 100) * 100, std::ceil(hi / 100) * 100};
    // Values that are all 400 would give an axis of no height; this makes it 400 to 500.
    if (r.high <= r.low) r.high = r.low + 100;
    return r;
}

float share_of(double v, Range r) {
    // Guards the division below against a range of no height.
    if (r.high <= r.low) return 0;
    return static_cast<float>(std::clamp((v - r.low) / (r.high - r.low), 0.0, 1.0));
}

bool beyond(double v, Range r) {
    return v > r.high || v < r.low;
}

namespace {

// v with `places` decimals, rounded half away from zero.
std::string fixed(double v, int places) {
    // Callers pass one or two places; the scale and the zero padding must agree on that number.
    double scale = places == 1 ? 10 : 100;
    long n = std::lround(std::fabs(v) * scale);
    std::string frac = std::to_string(n % static_cast<long>(scale));
    // 50 ms is 0.05 s: the remainder prints as "5" and needs the zero in front to read "0.05".
    frac.insert(0, static_cast<std::size_t>(places) - frac.size(), '0');
    // The sign is dropped when the digits round to zero, so -0.004 reads "0.00".
    return (v < 0 && n != 0 ? "-" : "") + std::to_string(n / static_cast<long>(scale)) + "." + frac;
}

} // namespace

std::string seconds(double ms) {
    return fixed(ms / 1000, 2) + " s";
}

std::string games_caption(std::size_t n) {
    return n == 1 ? "the last game" : "the last " + std::to_string(n) + " games, oldest to newest";
}

namespace {

std::string number(double v) {
    // Medians of whole points end in .5 at most.
    return std::floor(v) == v ? std::to_string(static_cast<long>(v)) : fixed(v, 1);
}

std::string last_games(std::size_t n) {
    return n == 1 ? "last game" : "last " + std::to_string(n) + " games";
}

} // namespace

Lines lines(const Figures& f, int mode) {
    Lines l;
    l.games = "Games played: " + std::to_string(f.games);
    l.best = "Best: " + std::to_string(f.best);
    // The same cap as the median in summarize, so the label names as many games as were used.
    std::size_t recent = std::min<std::size_t>(median_games, f.points.size());
    if (f.median_points)
        l.typical = (recent == 1 ? std::string("Score (last game): ")
                                 : "Typical score (" + last_games(recent) + "): ") +
                    number(*f.median_points);
    if (f.accuracy)
        l.accuracy = "Right answers: " + std::to_string(std::lround(*f.accuracy * 100)) + "%";
    if (f.reaction_median) {
        l.reaction_heading = "Your reaction (" + last_games(f.points.size()) + ")";
        l.reaction_median = "Typical: " + seconds(*f.reaction_median);
    }
    if (f.reaction_p90) l.reaction_p90 = "9 in 10 faster than " + seconds(*f.reaction_p90);
    if (mode == profile::FontOrColorMode && f.interference) {
        double d = *f.interference;
        // Less than half a millisecond either way counts as no difference. Above zero, the
        // incongruent answers were the slower ones.
        l.interference = std::lround(d) == 0
                             ? "When word and ink differ: just as quick"
                             : "When word and ink differ: " + seconds(std::fabs(d)) +
                                   (d > 0 ? " slower" : " quicker");
    }
    return l;
}

} // namespace stats
