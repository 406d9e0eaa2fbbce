#pragma once

#include <array>
#include <string_view>

// Names for the design state's integer codes. FilterType and Approx stay ints (the design log and
// the listing print them through these codes); these names say which code means what, and the
// two helpers below are the one place that knows which types are band types.

enum FilterKind : int {
    kLowPass = 0,
    kHighPass = 1,
    kBandPass = 2,
    kBandStop = 3,
};

enum Approximation : int {
    kButterworth = 0,
    kChebyshev = 1,
};

// Band-pass and band-stop have two edges and fourth-order sections.
constexpr bool IsBandType(int filterType) { return filterType > kHighPass; }

// The highest power of z^-1 in a section of this type: 2 for low-pass and high-pass, 4 for the
// band types.
constexpr int HighestPower(int filterType) { return IsBandType(filterType) ? 4 : 2; }

// The words the design command, its batch mode and the JSON texts use for the codes above, in code
// order.
inline constexpr std::array<std::string_view, 4> kFilterKindWords{"lowpass", "highpass", "bandpass", "bandstop"};
inline constexpr std::array<std::string_view, 2> kApproximationWords{"butterworth", "chebyshev"};
