#include "target/Report.h"

#include "analysis/Frequency.h"
#include "analysis/Roots.h"
#include "analysis/TimeResponse.h"
#include "target/Numbers.h"

#include <cmath>
#include <charconv>
#include <limits>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// One biquad in transposed direct form II with what the l1 sums need: the sum and the peak of
// |output|.
struct Runner {
    double b0, b1, b2, a1, a2;
    double s1 = 0.0, s2 = 0.0, sum = 0.0, peak = 0.0;

    Runner(const Biquad& q, bool allPole)
        : b0(allPole ? 1.0 : q.b[0]), b1(allPole ? 0.0 : q.b[1]), b2(allPole ? 0.0 : q.b[2]), a1(q.a[1]), a2(q.a[2]) {}

    double Step(double x) {
        const double y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        sum += std::abs(y);
        peak = std::max(peak, std::abs(y));
        return y;
    }
    // Output and state within 1e-10 of the peak output.
    bool Quiet(double y) const {
        const double limit = 1e-10 * peak;
        return std::abs(y) <= limit && std::abs(s1) <= limit && std::abs(s2) <= limit;
    }
};

struct Norms {
    std::vector<double> prefix; // ||impulse response of H_1 ... H_k||_1, k = 1..n
    std::vector<double> noise;  // ||impulse response of (1 / A_k) H_{k+1} ... H_n||_1, k = 1..n
};

// The l1 norms of the impulse responses of every partial cascade H_1 ... H_k and, with `noise`,
// of every truncation-noise path (1 / A_k) H_{k+1} ... H_n, in one run of impulses until every
// output and state has stayed below 1e-10 of its own peak for kSettleRun samples (capped at
// kMaxResponseLength).
//
// The noise paths share their suffixes: since the biquads' transfer functions commute, the path
// of stage k is the impulse response of H_n ... H_{k+1} (the biquads run in reverse order, tapped
// after each) fed through the all-pole 1 / A_k. So n biquads forward, n - 1 in reverse and n
// all-pole sections per sample, instead of a separate run of n - k + 1 sections for each k.
Norms L1Norms(const std::vector<Biquad>& qs, bool noise) {
    const std::size_t n = qs.size();
    std::vector<Runner> forward, reverse, allPole;
    forward.reserve(n);
    for (const Biquad& q : qs)
        forward.emplace_back(q, false);
    if (noise) {
        reverse = forward;
        allPole.reserve(n);
        for (const Biquad& q : qs)
            allPole.emplace_back(q, true);
    }
    int settled = 0;
    for (int t = 0; t < kMaxResponseLength && settled < kSettleRun; ++t) {
        const double impulse = t == 0 ? 1.0 : 0.0;
        bool quiet = true;
        double x = impulse;
        for (Runner& r : forward) {
            x = r.Step(x);
            quiet = quiet && r.Quiet(x);
        }
        if (noise) {
            x = impulse;
            for (std::size_t k = n; k-- > 0;) {
                quiet = allPole[k].Quiet(allPole[k].Step(x)) && quiet;
                if (k > 0) {
                    x = reverse[k].Step(x);
                    quiet = quiet && reverse[k].Quiet(x);
                }
            }
        }
        settled = quiet ? settled + 1 : 0;
    }
    Norms out;
    for (const Runner& r : forward)
        out.prefix.push_back(r.sum);
    for (const Runner& r : allPole)
        out.noise.push_back(r.sum);
    return out;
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
        const double ref = std::abs(BiquadsResponse(reference, omega));
        if (!(ref > 1e-3))
            continue;
        const double got = std::abs(BiquadsResponse(rounded, omega));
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
    return lines;
}
