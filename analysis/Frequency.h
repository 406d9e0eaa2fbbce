#pragma once

#include "analysis/PolesZeros.h"
#include "engine/Cascade.h"

#include <numbers>
#include <optional>
#include <vector>

// The sweep frequencies of the main chart: f = 0, fs*0.0025, ... below fs / 2, f advanced by the
// same repeated addition, so the points here line up with the chart's. The angles here, though,
// are the true ones: 2 * pi * f / fs with the exact pi.
std::vector<double> SweepFrequencies(double fs);

// The true angle in radians of the frequency f: 2 pi f / fs with the exact pi.
double ExactAngle(double f, double fs);

struct FrequencyPoint {
    double f = 0.0;         // Hz
    double magnitude = 0.0; // |H|, linear; infinite where a pole lies on the circle at f
    // Unwrapped phase in degrees, continuous over the sweep and within (-180, 180] at the first
    // defined point; absent where a zero or a pole lies on the unit circle at f (the phase jumps
    // there and has no value).
    std::optional<double> phaseDeg;
    // -d(phase)/d(omega) in samples, from each section's phase derivative written in closed form:
    // for P(w) = sum p_k w^k on w = e^{-j omega}, tau_P = Re(sum k p_k w^k / P(w)), and a
    // section's delay is tau_numerator - tau_denominator. Absent where the phase is.
    std::optional<double> groupDelay;
};

// A point counts as lying on a zero (or pole) when |P(e^{-j omega})| is below this fraction of
// sum |p_k|: the size of P's rounding error there, so the value left is noise.
inline constexpr double kOnCircleTolerance = 1e-12;

// Magnitude, phase and group delay at the sweep frequencies. `roots` are CascadePolesZeros of the
// same cascade (they give the phase its continuity: each first-order factor's phase is continuous
// on its own, so the sum needs no unwrapping of sampled values).
std::vector<FrequencyPoint> FrequencyAnalysis(const Cascade& cascade, const std::vector<SectionRoots>& roots);
// The same at the given frequencies (Hz, ascending), for a grid other than the main chart's sweep.
std::vector<FrequencyPoint> FrequencyAnalysis(const Cascade& cascade, const std::vector<SectionRoots>& roots,
                                              const std::vector<double>& frequencies);

// A grid dense enough to draw the response of a cascade whose peaks are narrower than any uniform
// grid of a sensible size resolves: `uniform` points spaced evenly from 0 below fs / 2 (or, with
// `logarithmic`, evenly in log f over four decades below fs / 2), and around every pole of radius
// r at angle theta, where the magnitude, phase and group delay change over a width of about
// 1 - r radians, kRefinePoints points spaced (1 - r) / 4 apart. Ascending, without repeats, every
// frequency in [0, fs / 2).
inline constexpr int kDisplayGridPoints = 2048;
inline constexpr int kRefinePoints = 33;
std::vector<double> DisplayGrid(double fs, const std::vector<SectionRoots>& roots, int uniform = kDisplayGridPoints,
                                bool logarithmic = false);

// |H(e^{j omega})| of the cascade at one angle (radians), all sections.
double MagnitudeAt(const Cascade& cascade, double omega);
