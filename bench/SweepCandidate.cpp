#include "bench/SweepCandidate.h"

#include "engine/DesignState.h"
#include "platform/Error.h"
#include "platform/FpCheck.h"

#include <cmath>

namespace {

struct Complex {
    double re;
    double im;
};

// z^-0 .. z^-highestPower in the polar form of response/, with |z| and arg z taken once per
// frequency instead of once per power: they are pure functions of z, so every power keeps its bits.
// z^-0 is 1 with an imaginary part of 0 * arg z: pow(r, 0) is exactly 1, cos(+-0) is 1 and
// sin(+-0) is the same zero, none of which raises a flag.
void InversePowers(Complex z, int highestPower, Complex* powers) {
    if (z.im == 0.0 && z.re >= 0.0) {
        for (int k = 0; k <= highestPower; ++k)
            powers[k] = {std::pow(z.re, -k), 0.0};
        return;
    }
    const double r = std::hypot(z.re, z.im);
    const double theta = std::atan2(z.im, z.re);
    int k = 0;
    if (std::isfinite(theta)) {
        powers[0] = {1.0, 0.0 * theta};
        k = 1;
    }
    for (; k <= highestPower; ++k) {
        const double modulus = std::pow(r, -k);
        const double angle = -k * theta;
        powers[k] = {modulus * std::cos(angle), modulus * std::sin(angle)};
    }
}

} // namespace

void ComputeResponseHoisted(int highestPower, int sectionCount, double fs, ResponseScale scale,
                            std::vector<ResponsePoint>& points) {
    points.clear();
    if (highestPower >= kMaxCoefs || sectionCount > kMaxSections)
        throw PlatformError(kMsgRangeCheck);

    ClearFpFaults();
    double f = 0.0;
    while (fs * 0.5 > f) {
        const double omega = static_cast<double>((2.0L * PiF) * f / fs);
        const Complex z{std::cos(omega), std::sin(omega)};

        Complex powers[kMaxCoefs];
        InversePowers(z, highestPower, powers);

        Complex h{1.0, 0.0};
        for (int s = 0; s < sectionCount; ++s) {
            Complex n{0.0, 0.0};
            Complex d{0.0, 0.0};
            for (int k = 0; k <= highestPower; ++k) {
                n = {n.re + CoefA[k][s] * powers[k].re, n.im + CoefA[k][s] * powers[k].im};
                d = {d.re + CoefB[k][s] * powers[k].re, d.im + CoefB[k][s] * powers[k].im};
            }
            using Ext = long double;
            const Ext den = Ext(d.re) * d.re + Ext(d.im) * d.im;
            const Complex ratio{static_cast<double>((Ext(n.re) * d.re + Ext(n.im) * d.im) / den),
                                static_cast<double>((Ext(n.im) * d.re - Ext(n.re) * d.im) / den)};
            h = {h.re * ratio.re - h.im * ratio.im, h.re * ratio.im + h.im * ratio.re};
        }
        double m = std::sqrt(static_cast<long double>(h.re) * h.re + static_cast<long double>(h.im) * h.im);

        if (scale == ResponseScale::Decibel) {
            if (!(m >= 1e-7))
                m = 1e-7;
            m = 20.0L * std::log10(static_cast<long double>(m));
        }
        CheckFpFaults();
        if (scale != ResponseScale::None)
            points.push_back({f, m});

        const double next = f + static_cast<long double>(fs) * 0.0025;
        if (!(next > f))
            break;
        f = next;
    }
}
