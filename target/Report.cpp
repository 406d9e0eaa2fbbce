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

// Runs biquads [first, n) after an optional all-pole stage 1 / A (the feedback of `feedbackOf`)
// on an impulse and accumulates the absolute value of each stage's output until every stage has
// decayed to 1e-10 of its peak for kSettleRun samples (capped at kMaxResponseLength).
std::vector<double> L1Norms(const std::vector<Biquad>& qs, std::size_t first, const Biquad* feedbackOf) {
    std::vector<Biquad> chain;
    if (feedbackOf) {
        Biquad p;
        p.b[0] = 1.0;
        p.b[1] = p.b[2] = 0.0;
        p.a[1] = feedbackOf->a[1];
        p.a[2] = feedbackOf->a[2];
        chain.push_back(p);
    }
    for (std::size_t i = first; i < qs.size(); ++i)
        chain.push_back(qs[i]);
    const std::size_t n = chain.size();
    std::vector<double> sums(n, 0.0), peaks(n, 0.0), s1(n, 0.0), s2(n, 0.0);
    int settled = 0;
    for (int t = 0; t < kMaxResponseLength && settled < kSettleRun; ++t) {
        double x = t == 0 ? 1.0 : 0.0;
        bool quiet = true;
        for (std::size_t k = 0; k < n; ++k) {
            const Biquad& q = chain[k];
            const double y = q.b[0] * x + s1[k];
            s1[k] = q.b[1] * x - q.a[1] * y + s2[k];
            s2[k] = q.b[2] * x - q.a[2] * y;
            sums[k] += std::abs(y);
            peaks[k] = std::max(peaks[k], std::abs(y));
            const double limit = 1e-10 * peaks[k];
            if (!(std::abs(y) <= limit && std::abs(s1[k]) <= limit && std::abs(s2[k]) <= limit))
                quiet = false;
            x = y;
        }
        settled = quiet ? settled + 1 : 0;
    }
    return sums;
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
            const std::vector<double> peaks = L1Norms(rounded, 0, nullptr);
            for (std::size_t k = 0; k < rounded.size(); ++k)
                r.stages[k].peakOutput = peaks[k];
            double gain = 0.0;
            for (std::size_t k = 0; k < rounded.size(); ++k)
                gain += L1Norms(rounded, k + 1, &rounded[k]).back();
            r.outputErrorBound = 1.01 * std::ldexp(gain, -FractionalBits(fixed->format));
        } else {
            // Only the stages before the first unstable one have a bounded output.
            const std::vector<Biquad> prefix(rounded.begin(), rounded.begin() + firstUnstable);
            const std::vector<double> peaks = L1Norms(prefix, 0, nullptr);
            for (std::size_t k = 0; k < rounded.size(); ++k)
                r.stages[k].peakOutput = k < firstUnstable ? peaks[k] : kInf;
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
