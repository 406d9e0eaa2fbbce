// Compiled with -ffp-contract=off (exports/CMakeLists.txt): a product and the sum it feeds are two
// roundings on the target, and must stay two here.
#include "exports/Simulator.h"

#include "exports/Lanes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

__extension__ typedef __int128 Int128;

void Count(OverflowCount* count, bool saturated, bool wrapped, bool nonFinite) {
    if (count == nullptr)
        return;
    count->saturated += saturated;
    count->wrapped += wrapped;
    count->nonFinite += nonFinite;
}

} // namespace

namespace {

// One Q15 stage's coefficients and state, held in registers over a block.
struct Q15Stage {
    std::int64_t b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    std::int64_t x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    Q15Stage() = default;
    Q15Stage(const std::int16_t* c, const std::int16_t* st)
        : b0(c[0]), b1(c[2]), b2(c[3]), a1(c[4]), a2(c[5]), x1(st[0]), x2(st[1]), y1(st[2]), y2(st[3]) {}

    std::int64_t Step(std::int64_t x, int shift, bool& saturated) {
        // The low bits dropped by an arithmetic shift: rounding towards minus infinity.
        std::int64_t y = (b0 * x + b1 * x1 + b2 * x2 + a1 * y1 + a2 * y2) >> shift;
        if (y > 32767 || y < -32768) {
            y = y > 0 ? 32767 : -32768;
            saturated = true;
        }
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    void Store(std::int16_t* st) const {
        st[0] = static_cast<std::int16_t>(x1);
        st[1] = static_cast<std::int16_t>(x2);
        st[2] = static_cast<std::int16_t>(y1);
        st[3] = static_cast<std::int16_t>(y2);
    }
};

} // namespace

// Up to four stages at a time over the block, each sample through all of them: a stage's
// recursion on one sample overlaps the next stages' on the samples before it in the processor.
// The result is the library's, which runs one stage over the block after the other: each stage
// sees the same inputs either way.
template <int G>
static void Q15Group(const std::int16_t* coeffs, int s, int shift, std::int16_t* state, const std::int16_t* src,
              std::int16_t* out, std::size_t n, unsigned char* saturated) {
    Q15Stage st[G] = {};
    for (int k = 0; k < G; ++k)
        st[k] = Q15Stage(coeffs + 6 * (s + k), state + 4 * (s + k));
    for (std::size_t i = 0; i < n; ++i) {
        bool sat = false;
        std::int64_t x = src[i];
        for (int k = 0; k < G; ++k)
            x = st[k].Step(x, shift, sat);
        out[i] = static_cast<std::int16_t>(x);
        if (sat && saturated != nullptr)
            saturated[i] = 1;
    }
    for (int k = 0; k < G; ++k)
        st[k].Store(state + 4 * (s + k));
}

void SimulateDf1Q15(const std::int16_t* coeffs, int stages, int postShift, std::int16_t* state, const std::int16_t* in,
                    std::int16_t* out, std::size_t n, OverflowCount* count) {
    const int shift = 15 - postShift;
    std::vector<unsigned char> saturated(count != nullptr ? n : 0, 0);
    unsigned char* flags = count != nullptr ? saturated.data() : nullptr;
    if (stages == 0)
        std::copy(in, in + n, out);
    const bool lanes = Df1Q15Lanes(coeffs, stages, postShift, state, in, out, n, flags);
    for (int s = lanes ? stages : 0; s < stages;) {
        const std::int16_t* src = s == 0 ? in : out;
        switch (std::min(stages - s, 4)) {
        case 4: Q15Group<4>(coeffs, s, shift, state, src, out, n, flags); s += 4; break;
        case 3: Q15Group<3>(coeffs, s, shift, state, src, out, n, flags); s += 3; break;
        case 2: Q15Group<2>(coeffs, s, shift, state, src, out, n, flags); s += 2; break;
        default: Q15Group<1>(coeffs, s, shift, state, src, out, n, flags); s += 1; break;
        }
    }
    if (count != nullptr)
        for (unsigned char f : saturated)
            count->saturated += f;
}

void SimulateDf1Q31(const std::int32_t* coeffs, int stages, int postShift, std::int32_t* state, const std::int32_t* in,
                    std::int32_t* out, std::size_t n, OverflowCount* count) {
    const int shift = 31 - postShift;
    for (std::size_t i = 0; i < n; ++i) {
        std::int32_t x = in[i];
        bool wrapped = false;
        for (int s = 0; s < stages; ++s) {
            const std::int32_t* c = coeffs + 5 * s;
            std::int32_t* st = state + 4 * s;
            const std::int64_t p[5] = {std::int64_t{c[0]} * x, std::int64_t{c[1]} * st[0], std::int64_t{c[2]} * st[1],
                                       std::int64_t{c[3]} * st[2], std::int64_t{c[4]} * st[3]};
            // The sum modulo 2^64, as the accumulator keeps it, beside the exact sum.
            std::uint64_t acc = 0;
            Int128 exact = 0;
            for (std::int64_t v : p) {
                acc += static_cast<std::uint64_t>(v);
                exact += v;
            }
            const std::int64_t wrappedAcc = static_cast<std::int64_t>(acc);
            const std::int64_t shifted = wrappedAcc >> shift;
            const std::int32_t y = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(shifted)));
            if (exact != wrappedAcc || shifted != y)
                wrapped = true;
            st[1] = st[0];
            st[0] = x;
            st[3] = st[2];
            st[2] = y;
            x = y;
        }
        out[i] = x;
        Count(count, false, wrapped, false);
    }
}

// The float forms in the two ways a compiler builds them: `fused` false, every product and sum
// rounded on its own (-ffp-contract=off, or an ISO dialect); true, the multiply-adds fused as GCC
// fuses them by default on a target with a fused multiply-add (Cortex-M4F, M7): in a chain of
// sums of products, the first product feeds the second's fused multiply-add and every later
// product is fused into the running sum; a sum a * b + c written as such is one fused operation.
// std::fma rounds the exact a * b + c once, as the instruction does.
void SimulateDf2TF32(const float* coeffs, int stages, float* state, const float* in, float* out, std::size_t n,
                     OverflowCount* count, bool fused) {
    for (std::size_t i = 0; i < n; ++i) {
        float x = in[i];
        for (int s = 0; s < stages; ++s) {
            const float* c = coeffs + 5 * s;
            float* d = state + 2 * s;
            // CMSIS-DSP's order since 1.5.5: the feedback product is added to d1 after d2 is.
            float y, d1, d2;
            if (fused) {
                y = std::fma(c[0], x, d[0]);
                d1 = std::fma(c[1], x, d[1]);
                d1 = std::fma(c[3], y, d1);
                // d2 = b2 x; d2 += a2 y is one sum of two products: the first is fused.
                d2 = std::fma(c[2], x, c[4] * y);
            } else {
                y = c[0] * x + d[0];
                d1 = c[1] * x + d[1];
                d1 += c[3] * y;
                d2 = c[2] * x;
                d2 += c[4] * y;
            }
            d[0] = d1;
            d[1] = d2;
            x = y;
        }
        out[i] = x;
        Count(count, false, false, !std::isfinite(x));
    }
}

void SimulateDf1F32(const float* coeffs, int stages, float* state, const float* in, float* out, std::size_t n,
                    OverflowCount* count, bool fused) {
    for (std::size_t i = 0; i < n; ++i) {
        float x = in[i];
        for (int s = 0; s < stages; ++s) {
            const float* c = coeffs + 5 * s;
            float* st = state + 4 * s;
            // y = b0 x[n] + b1 x[n-1] + b2 x[n-2] + a1 y[n-1] + a2 y[n-2], left to right.
            float y;
            if (fused) {
                y = std::fma(c[0], x, c[1] * st[0]);
                y = std::fma(c[2], st[1], y);
                y = std::fma(c[3], st[2], y);
                y = std::fma(c[4], st[3], y);
            } else {
                y = c[0] * x + c[1] * st[0] + c[2] * st[1] + c[3] * st[2] + c[4] * st[3];
            }
            st[1] = st[0];
            st[0] = x;
            st[3] = st[2];
            st[2] = y;
            x = y;
        }
        out[i] = x;
        Count(count, false, false, !std::isfinite(x));
    }
}

void SimulateCHeaderFloat(const float (*sos)[6], int stages, float* state, const float* in, float* out, std::size_t n,
                          OverflowCount* count, bool fused) {
    for (std::size_t i = 0; i < n; ++i) {
        float x = in[i];
        for (int s = 0; s < stages; ++s) {
            const float* c = sos[s];
            float* d = state + 2 * s;
            // y = b0 x + s1; s1 = b1 x - a1 y + s2; s2 = b2 x - a2 y. Fused, b1 x - a1 y is one
            // fused multiply-subtract of the rounded a1 y, and s2 is added after it.
            float y, d1, d2;
            if (fused) {
                y = std::fma(c[0], x, d[0]);
                d1 = std::fma(c[1], x, -(c[4] * y)) + d[1];
                d2 = std::fma(c[2], x, -(c[5] * y));
            } else {
                y = c[0] * x + d[0];
                d1 = c[1] * x - c[4] * y + d[1];
                d2 = c[2] * x - c[5] * y;
            }
            d[0] = d1;
            d[1] = d2;
            x = y;
        }
        out[i] = x;
        Count(count, false, false, !std::isfinite(x));
    }
}

// Four stages at a time over the block, each sample through all four with their state in
// registers: their recursions on neighbouring samples overlap in the processor. Each stage sees the
// same inputs as in a run of one stage after the other, so the result is the same.
void SimulateCHeaderDouble(const double (*sos)[6], int stages, double* state, const double* in, double* out,
                           std::size_t n) {
    if (stages == 0)
        std::copy(in, in + n, out);
    if (Df2TDoubleLanes(sos, stages, state, in, out, n))
        return;
    constexpr int kGroup = 4;
    for (int s = 0; s < stages; s += kGroup) {
        const int g = std::min(kGroup, stages - s);
        const double* src = s == 0 ? in : out;
        double d1[kGroup] = {}, d2[kGroup] = {};
        for (int k = 0; k < g; ++k) {
            d1[k] = state[2 * (s + k)];
            d2[k] = state[2 * (s + k) + 1];
        }
        for (std::size_t i = 0; i < n; ++i) {
            double x = src[i];
            for (int k = 0; k < g; ++k) {
                const double* c = sos[s + k];
                const double y = c[0] * x + d1[k];
                d1[k] = c[1] * x - c[4] * y + d2[k];
                d2[k] = c[2] * x - c[5] * y;
                x = y;
            }
            out[i] = x;
        }
        for (int k = 0; k < g; ++k) {
            state[2 * (s + k)] = d1[k];
            state[2 * (s + k) + 1] = d2[k];
        }
    }
}
