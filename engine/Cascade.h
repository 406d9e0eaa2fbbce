#pragma once

#include "engine/DesignState.h"

#include <memory>

struct Zpk;

// Sections a cascade holds: the exact design's biquads of a band design of order 40. The tables
// (the listing's sections) hold kMaxSections.
inline constexpr int kMaxCascadeSections = 40;

// A copy of a section cascade: what the analysis and the exports work on, whether it came from a
// fresh design or from a listing read back as Graph reads it. Section s is
// H_s(z) = (a[0][s] + a[1][s] z^-1 + ... ) / (b[0][s] + b[1][s] z^-1 + ...), powers 0..highestPower.
struct Cascade {
    int highestPower = 2; // 2: second-order sections; 4: fourth-order sections
    int sectionCount = 0;
    double fs = 0.0; // sampling frequency in Hz
    double a[kMaxCoefs][kMaxCascadeSections] = {};
    double b[kMaxCoefs][kMaxCascadeSections] = {};
    // The zeros, poles and gain the sections were formed from, section for section (engine/Zpk.h);
    // none for a cascade read from a listing.
    std::shared_ptr<const Zpk> zpk;
};

// Copies columns 0..sectionCount-1, rows 0..highestPower of CoefA / CoefB (the rest stays zero).
// Throws QuelbaError "Range check error" when either count lies outside the tables.
Cascade CascadeFromTables(int highestPower, int sectionCount, double fs);
