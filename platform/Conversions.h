#pragma once

#include <string>
#include <string_view>

// The run-time conversions between numbers and texts. Every function takes the decimal separator
// to use (',' in the Russian locale, '.' elsewhere) and never consults the process's C locale:
// they are built on std::to_chars / std::from_chars, which give exact digits whatever the locale.
//
// Texts are UTF-8; the numbers themselves are plain ASCII.

// General form with 15 significant digits: trailing zeros dropped, fixed notation from 1E-4 up to
// below 1E15, scientific notation otherwise ("1E-6", "1,5E20": no plus sign, no leading zeros).
// Rounding is to 15 significant digits, halves away from zero on the exact binary value. The program
// never formats a NaN or an infinity; should one arrive it is written "NAN", "INF" or "-INF".
std::string FloatToStr(double value, char decimalSeparator);

// Fixed form with `digits` decimals (6 for the listing, 15 for the log): rounded both to `digits`
// decimals and to `digits` significant digits, whichever keeps fewer; halves away from zero on the
// exact binary value; no minus sign on a value that rounds to zero; scientific form (at most
// `digits` significant digits) when the rounded integer part has more than `digits` digits.
// NaN and infinities are written as by FloatToStr.
std::string FloatToStrF(double value, int digits, char decimalSeparator);

std::string IntToStr(long long value);

// Accepts: optional leading blanks, an optional sign, digits with at most one decimal separator (at
// least one digit in all), an optional exponent (E or e, optional sign, digits), optional trailing
// blanks. Anything else, or a value beyond the double range, throws QuelbaError
// "'<text>' is not a valid floating point value" with the text as given. Blanks are the space and
// every control character (codes 1 to 32, so a tab counts). A value too small for a double becomes
// a denormal or zero; one too large for it is an error.
double StrToFloat(std::string_view text, char decimalSeparator);

// The numbers of a script: as StrToFloat, but the decimal separator may be a point whatever the
// locale, or the locale's own where that differs ("0.5" and, under a comma locale, "0,5"), one
// separator per number and no grouping ("1.000,5" and "1,5.0" are refused). A script then reads
// the same on every machine, and a number pasted from the user's own output still reads. The
// error quotes the text as given.
double StrToFloatPointOrLocale(std::string_view text, char localeSeparator);

// The text with a point written as the locale's separator when StrToFloatPointOrLocale accepts it,
// so that a reader that knows only the locale's separator reads the same number; otherwise throws
// as StrToFloatPointOrLocale does.
std::string WithLocaleSeparator(std::string_view text, char localeSeparator);

// Accepts an optionally signed decimal integer that fits 32 bits, with optional leading blanks (as
// for StrToFloat) and nothing after the digits. Anything else throws QuelbaError
// "'<text>' is not a valid integer value".
int StrToInt(std::string_view text);
