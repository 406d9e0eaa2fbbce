/*
 * Computes a cascade's frequency response from its coefficients and its factored roots. Magnitude
 * and group delay come from Horner evaluation of each section on w = e^{-j omega}. The phase is a
 * sum of the continuous phases of the first-order root factors, so sampled values never need
 * unwrapping. Points where a section's value is only rounding noise get no phase and no delay.
 * DisplayGrid builds an ascending list of frequencies that any FrequencyAnalysis call can
 * evaluate.
 */
#include "analysis/Frequency.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <complex>

namespace {

using C = std::complex<double>;

// P(w) = sum p[k] w^k, and sum k p[k] w^k, by Horner.
void EvaluateSection(const double* const (&rows)[kMaxCoefs], int s, int n, C w, C& p, C& kp) {
    p = 0.0;
    kp = 0.0;
    // Horner from k = n down: for n = 2, p = (r2 w + r1) w + r0. Because kp weights each
    // coefficient by k, it equals w P'(w), and kp / p gives the section's delay term.
    for (int k = n; k >= 0; --k) {
        p = p * w + rows[k][s];
        kp = kp * w + double(k) * rows[k][s];
    }
}

// |P(e^{-j omega})| never exceeds this sum, so FrequencyAnalysis measures on-circle noise against
// it.
double AbsSum(const double (&t)[kMaxCoefs][kMaxCascadeSections], int s, int n) {
    double sum = 0.0;
    for (int k = 0; k <= n; ++k)
        sum += std::abs(t[k][s]);
    return sum;
}

// Continuous phase of the factor (1 - r e^{-j omega}): for |r| <= 1 its real part is never
// negative, so the principal value is continuous; for |r| > 1 it is written as
// -r e^{-j omega} (1 - e^{j omega} / r), whose last factor is of the first kind.
// e = e^{-j omega}.
double FactorPhase(C r, double omega, C e) {
    // conj(e) equals e^{j omega} because |e| is 1. In the second branch arg(-r) is fixed and
    // -omega is linear, so the sum stays continuous wherever the last term does.
    if (std::abs(r) <= 1.0)
        return std::arg(1.0 - r * e);
    return std::arg(-r) - omega + std::arg(1.0 - std::conj(e) / r);
}

} // namespace

// Each step is added in long double and rounded to double at the assignment. For example, fs =
// 1000 gives steps of about 2.5 Hz and some 200 points below 500.
std::vector<double> SweepFrequencies(double fs) {
    std::vector<double> out;
    double f = 0.0;
    while (fs * 0.5 > f) {
        out.push_back(f);
        const double next = f + static_cast<long double>(fs) * 0.0025;
        // A zero, negative or NaN fs fails the loop test at f = 0 and yields an empty sweep. A
        // step too small to change f ends the loop here.
        if (!(next > f))
            break;
        f = next;
    }
    return out;
}

double ExactAngle(double f, double fs) { return 2.0 * std::numbers::pi * f / fs; }

// Takes the same per-section product of |A| / |B| as FrequencyAnalysis, but with no on-circle
// test. A pole on the circle gives infinity, and A and B both exactly zero give NaN.
double MagnitudeAt(const Cascade& cascade, double omega) {
    const double* const rowsA[kMaxCoefs] = {cascade.a[0], cascade.a[1], cascade.a[2], cascade.a[3], cascade.a[4]};
    const double* const rowsB[kMaxCoefs] = {cascade.b[0], cascade.b[1], cascade.b[2], cascade.b[3], cascade.b[4]};
    const C w(std::cos(omega), -std::sin(omega));
    double m = 1.0;
    for (int s = 0; s < cascade.sectionCount; ++s) {
        C a, ka, b, kb;
        EvaluateSection(rowsA, s, cascade.highestPower, w, a, ka);
        EvaluateSection(rowsB, s, cascade.highestPower, w, b, kb);
        m *= std::abs(a) / std::abs(b);
    }
    return m;
}

std::vector<FrequencyPoint> FrequencyAnalysis(const Cascade& cascade, const std::vector<SectionRoots>& roots) {
    return FrequencyAnalysis(cascade, roots, SweepFrequencies(cascade.fs));
}

std::vector<double> DisplayGrid(double fs, const std::vector<SectionRoots>& roots, int uniform, bool logarithmic) {
    std::vector<double> grid;
    if (!(fs > 0) || !std::isfinite(fs) || uniform < 2)
        return grid;
    const double half = fs * 0.5;
    grid.reserve(static_cast<std::size_t>(uniform) + kRefinePoints * 8);
    for (int i = 0; i < uniform; ++i) {
        const double t = static_cast<double>(i) / uniform;
        // Logarithmic points start at half * 1e-4, so 0 Hz is left out. For fs = 48000 and uniform
        // = 4 this gives 2.4, 24, 240 and 2400 Hz; linear spacing gives 0, 6000, 12000 and 18000.
        grid.push_back(logarithmic ? half * std::pow(10.0, -4.0 * (1.0 - t)) : half * t);
    }
    const double lowest = grid.front();
    for (const SectionRoots& r : roots)
        for (const C& p : r.poles) {
            const double radius = std::abs(p);
            const double theta = std::abs(std::arg(p));
            if (p.imag() < 0.0 || !(radius < 1.0) || !(radius > 0.5))
                continue; // each conjugate pair once; poles far inside the circle make no narrow peak
            // For r = 0.99, step is 0.0025 rad and k runs from -16 to 16, covering theta ± 0.04
            // rad.
            const double step = (1.0 - radius) / 4.0;
            for (int k = -(kRefinePoints / 2); k <= kRefinePoints / 2; ++k) {
                const double f = (theta + k * step) * fs / (2.0 * std::numbers::pi);
                if (f >= lowest && f < half)
                    grid.push_back(f);
            }
        }
    std::sort(grid.begin(), grid.end());
    // Refined points that equal a uniform point, or another pole's point, bit for bit are removed
    // here; near-equal values stay.
    grid.erase(std::unique(grid.begin(), grid.end()), grid.end());
    return grid;
}

std::vector<FrequencyPoint> FrequencyAnalysis(const Cascade& cascade, const std::vector<SectionRoots>& roots,
                                              const std::vector<double>& frequencies) {
    const double* const rowsA[kMaxCoefs] = {cascade.a[0], cascade.a[1], cascade.a[2], cascade.a[3], cascade.a[4]};
    const double* const rowsB[kMaxCoefs] = {cascade.b[0], cascade.b[1], cascade.b[2], cascade.b[3], cascade.b[4]};
    const int n = cascade.highestPower;
    std::vector<double> sizeA(cascade.sectionCount), sizeB(cascade.sectionCount);
    for (int s = 0; s < cascade.sectionCount; ++s) {
        sizeA[s] = AbsSum(cascade.a, s, n);
        sizeB[s] = AbsSum(cascade.b, s, n);
    }

    // Every root as an index into the distinct roots (equal bit for bit): a designed band-pass has
    // the same zeros at 1 and -1 in every section, so each distinct factor's phase is taken once
    // per point, and the sum still runs over every root in order.
    std::vector<C> distinct;
    std::vector<int> zeroIndex, poleIndex;
    const auto indexOf = [&distinct](C r) {
        // Comparing bit patterns keeps 0.0 and -0.0 apart and matches identical NaNs, which ==
        // would not do.
        const auto same = [r](C d) {
            return std::bit_cast<std::uint64_t>(d.real()) == std::bit_cast<std::uint64_t>(r.real()) &&
                   std::bit_cast<std::uint64_t>(d.imag()) == std::bit_cast<std::uint64_t>(r.imag());
        };
        const auto it = std::find_if(distinct.begin(), distinct.end(), same);
        if (it != distinct.end())
            return static_cast<int>(it - distinct.begin());
        distinct.push_back(r);
        return static_cast<int>(distinct.size()) - 1;
    };
    for (const SectionRoots& r : roots) {
        for (const C& z : r.zeros)
            zeroIndex.push_back(indexOf(z));
        for (const C& p : r.poles)
            poleIndex.push_back(indexOf(p));
    }
    std::vector<double> factorPhase(distinct.size());

    std::vector<FrequencyPoint> out;
    std::optional<double> offset; // multiple of 360 degrees bringing the first phase into (-180, 180]
    for (double f : frequencies) {
        const double omega = ExactAngle(f, cascade.fs);
        const C w(std::cos(omega), -std::sin(omega));
        FrequencyPoint pt;
        pt.f = f;
        double m = 1.0;
        double tau = 0.0;
        bool defined = true;
        for (int s = 0; s < cascade.sectionCount; ++s) {
            C a, ka, b, kb;
            EvaluateSection(rowsA, s, n, w, a, ka);
            EvaluateSection(rowsB, s, n, w, b, kb);
            const double absA = std::abs(a), absB = std::abs(b);
            m *= absA / absB;
            // The !(x > y) form also catches NaN. A noisy section clears `defined`, but the loop
            // goes on so the magnitude still includes every section.
            if (!(absA > kOnCircleTolerance * sizeA[s]) || !(absB > kOnCircleTolerance * sizeB[s])) {
                defined = false;
                continue;
            }
            tau += (ka / a).real() - (kb / b).real();
        }
        pt.magnitude = m;
        if (defined && std::isfinite(tau)) {
            for (std::size_t i = 0; i < distinct.size(); ++i)
                factorPhase[i] = FactorPhase(distinct[i], omega, w);
            double phase = 0.0;
            std::size_t zi = 0, pi = 0;
            // zi and pi advance in the order the index lists were filled, so `roots` must be the
            // same vector. A negative gain adds pi, and each pure delay adds -omega.
            for (const SectionRoots& r : roots) {
                if (r.gain < 0.0)
                    phase += std::numbers::pi;
                phase -= r.zerosAtInfinity * omega;
                for (std::size_t k = 0; k < r.zeros.size(); ++k)
                    phase += factorPhase[zeroIndex[zi++]];
                for (std::size_t k = 0; k < r.poles.size(); ++k)
                    phase -= factorPhase[poleIndex[pi++]];
            }
            double deg = phase * (180.0 / std::numbers::pi);
            // The offset is set only at the first defined point and then reused, which keeps later
            // points continuous. For example, deg = 400 gives ceil(220 / 360) = 1, an offset of
            // -360 and a phase of 40.
            if (!offset)
                offset = -360.0 * std::ceil((deg - 180.0) / 360.0);
            deg += *offset;
            if (std::isfinite(deg)) {
                pt.phaseDeg = deg;
                pt.groupDelay = tau;
            }
        }
        out.push_back(pt);
    }
    return out;
}
