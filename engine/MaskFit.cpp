#include "engine/MaskFit.h"

#include "engine/Design.h"
#include "engine/DesignState.h"
#include "engine/FilterKind.h"
#include "engine/Prototype.h"
#include "engine/Request.h"
#include "platform/Error.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string_view>
#include <vector>

namespace {

using Ext = long double;

// u = tan(pi f / fs): the prewarped frequency in which the bilinear and band transformations are
// rational, with the exact pi the exact design uses. f at or beyond Nyquist is u = infinity.
Ext WarpOf(double f, double fs) {
    const Ext half = std::numbers::pi_v<Ext> * f / fs;
    if (half >= std::numbers::pi_v<Ext> / 2)
        return std::numeric_limits<Ext>::infinity();
    return std::tan(half);
}

double FrequencyOf(Ext u, double fs) { return static_cast<double>(std::atan(u) * fs / std::numbers::pi_v<Ext>); }

// Nyquist frequency.
double TopFrequency(double fs) { return fs / 2; }

// The prototype frequency (signed, in units of its edge t) a design's transformations map u to,
// and back. Low-pass: u / u1; high-pass: u1 / u; band-pass: (u^2 - u1 u2) / (u (u2 - u1));
// band-stop: u (u2 - u1) / (u1 u2 - u^2). Negative below a band's centre (band-pass) or above it
// (band-stop).
struct Warping {
    int type;
    Ext u1, u2;

    Ext Ratio(Ext u) const {
        constexpr Ext inf = std::numeric_limits<Ext>::infinity();
        // The ends and a band-stop's centre, written out so that no division by zero is raised.
        if (std::isinf(u))
            return type == kLowPass || type == kBandPass ? inf : 0;
        if (u == 0)
            return type == kHighPass ? inf : type == kBandPass ? -inf : 0;
        if (type == kBandStop && u * u == u1 * u2)
            return inf;
        switch (type) {
        case kLowPass:
            return u / u1;
        case kHighPass:
            return u1 / u;
        case kBandPass:
            return (u * u - u1 * u2) / (u * (u2 - u1));
        default:
            return u * (u2 - u1) / (u1 * u2 - u * u);
        }
    }

    // The u whose ratio is r, on the branch of r's sign; forms without cancellation.
    Ext U(Ext r) const {
        const Ext b = u2 - u1, c2 = u1 * u2;
        switch (type) {
        case kLowPass:
            return u1 * r;
        case kHighPass:
            return u1 / r;
        case kBandPass: {
            const Ext root = std::sqrt(r * r * b * b + 4 * c2);
            return r >= 0 ? (r * b + root) / 2 : 2 * c2 / (root - r * b);
        }
        default: {
            const Ext root = std::sqrt(b * b + 4 * r * r * c2);
            return r >= 0 ? 2 * r * c2 / (b + root) : (b + root) / (-2 * r);
        }
        }
    }
};

// e^(-j theta) for f on the design axis, and the cascade's gain and group delay (samples) there.
// Complex arithmetic written out: the library's product checks for NaN at every step.
struct Unit {
    double re, im;
};

Unit UnitAt(const Cascade& c, double f) {
    const double theta = 2.0 * std::numbers::pi * f / c.fs;
    return {std::cos(theta), -std::sin(theta)};
}

double GainAt(const Cascade& c, double f) {
    const Unit w = UnitAt(c, f);
    double gain = 1;
    for (int s = 0; s < c.sectionCount; ++s) {
        double ar = 0, ai = 0, br = 0, bi = 0;
        for (int k = c.highestPower; k >= 0; --k) {
            const double nar = ar * w.re - ai * w.im + c.a[k][s], nai = ar * w.im + ai * w.re;
            const double nbr = br * w.re - bi * w.im + c.b[k][s], nbi = br * w.im + bi * w.re;
            ar = nar, ai = nai, br = nbr, bi = nbi;
        }
        gain *= std::sqrt((ar * ar + ai * ai) / (br * br + bi * bi));
    }
    return gain;
}

// The delay of a / b is Re(sum k a_k w^k / A) - Re(sum k b_k w^k / B): the phase of a polynomial in
// w = e^(-j theta) turns by -Re(w P'(w) / P(w)) per radian. A numerator zero on the circle (never
// inside a pass band) adds none.
double DelayAt(const Cascade& c, double f) {
    const Unit w = UnitAt(c, f);
    auto part = [&](const double (&t)[kMaxCoefs][kMaxCascadeSections], int s) {
        double pr = 0, pi = 0, dr = 0, di = 0, zr = 1, zi = 0;
        for (int k = 0; k <= c.highestPower; ++k) {
            pr += t[k][s] * zr;
            pi += t[k][s] * zi;
            dr += k * t[k][s] * zr;
            di += k * t[k][s] * zi;
            const double nr = zr * w.re - zi * w.im;
            zi = zr * w.im + zi * w.re;
            zr = nr;
        }
        const double n = pr * pr + pi * pi;
        return n > 0 ? (dr * pr + di * pi) / n : 0.0;
    };
    double delay = 0;
    for (int s = 0; s < c.sectionCount; ++s)
        delay += part(c.a, s) - part(c.b, s);
    return delay;
}

// The largest (sign +1) or smallest (-1) of value(f) over the sorted samples, each local extreme
// within 1e-3 of the best refined by golden-section search between its neighbours.
template <class Value>
double Extreme(const std::vector<double>& f, const std::vector<double>& v, int sign, Value value) {
    double best = sign * v[0];
    for (double x : v)
        best = std::max(best, sign * x);
    const double near = best - 1e-3 * std::fabs(best);
    for (std::size_t i = 1; i + 1 < f.size(); ++i) {
        if (!(sign * v[i] >= sign * v[i - 1] && sign * v[i] >= sign * v[i + 1] && sign * v[i] >= near))
            continue;
        double lo = f[i - 1], hi = f[i + 1];
        constexpr double g = 0.6180339887498949;
        double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
        double y1 = sign * value(x1), y2 = sign * value(x2);
        for (int k = 0; k < 60 && hi - lo > 1e-13 * hi; ++k) {
            if (y1 > y2) {
                hi = x2;
                x2 = x1;
                y2 = y1;
                x1 = hi - g * (hi - lo);
                y1 = sign * value(x1);
            } else {
                lo = x1;
                x1 = x2;
                y1 = y2;
                x2 = lo + g * (hi - lo);
                y2 = sign * value(x2);
            }
        }
        best = std::max({best, y1, y2});
    }
    return sign * best;
}

struct Band {
    double from, to; // Hz, from < to
};

// The sample frequencies of [from, to]: its ends, and the frequencies whose prototype frequency
// is t cos(phi) or t / cos(phi) on each branch of the band's transformation.
std::vector<double> Samples(const Band& band, const Warping& warp, double fs, int order) {
    std::vector<double> out{band.from, band.to};
    std::vector<Ext> cuts{WarpOf(band.from, fs), WarpOf(band.to, fs)};
    // A band's centre splits its samples into the two branches.
    if (warp.type == kBandPass || warp.type == kBandStop) {
        const Ext centre = std::sqrt(warp.u1 * warp.u2);
        if (centre > cuts[0] && centre < cuts[1])
            cuts.insert(cuts.begin() + 1, centre);
    }
    const int steps = 4 * order + 8;
    const Ext quarter = std::numbers::pi_v<Ext> / 2;
    for (std::size_t seg = 0; seg + 1 < cuts.size(); ++seg) {
        const Ext ua = cuts[seg], ub = cuts[seg + 1];
        const Ext ra = warp.Ratio(ua), rb = warp.Ratio(ub);
        // The branch's sign: that of the ratio inside the segment.
        const Ext inside = std::isinf(ub) ? ua * 2 + 1 : (ua + ub) / 2;
        const Ext sign = warp.Ratio(inside) < 0 ? -1 : 1;
        const Ext lo = std::min(std::fabs(ra), std::fabs(rb)), hi = std::max(std::fabs(ra), std::fabs(rb));
        for (int j = 0; j <= steps; ++j) {
            const Ext c = std::cos(quarter * j / steps);
            for (const Ext r : {c, c > 0 ? 1 / c : std::numeric_limits<Ext>::infinity()}) {
                if (!(r > lo && r < hi))
                    continue;
                const double f = FrequencyOf(warp.U(sign * r), fs);
                if (f > band.from && f < band.to)
                    out.push_back(f);
            }
        }
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::vector<double> Values(const std::vector<double>& f, double (*value)(const Cascade&, double), const Cascade& c) {
    std::vector<double> v(f.size());
    for (std::size_t i = 0; i < f.size(); ++i)
        v[i] = value(c, f[i]);
    return v;
}

struct Bands {
    std::vector<Band> pass, stop;
};

Bands MaskBands(const MaskRequest& m) {
    const double top = TopFrequency(m.fs);
    switch (m.filterType) {
    case kLowPass:
        return {{{0, m.f1}}, {{m.stop1, top}}};
    case kHighPass:
        return {{{m.f1, top}}, {{0, m.stop1}}};
    case kBandPass:
        return {{{m.f1, m.f2}}, {{0, m.stop1}, {m.stop2, top}}};
    default:
        return {{{0, m.f1}, {m.f2, top}}, {{m.stop1, m.stop2}}};
    }
}

} // namespace

EdgeKind EdgeKindOf(int approx) {
    const FamilyInfo* family = FamilyOf(approx);
    return family != nullptr ? family->edge : EdgeKind::ThreeDb;
}

std::optional<DesignRequest> PlacedRequest(const MaskRequest& m, int approx, int order) {
    const Ext x = 1.0L - 0.01L * m.ripple;
    const Ext eps = std::sqrt(1 / (x * x) - 1);
    // The family's edge over the pass edge, in prototype frequencies.
    Ext rho = 1;
    switch (approx) {
    case kButterworth:
        rho = std::pow(eps, Ext(-1) / order);
        break;
    case kChebyshev2:
        rho = std::cosh(std::acosh(std::sqrt(std::expm1(Ext(m.attenuationDb) * std::log(Ext(10)) / 10)) / eps) / order);
        break;
    case kBessel:
        rho = 1 / BesselFrequencyOfGain(order, x);
        break;
    default:
        break;
    }
    const bool band = IsBandType(m.filterType);
    const Ext p1 = WarpOf(m.f1, m.fs), p2 = band ? WarpOf(m.f2, m.fs) : p1;
    Ext u1 = p1, u2 = p2;
    switch (m.filterType) {
    case kLowPass:
        u1 = u2 = rho * p1;
        break;
    case kHighPass:
        u1 = u2 = p1 / rho;
        break;
    default: {
        // The band keeps its centre u1 u2 = p1 p2; its width scales by rho (band-pass) or 1 / rho.
        const Ext width = m.filterType == kBandPass ? rho * (p2 - p1) : (p2 - p1) / rho;
        u2 = width / 2 + std::sqrt(width * width / 4 + p1 * p2);
        u1 = p1 * p2 / u2;
        break;
    }
    }
    const double f1 = FrequencyOf(u1, m.fs), f2 = FrequencyOf(u2, m.fs);
    if (!(f1 > 0 && f2 < m.fs / 2 && std::isfinite(f2)))
        return std::nullopt;
    return DesignRequest{m.filterType,
                         approx,
                         order,
                         m.fs,
                         f1,
                         band ? f2 : f1,
                         UsesRipple(approx) ? m.ripple : 0.0,
                         UsesAttenuation(approx) ? m.attenuationDb : 0.0};
}

namespace {

// The measure; with `stopEarly`, a stop band sample above the bound ends it (holds false; stopMax
// and the group delay then unmeasured), which is all an order search needs of a failing order.
MaskMeasure Measure(const Cascade& c, const DesignRequest& design, const MaskRequest& m, bool stopEarly) {
    const Warping warp{design.filterType, WarpOf(design.f1, design.fs),
                       IsBandType(design.filterType) ? WarpOf(design.f2, design.fs) : WarpOf(design.f1, design.fs)};
    const Bands bands = MaskBands(m);
    auto gainAt = [&c](double x) { return GainAt(c, x); };
    MaskMeasure r;
    r.passMin = std::numeric_limits<double>::infinity();
    std::vector<std::vector<double>> passSamples;
    for (const Band& b : bands.pass) {
        passSamples.push_back(Samples(b, warp, c.fs, design.order));
        const std::vector<double> g = Values(passSamples.back(), GainAt, c);
        r.passMax = std::max(r.passMax, Extreme(passSamples.back(), g, 1, gainAt));
        r.passMin = std::min(r.passMin, Extreme(passSamples.back(), g, -1, gainAt));
    }
    const double x = 1 - m.ripple / 100, delta = std::pow(10.0, -m.attenuationDb / 20);
    const double stopBound = r.passMax * delta * (1 + kMaskTolerance);
    // A figure that is not finite (a pole rounded onto the circle makes a gain 0/0) holds nothing.
    bool finite = std::isfinite(r.passMax) && std::isfinite(r.passMin) && r.passMax > 0;
    r.holds = finite && r.passMin >= r.passMax * x * (1 - kMaskTolerance);
    for (const Band& b : bands.stop) {
        const std::vector<double> f = Samples(b, warp, c.fs, design.order);
        const std::vector<double> g = Values(f, GainAt, c);
        bool above = false;
        for (double v : g)
            above = above || !(v <= stopBound);
        if (stopEarly && (!r.holds || above)) {
            r.holds = false;
            return r;
        }
        const double extreme = Extreme(f, g, 1, gainAt);
        finite = finite && std::isfinite(extreme);
        r.stopMax = std::isfinite(extreme) ? std::max(r.stopMax, extreme) : extreme;
    }
    r.holds = r.holds && finite && r.stopMax <= stopBound;
    r.maxGroupDelay = -std::numeric_limits<double>::infinity();
    for (const std::vector<double>& f : passSamples)
        r.maxGroupDelay = std::max(r.maxGroupDelay, Extreme(f, Values(f, DelayAt, c), 1,
                                                            [&c](double y) { return DelayAt(c, y); }));
    r.passLossDb = 20 * std::log10(r.passMax / r.passMin);
    r.stopAttenDb = 20 * std::log10(r.passMax / r.stopMax);
    return r;
}

} // namespace

MaskMeasure MeasureMask(const Cascade& c, const DesignRequest& design, const MaskRequest& m) {
    return Measure(c, design, m, false);
}

namespace {

// Stable on its own coefficients: |a2| < 1 and |a1| < 1 + a2 for each biquad (a first-order
// section has a2 = 0), exact in long double.
bool StableBiquads(const Cascade& c) {
    for (int s = 0; s < c.sectionCount; ++s) {
        const long double a0 = c.b[0][s], a1 = c.b[1][s] / a0, a2 = c.b[2][s] / a0;
        if (!(std::fabs(a2) < 1 && std::fabs(a1) < 1 + a2))
            return false;
    }
    return c.sectionCount > 0;
}

} // namespace

std::optional<MaskFit> FitMask(const MaskRequest& m, int approx, OrderRule orders, MaskMiss* miss) {
    const int first = orders == OrderRule::Even ? 2 : 1, step = orders == OrderRule::Even ? 2 : 1;
    std::optional<MaskFit> highest;
    if (miss != nullptr)
        *miss = MaskMiss{};
    // A stop band this far below the pass band lies under the rounding of any double-precision
    // evaluation of the response (2^-52 is -313 dB): no design can be shown to hold it.
    if (!(m.attenuationDb <= kMaxMaskAttenuationDb))
        return std::nullopt;
    for (int order = first; order <= 2 * kMaxSections; order += step) {
        const std::optional<DesignRequest> placed = PlacedRequest(m, approx, order);
        if (!placed)
            continue;
        MaskFit fit{*placed, {}, {}};
        try {
            fit.cascade = DesignCascade(*placed);
        } catch (const QuelbaError& e) {
            // A placed design that double precision cannot carry (an elliptic transition narrower
            // than a double; the poles of an attenuation of hundreds of dB at a low order, which
            // fault in the arithmetic) does not hold the mask at this order; a higher one may.
            const Msg code = e.code();
            if (code == Msg::EllipticTooSharp || code == Msg::FpInvalidOperation || code == Msg::FpDivisionByZero ||
                code == Msg::FpOverflow)
                continue;
            throw;
        }
        if (!StableBiquads(fit.cascade))
            continue;
        fit.measure = Measure(fit.cascade, *placed, m, true);
        if (fit.measure.holds)
            return fit;
        if (std::isfinite(fit.measure.passMax) && std::isfinite(fit.measure.passMin))
            highest = std::move(fit);
    }
    if (miss != nullptr && highest) {
        // Which side the highest order designed misses, measured whole.
        const MaskMeasure whole = Measure(highest->cascade, highest->request, m, false);
        const double x = 1 - m.ripple / 100, delta = std::pow(10.0, -m.attenuationDb / 20);
        miss->designed = true;
        miss->pass = !(whole.passMin >= whole.passMax * x * (1 - kMaskTolerance));
        miss->stop = !(whole.stopMax <= whole.passMax * delta * (1 + kMaskTolerance));
    }
    return std::nullopt;
}

std::vector<MaskRegion> MaskRegions(const MaskRequest& m) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const double ripple = RippleDbFromPercent(m.ripple);
    const double half = m.fs / 2;
    const auto pass = [&](double f0, double f1) { return MaskRegion{f0, f1, -kInf, -ripple}; };
    const auto stop = [&](double f0, double f1) { return MaskRegion{f0, f1, -m.attenuationDb, kInf}; };
    switch (m.filterType) {
    case kLowPass: return {pass(0, m.f1), stop(m.stop1, half)};
    case kHighPass: return {stop(0, m.stop1), pass(m.f1, half)};
    case kBandPass: return {stop(0, m.stop1), pass(m.f1, m.f2), stop(m.stop2, half)};
    default: return {pass(0, m.f1), stop(m.stop1, m.stop2), pass(m.f2, half)};
    }
}
