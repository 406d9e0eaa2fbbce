#pragma once

#include <string_view>

// The decimal separator of the user's locale, decided as the window has always decided it (Qt's
// system locale), without Qt: Qt's answers for every locale name it resolves are kept in a table
// generated from its locale data (platform/LocaleSeparators.inc, by tools/LocaleSeparatorTable.cpp).
// A separator that is not one ASCII character (Arabic's, for one) is given as '.', since the
// conversions work on single bytes.

// The separator of a POSIX locale value such as "ru_RU.UTF-8", "de_CH", "sr_RS@latin", "C",
// "POSIX" or "". The codeset and modifier are ignored, as Qt ignores them; a name Qt cannot
// resolve to a language ("C", "POSIX", "", "C.UTF-8", an unknown code) gives '.'.
char DecimalSeparatorOfLocale(std::string_view localeName);

// The separator of the locale that numbers follow in this process's environment: the first of
// LC_ALL, LC_NUMERIC and LANG that is set and not empty ('.' when none is). Reads the environment
// on every call.
char SystemDecimalSeparator();

