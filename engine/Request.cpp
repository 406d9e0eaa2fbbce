#include "engine/FilterKind.h"
#include "engine/Request.h"

#include "engine/Design.h"
#include "engine/DesignState.h"
#include "platform/Conversions.h"
#include "platform/FpCheck.h"

void ReadRequest(const RequestTexts& texts, char decimalSeparator) {
    // With no button of a group selected the previous value stays, as it would in the window.
    if (texts.filterType >= 0)
        FilterType = texts.filterType;
    if (texts.approx >= 0)
        Approx = texts.approx;
    SampleFreq = StrToFloat(texts.sample, decimalSeparator);
    FilterOrder = StrToInt(texts.order);
    Ripple = 0.0;
    if (Approx != 0)
        Ripple = StrToFloat(texts.ripple, decimalSeparator);
    FreqLow = StrToFloat(texts.freq1, decimalSeparator);
    FreqHigh = FreqLow;
    if (IsBandType(FilterType))
        FreqHigh = StrToFloat(texts.freq2, decimalSeparator);
}

std::vector<std::string> FailedChecks() {
    std::vector<std::string> failed;
    const bool band = IsBandType(FilterType);

    const double half = SampleFreq * 0.5;
    if (!(half > FreqLow && half > FreqHigh))
        failed.emplace_back(kMsgAboveNyquist);
    if (band && FreqLow >= FreqHigh)
        failed.emplace_back(kMsgEdgeOrder);
    if (Approx == 1 && Ripple > 99)
        failed.emplace_back(kMsgRippleTooBig);

    // The tables hold 20 sections, and an odd order gives no standard filter.
    if (FilterOrder < 2 || FilterOrder > 2 * kMaxSections || FilterOrder % 2 != 0)
        failed.emplace_back(kMsgOrderRange);
    if (!(SampleFreq > 0) || !(FreqLow > 0) || (band && !(FreqHigh > 0)))
        failed.emplace_back(kMsgFreqPositive);
    // Zero ripple divides by zero in the Chebyshev design, and a negative one has no meaning.
    if (Approx == 1 && !(Ripple > 0))
        failed.emplace_back(kMsgRipplePositive);
    return failed;
}

void DesignFromState() {
    ClearFpFaults();
    const double w1 = (2.0L * FreqLow) / SampleFreq;
    const double w2 = (2.0L * FreqHigh) / SampleFreq;
    ThrowOnFpFault();
    DesignFilter(FilterType, w1, w2, Approx, PrototypeCutoff, Ripple, FilterOrder, Attenuation);
}
