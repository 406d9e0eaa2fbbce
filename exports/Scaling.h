#pragma once

#include "exports/Biquads.h"

#include <vector>

// L-infinity scaling for fixed point: the numerator of biquad k is multiplied by a factor that
// brings the peak magnitude of the partial cascade 1..k to 1, for k = 1 .. n-1; the last biquad
// carries what is left of the total gain, so the whole cascade is unchanged. The peaks are taken
// on a dense grid: kScalingGrid + 1 uniform angles on [0, pi], plus every pole's angle and points
// at 0.5, 1 and 2 of its distance from the circle on either side (where a narrow band's partial
// cascades peak); each local maximum within 10 % of the largest is refined between its neighbours
// by Brent's method.
inline constexpr int kScalingGrid = 1024;

std::vector<Biquad> LinfScaled(const std::vector<Biquad>& biquads);

// Peak of |H| of biquads [0, count) on the same grid.
double PartialPeak(const std::vector<Biquad>& biquads, std::size_t count);
