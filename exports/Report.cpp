#include "exports/Report.h"

#include "analysis/Frequency.h"
#include "analysis/Roots.h"
#include "analysis/TimeResponse.h"
#include "exports/Numbers.h"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <limits>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// The part of an l1 norm its run may leave uncounted (see L1Norms).
constexpr double kTailFraction = 1e-6;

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

struct Norms {
    std::vector<double> prefix; // ||impulse response of H_1 ... H_k||_1, k = 1..n
    std::vector<double> noise;  // ||impulse response of (1 / A_k) H_{k+1} ... H_n||_1, k = 1..n
};

// The l1 norms of the impulse responses of every partial cascade H_1 ... H_k and, with `noise`,
// of every truncation-noise path G_k = (1 / A_k) H_{k+1} ... H_n, in one run of impulses.
//
// The noise paths share their suffixes: G_n = 1 / A_n, and since H_k = B_k / A_k,
// G_{k-1} = (B_k / A_{k-1}) G_k. One chain of n sections, the all-pole 1 / A_n and then the
// biquads B_k / A_{k-1} for k = n down to 2, gives every G_k as the output of one of its sections;
// it runs beside the forward cascade, 2n sections per sample in all instead of a separate run of
// n - k + 1 sections for each k.
//
// The run stops at the end of a block of kSettleRun samples over which every section's output,
// and its state at the block's end, stayed below m with m / (1 - r) <= kTailFraction of its sum
// (r the largest pole radius of the biquads): the tail a geometric decay at the slowest pole would
// leave. It is an estimate (a cascade of poles of nearly equal radius decays as a power of n times
// r^n, whose tail is longer by a factor of order one), well inside the 1 % by which the report
// enlarges the error bound. Capped at kMaxResponseLength samples.
Norms L1Norms(const std::vector<Biquad>& qs, bool noise) {
    const std::size_t n = qs.size();
    std::vector<Runner> forward, paths;
    forward.reserve(n);
    double radius = 0.0;
    for (const Biquad& q : qs) {
        forward.emplace_back(q, false);
        radius = std::max(radius, BiquadPoleRadius(q));
    }
    if (noise && n > 0) {
        paths.reserve(n);
        paths.emplace_back(qs[n - 1], true);
        for (std::size_t k = n - 1; k > 0; --k) {
            Biquad q = qs[k];
            q.a[1] = qs[k - 1].a[1];
            q.a[2] = qs[k - 1].a[2];
            paths.emplace_back(q, false);
        }
    }
    const double rest = 1.0 / (1.0 - radius);
    const std::size_t both = std::min(forward.size(), paths.size());
    for (int t = 0; t < kMaxResponseLength;) {
        for (const int end = std::min(t + kSettleRun, kMaxResponseLength); t < end; ++t) {
            // The two chains interleaved, so that one's section waits for its input while the
            // other's computes.
            double x = t == 0 ? 1.0 : 0.0;
            double g = x;
            std::size_t i = 0;
            for (; i < both; ++i) {
                x = forward[i].Step(x);
                g = paths[i].Step(g);
            }
            for (; i < forward.size(); ++i)
                x = forward[i].Step(x);
        }
        bool settled = true;
        for (std::vector<Runner>* runners : {&forward, &paths})
            for (Runner& r : *runners)
                settled = r.Settled(rest) && settled;
        if (settled)
            break;
    }
    Norms out;
    for (const Runner& r : forward)
        out.prefix.push_back(r.sum);
    out.noise.resize(paths.size());
    for (std::size_t j = 0; j < paths.size(); ++j)
        out.noise[n - 1 - j] = paths[j].sum;
    return out;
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

QuantizationReport MakeReport(const std::vector<Biquad>& reference, const std::vector<Biquad>& rounded, double fs,
                              const FixedPointBiquads* fixed) {
    QuantizationReport r;
    std::size_t firstUnstable = rounded.size();
    for (std::size_t k = 0; k < rounded.size(); ++k) {
        StageReport s;
        s.maxPoleRadius = BiquadPoleRadius(rounded[k]);
        s.stable = s.maxPoleRadius < 1.0;
        if (!s.stable && firstUnstable == rounded.size())
            firstUnstable = k;
        r.stable = r.stable && s.stable;
        r.stages.push_back(s);
    }

    for (double f : SweepFrequencies(fs)) {
        const double omega = ExactAngle(f, fs);
        const std::complex<double> w(std::cos(omega), -std::sin(omega));
        const double ref = Magnitude(reference, w);
        if (!(ref > 1e-3))
            continue;
        const double got = Magnitude(rounded, w);
        double dev = std::abs(20.0 * std::log10(got / ref));
        if (std::isnan(dev))
            dev = kInf;
        r.maxDeviationDb = std::max(r.maxDeviationDb.value_or(0.0), dev);
    }

    if (fixed) {
        if (r.stable) {
            const Norms norms = L1Norms(rounded, true);
            double gain = 0.0;
            for (std::size_t k = 0; k < rounded.size(); ++k) {
                r.stages[k].peakOutput = norms.prefix[k];
                gain += norms.noise[k];
            }
            r.outputErrorBound = 1.01 * std::ldexp(gain, -FractionalBits(fixed->format));
        } else {
            // Only the stages before the first unstable one have a bounded output.
            const std::vector<Biquad> prefix(rounded.begin(), rounded.begin() + firstUnstable);
            const Norms norms = L1Norms(prefix, false);
            for (std::size_t k = 0; k < rounded.size(); ++k)
                r.stages[k].peakOutput = k < firstUnstable ? norms.prefix[k] : kInf;
            r.outputErrorBound = kInf;
        }
    }
    return r;
}

std::vector<std::string> ReportLines(const QuantizationReport& report, const FixedPointBiquads* fixed) {
    std::vector<std::string> lines;
    // Radii in full (a radius of 0.99999996 must not read as 1); the other figures to 4 digits,
    // the error bound rounded up so that it stays a bound.
    const auto number = [](double v) { return std::isfinite(v) ? ShortestText(v) : std::string("unbounded"); };
    const auto brief = [](double v, bool up) {
        if (!std::isfinite(v))
            return std::string("unbounded");
        char buf[48];
        auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 4);
        double shown = 0.0;
        std::from_chars(buf, r.ptr, shown);
        if (up && shown < v)
            r = std::to_chars(buf, buf + sizeof buf, shown + std::abs(v) * 1e-3, std::chars_format::general, 4);
        return std::string(buf, r.ptr);
    };
    if (fixed)
        lines.push_back(std::string("Report on the quantized coefficients (") +
                        (fixed->format == FixedFormat::Q31 ? "Q31" : "Q15") +
                        ", postShift " + std::to_string(fixed->postShift) + "):");
    else
        lines.push_back("Report on the coefficients rounded to float:");
    for (std::size_t k = 0; k < report.stages.size(); ++k) {
        const StageReport& s = report.stages[k];
        std::string line = "  stage " + std::to_string(k + 1) + ": largest pole radius " + number(s.maxPoleRadius) +
                           ", " + (s.stable ? "stable" : "UNSTABLE");
        if (s.peakOutput)
            line += "; peak output for a full-scale input " + brief(*s.peakOutput, true);
        lines.push_back(line);
    }
    lines.push_back(std::string("  the cascade is ") + (report.stable ? "stable" : "not stable"));
    if (report.maxDeviationDb)
        lines.push_back("  largest deviation of the magnitude from the double-precision cascade: " +
                        brief(*report.maxDeviationDb, true) + " dB (sweep points above -60 dB)");
    else
        lines.push_back("  no sweep point lies above -60 dB, so no magnitude deviation is reported");
    if (report.outputErrorBound)
        lines.push_back("  output error from the arithmetic's truncation, against these coefficients in exact "
                        "arithmetic: at most " + brief(*report.outputErrorBound, true) +
                        " of full scale while no accumulator overflows");
    if (fixed && report.stable)
        lines.push_back("  (peak outputs and error bound: l1 norms of impulse responses, summed until the tail that a "
                        "geometric decay at the largest pole radius leaves is below 1e-6 of the sum; the bound then "
                        "enlarged by 1 %)");
    return lines;
}
