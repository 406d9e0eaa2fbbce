#include "analysis/Stability.h"

#include "engine/DesignState.h"
#include "platform/Error.h"

#include <boost/multiprecision/cpp_int.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using Ext = long double;
using boost::multiprecision::cpp_int;

// Every |reflection coefficient| below 1 - kSureMargin in extended precision decides "inside" for
// certain: each step-down divides by 1 - k^2 >= kSureMargin, so four steps magnify the rounding of
// the 64-bit mantissa (5e-20) by at most kSureMargin^-4 = 1e12, far below the margin itself.
constexpr Ext kSureMargin = 1e-3L;

// The roots of b[0] z^n + b[1] z^(n-1) + ... + b[n] strictly inside the circle of radius rho, by the
// Schur-Cohn step-down in extended precision on the coefficients of the roots divided by rho,
// b[i] rho^(n-i) (`rhoPowers[j]` = rho^j): true only when the answer is certain. The step-down keeps
// the leading coefficient instead of dividing by it (c_i' = c_0 c_i - c_m c_(m-i), |k| = |c_m| / c_0),
// which costs no division.
bool SurelyInside(const double* b, int n, const Ext* rhoPowers) {
    Ext c[kMaxCoefs];
    for (int i = 0; i <= n; ++i)
        c[i] = b[i] * rhoPowers[n - i];
    if (c[0] < 0)
        for (int i = 0; i <= n; ++i)
            c[i] = -c[i];
    for (int m = n; m >= 1; --m) {
        if (!(std::fabs(c[m]) < (1 - kSureMargin) * c[0]))
            return false;
        Ext next[kMaxCoefs];
        for (int i = 0; i < m; ++i)
            next[i] = c[0] * c[i] - c[m] * c[m - i];
        for (int i = 0; i < m; ++i)
            c[i] = next[i];
    }
    return true;
}

// A double as an exact integer times 2^exponent.
struct Binary {
    cpp_int mantissa;
    int exponent = 0;
};

Binary ExactBinary(double v) {
    int e = 0;
    const double fraction = std::frexp(v, &e);
    return {cpp_int(static_cast<long long>(std::ldexp(fraction, 53))), e - 53};
}

// The same decision in exact integer arithmetic, for the sections the fast test leaves unsure: the
// coefficients of z^n + ... (b[0] first) are binary fractions, brought to integers over one power
// of two; the roots divided by the radius num / den have the integer coefficients
// c_i num^(n-i) den^i. The step-down keeps integers by not dividing: c_i' = c_0 c_i - c_m c_(m-i),
// with |k| < 1 as |c_m| < |c_0|.
bool ExactlyInside(const double* b, int n, const cpp_int& num, const cpp_int& den) {
    Binary bin[kMaxCoefs];
    int low = std::numeric_limits<int>::max();
    for (int i = 0; i <= n; ++i) {
        bin[i] = ExactBinary(b[i]);
        if (b[i] != 0)
            low = std::min(low, bin[i].exponent);
    }
    cpp_int c[kMaxCoefs];
    for (int i = 0; i <= n; ++i) {
        c[i] = b[i] != 0 ? cpp_int(bin[i].mantissa << (bin[i].exponent - low)) : cpp_int(0);
        for (int j = 0; j < n - i; ++j)
            c[i] *= num;
        for (int j = 0; j < i; ++j)
            c[i] *= den;
    }
    for (int m = n; m >= 1; --m) {
        if (!(abs(c[m]) < abs(c[0])))
            return false;
        cpp_int next[kMaxCoefs];
        for (int i = 0; i < m; ++i)
            next[i] = c[0] * c[i] - c[m] * c[m - i];
        for (int i = 0; i < m; ++i)
            c[i] = next[i];
    }
    return true;
}

} // namespace

DesignStability DenominatorStability(const Cascade& c) {
    DesignStability st;
    const int n = c.highestPower;
    if (n < 0 || n >= kMaxCoefs || c.sectionCount < 0 || c.sectionCount > kMaxCascadeSections)
        throw QuelbaError(Msg::RangeCheck);
    Ext marginPowers[kMaxCoefs] = {1};
    for (int j = 1; j < kMaxCoefs; ++j)
        marginPowers[j] = marginPowers[j - 1] * (1 - Ext(kMarginalMargin));
    for (int s = 0; s < c.sectionCount; ++s) {
        double b[kMaxCoefs];
        for (int k = 0; k <= n; ++k)
            b[k] = c.b[k][s];
        // A leading 0 is a pole at infinity; a NaN or an infinity decides nothing.
        bool finite = b[0] != 0;
        for (int k = 0; k <= n; ++k)
            finite = finite && std::isfinite(b[k]);
        if (!finite) {
            st.stable = false;
            st.marginal = false;
            return st;
        }
        // A section surely inside the margin is inside the circle: one quick test for the usual design.
        if (SurelyInside(b, n, marginPowers))
            continue;
        if (!ExactlyInside(b, n, 1, 1)) {
            st.stable = false;
            st.marginal = false;
            return st;
        }
        // 1 - kMarginalMargin as an exact fraction.
        const cpp_int marginDen = static_cast<long long>(std::llround(1 / kMarginalMargin));
        if (!ExactlyInside(b, n, marginDen - 1, marginDen))
            st.marginal = true;
    }
    return st;
}

double MaxPoleRadius(const std::vector<SectionRoots>& roots) {
    double largest = 0.0;
    for (const SectionRoots& section : roots)
        for (const auto& p : section.poles) {
            // A radius that overflowed to NaN counts as infinitely far out, never as inside.
            const double r = std::abs(p);
            if (!(r <= largest))
                largest = std::isnan(r) ? HUGE_VAL : r;
        }
    return largest;
}

Stability StabilityOf(const Cascade& cascade, const std::vector<SectionRoots>& roots) {
    const DesignStability exact = DenominatorStability(cascade);
    return {MaxPoleRadius(roots), exact.stable, exact.marginal};
}
