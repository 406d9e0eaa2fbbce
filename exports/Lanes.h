#pragma once

// A cascade run as a wavefront: the sections are laid out in four lanes of a vector (lane l holds
// sections l G .. l G + G - 1), and at step t section p works on sample t - p. Every section of a
// step then depends only on the step before, so the processor overlaps all of them, where a run
// sample by sample waits for each section's recursion in turn. Each section performs exactly the
// operations of the scalar runs on exactly the same values, so the results are the same to the
// bit. Sections padded in front of the first lane pass their input on unchanged.
//
// Each function declines (returns false) where the scalar run is the better or the only exact
// choice: few sections, a run too short to fill the wavefront, a shift the scalar run does not
// take; the caller then runs the scalar code.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// The widest vectors the runs may take (for the tests, which check every width the processor has
// against the scalar runs); returns the limit before. By default the widest the processor has.
enum class LanesIsa { Generic, Avx2, Avx512 };
LanesIsa LimitLanesIsa(LanesIsa limit);

// arm_biquad_cascade_df1_q15 (exports/Simulator.h) with `saturated[i]` set to 1 for a sample in
// which some stage saturated (nullptr: not recorded).
bool Df1Q15Lanes(const std::int16_t* coeffs, int stages, int postShift, std::int16_t* state, const std::int16_t* in,
                 std::int16_t* out, std::size_t n, unsigned char* saturated);

// The C header's biquads in double (SimulateCHeaderDouble); declines an input that is not finite.
bool Df2TDoubleLanes(const double (*sos)[6], int stages, double* state, const double* in, double* out, std::size_t n);

// A unit impulse through a chain of sections in transposed direct form II (y = b0 x + s1;
// s1 = b1 x - a1 y + s2; s2 = b2 x - a2 y), each section's sum of |y| kept: the l1 norms of its
// impulse responses. At every checkpoint (each `period` samples, and `total`) `check` receives
// every section's state and sum after that many samples and returns true to stop there.
struct L1Section {
    double b0, b1, b2, a1, a2;
};
struct L1Checkpoint {
    long long samples = 0;
    const double* s1 = nullptr;
    const double* s2 = nullptr;
    const double* sum = nullptr;
};
bool ImpulseL1Lanes(const std::vector<L1Section>& sections, long long total, long long period,
                    const std::function<bool(const L1Checkpoint&)>& check);
