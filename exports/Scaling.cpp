#include "exports/Scaling.h"

#include "analysis/Roots.h"

#include <boost/math/tools/minima.hpp>

#include <algorithm>
#include <complex>
#include <cstdint>
#include <limits>
#include <cmath>
#include <numbers>

namespace {

// The grid: kScalingGrid + 1 uniform angles on [0, pi], and around every pole angle points at
// offsets of the pole's distance from the circle (the width of its resonance), so that no bracket
// between neighbours holds a resonance unsampled.
std::vector<double> GridAngles(const std::vector<Biquad>& biquads) {
    std::vector<double> grid;
    grid.reserve(kScalingGrid + 1 + 14 * biquads.size());
    for (int i = 0; i <= kScalingGrid; ++i)
        grid.push_back(std::numbers::pi * i / kScalingGrid);
    for (const Biquad& q : biquads)
        for (const auto& p : QuadraticRoots(q.a[0], q.a[1], q.a[2])) {
            const double r = std::abs(p), theta = std::abs(std::arg(p));
            if (!std::isfinite(r) || !std::isfinite(theta))
                continue;
            const double d = std::max(std::abs(1.0 - r), 1e-9);
            for (double k : {0.0, -2.0, -1.0, -0.5, 0.5, 1.0, 2.0}) {
                const double w = theta + k * d;
                if (w > 0.0 && w < std::numbers::pi)
                    grid.push_back(w);
            }
        }
    // The uniform part is in order already: sort the pole points alone and merge.
    const auto poles = grid.begin() + (kScalingGrid + 1);
    std::sort(poles, grid.end());
    std::inplace_merge(grid.begin(), poles, grid.end());
    grid.erase(std::unique(grid.begin(), grid.end()), grid.end());
    return grid;
}

// The largest |H| of biquads [0, count) in [lo, hi]. A bracket between grid points may hold more
// than one maximum (the grid is uneven where pole angles crowd), so it is first sampled at eighths,
// then Brent's method (parabolic steps, golden sections where they fail) searches -|H| between the
// neighbours of the best sample. It works in a variable over [0, 1], so that its tolerance,
// sqrt(eps) relative, is a fraction of the bracket and not of the angle: a peak of a pole 1e-5
// from the circle is then resolved to 1e-10 of its height. The largest value seen is kept.
double RefinedMax(const std::vector<Biquad>& qs, std::size_t count, double lo, double hi) {
    double peak = 0.0;
    const auto negated = [&](double u) {
        const double x = lo + u * (hi - lo);
        const double m = BiquadsMagnitude(qs, std::complex<double>(std::cos(x), -std::sin(x)), 0, count);
        if (m > peak)
            peak = m;
        return -m;
    };
    constexpr int kSamples = 8;
    double best = 0.0;
    int at = kSamples / 2;
    for (int k = 1; k < kSamples; ++k) {
        const double m = -negated(double(k) / kSamples);
        if (m > best) {
            best = m;
            at = k;
        }
    }
    std::uintmax_t iterations = 64;
    boost::math::tools::brent_find_minima(negated, double(at - 1) / kSamples, double(at + 1) / kSamples,
                                          std::numeric_limits<double>::digits / 2, iterations);
    return peak;
}

// The largest |H| of biquads [0, count) from its magnitudes on the grid: each local maximum
// within 10 % of the largest refined between its neighbours (a Chebyshev ripple has several
// peaks of nearly the same height, and the grid may rank them wrongly).
double RefinedPeak(const std::vector<Biquad>& qs, std::size_t count, const std::vector<double>& grid,
                   const std::vector<double>& m) {
    double top = 0.0;
    for (double v : m) {
        if (std::isnan(v))
            return v;
        top = std::max(top, v);
    }
    double peak = top;
    for (std::size_t i = 0; i < m.size(); ++i) {
        const bool local = (i == 0 || m[i] >= m[i - 1]) && (i + 1 == m.size() || m[i] >= m[i + 1]);
        if (!local || m[i] < 0.9 * top)
            continue;
        const double lo = grid[i > 0 ? i - 1 : 0];
        const double hi = grid[i + 1 < grid.size() ? i + 1 : i];
        if (hi > lo)
            peak = std::max(peak, RefinedMax(qs, count, lo, hi));
    }
    return peak;
}

// cos and sin of every grid angle and of its double.
struct Trig {
    std::vector<double> c1, s1, c2, s2;
    explicit Trig(const std::vector<double>& grid)
        : c1(grid.size()), s1(grid.size()), c2(grid.size()), s2(grid.size()) {
        for (std::size_t i = 0; i < grid.size(); ++i) {
            c1[i] = std::cos(grid[i]);
            s1[i] = std::sin(grid[i]);
            c2[i] = std::cos(2.0 * grid[i]);
            s2[i] = std::sin(2.0 * grid[i]);
        }
    }
};

} // namespace

double PartialPeak(const std::vector<Biquad>& biquads, std::size_t count) {
    const std::vector<double> grid = GridAngles(biquads);
    const Trig t(grid);
    std::vector<double> m(grid.size(), 1.0);
    for (std::size_t k = 0; k < std::min(count, biquads.size()); ++k)
        ScaleBySection(biquads[k], t.c1.data(), t.s1.data(), t.c2.data(), t.s2.data(), m.data(), m.size());
    return RefinedPeak(biquads, count, grid, m);
}

std::vector<Biquad> LinfScaled(const std::vector<Biquad>& biquads) {
    std::vector<Biquad> out = biquads;
    if (out.empty())
        return out;
    const std::vector<double> grid = GridAngles(out);
    const Trig t(grid);
    // |H| of the partial cascade at every grid angle, extended one biquad at a time.
    std::vector<double> partial(grid.size(), 1.0);
    double applied = 1.0; // product of the factors so far
    for (std::size_t k = 0; k + 1 < out.size(); ++k) {
        ScaleBySection(out[k], t.c1.data(), t.s1.data(), t.c2.data(), t.s2.data(), partial.data(), partial.size());
        const double peak = RefinedPeak(out, k + 1, grid, partial);
        // A partial cascade that is zero, infinite or NaN everywhere has no useful scale.
        if (!(peak > 0.0) || !std::isfinite(peak))
            continue;
        const double factor = 1.0 / peak;
        for (double& v : out[k].b)
            v *= factor;
        for (double& v : partial)
            v *= factor;
        applied *= factor;
    }
    for (double& v : out.back().b)
        v /= applied;
    return out;
}
