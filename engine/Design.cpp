#include "engine/Design.h"

#include "engine/DesignState.h"
#include "engine/FilterKind.h"
#include "engine/Prototype.h"
#include "engine/Zpk.h"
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
PoleScale AnalogPoleScale(bool chebyshev, double ripple, int order, double t) {
    if (!chebyshev)
        return {t, t};
    const double eps = RippleFactor(ripple);
    ThrowOnFpFault();
    const double beta = std::pow((std::sqrt(Ext(eps) * eps + 1.0L) + 1.0L) / eps, 1.0L / Ext(order));
    ThrowOnFpFault();
    return {static_cast<double>((beta - 1.0L / beta) * t * 0.5L),
            static_cast<double>((beta + 1.0L / beta) * t * 0.5L)};
}

// The window's two families: pole m at the angle (2m + 1) pi / (2n) from the real axis, pi in single
// precision, each part rounded to double as it is stored. An odd order n keeps its (n - 1) / 2
// pairs at the angles of order n, and an order below 2 has none.
AnalogPrototype CircleOrEllipsePrototype(bool chebyshev, const PrototypeSpec& spec) {
    const PoleScale scale = AnalogPoleScale(chebyshev, spec.ripple, spec.order, spec.t);
    AnalogPrototype p;
    p.pairs = std::max(0, spec.order / 2);
    for (int m = 0; m < p.pairs; ++m) {
        const double theta = (Ext(2 * m + 1) * PiF) / (2.0L * spec.order);
        p.poleRe[m] = static_cast<double>(-Ext(scale.kr) * std::cos(Ext(theta)));
        p.poleIm[m] = static_cast<double>(Ext(scale.ki) * std::sin(Ext(theta)));
    }
    return p;
}

} // namespace

AnalogPrototype ListingButterworthPrototype(const PrototypeSpec& spec) { return CircleOrEllipsePrototype(false, spec); }
AnalogPrototype ListingChebyshevPrototype(const PrototypeSpec& spec) { return CircleOrEllipsePrototype(true, spec); }

namespace {

// One second-order section per pole pair: the pole p mapped with the bilinear transform
// s = (1 - z^-1) / (1 + z^-1) to z = (1 + p) / (1 - p), the denominator 1 - 2 Re z z^-1 + |z|^2 z^-2.
// Numerator: for an all-pole family the double zero at z = -1, (1 + z^-1)^2; for a zero pair +-j w,
// its image e^(+-j phi), cos phi = (1 - w^2) / (1 + w^2), as 1 - 2 cos phi z^-1 + z^-2. Either is
// scaled to gain 1 at DC (z = 1). Rows 0..2 of columns 0..pairs-1.
Cascade PrototypeSections(const AnalogPrototype& p) {
    Cascade c;
    c.sectionCount = p.pairs;
    double re[kMaxSections];
    double im[kMaxSections];
    for (int m = 0; m < p.pairs; ++m) {
        const Ext a = p.poleRe[m];
        const Ext b = p.poleIm[m];
        const double q = (1.0L - a) * (1.0L - a);
        re[m] = ((1.0L - a * a) - b * b) / (b * b + q);
        im[m] = (2.0L * b) / (b * b + q);
    }
    for (int m = 0; m < p.pairs; ++m) {
        c.b[0][m] = 1.0;
        c.b[1][m] = -2.0L * re[m];
        c.b[2][m] = Ext(re[m]) * re[m] + Ext(im[m]) * im[m];
    }
    for (int m = 0; m < p.pairs; ++m) {
        const double sum = Ext(c.b[0][m]) + c.b[1][m] + c.b[2][m];
        if (p.finiteZeros) {
            const Ext w2 = p.zero[m] * p.zero[m];
            c.a[0][m] = sum * (1.0L + w2) / (4.0L * w2);
            c.a[1][m] = -sum * (1.0L - w2) / (2.0L * w2);
            c.a[2][m] = c.a[0][m];
        } else {
            const double scaleM = 4.0L / sum;
            c.a[0][m] = 1.0L / scaleM;
            c.a[1][m] = 2.0L / scaleM;
            c.a[2][m] = 1.0L / scaleM;
        }
    }
    ThrowOnFpFault();
    return c;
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
        throw QuelbaError(Msg::RangeCheck);
    }
}

// Rewrites columns 0..sectionCount-1 of the prototype sections in `a` / `b` into the requested type
// and scales each section so that b[0][s] is 1.
template <int Columns>
void Transform(double (&a)[kMaxCoefs][Columns], double (&b)[kMaxCoefs][Columns], int sectionCount,
               double wc, double w1, double w2, int filterType) {
    const Substitution sub = SubstitutionFor(filterType, wc, w1, w2);
    const int count = sub.count;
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
        const double a0[3] = {a[0][s], a[1][s], a[2][s]};
        const double b0[3] = {b[0][s], b[1][s], b[2][s]};
        for (int k = 0; k < kMaxCoefs; ++k) {
            a[k][s] = 0.0;
            b[k][s] = 0.0;
            for (int j = 0; j < 3; ++j) {
                a[k][s] = a[k][s] + Ext(product[k][j]) * a0[j];
                b[k][s] = b[k][s] + Ext(product[k][j]) * b0[j];
            }
        }
    }
    for (int s = 0; s < sectionCount; ++s) {
        const double g = b[0][s];
        for (int k = 0; k < count; ++k) {
            a[k][s] = Ext(a[k][s]) / g;
            b[k][s] = Ext(b[k][s]) / g;
        }
    }
    ThrowOnFpFault();
}

// The analog prototype of the request's family, its edge at the prewarped wc. Throws "Range check
// error" for an order beyond the tables or a family code outside the table, and the floating-point
// texts where the prototype's arithmetic fails.
AnalogPrototype PrototypeFor(int approx, double wc, double ripple, double attenuationDb, int order) {
    // The tables hold 20 sections; a larger order must never index past them.
    if (order / 2 > kMaxSections)
        throw QuelbaError(Msg::RangeCheck);
    const FamilyInfo* family = FamilyOf(approx);
    if (family == nullptr)
        throw QuelbaError(Msg::RangeCheck);
    const double t = std::tan(HalfAngle(wc));
    const PrototypeSpec spec{order, ripple, attenuationDb, t};
    if (family->listingPrototype != nullptr)
        return family->listingPrototype(spec);
    // The families beyond the window's two take even orders from 2 only: their prototypes are not
    // defined for the window's odd-order pole sets.
    if (order < 2 || order % 2 != 0)
        throw QuelbaError(Msg::RangeCheck);
    return family->prototype(spec);
}

} // namespace

Cascade DesignSections(int filterType, double w1, double w2, int approx, double wc, double ripple, int order,
                       double attenuationDb) {
    if (order / 2 > kMaxSections)
        throw QuelbaError(Msg::RangeCheck);
    ClearFpFaults();
    Cascade c = PrototypeSections(PrototypeFor(approx, wc, ripple, attenuationDb, order));
    Transform(c.a, c.b, c.sectionCount, wc, w1, w2, filterType);
    c.highestPower = HighestPower(filterType);
    return c;
}

Cascade DesignCascade(const DesignRequest& request) { return ExactCascade(request); }

Cascade ListingCascade(const DesignRequest& r) {
    ClearFpFaults();
    const double w1 = (2.0L * r.f1) / r.fs;
    const double w2 = IsBandType(r.filterType) ? static_cast<double>((2.0L * r.f2) / r.fs) : w1;
    ThrowOnFpFault();
    Cascade c = DesignSections(r.filterType, w1, w2, r.approx, PrototypeCutoff, r.ripple, r.order, r.attenuationDb);
    c.fs = r.fs;
    return c;
}

void StoreInTables(const Cascade& c) {
    ClearTables();
    for (int k = 0; k < kMaxCoefs; ++k)
        for (int s = 0; s < c.sectionCount && s < kMaxSections; ++s) {
            CoefA[k][s] = c.a[k][s];
            CoefB[k][s] = c.b[k][s];
        }
}

void DesignFilter(int filterType, double w1, double w2, int approx, double wc, double ripple, int order) {
    const double attenuationDb = 0.0;
    ClearTables();
    if (order / 2 > kMaxSections)
        throw QuelbaError(Msg::RangeCheck);
    ClearFpFaults();
    try {
        const AnalogPrototype prototype = PrototypeFor(approx, wc, ripple, attenuationDb, order);
        SectionCount = order / 2;
        Cascade c = PrototypeSections(prototype);
        Transform(c.a, c.b, c.sectionCount, wc, w1, w2, filterType);
        StoreInTables(c);
    } catch (const QuelbaError&) {
        // A failed design leaves no NaN or infinity behind for the listing or the plot to meet.
        ClearTables();
        throw;
    }
}
