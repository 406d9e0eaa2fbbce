#pragma once

#include "analysis/Frequency.h"
#include "analysis/PolesZeros.h"
#include "analysis/Stability.h"
#include "analysis/TimeResponse.h"

// Everything the analysis print reports about a cascade, in one call.
struct CascadeAnalysis {
    std::vector<SectionRoots> roots;
    Stability stability;
    std::vector<FrequencyPoint> response;
    std::vector<double> impulse;
    std::vector<double> step;
};

// Throws QuelbaError as CascadePolesZeros does. The response is at the main chart's sweep
// frequencies.
CascadeAnalysis AnalyseCascade(const Cascade& cascade);

// The same with the response on DisplayGrid(cascade.fs, roots, uniform, logarithmic), for charts
// that must resolve narrow peaks.
CascadeAnalysis AnalyseCascadeForDisplay(const Cascade& cascade, int uniform = kDisplayGridPoints,
                                         bool logarithmic = false);
