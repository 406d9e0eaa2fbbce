/*
 * Runs the whole analysis of one cascade: roots come first, since stability, the response and
 * DisplayGrid all read them, and the time responses then take the stability verdict.
 */
#include "analysis/Analysis.h"

CascadeAnalysis AnalyseCascade(const Cascade& cascade) {
    CascadeAnalysis a;
    a.roots = CascadePolesZeros(cascade);
    a.stability = StabilityOf(cascade, a.roots);
    a.response = FrequencyAnalysis(cascade, a.roots);
    TimeResponses(cascade, a.stability, a.impulse, a.step);
    return a;
}

CascadeAnalysis AnalyseCascadeForDisplay(const Cascade& cascade, int uniform, bool logarithmic) {
    CascadeAnalysis a;
    a.roots = CascadePolesZeros(cascade);
    a.stability = StabilityOf(cascade, a.roots);
    // The grid adds extra points around poles near the unit circle.
    a.response = FrequencyAnalysis(cascade, a.roots, DisplayGrid(cascade.fs, a.roots, uniform, logarithmic));
    TimeResponses(cascade, a.stability, a.impulse, a.step);
    return a;
}
