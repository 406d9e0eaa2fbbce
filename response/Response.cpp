#include "response/Response.h"

#include "engine/DesignState.h"
#include "platform/Error.h"
#include "platform/FpCheck.h"

#include <cmath>

namespace {

struct Complex {
    double re;
    double im;
};

// z^-0 .. z^-highestPower in polar form: modulus |z|^-k, angle -k * arg z, with |z| and arg z taken
// once for all powers. On the non-negative real axis a power is the real power of the real part, so
// at f = 0 every power is exactly 1. For a finite arg z, z^-0 is written out as (1, 0 * arg z), the
// bits the polar form gives, without its pow, cos and sin (which would raise the invalid-operation
// flag for a NaN angle, so that case keeps the polar form).
void InversePowers(Complex z, int highestPower, Complex* powers) {
    if (z.im == 0.0 && z.re >= 0.0) {
        for (int k = 0; k <= highestPower; ++k)
            powers[k] = {std::pow(z.re, -k), 0.0};
        return;
    }
    const double modulus = std::hypot(z.re, z.im);
    const double angle = std::atan2(z.im, z.re);
    int k = 0;
    if (std::isfinite(angle)) {
        powers[0] = {1.0, 0.0 * angle};
        k = 1;
    }
    for (; k <= highestPower; ++k) {
        const double m = std::pow(modulus, -k);
        const double a = -k * angle;
        powers[k] = {m * std::cos(a), m * std::sin(a)};
    }
}

// Columns: the tables' 20 or a cascade's 40.
template <int Columns>
void Sweep(const double (&coefA)[kMaxCoefs][Columns], const double (&coefB)[kMaxCoefs][Columns], int highestPower,
           int sectionCount, double fs, ResponseScale scale, std::vector<ResponsePoint>& points) {
    points.clear();
    if (highestPower >= kMaxCoefs || sectionCount > Columns)
        throw QuelbaError(Msg::RangeCheck);
    // Steps of fs * 0.0025 up to fs / 2: 200 points, room made once.
    if (scale != ResponseScale::None)
        points.reserve(200);

    ClearFpFaults();
    double f = 0.0;
    while (fs * 0.5 > f) {
        const double omega = static_cast<double>((2.0L * PiF) * f / fs);
        const Complex z{std::cos(omega), std::sin(omega)};

        // z^-k depends on the frequency alone: computed once and shared by every section and both
        // sums, which gives the same bits as computing it for each term.
        Complex powers[kMaxCoefs];
        InversePowers(z, highestPower, powers);

        Complex h{1.0, 0.0};
        for (int s = 0; s < sectionCount; ++s) {
            Complex n{0.0, 0.0};
            Complex d{0.0, 0.0};
            for (int k = 0; k <= highestPower; ++k) {
                n = {n.re + coefA[k][s] * powers[k].re, n.im + coefA[k][s] * powers[k].im};
                d = {d.re + coefB[k][s] * powers[k].re, d.im + coefB[k][s] * powers[k].im};
            }
            using Ext = long double;
            const Ext den = Ext(d.re) * d.re + Ext(d.im) * d.im;
            const Complex ratio{static_cast<double>((Ext(n.re) * d.re + Ext(n.im) * d.im) / den),
                                static_cast<double>((Ext(n.im) * d.re - Ext(n.re) * d.im) / den)};
            h = {h.re * ratio.re - h.im * ratio.im, h.re * ratio.im + h.im * ratio.re};
        }
        double m = std::sqrt(static_cast<long double>(h.re) * h.re + static_cast<long double>(h.im) * h.im);

        if (scale == ResponseScale::Decibel) {
            // Floor at 1e-7 so the curve stops at -140 dB and the logarithm never meets 0 or a NaN.
            if (!(m >= 1e-7))
                m = 1e-7;
            m = 20.0L * std::log10(static_cast<long double>(m));
        }
        ThrowOnFpFault();
        if (scale != ResponseScale::None)
            points.push_back({f, m});

        const double next = f + static_cast<long double>(fs) * 0.0025;
        // A step too small to move f (a denormal sampling frequency) would never reach fs / 2.
        if (!(next > f))
            break;
        f = next;
    }
}

} // namespace

void ComputeResponse(int highestPower, int sectionCount, double fs, ResponseScale scale,
                     std::vector<ResponsePoint>& points) {
    Sweep(CoefA, CoefB, highestPower, sectionCount, fs, scale, points);
}

void ComputeCascadeResponse(const Cascade& cascade, ResponseScale scale, std::vector<ResponsePoint>& points) {
    Sweep(cascade.a, cascade.b, cascade.highestPower, cascade.sectionCount, cascade.fs, scale, points);
}
