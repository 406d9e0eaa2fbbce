#include "chain/Commands.h"

#include "analysis/Stability.h"
#include "engine/Design.h"
#include "engine/DesignState.h"
#include "engine/FilterKind.h"
#include "platform/Conversions.h"
#include "platform/Error.h"

#include <boost/multiprecision/cpp_int.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

using Ext = long double;
using boost::multiprecision::cpp_int;

// Every |reflection coefficient| below 1 - kSureMargin in extended precision decides "inside" for
// certain: each step-down divides by 1 - k^2 >= kSureMargin, so four steps magnify the rounding of
// the 64-bit mantissa (5e-20) by at most kSureMargin^-4 = 1e12, far below the margin itself.
constexpr Ext kSureMargin = 1e-3L;

// The roots of b[0] z^n + b[1] z^(n-1) + ... + b[n] strictly inside the circle of radius rho, by the
// Schur-Cohn step-down in extended precision on the coefficients of the roots divided by rho,
// b[i] rho^(n-i) (`rhoPowers[j]` = rho^j): true only when the answer is certain. The step-down keeps
// the leading coefficient instead of dividing by it (c_i' = c_0 c_i - c_m c_(m-i), |k| = |c_m| / c_0),
// which costs no division.
bool SurelyInside(const double* b, int n, const Ext* rhoPowers) {
    Ext c[kMaxCoefs];
    for (int i = 0; i <= n; ++i)
        c[i] = b[i] * rhoPowers[n - i];
    if (c[0] < 0)
        for (int i = 0; i <= n; ++i)
            c[i] = -c[i];
    for (int m = n; m >= 1; --m) {
        if (!(std::fabs(c[m]) < (1 - kSureMargin) * c[0]))
            return false;
        Ext next[kMaxCoefs];
        for (int i = 0; i < m; ++i)
            next[i] = c[0] * c[i] - c[m] * c[m - i];
        for (int i = 0; i < m; ++i)
            c[i] = next[i];
    }
    return true;
}

// A double as an exact integer times 2^exponent.
struct Binary {
    cpp_int mantissa;
    int exponent = 0;
};

Binary ExactBinary(double v) {
    int e = 0;
    const double fraction = std::frexp(v, &e);
    return {cpp_int(static_cast<long long>(std::ldexp(fraction, 53))), e - 53};
}

// The same decision in exact integer arithmetic, for the sections the fast test leaves unsure: the
// coefficients of z^n + ... (b[0] first) are binary fractions, brought to integers over one power
// of two; the roots divided by the radius num / den have the integer coefficients
// c_i num^(n-i) den^i. The step-down keeps integers by not dividing: c_i' = c_0 c_i - c_m c_(m-i),
// with |k| < 1 as |c_m| < |c_0|.
bool ExactlyInside(const double* b, int n, const cpp_int& num, const cpp_int& den) {
    Binary bin[kMaxCoefs];
    int low = std::numeric_limits<int>::max();
    for (int i = 0; i <= n; ++i) {
        bin[i] = ExactBinary(b[i]);
        if (b[i] != 0)
            low = std::min(low, bin[i].exponent);
    }
    cpp_int c[kMaxCoefs];
    for (int i = 0; i <= n; ++i) {
        c[i] = b[i] != 0 ? cpp_int(bin[i].mantissa << (bin[i].exponent - low)) : cpp_int(0);
        for (int j = 0; j < n - i; ++j)
            c[i] *= num;
        for (int j = 0; j < i; ++j)
            c[i] *= den;
    }
    for (int m = n; m >= 1; --m) {
        if (!(abs(c[m]) < abs(c[0])))
            return false;
        cpp_int next[kMaxCoefs];
        for (int i = 0; i < m; ++i)
            next[i] = c[0] * c[i] - c[m] * c[m - i];
        for (int i = 0; i < m; ++i)
            c[i] = next[i];
    }
    return true;
}

// Checks, design and stability: the step's part before any output.
bool DesignStage(const DesignRequest& request, CommandResult& result) {
    result.request = request;
    result.designed = false;
    result.refused = FailedChecksOf(request);
    if (!result.refused.empty())
        return false;
    result.cascade = DesignCascade(request);
    result.highestPower = result.cascade.highestPower;
    result.sectionCount = result.cascade.sectionCount;
    result.stability = DenominatorStability(result.cascade);
    result.designed = true;
    return true;
}

void SweepStage(ResponseScale scale, SweepStep sweep, CommandResult& result) {
    if (sweep == SweepStep::Skip)
        return;
    result.swept = true;
    ComputeCascadeResponse(result.cascade, scale, result.points);
}

} // namespace

DesignStability DenominatorStability(const Cascade& c) {
    DesignStability st;
    const int n = c.highestPower;
    if (n < 0 || n >= kMaxCoefs || c.sectionCount < 0 || c.sectionCount > kMaxSections)
        throw QuelbaError(Msg::RangeCheck);
    Ext marginPowers[kMaxCoefs] = {1};
    for (int j = 1; j < kMaxCoefs; ++j)
        marginPowers[j] = marginPowers[j - 1] * (1 - Ext(kMarginalMargin));
    for (int s = 0; s < c.sectionCount; ++s) {
        double b[kMaxCoefs];
        for (int k = 0; k <= n; ++k)
            b[k] = c.b[k][s];
        // A leading 0 is a pole at infinity; a NaN or an infinity decides nothing.
        bool finite = b[0] != 0;
        for (int k = 0; k <= n; ++k)
            finite = finite && std::isfinite(b[k]);
        if (!finite) {
            st.stable = false;
            st.marginal = false;
            return st;
        }
        // A section surely inside the margin is inside the circle: one quick test for the usual design.
        if (SurelyInside(b, n, marginPowers))
            continue;
        if (!ExactlyInside(b, n, 1, 1)) {
            st.stable = false;
            st.marginal = false;
            return st;
        }
        // 1 - kMarginalMargin as an exact fraction.
        const cpp_int marginDen = static_cast<long long>(std::llround(1 / kMarginalMargin));
        if (!ExactlyInside(b, n, marginDen - 1, marginDen))
            st.marginal = true;
    }
    return st;
}

void RunDesignStep(const DesignRequest& request, ResponseScale scale, CommandResult& result, SweepStep sweep) {
    if (DesignStage(request, result))
        SweepStage(scale, sweep, result);
}

void RunCalculate(const RequestTexts& texts, char decimalSeparator, ResponseScale scale, LineSink& listing,
                  LineSink& log, CommandResult& result, SweepStep sweep) {
    ReadRequest(texts, decimalSeparator);
    RunDesign(decimalSeparator, scale, &listing, &log, result, sweep);
}

void RunDesign(char decimalSeparator, ResponseScale scale, LineSink* listing, LineSink* log, CommandResult& result,
               SweepStep sweep) {
    const DesignRequest request = RequestFromState();
    bool designed = false;
    try {
        designed = DesignStage(request, result);
    } catch (const QuelbaError&) {
        // As a failed design always has: the tables cleared, nothing of the earlier design left.
        StoreInTables(Cascade{});
        throw;
    }
    if (!designed)
        return;
    StoreInTables(result.cascade);
    SectionCount = request.order / 2;
    if (listing != nullptr && log != nullptr)
        WriteListing(*listing, *log, decimalSeparator);
    SweepStage(scale, sweep, result);
}

void RunGraph(const std::vector<std::string>& lines, int selectedType, char decimalSeparator, ResponseScale scale,
              CommandResult& result, SweepStep sweep) {
    const int sections = ReadListing(lines, decimalSeparator);
    SweepTables(HighestPower(selectedType), sections, scale, result, sweep);
}

int ListingHighestPower(const std::vector<std::string>& lines, char decimalSeparator, std::optional<int> type) {
    const std::vector<int> counts = ListingValueCounts(lines, decimalSeparator);
    if (!type) {
        const int widest = counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end());
        return widest > HighestPower(kLowPass) + 1 ? HighestPower(kBandPass) : HighestPower(kLowPass);
    }
    const int power = HighestPower(*type);
    for (std::size_t i = 0; i < counts.size(); ++i)
        if (counts[i] > power + 1)
            throw QuelbaError(Msg::ListingRowTooWide, {IntToStr(static_cast<long long>(i) + 1), IntToStr(counts[i]),
                                                        std::string(kFilterKindWords[*type]), IntToStr(power + 1)});
    return power;
}

void RunListing(const std::vector<std::string>& lines, std::optional<int> type, char decimalSeparator,
                ResponseScale scale, CommandResult& result, SweepStep sweep) {
    if (!(SampleFreq > 0)) {
        result.refused.emplace_back(Msg::FrequencyPositive);
        return;
    }
    // The reader's own refusals (a malformed value, a sixth one) come first: they say more than a
    // count of the values on a line that does not read.
    const int sections = ReadListing(lines, decimalSeparator);
    SweepTables(ListingHighestPower(lines, decimalSeparator, type), sections, scale, result, sweep);
}

void SweepTables(int highestPower, int sectionCount, ResponseScale scale, CommandResult& result, SweepStep sweep) {
    // The tables have five rows and twenty columns; nothing outside them is ever read.
    if (highestPower < 0 || highestPower >= kMaxCoefs || sectionCount < 0 || sectionCount > kMaxSections)
        throw QuelbaError(Msg::RangeCheck);
    result.highestPower = highestPower;
    result.sectionCount = sectionCount;
    if (sweep == SweepStep::Skip)
        return;
    result.swept = true;
    ComputeResponse(highestPower, sectionCount, SampleFreq, scale, result.points);
}
