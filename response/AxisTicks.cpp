/*
 * Picks where chart axis labels go. LabelStep climbs a 1, 2, 5, 10 ladder from a base until the
 * range fits the interval limit, and NiceStep only supplies that base as the power of ten at or
 * below range / maxIntervals. LabelValues turns a step into its multiples inside [min, max], and
 * LogLabelValues fills decades with 1-2-5 mantissas, thinning them to sparser powers of ten until
 * fewer than maxLabels remain.
 */
#include "response/AxisTicks.h"

#include <cmath>

double LabelStep(double base, double range, int maxIntervals) {
    if (!(base > 0) || !std::isfinite(range) || range <= 0)
        return base;
    double step = base;
    // 1 -> 2 -> 5 -> 10: the factors 2, 2.5, 2 in turn.
    static constexpr double kFactors[] = {2.0, 2.5, 2.0};
    // Trace: base 0.1, range 1, limit 3 gives 10 intervals, then 5 at 0.2, then 2 at 0.5, where
    // the climb stops. The 3000 cap bounds the climb.
    for (int i = 0; range / step > maxIntervals && i < 3000; ++i)
        step *= kFactors[i % 3];
    return step;
}

double NiceStep(double range, int maxIntervals) {
    if (!std::isfinite(range) || range <= 0)
        return 1.0;
    const double base = std::pow(10.0, std::floor(std::log10(range / maxIntervals)));
    return LabelStep(base, range, maxIntervals);
}

std::vector<double> LabelValues(double min, double max, double step, int maxLabels) {
    std::vector<double> values;
    if (!(step > 0) || !std::isfinite(min) || !std::isfinite(max))
        return values;
    // The 1e-9 slack keeps a bound that is a multiple only up to rounding. For example, -0.3 / 0.1
    // is -2.9999999999999996, and its ceil alone would be -2, dropping the -0.3 label.
    const double first = std::ceil(min / step - 1e-9), last = std::floor(max / step + 1e-9);
    // There are last - first + 1 labels, so exactly maxLabels still passes. An empty interval
    // (first > last) also passes, and the loop then adds nothing.
    if (!(last - first < maxLabels))
        return values;
    for (double k = first; k <= last; ++k)
        values.push_back(k * step);
    return values;
}

std::vector<double> LogLabelValues(double min, double max, int maxLabels) {
    std::vector<double> values;
    if (!(min > 0) || !(max >= min) || !std::isfinite(max) || maxLabels < 1)
        return values;
    const int low = static_cast<int>(std::floor(std::log10(min))), high = static_cast<int>(std::ceil(std::log10(max)));
    const auto collect = [&](std::initializer_list<double> mantissas, int every) {
        values.clear();
        for (int e = low; e <= high; ++e) {
            if (e % every != 0)
                continue;
            for (double m : mantissas) {
                // pow(10, e) is exact for the powers a frequency axis meets; the slack keeps a bound
                // that is itself a label.
                const double v = m * std::pow(10.0, e);
                if (v >= min * (1 - 1e-12) && v <= max * (1 + 1e-12))
                    values.push_back(v);
            }
        }
        return static_cast<int>(values.size()) < maxLabels;
    };
    // For 0.4..4000 the exponents run from -1 to 4, giving 12 values. That is enough for a limit
    // of 16 but not for 8.
    if (collect({1.0, 2.0, 5.0}, 1))
        return values;
    for (int every : {1, 2, 5, 10, 20, 50, 100})
        if (collect({1.0}, every))
            return values;
    values.clear();
    return values;
}
