#pragma once

// The design state and the section tables. They live for the whole run as module-level variables,
// zero at start; only the thread of the window or of the command touches them (the work done beside
// it takes values).

inline constexpr int kMaxSections = 20; // columns of the section tables
inline constexpr int kMaxCoefs = 5;     // rows: powers z^0 .. z^-4

// pi rounded to single precision and widened unchanged; every angle of the design and the response
// uses it, never a double pi.
inline constexpr double PiF = static_cast<double>(3.14159265358979323846f);

// The normalised cutoff (1.0 = half the sampling frequency) of the low-pass prototype.
inline constexpr double PrototypeCutoff = 0.25;

extern int FilterType; // 0 low-pass, 1 high-pass, 2 band-pass, 3 band-stop
extern int Approx;     // Approximation: 0 Butterworth, 1 Chebyshev type I, 2 type II, 3 elliptic, 4 Bessel
extern double Ripple;  // percent; 0 for the families without a pass-band ripple
extern double Attenuation; // stop-band attenuation in dB; 0 for the families that do not take it
extern double SampleFreq;
extern int FilterOrder;
extern double FreqLow;
extern double FreqHigh;

// [k][s]: coefficient of z^-k of section s; CoefA numerators, CoefB denominators.
extern double CoefA[kMaxCoefs][kMaxSections];
extern double CoefB[kMaxCoefs][kMaxSections];

extern int SectionCount; // written by DesignFilter
extern int CoefCount;    // written by the listing writer: 3 for low/high-pass, 5 for band types

