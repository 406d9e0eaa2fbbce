/*
 * Defines the design state and section tables, all zero at start, and copies a DesignRequest into
 * or out of those variables field by field, so WriteDesignState followed by RequestFromState
 * returns the same request.
 */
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

DesignRequest RequestFromState() {
    // The braces fill DesignRequest's fields in declaration order, so reordering that struct's
    // fields silently pairs these variables with the wrong members.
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
