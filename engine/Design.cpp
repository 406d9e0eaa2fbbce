#include "engine/Design.h"

#include "engine/DesignState.h"
#include "platform/Error.h"
#include "platform/FpCheck.h"

#include <algorithm>
#include <cmath>

// Every expression is evaluated in long double (the 64-bit-mantissa extended type) and rounded to
// double where a value is stored, so the last digits of the log match an extended-precision design.
using Ext = long double;

namespace {

void ClearTables() {
    std::fill(&CoefA[0][0], &CoefA[0][0] + kMaxCoefs * kMaxSections, 0.0);
    std::fill(&CoefB[0][0], &CoefB[0][0] + kMaxCoefs * kMaxSections, 0.0);
}

// Half angle in radians of a normalised frequency.
Ext HalfAngle(double x) { return Ext(x) * PiF * 0.5L; }

struct PoleScale {
    double kr; // scales the real parts of the analog poles
    double ki; // scales the imaginary parts
};

// Ripple factor of a Chebyshev pass band whose lowest gain is (1 - ripple%) of the highest.
double RippleFactor(double ripple) {
    // The percent is scaled in extended precision, where 100 * 0.01 is exactly 1.
    const double x = 1.0L - 0.01L * ripple;
    return std::sqrt(1.0L / (Ext(x) * x) - 1.0L);
}

// Butterworth poles lie on a circle of radius t, Chebyshev poles on the ellipse with half-axes
// sinh(v)*t and cosh(v)*t, v = asinh(1/eps)/n.
PoleScale AnalogPoleScale(int approx, double ripple, int order, double t) {
    if (approx == 0)
        return {t, t};
    const double eps = RippleFactor(ripple);
    ThrowOnFpFault();
    const double beta = std::pow((std::sqrt(Ext(eps) * eps + 1.0L) + 1.0L) / eps, 1.0L / Ext(order));
    ThrowOnFpFault();
    return {static_cast<double>((beta - 1.0L / beta) * t * 0.5L),
            static_cast<double>((beta + 1.0L / beta) * t * 0.5L)};
}

// Low-pass prototype at the prewarped cutoff wc: the stored pole of each conjugate pair, mapped with
// the bilinear transform s = (1 - z^-1) / (1 + z^-1) to z = (1 + p) / (1 - p), one second-order
// section per pair with the double zero at z = -1 scaled to unit gain at DC.
void DesignPrototype(int approx, double wc, double ripple, int order) {
    const double t = std::tan(HalfAngle(wc));
    const PoleScale scale = AnalogPoleScale(approx, ripple, order, t);

    SectionCount = order / 2;

    double re[2 * kMaxSections];
    double im[2 * kMaxSections];
    for (int m = 0; m < SectionCount; ++m) {
        const double theta = (Ext(2 * m + 1) * PiF) / (2.0L * order);
        re[m] = -Ext(scale.kr) * std::cos(Ext(theta));
        im[m] = Ext(scale.ki) * std::sin(Ext(theta));
    }
    for (int m = 0; m < SectionCount; ++m) {
        const double a = re[m];
        const double b = im[m];
        const double q = (1.0L - a) * (1.0L - a);
        re[m] = ((1.0L - Ext(a) * a) - Ext(b) * b) / (Ext(b) * b + q);
        im[m] = (2.0L * b) / (Ext(b) * b + q);
    }
    for (int m = 0; m < SectionCount; ++m) {
        CoefB[0][m] = 1.0;
        CoefB[1][m] = -2.0L * re[m];
        CoefB[2][m] = Ext(re[m]) * re[m] + Ext(im[m]) * im[m];
    }
    for (int m = 0; m < SectionCount; ++m) {
        const double sum = Ext(CoefB[0][m]) + CoefB[1][m] + CoefB[2][m];
        const double scaleM = 4.0L / sum;
        CoefA[0][m] = 1.0L / scaleM;
        CoefA[1][m] = 2.0L / scaleM;
        CoefA[2][m] = 1.0L / scaleM;
    }
    ThrowOnFpFault();
}

struct Substitution {
    double n[3]; // z^-1 -> (n0 + n1 z^-1 + n2 z^-2) / (d0 + d1 z^-1 + d2 z^-2)
    double d[3];
    int count;   // coefficients per output section
};

// Constantinides' low-pass to low-pass, high-pass, band-pass and band-stop substitutions.
Substitution SubstitutionFor(int filterType, double wc, double w1, double w2) {
    switch (filterType) {
    case 0: {
        const double alpha = -std::sin(HalfAngle(wc - w1)) / std::sin(HalfAngle(wc + w1));
        return {{alpha, 1.0, 0.0}, {1.0, alpha, 0.0}, 3};
    }
    case 1: {
        const double alpha = std::cos(HalfAngle(wc + w1)) / std::cos(HalfAngle(wc - w1));
        return {{alpha, -1.0, 0.0}, {1.0, -alpha, 0.0}, 3};
    }
    case 2: {
        const double k = std::tan(HalfAngle(wc)) / std::tan(HalfAngle(w2 - w1));
        const double a = -(Ext(k) - 1.0L) / (Ext(k) + 1.0L);
        const double b = (2.0L * std::cos(HalfAngle(w2 + w1)) / std::cos(HalfAngle(w2 - w1))) * k / (Ext(k) + 1.0L);
        return {{a, b, -1.0}, {1.0, -b, -a}, 5};
    }
    case 3: {
        const double k = std::tan(HalfAngle(w2 - w1)) * std::tan(HalfAngle(wc));
        const double a = (1.0L - k) / (1.0L + k);
        const double b = (-2.0L * std::cos(HalfAngle(w2 + w1)) / std::cos(HalfAngle(w2 - w1))) / (Ext(k) + 1.0L);
        return {{a, b, 1.0}, {1.0, b, a}, 5};
    }
    default:
        throw QuelbaError(kMsgRangeCheck);
    }
}

} // namespace

void TransformSections(int sectionCount, int count, double wc, double w1, double w2, int filterType) {
    const Substitution sub = SubstitutionFor(filterType, wc, w1, w2);
    count = sub.count;
    const double* n = sub.n;
    const double* d = sub.d;

    // Row k: coefficient of z^-k of D^2, N*D and N^2.
    auto e = [](double v) { return static_cast<Ext>(v); };
    auto store = [](Ext v) { return static_cast<double>(v); };
    const double product[5][3] = {
        {store(e(d[0]) * d[0]), store(e(n[0]) * d[0]), store(e(n[0]) * n[0])},
        {store(2.0L * d[0] * d[1]), store(e(n[0]) * d[1] + e(n[1]) * d[0]), store(2.0L * n[0] * n[1])},
        {store(e(d[1]) * d[1] + 2.0L * d[0] * d[2]), store(e(n[0]) * d[2] + e(n[1]) * d[1] + e(n[2]) * d[0]),
         store(e(n[1]) * n[1] + 2.0L * n[0] * n[2])},
        {store(2.0L * d[1] * d[2]), store(e(n[1]) * d[2] + e(n[2]) * d[1]), store(2.0L * n[1] * n[2])},
        {store(e(d[2]) * d[2]), store(e(n[2]) * d[2]), store(e(n[2]) * n[2])},
    };

    for (int s = 0; s < sectionCount; ++s) {
        const double a[3] = {CoefA[0][s], CoefA[1][s], CoefA[2][s]};
        const double b[3] = {CoefB[0][s], CoefB[1][s], CoefB[2][s]};
        for (int k = 0; k < kMaxCoefs; ++k) {
            CoefA[k][s] = 0.0;
            CoefB[k][s] = 0.0;
            for (int j = 0; j < 3; ++j) {
                CoefA[k][s] = CoefA[k][s] + Ext(product[k][j]) * a[j];
                CoefB[k][s] = CoefB[k][s] + Ext(product[k][j]) * b[j];
            }
        }
    }
    for (int s = 0; s < sectionCount; ++s) {
        const double g = CoefB[0][s];
        for (int k = 0; k < count; ++k) {
            CoefA[k][s] = Ext(CoefA[k][s]) / g;
            CoefB[k][s] = Ext(CoefB[k][s]) / g;
        }
    }
    ThrowOnFpFault();
}

void DesignFilter(int filterType, double w1, double w2, int approx, double wc, double ripple, int order) {
    ClearTables();
    // The tables hold 20 sections; a larger order must never index past them.
    if (order / 2 > kMaxSections)
        throw QuelbaError(kMsgRangeCheck);
    ClearFpFaults();
    try {
        DesignPrototype(approx, wc, ripple, order);
        TransformSections(SectionCount, 3, wc, w1, w2, filterType);
    } catch (const QuelbaError&) {
        // A failed design leaves no NaN or infinity behind for the listing or the plot to meet.
        ClearTables();
        throw;
    }
}
