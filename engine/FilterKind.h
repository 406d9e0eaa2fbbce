#pragma once

#include <array>
#include <string_view>

// Names for the design state's integer codes. FilterType and Approx stay ints (the design log and
// the listing print them through these codes); these names say which code means what, and the
// helpers below are the one place that knows which types are band types and which family takes
// which parameter.

enum FilterKind : int {
    kLowPass = 0,
    kHighPass = 1,
    kBandPass = 2,
    kBandStop = 3,
};

// 0 and 1 are the window's two buttons and the only families the design log names; 2 to 4 are
// reached through the design command, its batch mode and the mask window.
enum Approximation : int {
    kButterworth = 0,
    kChebyshev = 1,  // type I: equiripple pass band
    kChebyshev2 = 2, // type II (inverse): equiripple stop band
    kElliptic = 3,
    kBessel = 4,
};

inline constexpr int kApproximationCount = 5;

// Band-pass and band-stop have two edges and fourth-order sections.
constexpr bool IsBandType(int filterType) { return filterType > kHighPass; }

// The highest power of z^-1 in a section of this type: 2 for low-pass and high-pass, 4 for the
// band types.
constexpr int HighestPower(int filterType) { return IsBandType(filterType) ? 4 : 2; }

// The pass-band ripple (percent) is a design parameter of Chebyshev type I and elliptic filters.
constexpr bool UsesRipple(int approx) { return approx == kChebyshev || approx == kElliptic; }

// The stop-band attenuation (dB) is a design parameter of Chebyshev type II and elliptic filters.
constexpr bool UsesAttenuation(int approx) { return approx == kChebyshev2 || approx == kElliptic; }

// The design log's block names only Butterworth and Chebyshev type I.
constexpr bool HasLogBlock(int approx) { return approx == kButterworth || approx == kChebyshev; }

// The words the design command, its batch mode and the JSON texts use for the codes above, in code
// order.
inline constexpr std::array<std::string_view, 4> kFilterKindWords{"lowpass", "highpass", "bandpass", "bandstop"};
inline constexpr std::array<std::string_view, kApproximationCount> kApproximationWords{
    "butterworth", "chebyshev", "chebyshev2", "elliptic", "bessel"};
