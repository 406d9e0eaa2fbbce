#pragma once

#include "engine/DesignState.h"

#include <algorithm>

// Puts the design state and the tables back to their start value (zero), so that a test, a
// benchmark or a fuzz input relies on nothing an earlier one left. The program itself never needs
// it: the state starts at zero and is written only by a design or a listing that succeeded.
inline void ResetDesignState() {
    FilterType = 0;
    Approx = 0;
    Ripple = 0.0;
    Attenuation = 0.0;
    SampleFreq = 0.0;
    FilterOrder = 0;
    FreqLow = 0.0;
    FreqHigh = 0.0;
    std::fill(&CoefA[0][0], &CoefA[0][0] + kMaxCoefs * kMaxSections, 0.0);
    std::fill(&CoefB[0][0], &CoefB[0][0] + kMaxCoefs * kMaxSections, 0.0);
    SectionCount = 0;
    CoefCount = 0;
}
