#include "chain/Commands.h"

#include "analysis/Stability.h"
#include "engine/Design.h"
#include "engine/DesignState.h"
#include "engine/FilterKind.h"
#include "platform/Error.h"

#include <cmath>

namespace {

using Ext = long double;

// All roots of z^n + a[1] z^(n-1) + ... + a[n] strictly inside the circle of radius `radius`: the
// Schur-Cohn step-down on the coefficients of the roots divided by the radius.
bool RootsInside(const Ext (&monic)[kMaxCoefs], int n, Ext radius) {
    Ext a[kMaxCoefs];
    Ext scale = 1;
    for (int i = 1; i <= n; ++i) {
        scale /= radius;
        a[i] = monic[i] * scale;
    }
    for (int m = n; m >= 1; --m) {
        const Ext k = a[m];
        if (!(std::fabs(k) < 1))
            return false;
        const Ext scaleDown = 1 / (1 - k * k);
        Ext next[kMaxCoefs];
        for (int i = 1; i < m; ++i)
            next[i] = (a[i] - k * a[m - i]) * scaleDown;
        for (int i = 1; i < m; ++i)
            a[i] = next[i];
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
        throw QuelbaError(kMsgRangeCheck);
    for (int s = 0; s < c.sectionCount; ++s) {
        Ext monic[kMaxCoefs] = {1};
        for (int k = 1; k <= n; ++k)
            monic[k] = Ext(c.b[k][s]) / c.b[0][s];
        // Roots inside the margin are inside the circle: one test for a section well inside.
        if (c.b[0][s] != 0 && RootsInside(monic, n, 1 - Ext(kMarginalMargin)))
            continue;
        if (!(c.b[0][s] != 0) || !RootsInside(monic, n, 1)) {
            st.stable = false;
            st.marginal = false;
            return st;
        }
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

void SweepTables(int highestPower, int sectionCount, ResponseScale scale, CommandResult& result, SweepStep sweep) {
    // The tables have five rows and twenty columns; nothing outside them is ever read.
    if (highestPower < 0 || highestPower >= kMaxCoefs || sectionCount < 0 || sectionCount > kMaxSections)
        throw QuelbaError(kMsgRangeCheck);
    result.highestPower = highestPower;
    result.sectionCount = sectionCount;
    if (sweep == SweepStep::Skip)
        return;
    result.swept = true;
    ComputeResponse(highestPower, sectionCount, SampleFreq, scale, result.points);
}
