#include "figures.hpp"

#include <algorithm>
#include <cmath>

namespace stats {

std::optional<double> median(std::vector<double> v) {
    if (v.empty()) return std::nullopt;
    std::sort(v.begin(), v.end());
    std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::optional<double> percentile(std::vector<double> v, int p) {
    if (v.empty()) return std::nullopt;
    std::sort(v.begin(), v.end());
    auto rank = static_cast<std::size_t>(std::ceil(p / 100.0 * static_cast<double>(v.size())));
    return v[std::clamp<std::size_t>(rank, 1, v.size()) - 1];
}

Figures summarize(const history::VariantHistory& h) {
    Figures f;
    f.games = h.games;
    f.best = h.best;
    long long answers = h.right + h.wrong + h.late;
    if (answers > 0) f.accuracy = static_cast<double>(h.right) / static_cast<double>(answers);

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
            if (a.congruent) (*a.congruent ? congruent : incongruent).push_back(ms);
        }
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
    if (!congruent.empty() && !incongruent.empty())
        f.interference = *median(incongruent) - *median(congruent);
    return f;
}

Range points_range(const std::vector<double>& v) {
    double top = v.empty() ? 0 : *std::max_element(v.begin(), v.end());
    // 5, 10, 20, 50, 100, ...: the first round number the best game fits under.
    double high = 5;
    for (double step = 1; high < top; step *= 10)
        for (double m : {10.0, 20.0, 50.0})
            if (high < top) high = m * step;
    return {0, high};
}

Range ms_range(const std::vector<std::optional<double>>& v) {
    double lo = 0, hi = 0;
    bool any = false;
    for (const auto& x : v) {
        if (!x) continue;
        lo = any ? std::min(lo, *x) : *x;
        hi = any ? std::max(hi, *x) : *x;
        any = true;
    }
    if (!any) return {0, 1000};
    Range r{std::floor(lo / 100) * 100, std::ceil(hi / 100) * 100};
    if (r.high <= r.low) r.high = r.low + 100;
    return r;
}

} // namespace stats
