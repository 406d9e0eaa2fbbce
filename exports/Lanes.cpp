// Compiled with -ffp-contract=off (exports/CMakeLists.txt): every product and sum is rounded as in
// the scalar runs it stands in for.
#include "exports/Lanes.h"

#include "exports/Inline.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <utility>

// The vectors never cross a call that is not inlined: their passing convention does not matter.
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace {

// An array of vectors, allocated at their alignment (new[] of an over-aligned type).
template <class T>
class Vectors {
  public:
    explicit Vectors(std::size_t n) : p_(new T[n]()) {}
    T& operator[](std::size_t j) { return p_[j]; }
    const T& operator[](std::size_t j) const { return p_[j]; }
    T* data() { return p_.get(); }

  private:
    std::unique_ptr<T[]> p_;
};


// The vectors of four lanes (AVX2's registers) and of eight (AVX-512's).
struct Lanes4 {
    static constexpr int kLanes = 4;
    typedef double V __attribute__((vector_size(32)));
    typedef long long M __attribute__((vector_size(32)));
    // Lane 0 from `x`, the others from the lane before in `last`: the next lane's input is the
    // previous lane's last section's output of the step before.
    static QUELBA_INLINE V Shifted(double x, V last) { return V{x, last[0], last[1], last[2]}; }
    static QUELBA_INLINE M ShiftedMask(M last) { return M{0, last[0], last[1], last[2]}; }
    // Shifted(0.0, last) as one shuffle, which stays in the registers.
    static QUELBA_INLINE V ShiftedZero(V last) { return __builtin_shufflevector(V{}, last, 0, 4, 5, 6); }
};
struct Lanes8 {
    static constexpr int kLanes = 8;
    typedef double V __attribute__((vector_size(64)));
    typedef long long M __attribute__((vector_size(64)));
    static QUELBA_INLINE V Shifted(double x, V last) {
        return V{x, last[0], last[1], last[2], last[3], last[4], last[5], last[6]};
    }
    static QUELBA_INLINE M ShiftedMask(M last) {
        return M{0, last[0], last[1], last[2], last[3], last[4], last[5], last[6]};
    }
    static QUELBA_INLINE V ShiftedZero(V last) {
        return __builtin_shufflevector(V{}, last, 0, 8, 9, 10, 11, 12, 13, 14);
    }
};

template <class W>
QUELBA_INLINE typename W::V Splat(double v) {
    typename W::V r;
    for (int i = 0; i < W::kLanes; ++i)
        r[i] = v;
    return r;
}
template <class W>
QUELBA_INLINE typename W::V Abs(typename W::V v) {
    typename W::M magnitude;
    for (int i = 0; i < W::kLanes; ++i)
        magnitude[i] = 0x7fffffffffffffffLL;
    return (typename W::V)((typename W::M)v & magnitude);
}

// The layout: `pad` identity sections in front, then the cascade, in W::kLanes lanes of `g` each.
template <class W>
struct Layout {
    int g = 0, pad = 0, total = 0;
    explicit Layout(int stages)
        : g((stages + W::kLanes - 1) / W::kLanes), pad(g * W::kLanes - stages), total(g * W::kLanes) {}
    int Lane(int p) const { return p / g; }
    int Slot(int p) const { return p % g; }
};

// ---- Q15 --------------------------------------------------------------------------------------
//
// The accumulator's sum of five products of 16-bit integers is below 2^33 in magnitude, so in
// double it is exact, and so is its product by 2^-shift; floor() of it is the arithmetic shift.
// With the coefficients scaled by 2^-shift beforehand (exact: a 16-bit integer times a power of
// two) and `bias` = 2^-(shift+1) - 1/2 added, the value is (m - 2^(shift-1) + 1/2) / 2^shift for
// the integer sum m, never a half-integer, and rounding it to the nearest integer gives
// floor(m / 2^shift). Adding and subtracting 1.5 * 2^52 does that rounding for any magnitude
// below 2^51, and the saturation follows on the integer.
template <class W>
struct Q15Vectors {
    Vectors<typename W::V> b0, b1, b2, a1, a2, x1, x2, y1, y2, out;
    explicit Q15Vectors(int g)
        : b0(g), b1(g), b2(g), a1(g), a2(g), x1(g), x2(g), y1(g), y2(g), out(g) {}
};

// `flag` travels with the samples as they do: a lane's flag is set where the sample it carries
// has saturated in some section so far.
template <class W, bool kCount>
QUELBA_INLINE void Q15Step(Q15Vectors<W>& v, int g, double x, typename W::V bias, typename W::M* flag) {
    typedef typename W::V V;
    typedef typename W::M M;
    const V round = Splat<W>(1.5 * 4503599627370496.0), hi = Splat<W>(32767.0), lo = Splat<W>(-32768.0);
    // Last section first, so that each reads the output its predecessor made in the step before.
    const V first = W::Shifted(x, v.out[g - 1]);
    M firstFlag = {};
    if (kCount)
        firstFlag = W::ShiftedMask(flag[g - 1]);
    for (int j = g - 1; j >= 0; --j) {
        const V in = j > 0 ? v.out[j - 1] : first;
        const V acc = (v.b0[j] * in + v.b1[j] * v.x1[j]) + (v.b2[j] * v.x2[j] + bias) + v.a2[j] * v.y2[j] +
                       v.a1[j] * v.y1[j];
        const V floored = (acc + round) - round;
        // Written as the processor's min and max take their operands.
        V y = floored < hi ? floored : hi;
        y = lo < y ? y : lo;
        if (kCount)
            flag[j] = (j > 0 ? flag[j - 1] : firstFlag) | (M)(y != floored);
        v.x2[j] = v.x1[j];
        v.x1[j] = in;
        v.y2[j] = v.y1[j];
        v.y1[j] = y;
        v.out[j] = y;
    }
}

// One slot's Q15Step in Q15RunInRegisters: the same operations in the same order. A function that
// is always inlined, never a lambda (see Df2TSlotInRegisters). A slot's output is its y1.
template <class W, int G, int j, bool kCount>
QUELBA_INLINE void Q15SlotInRegisters(const typename W::V (&b0)[G], const typename W::V (&b1)[G],
                                      const typename W::V (&b2)[G], const typename W::V (&a1)[G],
                                      const typename W::V (&a2)[G], typename W::V (&x1)[G], typename W::V (&x2)[G],
                                      typename W::V (&y1)[G], typename W::V (&y2)[G], typename W::M (&flag)[G],
                                      typename W::V first, typename W::M firstFlag, typename W::V bias) {
    typedef typename W::V V;
    typedef typename W::M M;
    const V round = Splat<W>(1.5 * 4503599627370496.0), hi = Splat<W>(32767.0), lo = Splat<W>(-32768.0);
    V in;
    M inFlag;
    if constexpr (j > 0) {
        in = y1[j - 1];
        inFlag = flag[j - 1];
    } else {
        in = first;
        inFlag = firstFlag;
    }
    const V acc = (b0[j] * in + b1[j] * x1[j]) + (b2[j] * x2[j] + bias) + a2[j] * y2[j] + a1[j] * y1[j];
    const V floored = (acc + round) - round;
    V y = floored < hi ? floored : hi;
    y = lo < y ? y : lo;
    if constexpr (kCount)
        flag[j] = inFlag | (M)(y != floored);
    x2[j] = x1[j];
    x1[j] = in;
    y2[j] = y1[j];
    y1[j] = y;
}

// Q15Step over the steps [t0, t1), where every section has started and none has ended, with the
// slots' states in locals indexed only by constants, which the compiler keeps in vector registers
// (the coefficients, read only, may stay in memory). Through memory every step waited for its own
// stores to be read back. In these steps each slot's output equals its y1.
template <class W, int G, bool kCount, std::size_t... J>
QUELBA_INLINE void Q15RunInRegisters(Q15Vectors<W>& v, typename W::M* flags, const std::int16_t* in, std::int16_t* out,
                                     unsigned char* saturated, long long t0, long long t1, int total,
                                     typename W::V bias, std::index_sequence<J...>) {
    typedef typename W::V V;
    typedef typename W::M M;
    const V b0[G] = {v.b0[J]...}, b1[G] = {v.b1[J]...}, b2[G] = {v.b2[J]...}, a1[G] = {v.a1[J]...},
            a2[G] = {v.a2[J]...};
    V x1[G] = {v.x1[J]...}, x2[G] = {v.x2[J]...}, y1[G] = {v.y1[J]...}, y2[G] = {v.y2[J]...};
    M flag[G] = {};
    if constexpr (kCount)
        ((flag[J] = flags[J]), ...);
    for (long long t = t0; t < t1; ++t) {
        const V first = W::Shifted(double(in[t]), y1[G - 1]);
        M firstFlag = {};
        if constexpr (kCount)
            firstFlag = W::ShiftedMask(flag[G - 1]);
        // Last slot first, as in Q15Step.
        (Q15SlotInRegisters<W, G, G - 1 - static_cast<int>(J), kCount>(b0, b1, b2, a1, a2, x1, x2, y1, y2, flag, first,
                                                                       firstFlag, bias),
         ...);
        const long long done = t - (total - 1);
        out[done] = static_cast<std::int16_t>(y1[G - 1][W::kLanes - 1]);
        if constexpr (kCount)
            if (flag[G - 1][W::kLanes - 1] != 0)
                saturated[done] = 1;
    }
    ((v.x1[J] = x1[J], v.x2[J] = x2[J], v.y1[J] = y1[J], v.y2[J] = y2[J], v.out[J] = y1[J]), ...);
    if constexpr (kCount)
        ((flags[J] = flag[J]), ...);
}

// As many slots as the registers hold with room to work: four states and a flag a slot.
template <class W>
inline constexpr int kQ15RegisterSlots = W::kLanes == 8 ? 5 : 2;

// Q15RunInRegisters where the slots fit the registers; false otherwise (the caller steps through
// memory).
template <class W, bool kCount>
QUELBA_INLINE bool Q15Run(Q15Vectors<W>& v, int g, typename W::M* flags, const std::int16_t* in, std::int16_t* out,
                          unsigned char* saturated, long long t0, long long t1, int total, typename W::V bias) {
    switch (g) {
    case 1:
        Q15RunInRegisters<W, 1, kCount>(v, flags, in, out, saturated, t0, t1, total, bias, std::make_index_sequence<1>{});
        return true;
    case 2:
        Q15RunInRegisters<W, 2, kCount>(v, flags, in, out, saturated, t0, t1, total, bias, std::make_index_sequence<2>{});
        return true;
    case 3:
    case 4:
    case 5:
        if constexpr (kQ15RegisterSlots<W> >= 5) {
            if (g == 3)
                Q15RunInRegisters<W, 3, kCount>(v, flags, in, out, saturated, t0, t1, total, bias,
                                                std::make_index_sequence<3>{});
            else if (g == 4)
                Q15RunInRegisters<W, 4, kCount>(v, flags, in, out, saturated, t0, t1, total, bias,
                                                std::make_index_sequence<4>{});
            else
                Q15RunInRegisters<W, 5, kCount>(v, flags, in, out, saturated, t0, t1, total, bias,
                                                std::make_index_sequence<5>{});
            return true;
        }
        return false;
    default: return false;
    }
}

template <class W, bool kCount>
QUELBA_INLINE void Df1Q15Wave(const std::int16_t* coeffs, int stages, int shift, std::int16_t* state,
                              const std::int16_t* in, std::int16_t* out, std::size_t n, unsigned char* saturated) {
    const Layout<W> lay(stages);
    const int g = lay.g;
    Q15Vectors<W> v(g);
    const double scale = std::ldexp(1.0, -shift);
    for (int p = 0; p < lay.total; ++p) {
        const int l = lay.Lane(p), j = lay.Slot(p), k = p - lay.pad;
        if (k < 0) {
            v.b0[j][l] = 1.0; // passes its input on: floor(x + bias) = x
            continue;
        }
        const std::int16_t* c = coeffs + 6 * k;
        v.b0[j][l] = c[0] * scale;
        v.b1[j][l] = c[2] * scale;
        v.b2[j][l] = c[3] * scale;
        v.a1[j][l] = c[4] * scale;
        v.a2[j][l] = c[5] * scale;
    }
    const typename W::V bias = Splat<W>(std::ldexp(1.0, -(shift + 1)) - 0.5);
    Vectors<typename W::M> sat(kCount ? g : 0);
    const long long steps = static_cast<long long>(n) + lay.total - 1;
    for (long long t = 0; t < steps; ++t) {
        // Every section started, none ended yet: in registers, where they fit.
        if (t == lay.total && t < static_cast<long long>(n) - 1 &&
            Q15Run<W, kCount>(v, g, sat.data(), in, out, saturated, t, static_cast<long long>(n) - 1, lay.total, bias)) {
            t = static_cast<long long>(n) - 2;
            continue;
        }
        // Section p starts on sample 0 at step t = p: its state from the caller then.
        if (t < lay.total && t >= lay.pad) {
            const int l = lay.Lane(int(t)), j = lay.Slot(int(t));
            const std::int16_t* st = state + 4 * (t - lay.pad);
            v.x1[j][l] = st[0];
            v.x2[j][l] = st[1];
            v.y1[j][l] = st[2];
            v.y2[j][l] = st[3];
        }
        const double x = t < static_cast<long long>(n) ? double(in[t]) : 0.0;
        Q15Step<W, kCount>(v, g, x, bias, sat.data());
        // Section p ends on sample n - 1 at step n - 1 + p: its state for the caller.
        const long long p = t - (static_cast<long long>(n) - 1);
        if (p >= lay.pad && p < lay.total) {
            const int l = lay.Lane(int(p)), j = lay.Slot(int(p));
            std::int16_t* st = state + 4 * (p - lay.pad);
            st[0] = static_cast<std::int16_t>(v.x1[j][l]);
            st[1] = static_cast<std::int16_t>(v.x2[j][l]);
            st[2] = static_cast<std::int16_t>(v.y1[j][l]);
            st[3] = static_cast<std::int16_t>(v.y2[j][l]);
        }
        const long long done = t - (lay.total - 1);
        if (done >= 0) {
            out[done] = static_cast<std::int16_t>(v.out[g - 1][W::kLanes - 1]);
            if (kCount && sat[g - 1][W::kLanes - 1] != 0)
                saturated[done] = 1;
        }
    }
}

// ---- Transposed direct form II in double -------------------------------------------------------

template <class W>
struct Df2TVectors {
    Vectors<typename W::V> b0, b1, b2, a1, a2, s1, s2, sum, out;
    explicit Df2TVectors(int g) : b0(g), b1(g), b2(g), a1(g), a2(g), s1(g), s2(g), sum(g), out(g) {}
    void Set(const Layout<W>& lay, int p, double c0, double c1, double c2, double d1, double d2) {
        const int l = lay.Lane(p), j = lay.Slot(p);
        b0[j][l] = c0;
        b1[j][l] = c1;
        b2[j][l] = c2;
        a1[j][l] = d1;
        a2[j][l] = d2;
    }
};

template <class W, bool kSum>
QUELBA_INLINE void Df2TStep(Df2TVectors<W>& v, int g, double x) {
    typedef typename W::V V;
    const V first = W::Shifted(x, v.out[g - 1]);
    for (int j = g - 1; j >= 0; --j) {
        const V in = j > 0 ? v.out[j - 1] : first;
        const V y = v.b0[j] * in + v.s1[j];
        v.s1[j] = v.b1[j] * in - v.a1[j] * y + v.s2[j];
        v.s2[j] = v.b2[j] * in - v.a2[j] * y;
        if (kSum)
            v.sum[j] += Abs<W>(y);
        v.out[j] = y;
    }
}

// One slot's step of Df2TRunInRegisters. A function that is always inlined, never a lambda: at -O0
// a lambda is called, and its vectors would cross that call between code built for the vector
// width and code built without it.
template <class W, int G, int j, bool kSum = true>
QUELBA_INLINE void Df2TSlotInRegisters(const typename W::V (&b0)[G], const typename W::V (&b1)[G],
                                       const typename W::V (&b2)[G], const typename W::V (&a1)[G],
                                       const typename W::V (&a2)[G], typename W::V (&s1)[G], typename W::V (&s2)[G],
                                       typename W::V (&sum)[G], typename W::V (&out)[G], typename W::V first) {
    typedef typename W::V V;
    V in;
    if constexpr (j > 0)
        in = out[j - 1];
    else
        in = first;
    const V y = b0[j] * in + s1[j];
    s1[j] = b1[j] * in - a1[j] * y + s2[j];
    s2[j] = b2[j] * in - a2[j] * y;
    if constexpr (kSum)
        sum[j] += Abs<W>(y);
    out[j] = y;
}

// `steps` steps of zero input with the slots' states, sums and outputs held in locals indexed
// only by constants, which the compiler keeps in vector registers: through memory, every step
// waited for its own stores to be read back. The operations and their order are Df2TStep's.
template <class W, int G, std::size_t... J>
QUELBA_INLINE void Df2TRunInRegisters(Df2TVectors<W>& v, long long steps, std::index_sequence<J...>) {
    typedef typename W::V V;
    const V b0[G] = {v.b0[J]...}, b1[G] = {v.b1[J]...}, b2[G] = {v.b2[J]...}, a1[G] = {v.a1[J]...},
            a2[G] = {v.a2[J]...};
    V s1[G] = {v.s1[J]...}, s2[G] = {v.s2[J]...}, sum[G] = {v.sum[J]...}, out[G] = {v.out[J]...};
    for (long long t = 0; t < steps; ++t) {
        const V first = W::ShiftedZero(out[G - 1]);
        // Last slot first, as in Df2TStep.
        (Df2TSlotInRegisters<W, G, G - 1 - static_cast<int>(J)>(b0, b1, b2, a1, a2, s1, s2, sum, out, first), ...);
    }
    ((v.s1[J] = s1[J], v.s2[J] = s2[J], v.sum[J] = sum[J], v.out[J] = out[J]), ...);
}

// As many slots as the registers hold with room to work: AVX-512 has 32, the others 16.
template <class W>
inline constexpr int kRegisterSlots = W::kLanes == 8 ? 5 : 3;

// Df2TStep with the sum, `steps` times with zero input; false where the slots do not fit the
// registers (the caller steps through memory).
template <class W>
QUELBA_INLINE bool Df2TRunZeros(Df2TVectors<W>& v, int g, long long steps) {
    switch (g) {
    case 1: Df2TRunInRegisters<W, 1>(v, steps, std::make_index_sequence<1>{}); return true;
    case 2: Df2TRunInRegisters<W, 2>(v, steps, std::make_index_sequence<2>{}); return true;
    case 3: Df2TRunInRegisters<W, 3>(v, steps, std::make_index_sequence<3>{}); return true;
    case 4:
        if constexpr (kRegisterSlots<W> >= 4) {
            Df2TRunInRegisters<W, 4>(v, steps, std::make_index_sequence<4>{});
            return true;
        }
        return false;
    case 5:
        if constexpr (kRegisterSlots<W> >= 5) {
            Df2TRunInRegisters<W, 5>(v, steps, std::make_index_sequence<5>{});
            return true;
        }
        return false;
    default: return false;
    }
}

// Puts the sections' coefficients {b0, b1, b2, a1, a2} in their lanes; the padding lanes before
// the first section pass their input through unchanged.
template <class W, class Coefficients>
QUELBA_INLINE void LoadSections(Df2TVectors<W>& v, const Layout<W>& lay, Coefficients coefficients) {
    for (int p = 0; p < lay.total; ++p) {
        const int k = p - lay.pad;
        if (k < 0) {
            v.Set(lay, p, 1.0, 0.0, 0.0, 0.0, 0.0);
        } else {
            const std::array<double, 5> c = coefficients(k);
            v.Set(lay, p, c[0], c[1], c[2], c[3], c[4]);
        }
    }
}

// Df2TStep without the sum over the steps [t0, t1), where every section has started and none has
// ended, the slots' states and outputs in registers (as in Df2TRunInRegisters), the input read and
// the last section's output written each step.
template <class W, int G, std::size_t... J>
QUELBA_INLINE void Df2TRunWithInput(Df2TVectors<W>& v, const double* in, double* out, long long t0, long long t1,
                                    int total, std::index_sequence<J...>) {
    typedef typename W::V V;
    const V b0[G] = {v.b0[J]...}, b1[G] = {v.b1[J]...}, b2[G] = {v.b2[J]...}, a1[G] = {v.a1[J]...},
            a2[G] = {v.a2[J]...};
    V s1[G] = {v.s1[J]...}, s2[G] = {v.s2[J]...}, sum[G] = {}, y[G] = {v.out[J]...};
    for (long long t = t0; t < t1; ++t) {
        const V first = W::Shifted(in[t], y[G - 1]);
        // Last slot first, as in Df2TStep.
        (Df2TSlotInRegisters<W, G, G - 1 - static_cast<int>(J), false>(b0, b1, b2, a1, a2, s1, s2, sum, y, first), ...);
        out[t - (total - 1)] = y[G - 1][W::kLanes - 1];
    }
    ((v.s1[J] = s1[J], v.s2[J] = s2[J], v.out[J] = y[J]), ...);
}

// Df2TRunWithInput where the slots fit the registers; false otherwise.
template <class W>
QUELBA_INLINE bool Df2TRunInput(Df2TVectors<W>& v, int g, const double* in, double* out, long long t0, long long t1,
                                int total) {
    switch (g) {
    case 1: Df2TRunWithInput<W, 1>(v, in, out, t0, t1, total, std::make_index_sequence<1>{}); return true;
    case 2: Df2TRunWithInput<W, 2>(v, in, out, t0, t1, total, std::make_index_sequence<2>{}); return true;
    case 3: Df2TRunWithInput<W, 3>(v, in, out, t0, t1, total, std::make_index_sequence<3>{}); return true;
    case 4:
        if constexpr (kRegisterSlots<W> >= 4) {
            Df2TRunWithInput<W, 4>(v, in, out, t0, t1, total, std::make_index_sequence<4>{});
            return true;
        }
        return false;
    case 5:
        if constexpr (kRegisterSlots<W> >= 5) {
            Df2TRunWithInput<W, 5>(v, in, out, t0, t1, total, std::make_index_sequence<5>{});
            return true;
        }
        return false;
    default: return false;
    }
}

template <class W>
QUELBA_INLINE void Df2TDoubleWave(const double (*sos)[6], int stages, double* state, const double* in, double* out,
                                  std::size_t n) {
    const Layout<W> lay(stages);
    const int g = lay.g;
    Df2TVectors<W> v(g);
    LoadSections(v, lay, [&](int k) { return std::array{sos[k][0], sos[k][1], sos[k][2], sos[k][4], sos[k][5]}; });
    const long long steps = static_cast<long long>(n) + lay.total - 1;
    for (long long t = 0; t < steps; ++t) {
        // Every section started, none ended yet: in registers, where they fit.
        if (t == lay.total && t < static_cast<long long>(n) - 1 &&
            Df2TRunInput(v, g, in, out, t, static_cast<long long>(n) - 1, lay.total)) {
            t = static_cast<long long>(n) - 2;
            continue;
        }
        if (t < lay.total && t >= lay.pad) {
            const int l = lay.Lane(int(t)), j = lay.Slot(int(t));
            v.s1[j][l] = state[2 * (t - lay.pad)];
            v.s2[j][l] = state[2 * (t - lay.pad) + 1];
        }
        Df2TStep<W, false>(v, g, t < static_cast<long long>(n) ? in[t] : 0.0);
        const long long p = t - (static_cast<long long>(n) - 1);
        if (p >= lay.pad && p < lay.total) {
            const int l = lay.Lane(int(p)), j = lay.Slot(int(p));
            state[2 * (p - lay.pad)] = v.s1[j][l];
            state[2 * (p - lay.pad) + 1] = v.s2[j][l];
        }
        const long long done = t - (lay.total - 1);
        if (done >= 0)
            out[done] = v.out[g - 1][W::kLanes - 1];
    }
}

// The checkpoints a step completes: section p has run c samples after step c - 1 + p, so at step
// t the checkpoint c = t + 1 - p is complete for section p. Each is gathered section by section
// into a slot of a small ring, and handed on once the last section has reached it.
template <class W>
QUELBA_INLINE bool ImpulseL1Wave(const std::vector<L1Section>& qs, long long total, long long period,
                                 const std::function<bool(const L1Checkpoint&)>& check) {
    const int stages = static_cast<int>(qs.size());
    const Layout<W> lay(stages);
    const int g = lay.g;
    Df2TVectors<W> v(g);
    LoadSections(v, lay, [&](int k) { return std::array{qs[k].b0, qs[k].b1, qs[k].b2, qs[k].a1, qs[k].a2}; });
    // Checkpoints in flight at once: those within lay.total steps of each other, and `total`; the
    // i-th checkpoint (c = i period, or `total` as the last) in slot i mod slots, a power of two.
    long long slots = 1;
    while (slots < (lay.total + period - 1) / period + 2)
        slots *= 2;
    std::vector<double> s1(slots * stages), s2(slots * stages), sum(slots * stages);
    const long long totalIndex = (total + period - 1) / period;
    const long long steps = total + lay.total - 1;
    const auto record = [&](long long index, int p) {
        const int k = p - lay.pad;
        if (k < 0)
            return;
        const long long s = index & (slots - 1);
        const int l = lay.Lane(p), j = lay.Slot(p);
        s1[s * stages + k] = v.s1[j][l];
        s2[s * stages + k] = v.s2[j][l];
        sum[s * stages + k] = v.sum[j][l];
    };
    // (t + 1) mod period, kept without a division per step: section p reaches a multiple of the
    // period at step t where p = (t + 1) mod period, plus multiples of the period.
    // `whole` = (t + 1) div period, kept likewise.
    const bool totalOff = total % period != 0;
    const long long lastPhase = (lay.total - 1) % period;
    long long phase = 0, whole = 0;
    bool registers = true;
    for (long long t = 0; t < steps; ++t) {
        // The steps up to the next period's first that neither complete nor record a checkpoint
        // (those whose (t + 1) mod period is at least lay.total, before the window of `total`'s
        // own checkpoint) run in registers.
        if (registers && t > 0 && phase + 1 >= lay.total && phase + 1 < period && t < total - 1) {
            const long long m = std::min(period - 1 - phase, total - 1 - t);
            registers = Df2TRunZeros(v, g, m);
            if (registers) {
                t += m - 1;
                phase += m;
                continue;
            }
        }
        Df2TStep<W, true>(v, g, t == 0 ? 1.0 : 0.0);
        if (++phase == period) {
            phase = 0;
            ++whole;
        }
        // Checkpoints c = t + 1 - p in [1, total]: multiples of the period (the index whole - i
        // for p = phase + i period), and `total`.
        long long index = whole;
        for (long long p = phase; p < lay.total && p <= t; p += period, --index)
            if (t + 1 - p <= total)
                record(index, int(p));
        if (totalOff && t + 1 - total >= 0 && t + 1 - total < lay.total)
            record(totalIndex, int(t + 1 - total));
        // The last section completes checkpoint t + 2 - lay.total.
        const long long c = t + 2 - lay.total;
        if (c >= 1 && c <= total && (phase == lastPhase || c == total)) {
            const long long s = (c == total ? totalIndex : c / period) & (slots - 1);
            const L1Checkpoint point{c, s1.data() + s * stages, s2.data() + s * stages, sum.data() + s * stages};
            if (check(point) || c == total)
                return true;
        }
    }
    return true;
}

// The same kernels built for AVX2 (four lanes, one register each) and AVX-512 (eight lanes) where
// the processor has them, chosen at run time. No fused multiply-add is enabled: every product is
// rounded as in the scalar runs.
#if defined(__x86_64__) && defined(__GNUC__)
#define QUELBA_X86 1
#define QUELBA_KERNELS(attr, W, suffix)                                                                            \
    attr void Df1Q15##suffix(const std::int16_t* c, int stages, int shift, std::int16_t* st, const std::int16_t* in, \
                             std::int16_t* out, std::size_t n, unsigned char* sat) {                                 \
        if (sat != nullptr)                                                                                          \
            Df1Q15Wave<W, true>(c, stages, shift, st, in, out, n, sat);                                              \
        else                                                                                                         \
            Df1Q15Wave<W, false>(c, stages, shift, st, in, out, n, sat);                                             \
    }                                                                                                                \
    attr void Df2TDouble##suffix(const double (*sos)[6], int stages, double* st, const double* in, double* out,      \
                                 std::size_t n) {                                                                    \
        Df2TDoubleWave<W>(sos, stages, st, in, out, n);                                                              \
    }                                                                                                                \
    attr bool ImpulseL1##suffix(const std::vector<L1Section>& qs, long long total, long long period,                 \
                                const std::function<bool(const L1Checkpoint&)>& check) {                             \
        return ImpulseL1Wave<W>(qs, total, period, check);                                                           \
    }
QUELBA_KERNELS(__attribute__((target("avx2"))), Lanes4, Avx2)
QUELBA_KERNELS(__attribute__((target("avx512f"))), Lanes8, Avx512)
#undef QUELBA_KERNELS
#endif

LanesIsa gLimit = LanesIsa::Avx512;

// The widest set the processor has, the limit and the section count allow: eight lanes only for
// sixteen sections or more, so that at most a third of the lanes pad.
LanesIsa Isa(int stages) {
#ifdef QUELBA_X86
    static const bool avx2 = __builtin_cpu_supports("avx2"), avx512 = __builtin_cpu_supports("avx512f");
    if (avx512 && gLimit >= LanesIsa::Avx512 && stages >= 16)
        return LanesIsa::Avx512;
    if (avx2 && gLimit >= LanesIsa::Avx2)
        return LanesIsa::Avx2;
#endif
    (void)stages;
    return LanesIsa::Generic;
}

// The wavefront costs lay.total - 1 steps of filling and draining: worth it on a run many times
// longer, and with enough sections to fill the lanes.
bool Worth(int stages, std::size_t n) { return stages >= 8 && n >= 16 * static_cast<std::size_t>(stages); }

} // namespace

LanesIsa LimitLanesIsa(LanesIsa limit) {
    const LanesIsa before = gLimit;
    gLimit = limit;
    return before;
}

bool Df1Q15Lanes(const std::int16_t* coeffs, int stages, int postShift, std::int16_t* state, const std::int16_t* in,
                 std::int16_t* out, std::size_t n, unsigned char* saturated) {
    const int shift = 15 - postShift;
    if (!Worth(stages, n) || shift < 0 || shift > 15)
        return false;
    switch (Isa(stages)) {
#ifdef QUELBA_X86
    case LanesIsa::Avx512: Df1Q15Avx512(coeffs, stages, shift, state, in, out, n, saturated); return true;
    case LanesIsa::Avx2: Df1Q15Avx2(coeffs, stages, shift, state, in, out, n, saturated); return true;
#endif
    default: break;
    }
    if (saturated != nullptr)
        Df1Q15Wave<Lanes4, true>(coeffs, stages, shift, state, in, out, n, saturated);
    else
        Df1Q15Wave<Lanes4, false>(coeffs, stages, shift, state, in, out, n, saturated);
    return true;
}

bool Df2TDoubleLanes(const double (*sos)[6], int stages, double* state, const double* in, double* out, std::size_t n) {
    // A padding section multiplies its input by zero as well: an infinite input would turn into NaN.
    if (!Worth(stages, n) || !std::all_of(in, in + n, [](double x) { return std::isfinite(x); }))
        return false;
    switch (Isa(stages)) {
#ifdef QUELBA_X86
    case LanesIsa::Avx512: Df2TDoubleAvx512(sos, stages, state, in, out, n); return true;
    case LanesIsa::Avx2: Df2TDoubleAvx2(sos, stages, state, in, out, n); return true;
#endif
    default: break;
    }
    Df2TDoubleWave<Lanes4>(sos, stages, state, in, out, n);
    return true;
}

bool ImpulseL1Lanes(const std::vector<L1Section>& sections, long long total, long long period,
                    const std::function<bool(const L1Checkpoint&)>& check) {
    const int stages = static_cast<int>(sections.size());
    if (stages < 8 || period <= 0 || total < 16LL * stages)
        return false;
    switch (Isa(stages)) {
#ifdef QUELBA_X86
    case LanesIsa::Avx512: return ImpulseL1Avx512(sections, total, period, check);
    case LanesIsa::Avx2: return ImpulseL1Avx2(sections, total, period, check);
#endif
    default: break;
    }
    return ImpulseL1Wave<Lanes4>(sections, total, period, check);
}
