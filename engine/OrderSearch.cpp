#include "engine/OrderSearch.h"

#include "engine/Cascade.h"
#include "engine/Design.h"
#include "engine/DesignState.h"
#include "engine/FilterKind.h"
#include "engine/Request.h"
#include "platform/Error.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <complex>
#include <numbers>

namespace {

// The design state a search overwrites, put back when the search ends.
class SavedTables {
public:
    SavedTables() : sectionCount_(SectionCount) {
        std::copy(&CoefA[0][0], &CoefA[0][0] + kMaxCoefs * kMaxSections, &a_[0][0]);
        std::copy(&CoefB[0][0], &CoefB[0][0] + kMaxCoefs * kMaxSections, &b_[0][0]);
    }
    ~SavedTables() {
        std::copy(&a_[0][0], &a_[0][0] + kMaxCoefs * kMaxSections, &CoefA[0][0]);
        std::copy(&b_[0][0], &b_[0][0] + kMaxCoefs * kMaxSections, &CoefB[0][0]);
        SectionCount = sectionCount_;
    }
    SavedTables(const SavedTables&) = delete;
    SavedTables& operator=(const SavedTables&) = delete;

private:
    int sectionCount_;
    double a_[kMaxCoefs][kMaxSections];
    double b_[kMaxCoefs][kMaxSections];
};

// |H| of the sections in the tables at f, with the exact pi.
double TableMagnitude(int highestPower, int sections, double f, double fs) {
    const double omega = 2.0 * std::numbers::pi * f / fs;
    const std::complex<double> w(std::cos(omega), -std::sin(omega));
    double m = 1.0;
    for (int s = 0; s < sections; ++s) {
        std::complex<double> a = 0.0, b = 0.0;
        for (int k = highestPower; k >= 0; --k) {
            a = a * w + CoefA[k][s];
            b = b * w + CoefB[k][s];
        }
        m *= std::abs(a) / std::abs(b);
    }
    return m;
}

} // namespace

std::vector<std::string> CheckMask(const MaskRequest& m) {
    std::vector<std::string> failed;
    const bool band = IsBandType(m.filterType);
    const double half = m.fs * 0.5;
    const double freqs[4] = {m.f1, band ? m.f2 : m.f1, m.stop1, band ? m.stop2 : m.stop1};
    bool positive = m.fs > 0;
    bool below = true;
    for (double f : freqs) {
        positive = positive && f > 0;
        below = below && half > f;
    }
    if (!below)
        failed.emplace_back(kMsgAboveNyquist);
    if (band && !(m.f1 < m.f2))
        failed.emplace_back(kMsgEdgeOrder);
    bool sides = true;
    switch (m.filterType) {
    case kLowPass:
        sides = m.f1 < m.stop1;
        break;
    case kHighPass:
        sides = m.stop1 < m.f1;
        break;
    case kBandPass:
        sides = m.stop1 < m.f1 && m.f2 < m.stop2;
        break;
    default:
        sides = m.f1 < m.stop1 && m.stop1 <= m.stop2 && m.stop2 < m.f2;
        break;
    }
    if (!sides)
        failed.emplace_back(m.filterType == kBandStop ? kMsgStopEdgeInside : kMsgStopEdgeOutside);
    if (m.approx == kChebyshev && m.ripple > 99)
        failed.emplace_back(kMsgRippleTooBig);
    if (!positive)
        failed.emplace_back(kMsgFreqPositive);
    if (m.approx == kChebyshev && !(m.ripple > 0))
        failed.emplace_back(kMsgRipplePositive);
    if (!(m.attenuationDb > 0))
        failed.emplace_back(kMsgAttenuationPositive);
    return failed;
}

std::string MaskUnreachableMessage(double attenuationDb, char decimalSeparator) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, attenuationDb);
    std::string number(buf, r.ptr);
    std::replace(number.begin(), number.end(), '.', decimalSeparator);
    return "Порядок 40 не обеспечивает затухание " + number + " дБ на границах полосы задерживания";
}

int OrderFromMask(const MaskRequest& m, char decimalSeparator) {
    const std::vector<std::string> failed = CheckMask(m);
    if (!failed.empty())
        throw QuelbaError(failed.front());
    const bool band = IsBandType(m.filterType);
    const double w1 = (2.0L * m.f1) / m.fs;
    const double w2 = (2.0L * (band ? m.f2 : m.f1)) / m.fs;
    const double limit = std::pow(10.0, -m.attenuationDb / 20.0);
    const int highestPower = HighestPower(m.filterType);
    SavedTables saved;
    for (int order = 2; order <= 2 * kMaxSections; order += 2) {
        DesignFilter(m.filterType, w1, w2, m.approx, PrototypeCutoff, m.approx == kChebyshev ? m.ripple : 0.0, order);
        bool holds = TableMagnitude(highestPower, order / 2, m.stop1, m.fs) <= limit;
        if (band)
            holds = holds && TableMagnitude(highestPower, order / 2, m.stop2, m.fs) <= limit;
        if (holds)
            return order;
    }
    throw QuelbaError(MaskUnreachableMessage(m.attenuationDb, decimalSeparator));
}
