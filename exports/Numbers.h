#pragma once

#include <string>

// The shortest text that reads back to the same double (std::to_chars): '.' as the decimal
// separator whatever the locale, "1" for 1.0, "1e-05" for 0.00001. Only for finite values.
std::string ShortestText(double v);

// The same text appended to `out`, for writers of many numbers that would otherwise make a string
// for each.
void AppendShortest(double v, std::string& out);

// A C literal of type double for the same value: the shortest text with ".0" added where it
// would otherwise read as an integer.
std::string CDoubleLiteral(double v);

// A C float literal (suffix f) for v rounded to float: the shortest text that reads back to the
// same float, so the compiler's own rounding gives exactly that float.
std::string CFloatLiteral(double v);
