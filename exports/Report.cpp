#include "exports/Report.h"

#include "analysis/Frequency.h"
#include "analysis/Roots.h"
#include "exports/Lanes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Samples between two checks of the tail.
constexpr int kBlock = 256;

// One biquad in transposed direct form II with what the l1 sums need: the sum of |output|.
struct Runner {
    double b0, b1, b2, a1, a2;
    double s1 = 0.0, s2 = 0.0, sum = 0.0;

    Runner(const Biquad& q, bool allPole)
        : b0(allPole ? 1.0 : q.b[0]), b1(allPole ? 0.0 : q.b[1]), b2(allPole ? 0.0 : q.b[2]), a1(q.a[1]), a2(q.a[2]) {}

    double Step(double x) {
        const double y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        sum += std::abs(y);
        return y;
    }
};

// A norm in which one section's state contracts, for a proven bound on what its output has left
// to give. In transposed direct form II with input u the state s = (s1, s2) moves as
// s' = A s + b u and the output is y = c.s + d u, with A = [-a1 1; -a2 0], b = (b1 - a1 b0,
// b2 - a2 b0), c = (1, 0), d = b0. For rho above the spectral radius of A, P solving the Stein
// equation P - M' P M = I with M = A / rho is positive definite, and A' P A = rho^2 (P - I) < rho^2 P:
// |A s|_P <= rho |s|_P with |s|_P = sqrt(s' P s). So from a state s, with the inputs u to come,
//   sum_{n >= 0} |s_n|_P <= (|s|_P + |b|_P sum |u|) / (1 - rho),
//   sum_{n >= 0} |y_n| <= |c|_P* sum_{n >= 0} |s_n|_P + |d| sum |u|,   |c|_P* = sqrt(c' P^-1 c).
struct Contraction {
    bool valid = false;
    double rho = 1.0;
    double p11 = 0.0, p12 = 0.0, p22 = 0.0;
    double bNorm = 0.0;   // |b|_P
    double cDual = 0.0;   // |c|_P*
    double d = 0.0;

    double StateNorm(double s1, double s2) const { return std::sqrt(std::max(0.0, p11 * s1 * s1 + 2 * p12 * s1 * s2 + p22 * s2 * s2)); }
};

Contraction ContractionOf(const Runner& r, double radius) {
    Contraction c;
    if (!(radius < 1.0))
        return c;
    // An eighth of the way from the section's radius to 1: the proven tail decays at rho, a little
    // slower than the section itself, with P the better conditioned the wider the margin.
    c.rho = radius + (1.0 - radius) / 8.0;
    const long double m11 = -r.a1 / static_cast<long double>(c.rho), m12 = 1.0L / c.rho, m21 = -r.a2 / static_cast<long double>(c.rho);
    // P - M' P M = I with M = [m11 m12; m21 0] and P = [p q; q t], written out:
    //   p - (m11^2 p + 2 m11 m21 q + m21^2 t) = 1
    //   q - (m11 m12 p + m12 m21 q) = 0
    //   t - m12^2 p = 1
    // t from the third, q from the second, then p from the first.
    const long double denomQ = 1.0L - m12 * m21;
    const long double qPerP = m11 * m12 / denomQ;
    // p (1 - m11^2 - 2 m11 m21 qPerP - m21^2 m12^2) = 1 + m21^2
    const long double lead = 1.0L - m11 * m11 - 2.0L * m11 * m21 * qPerP - m21 * m21 * m12 * m12;
    if (!(denomQ != 0.0L) || !(lead > 0.0L))
        return c;
    const long double p = (1.0L + m21 * m21) / lead, q = qPerP * p, t = 1.0L + m12 * m12 * p;
    const long double det = p * t - q * q;
    if (!(p > 0.0L) || !(det > 0.0L) || !std::isfinite(static_cast<double>(p)) || !std::isfinite(static_cast<double>(t)))
        return c;
    c.p11 = static_cast<double>(p);
    c.p12 = static_cast<double>(q);
    c.p22 = static_cast<double>(t);
    const double bu1 = r.b1 - r.a1 * r.b0, bu2 = r.b2 - r.a2 * r.b0;
    c.bNorm = c.StateNorm(bu1, bu2);
    // c' P^-1 c for c = (1, 0): the (1, 1) entry of the inverse, t / det.
    c.cDual = std::sqrt(static_cast<double>(t / det));
    c.d = std::abs(r.b0);
    c.valid = std::isfinite(c.bNorm) && std::isfinite(c.cDual);
    return c;
}

// Sections [0, g) of `runners`, g <= 4, over one block in place, each sample through all of them.
void RunGroup(Runner* runners, std::size_t g, double* block) {
    Runner r[4] = {runners[0], runners[g > 1 ? 1 : 0], runners[g > 2 ? 2 : 0], runners[g > 3 ? 3 : 0]};
    for (int i = 0; i < kBlock; ++i) {
        double x = block[i];
        for (std::size_t k = 0; k < g; ++k)
            x = r[k].Step(x);
        block[i] = x;
    }
    for (std::size_t k = 0; k < g; ++k)
        runners[k] = r[k];
}

} // namespace

double BiquadPoleRadius(const Biquad& q) {
    double r = 0.0;
    if (q.a[2] == 0.0 && q.a[1] == 0.0)
        return 0.0;
    for (const auto& p : QuadraticRoots(1.0, q.a[1], q.a[2])) {
        const double m = std::abs(p);
        if (!(m <= r))
            r = std::isnan(m) ? kInf : m;
    }
    return r;
}

namespace {

std::complex<double> UnitAt(double omega) { return std::complex<double>(std::cos(omega), -std::sin(omega)); }

// The grid of the pass band's search, in radians on (0, pi): uniform, and around every pole angle
// of the reference (where a narrow band's magnitude turns fastest) at offsets of its distance from
// the circle, so that a band narrower than the uniform step is still sampled across.
std::vector<double> DeviationGrid(const std::vector<Biquad>& reference) {
    constexpr int kUniform = 4096;
    const double pi = std::numbers::pi;
    std::vector<double> grid;
    grid.reserve(kUniform + 16 * reference.size());
    for (int i = 1; i < kUniform; ++i)
        grid.push_back(pi * i / kUniform);
    for (const Biquad& q : reference) {
        for (const auto& p : QuadraticRoots(1.0, q.a[1], q.a[2])) {
            const double r = std::abs(p), theta = std::abs(std::arg(p));
            if (!std::isfinite(r) || !std::isfinite(theta))
                continue;
            const double d = std::max(std::abs(1.0 - r), 1e-9);
            for (double k : {0.0, -4.0, -2.0, -1.0, -0.5, 0.5, 1.0, 2.0, 4.0}) {
                const double w = theta + k * d;
                if (w > 0.0 && w < pi)
                    grid.push_back(w);
            }
        }
    }
    // The uniform part is in order already: sort the pole points alone and merge.
    const auto poles = grid.begin() + (kUniform - 1);
    std::sort(poles, grid.end());
    std::inplace_merge(grid.begin(), poles, grid.end());
    grid.erase(std::unique(grid.begin(), grid.end()), grid.end());
    return grid;
}

} // namespace

InputHeadroom ComputeInputHeadroom(const std::vector<Biquad>& qs, double fs, long long maxRun) {
    InputHeadroom h;
    const std::size_t n = qs.size();
    if (n == 0)
        return h;
    // The l1 sums: an impulse through the cascade in transposed direct form II, |output| of every
    // stage summed, until every state has fallen below 1e-12 of the sums (checked every 256
    // samples) or the run's budget ends.
    constexpr long long kWork = 1LL << 24;
    const long long maxSamples =
        maxRun > 0 ? maxRun : std::max<long long>(1LL << 14, kWork / static_cast<long long>(n));
    std::vector<double> s1(n, 0.0), s2(n, 0.0), sum(n, 0.0);
    long long t = 0;
    h.converged = false;
    // The same run as a wavefront (exports/Lanes.h), its checks on the same samples.
    std::vector<L1Section> sections;
    for (const Biquad& q : qs)
        sections.push_back({q.b[0], q.b[1], q.b[2], q.a[1], q.a[2]});
    const bool lanes = ImpulseL1Lanes(sections, maxSamples, 256, [&](const L1Checkpoint& c) {
        bool stop = c.samples == maxSamples;
        t = c.samples;
        if (c.samples % 256 == 0) {
            double state = 0.0, total = 0.0;
            for (std::size_t k = 0; k < n; ++k) {
                state = std::max(state, std::abs(c.s1[k]) + std::abs(c.s2[k]));
                total = std::max(total, c.sum[k]);
            }
            if (!std::isfinite(state) || !std::isfinite(total)) {
                t = c.samples - 1;
                stop = true;
            } else if (state <= 1e-12 * total) {
                h.converged = true;
                stop = true;
            }
        }
        if (stop)
            sum.assign(c.sum, c.sum + n);
        return stop;
    });
    for (; !lanes && t < maxSamples; ++t) {
        double x = t == 0 ? 1.0 : 0.0;
        for (std::size_t k = 0; k < n; ++k) {
            const Biquad& q = qs[k];
            const double y = q.b[0] * x + s1[k];
            s1[k] = q.b[1] * x - q.a[1] * y + s2[k];
            s2[k] = q.b[2] * x - q.a[2] * y;
            sum[k] += std::abs(y);
            x = y;
        }
        if (t % 256 == 255) {
            double state = 0.0, total = 0.0;
            for (std::size_t k = 0; k < n; ++k) {
                state = std::max(state, std::abs(s1[k]) + std::abs(s2[k]));
                total = std::max(total, sum[k]);
            }
            if (!std::isfinite(state) || !std::isfinite(total))
                break;
            if (state <= 1e-12 * total) {
                h.converged = true;
                ++t;
                break;
            }
        }
    }
    h.samples = t;
    double l1 = 0.0;
    for (double v : sum)
        l1 = std::max(l1, std::isnan(v) ? kInf : v);
    h.anyInputDbfs = l1 > 0.0 ? -20.0 * std::log10(l1) : kInf;
    // The largest gain of any partial cascade, on the deviation's grid.
    // Squared magnitudes (no square root a point and a stage); a product that leaves double's range
    // counts as unbounded, beyond any gain that matters here.
    const std::vector<double> grid = DeviationGrid(qs);
    std::vector<std::complex<double>> unit(grid.size());
    for (std::size_t i = 0; i < grid.size(); ++i)
        unit[i] = UnitAt(grid[i]);
    const PartialGain largest = LargestPartialGain(qs, unit.data(), unit.size());
    const double peak = largest.squared, at = largest.at < grid.size() ? grid[largest.at] : 0.0;
    h.sineDbfs = peak > 0.0 ? -10.0 * std::log10(peak) : kInf;
    h.sineHz = fs * (at / (2.0 * std::numbers::pi));
    return h;
}

PassBandDeviation PassBandMagnitudeDeviation(const std::vector<Biquad>& reference, const std::vector<Biquad>& rounded) {
    PassBandDeviation result;
    const std::vector<double> grid = DeviationGrid(reference);
    // e^{-j omega} formed once per point for both cascades.
    std::vector<std::complex<double>> unit(grid.size());
    std::vector<double> ref(grid.size());
    for (std::size_t i = 0; i < grid.size(); ++i)
        unit[i] = UnitAt(grid[i]);
    BiquadsMagnitudes(reference, unit.data(), unit.size(), ref.data());
    double peak = 0.0;
    for (double r : ref)
        if (std::isfinite(r))
            peak = std::max(peak, r);
    if (!(peak > 0.0))
        return result;
    // Within 3 dB of the peak: |Hd| >= peak / sqrt(2).
    const double floor = peak * std::sqrt(0.5);
    const auto deviation = [](double hq, double hd) {
        const double dev = std::abs(20.0 * std::log10(hq / hd));
        return std::isnan(dev) ? kInf : dev;
    };
    // |Hq| at the points of `z` whose |Hd| is within the band, into dev (-1 elsewhere).
    std::vector<std::complex<double>> inBand;
    std::vector<double> hq;
    const auto deviations = [&](const std::vector<std::complex<double>>& z, const std::vector<double>& hd,
                                std::vector<double>& dev) {
        inBand.clear();
        for (std::size_t i = 0; i < z.size(); ++i)
            if (hd[i] >= floor)
                inBand.push_back(z[i]);
        hq.resize(inBand.size());
        BiquadsMagnitudes(rounded, inBand.data(), inBand.size(), hq.data());
        dev.assign(z.size(), -1.0);
        for (std::size_t i = 0, j = 0; i < z.size(); ++i)
            if (hd[i] >= floor)
                dev[i] = deviation(hq[j++], hd[i]);
    };
    std::vector<double> dev;
    deviations(unit, ref, dev);
    // Refine around the largest local maxima: between the neighbours of each, a finer grid, again
    // around its best point, until a level adds less than 0.01 dB (the figure is given to 0.1 dB).
    std::vector<std::size_t> maxima;
    for (std::size_t i = 0; i < grid.size(); ++i)
        if (dev[i] >= 0.0 && (i == 0 || dev[i] >= dev[i - 1]) && (i + 1 == grid.size() || dev[i] >= dev[i + 1]))
            maxima.push_back(i);
    if (maxima.empty())
        return result;
    constexpr std::size_t kRefined = 8;
    std::sort(maxima.begin(), maxima.end(), [&](std::size_t a, std::size_t b) { return dev[a] > dev[b]; });
    if (maxima.size() > kRefined)
        maxima.resize(kRefined);
    result.db = dev[maxima.front()];
    result.omega = grid[maxima.front()];
    constexpr int kSteps = 16;
    std::vector<double> ws(kSteps - 1), hd(kSteps - 1), levelDev;
    std::vector<std::complex<double>> zs(kSteps - 1);
    for (std::size_t i : maxima) {
        double lo = i > 0 ? grid[i - 1] : 0.0, hi = i + 1 < grid.size() ? grid[i + 1] : std::numbers::pi;
        double best = dev[i], at = grid[i];
        for (int level = 0; level < 12; ++level) {
            const double before = best;
            for (int k = 1; k < kSteps; ++k) {
                ws[k - 1] = lo + (hi - lo) * k / kSteps;
                zs[k - 1] = UnitAt(ws[k - 1]);
            }
            BiquadsMagnitudes(reference, zs.data(), zs.size(), hd.data());
            deviations(zs, hd, levelDev);
            for (int k = 1; k < kSteps; ++k) {
                const double d = levelDev[k - 1];
                if (d >= 0.0 && d > best) {
                    best = d;
                    at = ws[k - 1];
                }
            }
            const double step = (hi - lo) / kSteps;
            lo = std::max(0.0, at - step);
            hi = std::min(std::numbers::pi, at + step);
            if (best - before < 0.01 && level > 0)
                break;
        }
        if (best > result.db) {
            result.db = best;
            result.omega = at;
        }
    }
    return result;
}

namespace {

// A proven bound on each section's own impulse-response l1 norm L, which the chain's tails
// multiply. The contraction alone gives L <= |c|* |b|_P / (1 - rho) + |d|, nearly twice the norm
// for a section whose poles lie near the circle; over twenty sections that factor compounds, and
// the chain's tail then takes a million samples more to prove. So each section runs an impulse of
// its own (four side by side: they do not depend on each other) until the contraction's bound of
// what its state has left is a hundredth of its sum; L is then the sum plus that, enlarged for
// the run's rounding. A section whose run ends first keeps the contraction's bound.
std::vector<double> SectionGains(const std::vector<Runner>& paths, const std::vector<Contraction>& norms,
                                 long long maxSamples) {
    constexpr double kGainTail = 1e-2;
    const std::size_t n = paths.size();
    std::vector<double> gains(n);
    for (std::size_t k = 0; k < n; ++k) {
        const Contraction& c = norms[k];
        gains[k] = c.cDual * c.bNorm / (1.0 - c.rho) + c.d;
    }
    for (std::size_t k0 = 0; k0 < n; k0 += 4) {
        const std::size_t g = std::min<std::size_t>(4, n - k0);
        Runner r[4] = {paths[k0], paths[k0 + (g > 1 ? 1 : 0)], paths[k0 + (g > 2 ? 2 : 0)], paths[k0 + (g > 3 ? 3 : 0)]};
        bool done[4] = {g < 1, g < 2, g < 3, g < 4};
        for (Runner& x : r)
            x.s1 = x.s2 = x.sum = 0.0;
        for (long long t = 0; t < maxSamples && !(done[0] && done[1] && done[2] && done[3]); t += kBlock) {
            for (int i = 0; i < kBlock; ++i) {
                const double x = t + i == 0 ? 1.0 : 0.0;
                for (Runner& q : r)
                    q.Step(x);
            }
            for (std::size_t j = 0; j < g; ++j) {
                if (done[j])
                    continue;
                const Contraction& c = norms[k0 + j];
                const double tail = c.cDual * c.StateNorm(r[j].s1, r[j].s2) / (1.0 - c.rho);
                if (!std::isfinite(tail) || !std::isfinite(r[j].sum)) {
                    done[j] = true;
                } else if (tail <= kGainTail * r[j].sum) {
                    gains[k0 + j] = std::min(gains[k0 + j], kBoundEnlargement * (r[j].sum + tail));
                    done[j] = true;
                }
            }
        }
    }
    return gains;
}

} // namespace

// The noise paths G_k = (1 / A_k) H_{k+1} ... H_n share their suffixes: G_n = 1 / A_n, and since
// H_k = B_k / A_k, G_{k-1} = (B_k / A_{k-1}) G_k. One chain of n sections, the all-pole 1 / A_n and
// then the biquads B_k / A_{k-1} for k = n down to 2, gives every G_k as the output of one of its
// sections, in one run of an impulse.
//
// After the impulse the chain's input is zero, so at the end of every block what each section's
// output has left to give is bounded from the states alone (Contraction): the first section's
// E_1 = |c|* |s|_P / (1 - rho), and each later one's E_k = |c|* |s|_P / (1 - rho) + L_k E_{k-1}:
// what its own state gives with no input, plus what the rest of its input can give through it,
// at most its impulse response's l1 norm L_k times that input's (SectionGains). The sums stop
// when every E_k is at most kTailFraction of its sum; each norm is then its sum plus E_k, an
// upper bound.
TruncationBoundResult TruncationBound(const std::vector<Biquad>& qs, int bits, long long maxSamples) {
    TruncationBoundResult result;
    const std::size_t n = qs.size();
    if (n == 0) {
        result.value = 0.0;
        result.proven = true;
        return result;
    }
    std::vector<Runner> paths;
    paths.reserve(n);
    paths.emplace_back(qs[n - 1], true);
    for (std::size_t k = n - 1; k > 0; --k) {
        Biquad q = qs[k];
        q.a[1] = qs[k - 1].a[1];
        q.a[2] = qs[k - 1].a[2];
        paths.emplace_back(q, false);
    }
    std::vector<Contraction> norms;
    norms.reserve(n);
    for (const Runner& r : paths) {
        Biquad b;
        b.a[1] = r.a1;
        b.a[2] = r.a2;
        norms.push_back(ContractionOf(r, BiquadPoleRadius(b)));
        if (!norms.back().valid)
            return result; // a pole on or outside the circle: no norm converges
    }
    // A block at a time through the chain, four sections at a time over the block with their
    // state in registers (each section sees the same inputs as in a run sample by sample).
    if (maxSamples <= 0)
        maxSamples = std::max(kMinBoundSamples, kBoundWork / static_cast<long long>(n));
    const std::vector<double> gains = SectionGains(paths, norms, maxSamples);
    double block[kBlock];
    std::vector<double> tails(n);
    long long t = 0;
    bool settled = false;
    // Each tail bounded from the states at the end of its block; the first that is not yet small
    // enough ends the check (the tails are used only once all are).
    const auto tailsAt = [&](const double* s1, const double* s2, const double* sum) {
        double input = 0.0; // what the section's input has left to give: nothing before the first
        for (std::size_t k = 0; k < n; ++k) {
            const Contraction& c = norms[k];
            tails[k] = c.cDual * c.StateNorm(s1[k], s2[k]) / (1.0 - c.rho) + gains[k] * input;
            input = tails[k];
            if (!(tails[k] <= kTailFraction * sum[k]))
                return false;
        }
        return true;
    };
    // The same run as a wavefront (exports/Lanes.h), checked at the same block ends.
    std::vector<L1Section> sections;
    for (const Runner& r : paths)
        sections.push_back({r.b0, r.b1, r.b2, r.a1, r.a2});
    const long long blocks = (maxSamples + kBlock - 1) / kBlock;
    const bool lanes = ImpulseL1Lanes(sections, blocks * kBlock, kBlock, [&](const L1Checkpoint& c) {
        t = c.samples;
        settled = tailsAt(c.s1, c.s2, c.sum);
        if (!settled && t < maxSamples)
            return false;
        for (std::size_t k = 0; k < n; ++k)
            paths[k].sum = c.sum[k];
        return true;
    });
    std::vector<double> s1(lanes ? 0 : n), s2(lanes ? 0 : n), sum(lanes ? 0 : n);
    while (!lanes && !settled && t < maxSamples) {
        for (int i = 0; i < kBlock; ++i)
            block[i] = t + i == 0 ? 1.0 : 0.0;
        for (std::size_t k = 0; k < n; k += 4)
            RunGroup(paths.data() + k, std::min<std::size_t>(4, n - k), block);
        t += kBlock;
        for (std::size_t k = 0; k < n; ++k) {
            s1[k] = paths[k].s1;
            s2[k] = paths[k].s2;
            sum[k] = paths[k].sum;
        }
        settled = tailsAt(s1.data(), s2.data(), sum.data());
    }
    double gain = 0.0;
    for (std::size_t k = 0; k < n; ++k)
        gain += paths[k].sum + (settled ? tails[k] : 0.0);
    result.samples = t;
    result.proven = settled;
    result.value = (settled ? kBoundEnlargement : 1.0) * std::ldexp(gain, -bits);
    return result;
}
