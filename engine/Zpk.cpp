#include "engine/Zpk.h"

#include "engine/FilterKind.h"
#include "engine/Prototype.h"
#include "engine/RequestSchema.h"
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

// An analog root, or a root at infinity.
struct SRoot {
    C value;
    bool infinite = false;
};

AnalogPrototype PrototypeOf(const DesignRequest& r) {
    const FamilyInfo* family = FamilyOf(r.approx);
    if (family == nullptr)
        throw QuelbaError(Msg::RangeCheck);
    return family->prototype({r.order, r.ripple, r.attenuationDb, 1.0});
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

// A pair of zeros of one section: a conjugate pair (its upper member given), or two real zeros.
struct ZeroPair {
    C z[2];
    // The distance from a pole to the nearer member.
    Ext DistanceTo(C pole) const { return std::min(std::norm(z[0] - pole), std::norm(z[1] - pole)); }
};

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
    if (r.order < kMinOrder || r.order > kMaxOrder)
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

    // Each prototype pole pair (or real pole) is carried with its own zeros through the
    // transformation and the bilinear map, and its images make its sections: one for a low-pass or
    // high-pass; two for the band types, the inner pole pair first, the outer taking the nearer of
    // the two zero pairs, as the listing's fourth-order sections split.
    Zpk zpk;
    zpk.bandPairs = band;
    auto zeroPairOf = [](const SRoot& z) {
        // An image standing for a conjugate pair; infinity and 0 are their own conjugates, so
        // theirs is a double real zero.
        const C d = Bilinear(z);
        if (IsReal(d))
            return ZeroPair{{C(d.real()), C(d.real())}};
        const C upper = d.imag() > 0 ? d : std::conj(d);
        return ZeroPair{{upper, std::conj(upper)}};
    };
    auto addSection = [&](int order, C p0, C p1, C z0, C z1) {
        ZpkSection section;
        section.order = order;
        section.poles[0] = p0;
        section.poles[1] = p1;
        section.zeros[0] = z0;
        section.zeros[1] = z1;
        zpk.sections.push_back(section);
    };
    for (int m = 0; m < proto.pairs; ++m) {
        const SRoot pole{C(proto.poleRe[m], proto.poleIm[m])};
        SRoot images[2];
        const int count = TransformRoot(pole, r.filterType, w, images);
        C d[2];
        for (int i = 0; i < count; ++i) {
            // The image of the upper pole may lie in either half-plane; its conjugate is the other
            // member's image.
            const C image = Bilinear(images[i]);
            d[i] = image.imag() >= 0 ? image : std::conj(image);
        }
        if (count == 2 && std::norm(d[0]) > std::norm(d[1]))
            std::swap(d[0], d[1]);
        const SRoot zero = proto.finiteZeros ? SRoot{C(0, proto.zero[m])} : SRoot{C(), true};
        SRoot zimages[2];
        const int zcount = TransformRoot(zero, r.filterType, w, zimages);
        ZeroPair zeros[2];
        for (int i = 0; i < zcount; ++i)
            zeros[i] = zeroPairOf(zimages[i]);
        if (count == 1) {
            addSection(2, d[0], std::conj(d[0]), zeros[0].z[0], zeros[0].z[1]);
        } else {
            const int outer = zeros[0].DistanceTo(d[1]) <= zeros[1].DistanceTo(d[1]) ? 0 : 1;
            addSection(2, d[0], std::conj(d[0]), zeros[1 - outer].z[0], zeros[1 - outer].z[1]);
            addSection(2, d[1], std::conj(d[1]), zeros[outer].z[0], zeros[outer].z[1]);
        }
    }
    if (proto.hasRealPole) {
        // The real pole and its zero at infinity: one first-order section for a low-pass or
        // high-pass, one biquad for the band types (the pole pair a ± sqrt(a^2 - w0^2), conjugate
        // or real, and the zeros 0 and infinity, or +-j w0).
        const SRoot pole{C(proto.realPole)};
        SRoot images[2];
        const int count = TransformRoot(pole, r.filterType, w, images);
        SRoot zimages[2];
        TransformRoot(SRoot{C(), true}, r.filterType, w, zimages);
        if (count == 1) {
            addSection(1, C(Bilinear(images[0]).real()), C(), C(Bilinear(zimages[0]).real()), C());
        } else {
            const C d0 = Bilinear(images[0]), d1 = Bilinear(images[1]);
            C p0 = C(d0.real()), p1 = C(d1.real());
            if (d0.imag() != 0 || d1.imag() != 0) {
                p0 = d0.imag() >= 0 ? d0 : d1;
                p1 = std::conj(p0);
            }
            const C z0 = Bilinear(zimages[0]), z1 = Bilinear(zimages[1]);
            if (r.filterType == kBandStop) {
                const C upper = z0.imag() >= 0 ? z0 : z1;
                addSection(2, p0, p1, upper, std::conj(upper));
            } else {
                addSection(2, p0, p1, C(z0.real()), C(z1.real()));
            }
        }
    }

    zpk.fs = r.fs;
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
    // Each section's numerator scale: gain 1 in magnitude at the reference frequency; for a band
    // design the two sections of one prototype pair share the pair's scale, its square root on
    // each and its sign on the first, as the listing's fourth-order sections split into biquads.
    std::vector<Ext> scale(zpk.sections.size(), 1);
    std::vector<C> unit(zpk.sections.size());
    for (std::size_t s = 0; s < zpk.sections.size(); ++s)
        unit[s] = SectionResponse(zpk.sections[s], zInverse);
    for (std::size_t s = 0; s < zpk.sections.size();) {
        const bool paired = zpk.bandPairs && s + 1 < 2 * (zpk.sections.size() / 2);
        if (paired) {
            const C both = unit[s] * unit[s + 1];
            const Ext root = 1 / std::sqrt(std::abs(both));
            scale[s] = both.real() < 0 ? -root : root;
            scale[s + 1] = root;
            s += 2;
        } else {
            scale[s] = (unit[s].real() < 0 ? -1 : 1) / std::abs(unit[s]);
            s += 1;
        }
    }
    // The design's gain is 1 at the reference; what the sections' scales leave of it (1 but for
    // rounding, and the sign) goes on the first section.
    C total = 1;
    for (std::size_t s = 0; s < zpk.sections.size(); ++s)
        total *= unit[s] * scale[s];
    if (!zpk.sections.empty() && std::fabs(total.real() - 1) > 1e-12L)
        scale[0] /= total.real();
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
        for (int k = 0; k < 3; ++k) {
            c.a[k][s] = static_cast<double>(num[k] * scale[s]);
            c.b[k][s] = static_cast<double>(den[k]);
        }
    }
    for (int s = 0; s < c.sectionCount; ++s)
        for (int k = 0; k < 3; ++k)
            if (!std::isfinite(c.a[k][s]) || !std::isfinite(c.b[k][s]))
                throw QuelbaError(Msg::FpOverflow);
    c.zpk = std::make_shared<const Zpk>(zpk);
    return c;
}

Cascade ExactCascade(const DesignRequest& request) { return ZpkCascade(DesignZpk(request)); }
