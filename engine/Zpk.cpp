#include "engine/Zpk.h"

#include "engine/FilterKind.h"
#include "engine/Prototype.h"
#include "platform/Error.h"
#include "platform/FpCheck.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

using Ext = long double;
using C = RootL;

constexpr Ext kPi = std::numbers::pi_v<Ext>;
constexpr int kMaxOrder = 2 * kMaxSections;

// An analog root, or a root at infinity.
struct SRoot {
    C value;
    bool infinite = false;
};

// The window's two families with the exact pi (the tables keep theirs in single precision): the
// poles -sin(theta_k) + j cos(theta_k), theta_k = (2k - 1) pi / (2n), k = 1 .. n/2, on the unit
// circle (Butterworth) or with the real parts scaled by sinh(v) and the imaginary parts by cosh(v)
// (Chebyshev, v = asinh(1/eps) / n); an odd order's real pole at -1 or -sinh(v). Pairs in the order
// of rising quality factor, as the tables' sections.
AnalogPrototype CircleOrEllipse(bool chebyshev, int n, double ripple) {
    Ext kr = 1, ki = 1;
    if (chebyshev) {
        const Ext x = 1.0L - 0.01L * ripple;
        const Ext eps = std::sqrt(1.0L / (x * x) - 1.0L);
        const Ext v = std::asinh(1 / eps) / n;
        kr = std::sinh(v);
        ki = std::cosh(v);
    }
    AnalogPrototype p;
    p.pairs = n / 2;
    for (int m = 0; m < p.pairs; ++m) {
        const int k = p.pairs - m;
        const Ext theta = Ext(2 * k - 1) * kPi / (2 * Ext(n));
        p.poleRe[m] = -kr * std::sin(theta);
        p.poleIm[m] = ki * std::cos(theta);
    }
    if (n % 2 == 1) {
        p.hasRealPole = true;
        p.realPole = -kr;
    }
    return p;
}

AnalogPrototype PrototypeOf(const DesignRequest& r) {
    const PrototypeSpec spec{r.order, r.ripple, r.attenuationDb, 1.0};
    switch (r.approx) {
    case kButterworth:
        return CircleOrEllipse(false, r.order, r.ripple);
    case kChebyshev:
        return CircleOrEllipse(true, r.order, r.ripple);
    case kChebyshev2:
        return InverseChebyshevPrototype(spec);
    case kElliptic:
        return EllipticPrototype(spec);
    case kBessel:
        return BesselPrototype(spec);
    default:
        throw QuelbaError(Msg::RangeCheck);
    }
}

// The two roots of s^2 - 2 a s + w0^2 = 0, a +- sqrt(a^2 - w0^2), the larger in magnitude found
// first and the other from their product w0^2, so neither is a difference of nearly equal numbers.
void SplitRoot(C a, Ext w0, C& r1, C& r2) {
    const C d = std::sqrt((a - w0) * (a + w0));
    const C plus = a + d, minus = a - d;
    r1 = std::norm(plus) >= std::norm(minus) ? plus : minus;
    r2 = w0 * w0 / r1;
}

// The band edges' images, prewarped: w0^2 = tan(t1) tan(t2), bw = tan(t2) - tan(t1) =
// sin(t2 - t1) / (cos t1 cos t2), ti = pi fi / fs, so a narrow band's width keeps its digits.
struct Warped {
    Ext w1 = 0, w0 = 0, bw = 0;
};

Warped WarpEdges(const DesignRequest& r) {
    Warped w;
    const Ext t1 = kPi * Ext(r.f1) / Ext(r.fs);
    w.w1 = std::tan(t1);
    if (IsBandType(r.filterType)) {
        const Ext t2 = kPi * Ext(r.f2) / Ext(r.fs);
        w.w0 = std::sqrt(std::tan(t1) * std::tan(t2));
        w.bw = std::sin(kPi * (Ext(r.f2) - Ext(r.f1)) / Ext(r.fs)) / (std::cos(t1) * std::cos(t2));
    }
    return w;
}

// One root of the low-pass prototype (edge 1 rad/s) moved to the requested type: one root for
// low-pass and high-pass, two for the band types.
int TransformRoot(const SRoot& r, int type, const Warped& w, SRoot out[2]) {
    switch (type) {
    case kLowPass:
        out[0] = r.infinite ? r : SRoot{r.value * w.w1};
        return 1;
    case kHighPass:
        out[0] = r.infinite ? SRoot{C(0)} : SRoot{w.w1 / r.value};
        return 1;
    case kBandPass:
        if (r.infinite) {
            out[0] = SRoot{C(0)};
            out[1] = SRoot{C(), true};
        } else {
            C r1, r2;
            SplitRoot(r.value * (w.bw / 2), w.w0, r1, r2);
            out[0] = SRoot{r1};
            out[1] = SRoot{r2};
        }
        return 2;
    case kBandStop:
        if (r.infinite) {
            out[0] = SRoot{C(0, w.w0)};
            out[1] = SRoot{C(0, -w.w0)};
        } else {
            C r1, r2;
            SplitRoot((w.bw / 2) / r.value, w.w0, r1, r2);
            out[0] = SRoot{r1};
            out[1] = SRoot{r2};
        }
        return 2;
    default:
        throw QuelbaError(Msg::RangeCheck);
    }
}

// The bilinear map z = (1 + s) / (1 - s); infinity goes to -1.
C Bilinear(const SRoot& r) { return r.infinite ? C(-1) : (Ext(1) + r.value) / (Ext(1) - r.value); }

// The transformations keep a real root's imaginary part exactly zero.
bool IsReal(C z) { return z.imag() == 0; }

struct PoleGroup {
    int order = 2;
    C p[2];
};

// Pairing: each pole group, from the one nearest the unit circle (an odd order's single real pole
// before all, since it can take only a real zero), takes the nearest zeros left: a conjugate pair,
// or the nearest real zero and then the real zero nearest to the pole after it.
std::vector<ZpkSection> PairRoots(const std::vector<PoleGroup>& groups, std::vector<C> zeroPairs,
                                  std::vector<C> realZeros) {
    std::vector<ZpkSection> sections(groups.size());
    std::vector<std::size_t> order(groups.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    auto radius = [&](std::size_t i) {
        const PoleGroup& g = groups[i];
        return g.order == 1 ? Ext(2) : std::max(std::norm(g.p[0]), std::norm(g.p[1]));
    };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return radius(a) > radius(b); });

    auto takeNearestReal = [&](C pole) {
        std::size_t best = 0;
        for (std::size_t j = 1; j < realZeros.size(); ++j)
            if (std::norm(realZeros[j] - pole) < std::norm(realZeros[best] - pole))
                best = j;
        const C z = realZeros[best];
        realZeros.erase(realZeros.begin() + static_cast<std::ptrdiff_t>(best));
        return z;
    };
    auto pairDistance = [](const C& z, const C& pole) {
        return std::min(std::norm(z - pole), std::norm(std::conj(z) - pole));
    };
    const Ext none = std::numeric_limits<Ext>::infinity();
    for (std::size_t i : order) {
        const PoleGroup& g = groups[i];
        ZpkSection& s = sections[i];
        s.order = g.order;
        s.poles[0] = g.p[0];
        s.poles[1] = g.p[1];
        const C pole = g.p[0];
        Ext nearestReal = none, nearestPair = none;
        std::size_t bestPair = 0;
        if (realZeros.size() >= static_cast<std::size_t>(g.order))
            for (const C& z : realZeros)
                nearestReal = std::min(nearestReal, std::norm(z - pole));
        if (g.order == 2)
            for (std::size_t j = 0; j < zeroPairs.size(); ++j)
                if (pairDistance(zeroPairs[j], pole) < nearestPair) {
                    nearestPair = pairDistance(zeroPairs[j], pole);
                    bestPair = j;
                }
        if (nearestReal == none && nearestPair == none)
            throw QuelbaError(Msg::FpInvalidOperation); // the counts of poles and zeros disagree
        if (nearestReal <= nearestPair) {
            s.zeros[0] = takeNearestReal(pole);
            if (g.order == 2)
                s.zeros[1] = takeNearestReal(g.p[1]);
        } else {
            s.zeros[0] = zeroPairs[bestPair];
            s.zeros[1] = std::conj(zeroPairs[bestPair]);
            zeroPairs.erase(zeroPairs.begin() + static_cast<std::ptrdiff_t>(bestPair));
        }
    }
    return sections;
}

// prod (1 - r_i / z) over `count` roots at z = e^(j omega).
C Factor(const C* roots, int count, C zInverse) {
    C v = 1;
    for (int i = 0; i < count; ++i)
        v *= Ext(1) - roots[i] * zInverse;
    return v;
}

C SectionResponse(const ZpkSection& s, C zInverse) {
    return Factor(s.zeros, s.order, zInverse) / Factor(s.poles, s.order, zInverse);
}

C UnitResponse(const Zpk& zpk, long double omega) {
    const C zInverse = std::polar(Ext(1), -omega);
    C h = 1;
    for (const ZpkSection& s : zpk.sections)
        h *= SectionResponse(s, zInverse);
    return h;
}

} // namespace

Zpk DesignZpk(const DesignRequest& r) {
    if (r.order < 1 || r.order > kMaxOrder)
        throw QuelbaError(Msg::OrderRange);
    if (r.filterType < kLowPass || r.filterType > kBandStop)
        throw QuelbaError(Msg::RangeCheck);
    const bool band = IsBandType(r.filterType);
    // Every edge strictly between 0 and half the rate: tan(pi f / fs) finite and positive.
    if (!(r.fs > 0) || !(r.f1 > 0) || (band && !(r.f2 > r.f1)))
        throw QuelbaError(Msg::FrequencyPositive);
    if (!(2 * Ext(r.f1) < Ext(r.fs)) || (band && !(2 * Ext(r.f2) < Ext(r.fs))))
        throw QuelbaError(Msg::AboveNyquist);
    ClearFpFaults();

    const AnalogPrototype proto = PrototypeOf(r);
    const Warped w = WarpEdges(r);
    if (!(w.w1 > 0) || !std::isfinite(w.w1) || (band && !(w.bw > 0 && w.w0 > 0 && std::isfinite(w.w0))))
        throw QuelbaError(Msg::AboveNyquist);

    std::vector<PoleGroup> groups;
    std::vector<C> zeroPairs, realZeros;
    auto addZero = [&](const SRoot& z, bool withConjugate) {
        const C d = Bilinear(z);
        if (withConjugate && !IsReal(d))
            zeroPairs.push_back(d.imag() > 0 ? d : std::conj(d));
        else {
            realZeros.push_back(C(d.real()));
            if (withConjugate)
                realZeros.push_back(C(d.real()));
        }
    };
    // A conjugate pair of analog roots (given by its upper member) or a real root, through the
    // transformation and the bilinear map.
    for (int m = 0; m < proto.pairs; ++m) {
        const SRoot pole{C(proto.poleRe[m], proto.poleIm[m])};
        SRoot images[2];
        const int count = TransformRoot(pole, r.filterType, w, images);
        // The inner pole pair first.
        C d[2];
        for (int i = 0; i < count; ++i)
            d[i] = Bilinear(images[i]);
        if (count == 2 && std::norm(d[0]) > std::norm(d[1]))
            std::swap(d[0], d[1]);
        for (int i = 0; i < count; ++i) {
            // The image of the upper pole may lie in either half-plane; its conjugate is the other
            // member's image.
            const C upper = d[i].imag() >= 0 ? d[i] : std::conj(d[i]);
            groups.push_back({2, {upper, std::conj(upper)}});
        }
        const SRoot zero = proto.finiteZeros ? SRoot{C(0, proto.zero[m])} : SRoot{C(), true};
        SRoot zimages[2];
        const int zcount = TransformRoot(zero, r.filterType, w, zimages);
        // Each image stands for a conjugate pair; infinity and 0 are their own conjugates, so
        // theirs is a double real zero.
        for (int i = 0; i < zcount; ++i)
            addZero(zimages[i], true);
    }
    if (proto.hasRealPole) {
        const SRoot pole{C(proto.realPole)};
        SRoot images[2];
        const int count = TransformRoot(pole, r.filterType, w, images);
        if (count == 1) {
            groups.push_back({1, {C(Bilinear(images[0]).real()), C()}});
        } else {
            C d0 = Bilinear(images[0]), d1 = Bilinear(images[1]);
            if (std::fabs(d0.imag()) > 0 || std::fabs(d1.imag()) > 0) {
                const C upper = d0.imag() >= 0 ? d0 : d1;
                groups.push_back({2, {upper, std::conj(upper)}});
            } else {
                groups.push_back({2, {C(d0.real()), C(d1.real())}});
            }
        }
        SRoot zimages[2];
        const int zcount = TransformRoot(SRoot{C(), true}, r.filterType, w, zimages);
        if (zcount == 1)
            addZero(zimages[0], false);
        else if (r.filterType == kBandStop)
            zeroPairs.push_back(Bilinear(zimages[0]));
        else {
            addZero(zimages[0], false);
            addZero(zimages[1], false);
        }
    }

    Zpk zpk;
    zpk.fs = r.fs;
    zpk.sections = PairRoots(groups, zeroPairs, realZeros);
    zpk.referenceOmega = r.filterType == kHighPass ? kPi : r.filterType == kBandPass ? 2 * std::atan(w.w0) : 0;
    const C unit = UnitResponse(zpk, zpk.referenceOmega);
    zpk.gain = 1 / unit.real();
    ThrowOnFpFault();
    for (const ZpkSection& s : zpk.sections)
        for (int i = 0; i < s.order; ++i)
            if (!std::isfinite(s.poles[i].real()) || !std::isfinite(s.poles[i].imag()) ||
                !std::isfinite(s.zeros[i].real()) || !std::isfinite(s.zeros[i].imag()))
                throw QuelbaError(Msg::FpInvalidOperation);
    if (!std::isfinite(zpk.gain))
        throw QuelbaError(Msg::FpInvalidOperation);
    return zpk;
}

std::complex<long double> ZpkResponse(const Zpk& zpk, long double omega) {
    return zpk.gain * UnitResponse(zpk, omega);
}

Cascade ZpkCascade(const Zpk& zpk) {
    if (zpk.sections.size() > static_cast<std::size_t>(kMaxCascadeSections))
        throw QuelbaError(Msg::RangeCheck);
    Cascade c;
    c.highestPower = 2;
    c.fs = zpk.fs;
    c.sectionCount = static_cast<int>(zpk.sections.size());
    const C zInverse = std::polar(Ext(1), -zpk.referenceOmega);
    Ext rest = zpk.gain;
    for (int s = 0; s < c.sectionCount; ++s) {
        const ZpkSection& z = zpk.sections[s];
        Ext num[3] = {1, 0, 0}, den[3] = {1, 0, 0};
        if (z.order == 1) {
            num[1] = -z.zeros[0].real();
            den[1] = -z.poles[0].real();
        } else {
            num[1] = -(z.zeros[0] + z.zeros[1]).real();
            num[2] = (z.zeros[0] * z.zeros[1]).real();
            den[1] = -(z.poles[0] + z.poles[1]).real();
            den[2] = (z.poles[0] * z.poles[1]).real();
        }
        const Ext size = std::abs(SectionResponse(z, zInverse));
        const Ext scale = s == 0 ? 1 : 1 / size;
        if (s > 0)
            rest *= size;
        for (int k = 0; k < 3; ++k) {
            c.a[k][s] = static_cast<double>(num[k] * scale);
            c.b[k][s] = static_cast<double>(den[k]);
        }
    }
    // The first section carries what is left of the gain: 1 / its own size at the reference, with
    // the design's sign.
    if (c.sectionCount > 0)
        for (int k = 0; k < 3; ++k)
            c.a[k][0] = static_cast<double>(Ext(c.a[k][0]) * rest);
    for (int s = 0; s < c.sectionCount; ++s)
        for (int k = 0; k < 3; ++k)
            if (!std::isfinite(c.a[k][s]) || !std::isfinite(c.b[k][s]))
                throw QuelbaError(Msg::FpOverflow);
    c.zpk = std::make_shared<const Zpk>(zpk);
    return c;
}

Cascade ExactCascade(const DesignRequest& request) { return ZpkCascade(DesignZpk(request)); }
