// Compiled with -ffp-contract=off (exports/CMakeLists.txt): every product and sum is rounded on its
// own, as in BiquadsMagnitude, whose values these are.
#include "exports/Biquads.h"
#include "exports/Inline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {


constexpr std::size_t kChunk = 256;

// BiquadsMagnitude's arithmetic on a chunk of points, the biquads outside and the points inside so
// that the points run in vector lanes: num = b0 + w (b1 + w b2) term by term as std::complex forms
// it, its squared modulus, the products of those. `plain[i]` stays set while every step of point
// i is one BiquadsMagnitude takes without folding (every square and product within its normal
// range), where the result is sqrt(pn / pd) to the bit; the other points are left to it.
QUELBA_INLINE void MagnitudesChunk(const Biquad* qs, std::size_t count, const double* wr, const double* wi,
                                   std::size_t n, double* out, std::int64_t* plain) {
    constexpr double kLow = 1e-140, kHigh = 1e140;
    double pn[kChunk], pd[kChunk];
    for (std::size_t i = 0; i < n; ++i) {
        pn[i] = 1.0;
        pd[i] = 1.0;
        plain[i] = -1;
    }
    for (std::size_t k = 0; k < count; ++k) {
        const double b0 = qs[k].b[0], b1 = qs[k].b[1], b2 = qs[k].b[2];
        const double a0 = qs[k].a[0], a1 = qs[k].a[1], a2 = qs[k].a[2];
        for (std::size_t i = 0; i < n; ++i) {
            const double xr = b1 + wr[i] * b2, xi = wi[i] * b2;
            const double nr = (wr[i] * xr - wi[i] * xi) + b0, ni = wr[i] * xi + wi[i] * xr;
            const double yr = a1 + wr[i] * a2, yi = wi[i] * a2;
            const double dr = (wr[i] * yr - wi[i] * yi) + a0, di = wr[i] * yi + wi[i] * yr;
            const double nn = nr * nr + ni * ni, dd = dr * dr + di * di;
            const bool inRange = nn > kLow && nn < kHigh && dd > kLow && dd < kHigh && pn[i] > kLow &&
                                 pn[i] < kHigh && pd[i] > kLow && pd[i] < kHigh;
            plain[i] &= inRange ? std::int64_t{-1} : std::int64_t{0};
            pn[i] *= nn;
            pd[i] *= dd;
        }
    }
    for (std::size_t i = 0; i < n; ++i)
        out[i] = std::sqrt(pn[i] / pd[i]);
}

QUELBA_INLINE void MagnitudesAll(const std::vector<Biquad>& qs, std::size_t count, const std::complex<double>* w,
                                 std::size_t n, double* out) {
    double wr[kChunk], wi[kChunk];
    std::int64_t plain[kChunk];
    for (std::size_t start = 0; start < n; start += kChunk) {
        const std::size_t m = std::min(kChunk, n - start);
        for (std::size_t i = 0; i < m; ++i) {
            wr[i] = w[start + i].real();
            wi[i] = w[start + i].imag();
        }
        MagnitudesChunk(qs.data(), count, wr, wi, m, out + start, plain);
        for (std::size_t i = 0; i < m; ++i)
            if (plain[i] == 0)
                out[start + i] = BiquadsMagnitude(qs, w[start + i], 0, count);
    }
}

// The largest squared gain of the partial cascades over a chunk of points: for each point the
// products m_k = m_(k-1) (|B_k|^2 / |A_k|^2) in order, the largest of them and whether one was NaN.
QUELBA_INLINE void PartialGainsChunk(const Biquad* qs, std::size_t count, const double* wr, const double* wi,
                                     std::size_t n, double* best, std::int64_t* nan) {
    double m[kChunk];
    for (std::size_t i = 0; i < n; ++i) {
        m[i] = 1.0;
        best[i] = 0.0;
        nan[i] = 0;
    }
    for (std::size_t k = 0; k < count; ++k) {
        const double b0 = qs[k].b[0], b1 = qs[k].b[1], b2 = qs[k].b[2], a1 = qs[k].a[1], a2 = qs[k].a[2];
        for (std::size_t i = 0; i < n; ++i) {
            const double xr = b1 + wr[i] * b2, xi = wi[i] * b2;
            const double nr = (wr[i] * xr - wi[i] * xi) + b0, ni = wr[i] * xi + wi[i] * xr;
            const double yr = a1 + wr[i] * a2, yi = wi[i] * a2;
            const double dr = (wr[i] * yr - wi[i] * yi) + 1.0, di = wr[i] * yi + wi[i] * yr;
            m[i] *= (nr * nr + ni * ni) / (dr * dr + di * di);
            best[i] = m[i] > best[i] ? m[i] : best[i];
            nan[i] |= m[i] != m[i] ? std::int64_t{-1} : std::int64_t{0};
        }
    }
}

QUELBA_INLINE PartialGain PartialGainAll(const std::vector<Biquad>& qs, const std::complex<double>* w, std::size_t n) {
    double wr[kChunk], wi[kChunk], best[kChunk];
    std::int64_t nan[kChunk];
    PartialGain g;
    for (std::size_t start = 0; start < n; start += kChunk) {
        const std::size_t m = std::min(kChunk, n - start);
        for (std::size_t i = 0; i < m; ++i) {
            wr[i] = w[start + i].real();
            wi[i] = w[start + i].imag();
        }
        PartialGainsChunk(qs.data(), qs.size(), wr, wi, m, best, nan);
        // In the points' order, as a loop point by point would keep them: a NaN is infinite and
        // moves the place on; a larger value moves it too.
        for (std::size_t i = 0; i < m; ++i) {
            if (nan[i] != 0) {
                g.squared = HUGE_VAL;
                g.at = start + i;
            } else if (best[i] > g.squared) {
                g.squared = best[i];
                g.at = start + i;
            }
        }
    }
    return g;
}

// partial[i] *= |H| of one biquad at the angle whose cos and sin (of omega and 2 omega) are given:
// sqrt(|B|^2 / |A|^2) where both squares lie in the normal range, |B| / |A| from hypot otherwise
// (the few points where a square would leave it, after the loop).
QUELBA_INLINE void ScaleBySectionAll(const Biquad& q, const double* c1, const double* s1, const double* c2,
                                     const double* s2, double* partial, std::size_t n) {
    constexpr double kLow = 1e-140, kHigh = 1e140;
    const double b0 = q.b[0], b1 = q.b[1], b2 = q.b[2], a0 = q.a[0], a1 = q.a[1], a2 = q.a[2];
    std::int64_t plain[kChunk];
    double ratio[kChunk];
    for (std::size_t start = 0; start < n; start += kChunk) {
        const std::size_t m = std::min(kChunk, n - start);
        const double *x1 = c1 + start, *y1 = s1 + start, *x2 = c2 + start, *y2 = s2 + start;
        double* p = partial + start;
        // 1 where the hypot form takes over below.
        for (std::size_t i = 0; i < m; ++i) {
            const double nr = b0 + b1 * x1[i] + b2 * x2[i], ni = b1 * y1[i] + b2 * y2[i];
            const double dr = a0 + a1 * x1[i] + a2 * x2[i], di = a1 * y1[i] + a2 * y2[i];
            const double nn = nr * nr + ni * ni, dd = dr * dr + di * di;
            const bool inRange = nn > kLow && nn < kHigh && dd > kLow && dd < kHigh;
            plain[i] = inRange ? std::int64_t{-1} : std::int64_t{0};
            ratio[i] = inRange ? nn / dd : 1.0;
        }
        for (std::size_t i = 0; i < m; ++i)
            p[i] *= std::sqrt(ratio[i]);
        for (std::size_t i = 0; i < m; ++i)
            if (plain[i] == 0) {
                const double nr = b0 + b1 * x1[i] + b2 * x2[i], ni = b1 * y1[i] + b2 * y2[i];
                const double dr = a0 + a1 * x1[i] + a2 * x2[i], di = a1 * y1[i] + a2 * y2[i];
                p[i] *= std::hypot(nr, ni) / std::hypot(dr, di);
            }
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
bool HasAvx2() {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}

__attribute__((target("avx2"))) PartialGain PartialGainAvx2(const std::vector<Biquad>& qs,
                                                            const std::complex<double>* w, std::size_t n) {
    return PartialGainAll(qs, w, n);
}

__attribute__((target("avx2"))) void ScaleBySectionAvx2(const Biquad& q, const double* c1, const double* s1,
                                                        const double* c2, const double* s2, double* partial,
                                                        std::size_t n) {
    ScaleBySectionAll(q, c1, s1, c2, s2, partial, n);
}

__attribute__((target("avx2"))) void MagnitudesAvx2(const std::vector<Biquad>& qs, std::size_t count,
                                                    const std::complex<double>* w, std::size_t n, double* out) {
    MagnitudesAll(qs, count, w, n, out);
}
#endif

} // namespace

void BiquadsMagnitudes(const std::vector<Biquad>& qs, const std::complex<double>* w, std::size_t n, double* out,
                       std::size_t count) {
    count = std::min(count, qs.size());
#if defined(__x86_64__) && defined(__GNUC__)
    if (HasAvx2()) {
        MagnitudesAvx2(qs, count, w, n, out);
        return;
    }
#endif
    MagnitudesAll(qs, count, w, n, out);
}

PartialGain LargestPartialGain(const std::vector<Biquad>& qs, const std::complex<double>* w, std::size_t n) {
#if defined(__x86_64__) && defined(__GNUC__)
    if (HasAvx2())
        return PartialGainAvx2(qs, w, n);
#endif
    return PartialGainAll(qs, w, n);
}

void ScaleBySection(const Biquad& q, const double* c1, const double* s1, const double* c2, const double* s2,
                    double* partial, std::size_t n) {
#if defined(__x86_64__) && defined(__GNUC__)
    if (HasAvx2()) {
        ScaleBySectionAvx2(q, c1, s1, c2, s2, partial, n);
        return;
    }
#endif
    ScaleBySectionAll(q, c1, s1, c2, s2, partial, n);
}
