#pragma once

#include <vector>

// Where a chart axis puts its labels: the step between them and the values they stand at. Plain
// arithmetic, so that every chart of the program labels its axes alike and the rules have a test
// of their own.

// The smallest of 1, 2, 5, 10, 20, 50, ... times `base` that splits `range` into at most
// `maxIntervals` intervals. `base` itself for a range that is not a positive finite number.
double LabelStep(double base, double range, int maxIntervals);

// A 1-2-5 step (times a power of ten) giving at most `maxIntervals` intervals over `range`, for
// an axis that has no fixed increment of its own; 1 for a range that is not positive and finite.
double NiceStep(double range, int maxIntervals);

// The values of the labels: every integer multiple k * step within [min, max] (a little slack
// keeps a bound that is itself a multiple), each computed as the product, not a running sum, so a
// label at zero is exactly 0. Empty when step is not positive, a bound is not finite, or there
// would be `maxLabels` labels or more.
std::vector<double> LabelValues(double min, double max, double step, int maxLabels);

// The labels of a logarithmic axis over [min, max] (both positive): the values 1, 2 and 5 times
// each power of ten within the range, or only the powers of ten where those would be `maxLabels` or
// more, or every second, fifth, ... power where even those would. Each value is the product of its
// mantissa and a power of ten, so 1000 is exactly 1000. Empty when a bound is not positive and
// finite or min > max.
std::vector<double> LogLabelValues(double min, double max, int maxLabels);
