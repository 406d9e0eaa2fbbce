/*
 * Checks a mask request and turns it into a design through FitMask's order search, turning each
 * failure into a message for the user. CheckMask gathers every failing check in a fixed order, and
 * DesignFromMask throws only the first of them. A request that passes is copied and, for a
 * Butterworth mask without a ripple, given a default ripple before the search. A MaskMiss filled
 * by the search then picks the thrown message in MaskMissMessage. Numbers in messages go through
 * UserNumber with the caller's decimal separator.
 */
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

// A number as the user can type it back: its shortest form that reads as the same double, with
// their separator.
std::string UserNumber(double value, char decimalSeparator) {
    char buf[64];
    // With no format given, std::to_chars writes the shortest digits that read back as the same
    // double, and 64 bytes holds any such form.
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    std::string number(buf, r.ptr);
    std::replace(number.begin(), number.end(), '.', decimalSeparator);
    return number;
}

} // namespace

std::vector<Message> CheckMask(const MaskRequest& m) {
    std::vector<Message> failed;
    const bool band = IsBandType(m.filterType);
    const double half = m.fs * 0.5;
    // For the single-edge types f2 and stop2 are unread, so f1 and stop1 stand in their places and
    // the loop checks only fields that count.
    const double freqs[4] = {m.f1, band ? m.f2 : m.f1, m.stop1, band ? m.stop2 : m.stop1};
    // Any comparison with NaN is false, so a NaN frequency fails both `positive` and `below`, and
    // a non-positive fs also fails `positive`.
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
        // The band-stop check allows stop1 == stop2, a stop band of a single frequency.
        sides = m.f1 < m.stop1 && m.stop1 <= m.stop2 && m.stop2 < m.f2;
        break;
    }
    if (!sides)
        failed.emplace_back(m.filterType == kBandStop ? Msg::StopEdgeInside : Msg::StopEdgeOutside);
    // Beyond the window's two families the mask's ripple is the pass band's allowance for every family.
    const bool ripple = m.approx == kChebyshev || !IsWindowFamily(m.approx);
    if (ripple && m.ripple > 99)
        failed.emplace_back(Msg::RippleTooBig);
    if (!positive)
        failed.emplace_back(Msg::FrequencyPositive);
    if (ripple && !(m.ripple > 0))
        failed.emplace_back(Msg::RipplePositive);
    if (!(m.attenuationDb > 0))
        failed.emplace_back(Msg::AttenuationPositive);
    else if (!IsWindowFamily(m.approx) && m.ripple > 0 && m.ripple <= 99 &&
             !(m.attenuationDb > RippleDbFromPercent(m.ripple)))
        failed.emplace_back(Msg::AttenuationAboveRipple);
    return failed;
}


Message MaskUnreachableMessage(double attenuationDb, char decimalSeparator) {
    return {Msg::MaskUnreachable, {UserNumber(attenuationDb, decimalSeparator)}};
}

DesignRequest DesignFromMask(const MaskRequest& mask, char decimalSeparator, OrderRule orders) {
    const std::vector<Message> failed = CheckMask(mask);
    if (!failed.empty())
        throw QuelbaError(failed.front());
    // The search works on a copy, so the caller's mask is unchanged while MaskMissMessage reports
    // the ripple that was actually searched.
    MaskRequest m = mask;
    // A Butterworth mask without a ripple keeps its edge at the pass edge: the -3 dB point.
    if (m.approx == kButterworth && !(m.ripple > 0))
        m.ripple = 100 * (1 - 1 / std::numbers::sqrt2);
    MaskMiss miss;
    const std::optional<MaskFit> fit = FitMask(m, m.approx, orders, &miss);
    if (!fit)
        throw QuelbaError(MaskMissMessage(m, miss, decimalSeparator));
    return fit->request;
}

Message MaskMissMessage(const MaskRequest& m, const MaskMiss& miss, char decimalSeparator) {
    if (!miss.designed)
        return {Msg::MaskUnrepresentable};
    // The ripple is named only when the pass side alone misses. A stop-side miss, or a miss on
    // both sides, reports the attenuation.
    if (miss.pass && !miss.stop)
        return {Msg::MaskUnreachablePass, {UserNumber(RippleDbFromPercent(m.ripple), decimalSeparator)}};
    return MaskUnreachableMessage(m.attenuationDb, decimalSeparator);
}

int OrderFromMask(const MaskRequest& m, char decimalSeparator, OrderRule orders) {
    return DesignFromMask(m, decimalSeparator, orders).order;
}
