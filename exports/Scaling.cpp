#include "exports/Scaling.h"

#include "analysis/Roots.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

std::vector<double> GridAngles(const std::vector<Biquad>& biquads) {
    std::vector<double> grid;
    grid.reserve(kScalingGrid + 1 + 2 * biquads.size());
    for (int i = 0; i <= kScalingGrid; ++i)
        grid.push_back(std::numbers::pi * i / kScalingGrid);
    for (const Biquad& q : biquads)
        for (const auto& p : QuadraticRoots(q.a[0], q.a[1], q.a[2]))
            if (std::isfinite(std::arg(p)))
                grid.push_back(std::abs(std::arg(p)));
    // The uniform part is in order already: sort the pole angles alone and merge.
    const auto poles = grid.begin() + (kScalingGrid + 1);
    std::sort(poles, grid.end());
    std::inplace_merge(grid.begin(), poles, grid.end());
    return grid;
}

// Golden-section search for the largest |H| of biquads [0, count) in [lo, hi].
double GoldenMax(const std::vector<Biquad>& qs, std::size_t count, double lo, double hi) {
    const double g = (std::sqrt(5.0) - 1.0) / 2.0;
    double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
    double m1 = std::abs(BiquadsResponse(qs, x1, 0, count));
    double m2 = std::abs(BiquadsResponse(qs, x2, 0, count));
    double peak = std::max(m1, m2);
    for (int it = 0; it < 48 && hi - lo > 1e-13; ++it) {
        if (m1 > m2) {
            hi = x2;
            x2 = x1;
            m2 = m1;
            x1 = hi - g * (hi - lo);
            m1 = std::abs(BiquadsResponse(qs, x1, 0, count));
        } else {
            lo = x1;
            x1 = x2;
            m1 = m2;
            x2 = lo + g * (hi - lo);
            m2 = std::abs(BiquadsResponse(qs, x2, 0, count));
        }
        peak = std::max({peak, m1, m2});
    }
    return peak;
}

// The largest |H| of biquads [0, count): the precomputed grid magnitudes, each local maximum
// within 10 % of the largest refined between its neighbours (a Chebyshev ripple has several
// peaks of nearly the same height, and the grid may rank them wrongly).
double RefinedPeak(const std::vector<Biquad>& qs, std::size_t count, const std::vector<double>& grid,
                   const std::vector<std::complex<double>>& values) {
    std::vector<double> m(values.size());
    double top = 0.0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        m[i] = std::abs(values[i]);
        if (std::isnan(m[i]))
            return m[i];
        top = std::max(top, m[i]);
    }
    double peak = top;
    for (std::size_t i = 0; i < m.size(); ++i) {
        const bool local = (i == 0 || m[i] >= m[i - 1]) && (i + 1 == m.size() || m[i] >= m[i + 1]);
        if (!local || m[i] < 0.9 * top)
            continue;
        const double lo = grid[i > 0 ? i - 1 : 0];
        const double hi = grid[i + 1 < grid.size() ? i + 1 : i];
        if (hi > lo)
            peak = std::max(peak, GoldenMax(qs, count, lo, hi));
    }
    return peak;
}

} // namespace

double PartialPeak(const std::vector<Biquad>& biquads, std::size_t count) {
    const std::vector<double> grid = GridAngles(biquads);
    std::vector<std::complex<double>> values;
    values.reserve(grid.size());
    for (double x : grid)
        values.push_back(BiquadsResponse(biquads, x, 0, count));
    return RefinedPeak(biquads, count, grid, values);
}

std::vector<Biquad> LinfScaled(const std::vector<Biquad>& biquads) {
    std::vector<Biquad> out = biquads;
    if (out.empty())
        return out;
    const std::vector<double> grid = GridAngles(out);
    // The partial cascade's response at every grid angle, extended one biquad at a time; e^{-j omega}
    // formed once per angle.
    std::vector<std::complex<double>> partial(grid.size(), 1.0), w(grid.size());
    for (std::size_t i = 0; i < grid.size(); ++i)
        w[i] = std::complex<double>(std::cos(grid[i]), -std::sin(grid[i]));
    double applied = 1.0; // product of the factors so far
    for (std::size_t k = 0; k + 1 < out.size(); ++k) {
        for (std::size_t i = 0; i < grid.size(); ++i)
            partial[i] *= BiquadResponseAt(out[k], w[i]);
        const double peak = RefinedPeak(out, k + 1, grid, partial);
        // A partial cascade that is zero, infinite or NaN everywhere has no useful scale.
        if (!(peak > 0.0) || !std::isfinite(peak))
            continue;
        const double factor = 1.0 / peak;
        for (double& v : out[k].b)
            v *= factor;
        for (auto& v : partial)
            v *= factor;
        applied *= factor;
    }
    for (double& v : out.back().b)
        v /= applied;
    return out;
}
