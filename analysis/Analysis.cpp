#include "analysis/Analysis.h"

CascadeAnalysis AnalyseCascade(const Cascade& cascade) {
    CascadeAnalysis a;
    a.roots = CascadePolesZeros(cascade);
    a.stability = StabilityOf(a.roots);
    a.response = FrequencyAnalysis(cascade, a.roots);
    a.impulse = ImpulseResponse(cascade, a.stability);
    a.step = StepResponse(cascade, a.stability);
    return a;
}
