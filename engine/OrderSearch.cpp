#include "engine/OrderSearch.h"

#include "engine/Cascade.h"
#include "engine/Design.h"
#include "engine/DesignState.h"
#include "engine/FilterKind.h"
#include "engine/MaskFit.h"
#include "engine/Request.h"
#include "platform/Error.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <complex>
#include <numbers>

namespace {

// |H| of the cascade at f, with the exact pi.
double Magnitude(const Cascade& c, double f) {
    const double omega = 2.0 * std::numbers::pi * f / c.fs;
    const std::complex<double> w(std::cos(omega), -std::sin(omega));
    double m = 1.0;
    for (int s = 0; s < c.sectionCount; ++s) {
        std::complex<double> a = 0.0, b = 0.0;
        for (int k = c.highestPower; k >= 0; --k) {
            a = a * w + c.a[k][s];
            b = b * w + c.b[k][s];
        }
        m *= std::abs(a) / std::abs(b);
    }
    return m;
}

// The window's meaning for its two families: the design at the given edges, attenuated by the
// attenuation at the stop edges in absolute terms.
int WindowMaskOrder(const MaskRequest& m, char decimalSeparator) {
    const bool band = IsBandType(m.filterType);
    const double limit = std::pow(10.0, -m.attenuationDb / 20.0);
    for (int order = 2; order <= 2 * kMaxSections; order += 2) {
        const Cascade c = ListingCascade(
            {m.filterType, m.approx, order, m.fs, m.f1, band ? m.f2 : m.f1, m.approx == kChebyshev ? m.ripple : 0.0, 0.0});
        bool holds = Magnitude(c, m.stop1) <= limit;
        if (band)
            holds = holds && Magnitude(c, m.stop2) <= limit;
        if (holds)
            return order;
    }
    throw QuelbaError(MaskUnreachableMessage(m.attenuationDb, decimalSeparator));
}

} // namespace

std::vector<Message> CheckMask(const MaskRequest& m) {
    std::vector<Message> failed;
    const bool band = IsBandType(m.filterType);
    const double half = m.fs * 0.5;
    const double freqs[4] = {m.f1, band ? m.f2 : m.f1, m.stop1, band ? m.stop2 : m.stop1};
    bool positive = m.fs > 0;
    bool below = true;
    for (double f : freqs) {
        positive = positive && f > 0;
        below = below && half > f;
    }
    if (!below)
        failed.emplace_back(Msg::AboveNyquist);
    if (band && !(m.f1 < m.f2))
        failed.emplace_back(Msg::EdgeOrder);
    bool sides = true;
    switch (m.filterType) {
    case kLowPass:
        sides = m.f1 < m.stop1;
        break;
    case kHighPass:
        sides = m.stop1 < m.f1;
        break;
    case kBandPass:
        sides = m.stop1 < m.f1 && m.f2 < m.stop2;
        break;
    default:
        sides = m.f1 < m.stop1 && m.stop1 <= m.stop2 && m.stop2 < m.f2;
        break;
    }
    if (!sides)
        failed.emplace_back(m.filterType == kBandStop ? Msg::StopEdgeInside : Msg::StopEdgeOutside);
    // Beyond the window's two families the mask's ripple is the pass band's allowance for every family.
    const bool ripple = m.approx == kChebyshev || !HasWindowMaskMeaning(m.approx);
    if (ripple && m.ripple > 99)
        failed.emplace_back(Msg::RippleTooBig);
    if (!positive)
        failed.emplace_back(Msg::FrequencyPositive);
    if (ripple && !(m.ripple > 0))
        failed.emplace_back(Msg::RipplePositive);
    if (!(m.attenuationDb > 0))
        failed.emplace_back(Msg::AttenuationPositive);
    else if (!HasWindowMaskMeaning(m.approx) && m.ripple > 0 && m.ripple <= 99 &&
             !(m.attenuationDb > RippleDbFromPercent(m.ripple)))
        failed.emplace_back(Msg::AttenuationAboveRipple);
    return failed;
}

Message MaskUnreachableMessage(double attenuationDb, char decimalSeparator) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, attenuationDb);
    std::string number(buf, r.ptr);
    std::replace(number.begin(), number.end(), '.', decimalSeparator);
    return {Msg::MaskUnreachable, {number}};
}

DesignRequest DesignFromMask(const MaskRequest& m, char decimalSeparator) {
    const std::vector<Message> failed = CheckMask(m);
    if (!failed.empty())
        throw QuelbaError(failed.front());
    if (HasWindowMaskMeaning(m.approx)) {
        const bool band = IsBandType(m.filterType);
        return {m.filterType, m.approx,         WindowMaskOrder(m, decimalSeparator), m.fs, m.f1, band ? m.f2 : m.f1,
                m.approx == kChebyshev ? m.ripple : 0.0, 0.0};
    }
    const std::optional<MaskFit> fit = FitMask(m, m.approx);
    if (!fit)
        throw QuelbaError(MaskUnreachableMessage(m.attenuationDb, decimalSeparator));
    return fit->request;
}

int OrderFromMask(const MaskRequest& m, char decimalSeparator) { return DesignFromMask(m, decimalSeparator).order; }
