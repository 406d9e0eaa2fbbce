#include "exports/Report.h"

#include "analysis/Frequency.h"
#include "analysis/Roots.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Samples between two checks of the tail.
constexpr int kBlock = 32;

// One biquad in transposed direct form II with what the l1 sums need: the sum of |output|, and
// the largest |output| within the current block of samples.
struct Runner {
    double b0, b1, b2, a1, a2;
    double s1 = 0.0, s2 = 0.0, sum = 0.0, blockMax = 0.0;

    Runner(const Biquad& q, bool allPole)
        : b0(allPole ? 1.0 : q.b[0]), b1(allPole ? 0.0 : q.b[1]), b2(allPole ? 0.0 : q.b[2]), a1(q.a[1]), a2(q.a[2]) {}

    double Step(double x) {
        const double y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        sum += std::abs(y);
        blockMax = std::max(blockMax, std::abs(y));
        return y;
    }
    // The geometric tail estimate below kTailFraction of the sum so far: the output and state
    // have decayed to at most m, and the remaining outputs, each at most m r^j, sum to at most
    // m / (1 - r). Clears the block's maximum.
    bool Settled(double rest) {
        const double m = std::max({blockMax, std::abs(s1), std::abs(s2)});
        blockMax = 0.0;
        return m * rest <= kTailFraction * sum;
    }
};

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

// |H| of the biquads at w = e^{-j omega}: the products of the squared moduli |B(w)|^2 and
// |A(w)|^2 over the biquads, one square root of their quotient at the end (no complex division,
// no root per biquad). A product about to leave the normal range is folded into the result
// first, and a biquad whose own square would leave it contributes |B(w)| / |A(w)| directly.
double Magnitude(const std::vector<Biquad>& qs, std::complex<double> w) {
    constexpr double kLow = 1e-140, kHigh = 1e140;
    double m = 1.0, pn = 1.0, pd = 1.0;
    for (const Biquad& q : qs) {
        const std::complex<double> num = q.b[0] + w * (q.b[1] + w * q.b[2]);
        const std::complex<double> den = q.a[0] + w * (q.a[1] + w * q.a[2]);
        const double nn = num.real() * num.real() + num.imag() * num.imag();
        const double dd = den.real() * den.real() + den.imag() * den.imag();
        if (!(nn > kLow && nn < kHigh && dd > kLow && dd < kHigh)) {
            m *= std::abs(num) / std::abs(den);
            continue;
        }
        if (!(pn > kLow && pn < kHigh && pd > kLow && pd < kHigh)) {
            m *= std::sqrt(pn / pd);
            pn = pd = 1.0;
        }
        pn *= nn;
        pd *= dd;
    }
    return m * std::sqrt(pn / pd);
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

std::optional<double> MagnitudeDeviationDb(const std::vector<Biquad>& reference, const std::vector<Biquad>& rounded,
                                           double fs) {
    std::optional<double> worst;
    for (double f : SweepFrequencies(fs)) {
        const double omega = ExactAngle(f, fs);
        const std::complex<double> w(std::cos(omega), -std::sin(omega));
        const double ref = Magnitude(reference, w);
        if (!(ref > 1e-3))
            continue;
        double dev = std::abs(20.0 * std::log10(Magnitude(rounded, w) / ref));
        if (std::isnan(dev))
            dev = kInf;
        worst = std::max(worst.value_or(0.0), dev);
    }
    return worst;
}

// The noise paths G_k = (1 / A_k) H_{k+1} ... H_n share their suffixes: G_n = 1 / A_n, and since
// H_k = B_k / A_k, G_{k-1} = (B_k / A_{k-1}) G_k. One chain of n sections, the all-pole 1 / A_n and
// then the biquads B_k / A_{k-1} for k = n down to 2, gives every G_k as the output of one of its
// sections, in one run of an impulse.
std::optional<double> TruncationBound(const std::vector<Biquad>& qs, int bits) {
    const std::size_t n = qs.size();
    if (n == 0)
        return 0.0;
    double radius = 0.0;
    for (const Biquad& q : qs)
        radius = std::max(radius, BiquadPoleRadius(q));
    if (!(radius < 1.0))
        return std::nullopt;
    std::vector<Runner> paths;
    paths.reserve(n);
    paths.emplace_back(qs[n - 1], true);
    for (std::size_t k = n - 1; k > 0; --k) {
        Biquad q = qs[k];
        q.a[1] = qs[k - 1].a[1];
        q.a[2] = qs[k - 1].a[2];
        paths.emplace_back(q, false);
    }
    const double rest = 1.0 / (1.0 - radius);
    // A block at a time through the chain, four sections at a time over the block with their
    // state in registers (each section sees the same inputs as in a run sample by sample).
    double block[kBlock];
    for (long long t = 0; t < kMaxBoundSamples; t += kBlock) {
        for (int i = 0; i < kBlock; ++i)
            block[i] = t + i == 0 ? 1.0 : 0.0;
        for (std::size_t k = 0; k < n; k += 4)
            RunGroup(paths.data() + k, std::min<std::size_t>(4, n - k), block);
        bool settled = true;
        for (Runner& r : paths)
            settled = r.Settled(rest) && settled;
        if (settled) {
            double gain = 0.0;
            for (const Runner& r : paths)
                gain += r.sum;
            return kBoundEnlargement * std::ldexp(gain, -bits);
        }
    }
    return std::nullopt;
}
