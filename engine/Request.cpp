#include "engine/FilterKind.h"
#include "engine/Request.h"
#include "engine/RequestSchema.h"

#include "engine/DesignState.h"
#include "platform/Conversions.h"

#include <cmath>
#include <numbers>
#include <string_view>

namespace {

bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

} // namespace

DesignRequest RequestFromTexts(const RequestTexts& texts, char decimalSeparator) {
    DesignRequest r;
    // With no button of a group selected the previous value stays, as it would in the window.
    r.filterType = texts.filterType >= 0 ? texts.filterType : FilterType;
    r.approx = texts.approx >= 0 ? texts.approx : Approx;
    r.fs = StrToFloat(texts.sample, decimalSeparator);
    r.order = StrToInt(texts.order);
    if (UsesRipple(r.approx))
        r.ripple = IsBlank(texts.rippleDb) ? StrToFloat(texts.ripple, decimalSeparator)
                                           : RipplePercentFromDb(StrToFloat(texts.rippleDb, decimalSeparator));
    if (UsesAttenuation(r.approx) && !IsBlank(texts.attenuation))
        r.attenuationDb = StrToFloat(texts.attenuation, decimalSeparator);
    r.f1 = StrToFloat(texts.freq1, decimalSeparator);
    r.f2 = r.f1;
    if (IsBandType(r.filterType))
        r.f2 = StrToFloat(texts.freq2, decimalSeparator);
    return r;
}

void ReadRequest(const RequestTexts& texts, char decimalSeparator) {
    WriteDesignState(RequestFromTexts(texts, decimalSeparator));
}

namespace {

// 2 f / fs as the designs take it, then the edge's angle on the listing's axis (PiF, slightly above
// pi) against pi: below it, both designs' edges lie below Nyquist.
bool BelowNyquist(double f, double fs) {
    const double w = (2.0L * f) / fs;
    return w * static_cast<long double>(PiF) < std::numbers::pi_v<long double>;
}

} // namespace

std::vector<Message> FailedChecksOf(const DesignRequest& r, OrderRule orders) {
    std::vector<Message> failed;
    const bool band = IsBandType(r.filterType);
    const bool ripple = UsesRipple(r.approx);

    const double half = r.fs * 0.5;
    if (!(half > r.f1 && half > r.f2) || (r.fs > 0 && !(BelowNyquist(r.f1, r.fs) && BelowNyquist(r.f2, r.fs))))
        failed.emplace_back(Msg::AboveNyquist);
    if (band && r.f1 >= r.f2)
        failed.emplace_back(Msg::EdgeOrder);
    if (ripple && r.ripple > 99)
        failed.emplace_back(Msg::RippleTooBig);

    // The tables hold 20 sections of degree 2 or 4.
    if (orders == OrderRule::Even && (r.order < kMinEvenOrder || r.order > kMaxOrder || r.order % 2 != 0))
        failed.emplace_back(Msg::OrderRange);
    if (orders == OrderRule::Any && (r.order < kMinOrder || r.order > kMaxOrder))
        failed.emplace_back(Msg::OrderRangeAny);
    if (!(r.fs > 0) || !(r.f1 > 0) || (band && !(r.f2 > 0)))
        failed.emplace_back(Msg::FrequencyPositive);
    // Zero ripple divides by zero in the Chebyshev design, and a negative one has no meaning.
    if (ripple && !(r.ripple > 0))
        failed.emplace_back(Msg::RipplePositive);
    if (UsesAttenuation(r.approx) && !(r.attenuationDb > 0))
        failed.emplace_back(Msg::StopAttenuationPositive);
    // An elliptic stop band must lie below the pass band's lowest gain.
    else if (r.approx == kElliptic && r.ripple > 0 && r.ripple <= 99 &&
             !(r.attenuationDb > RippleDbFromPercent(r.ripple)))
        failed.emplace_back(Msg::AttenuationAboveRipple);
    return failed;
}

std::vector<Message> WithRateMessage(const std::vector<Message>& failed, const DesignRequest& r) {
    if (failed.empty() || r.fs > 0)
        return failed;
    const bool edgesPositive = r.f1 > 0 && (!IsBandType(r.filterType) || r.f2 > 0);
    std::vector<Message> shown{Message(Msg::RatePositive)};
    for (const Message& m : failed)
        if (m.code != Msg::AboveNyquist && !(m.code == Msg::FrequencyPositive && edgesPositive))
            shown.push_back(m);
    return shown;
}

double RipplePercentFromDb(double db) { return -100.0 * std::expm1(-db * std::log(10.0) / 20.0); }

double RippleDbFromPercent(double percent) { return -20.0 * std::log1p(-percent / 100.0) / std::log(10.0); }
