#pragma once

#include "engine/Cascade.h"

#include <vector>

enum class ResponseScale { None, Linear, Decibel };

struct ResponsePoint {
    double f; // Hz
    double m; // magnitude, or its level in dB on the decibel scale
};

// Left-axis label step the plot uses with each scale.
inline constexpr double kLinearIncrement = 0.1;
inline constexpr double kDecibelIncrement = 10.0;

// The magnitude response of the cascade of columns 0..sectionCount-1 of CoefA / CoefB, powers
// z^0..z^-highestPower, at f = 0, fs*0.0025, ... below fs/2 (f advanced by repeated addition).
// `points` is emptied first and receives one point per frequency (none for ResponseScale::None).
// On a floating-point failure the points before it stay in `points` and QuelbaError is thrown.
// highestPower is limited to 0..4 and sectionCount to 0..20 by the caller.
void ComputeResponse(int highestPower, int sectionCount, double fs, ResponseScale scale,
                     std::vector<ResponsePoint>& points);

// The same sweep of a cascade held as a value: its sections, highest power and fs. The same
// arithmetic gives the same bits as sweeping the cascade from the tables.
void ComputeCascadeResponse(const Cascade& cascade, ResponseScale scale, std::vector<ResponsePoint>& points);
