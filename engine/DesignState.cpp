#include "engine/DesignState.h"

#include "engine/DesignRequest.h"

#include <algorithm>

int FilterType = 0;
int Approx = 0;
double Ripple = 0.0;
double Attenuation = 0.0;
double SampleFreq = 0.0;
int FilterOrder = 0;
double FreqLow = 0.0;
double FreqHigh = 0.0;

double CoefA[kMaxCoefs][kMaxSections] = {};
double CoefB[kMaxCoefs][kMaxSections] = {};

int SectionCount = 0;
int CoefCount = 0;

void ResetDesignState() {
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

DesignRequest RequestFromState() {
    return {FilterType, Approx, FilterOrder, SampleFreq, FreqLow, FreqHigh, Ripple, Attenuation};
}

void WriteDesignState(const DesignRequest& r) {
    FilterType = r.filterType;
    Approx = r.approx;
    FilterOrder = r.order;
    SampleFreq = r.fs;
    FreqLow = r.f1;
    FreqHigh = r.f2;
    Ripple = r.ripple;
    Attenuation = r.attenuationDb;
}
