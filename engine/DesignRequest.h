#pragma once

// One design as values: everything a design depends on, and nothing else. The design state holds
// the same fields under its own names (RequestFromState, WriteDesignState).
struct DesignRequest {
    int filterType = 0; // FilterKind
    int approx = 0;     // Approximation
    int order = 0;
    double fs = 0.0; // sampling frequency, Hz
    // The family's edge in Hz (the lower one for the band types): the -3 dB point of Butterworth and
    // Bessel, the pass-band edge of Chebyshev type I and elliptic, the stop-band edge of Chebyshev
    // type II.
    double f1 = 0.0;
    double f2 = 0.0;            // upper edge, band types only; equal to f1 otherwise, as the state keeps it
    double ripple = 0.0;        // percent, Chebyshev type I and elliptic; 0 otherwise
    double attenuationDb = 0.0; // dB, Chebyshev type II and elliptic; 0 otherwise
};

// FilterType, Approx, FilterOrder, SampleFreq, FreqLow, FreqHigh, Ripple and Attenuation.
DesignRequest RequestFromState();

// Writes the request into those variables.
void WriteDesignState(const DesignRequest& request);
