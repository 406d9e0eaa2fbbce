/*
 * Checks DecimalSeparatorOfLocale against a table of locale names, and SystemDecimalSeparator
 * against combinations of LC_ALL, LC_NUMERIC and LANG. The first test calls the name resolver
 * directly. The second sets the three environment variables through a fixture that saves them in
 * SetUp and restores them in TearDown, so the test leaves the process environment as it found it.
 * Every row carries a reason string that is streamed into the failure message.
 */
#include "platform/DecimalSeparator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Expected values are CLDR's decimal separators (as Qt carries them), checked by hand; the test
// beside the generator (tools/tests) compares every locale name with Qt itself.
TEST(DecimalSeparatorOfLocale, ResolvesPosixNamesAsQtDoes) {
    // Each row pairs a name with its expected separator. The rows cover codesets, modifiers, the
    // case of codes, three-letter codes, and fallback from an unknown territory to the language.
    // They also cover names cut short by an empty field or a trailing separator.
    const struct {
        const char* name;
        char expected;
        const char* why;
    } cases[] = {
        {"ru_RU.UTF-8", ',', "Russian, codeset ignored"},
        {"ru_RU", ',', "no codeset"},
        {"ru", ',', "language alone: its likely territory"},
        {"RU_ru.utf8", ',', "language and territory codes in any case"},
        {"rus", ',', "ISO 639-2 code of the same language"},
        {"de_DE.UTF-8@euro", ',', "modifier ignored"},
        {"de_CH.UTF-8", '.', "Swiss German has its own locale"},
        {"fr_FR.UTF-8", ',', "French"},
        {"fr_CA", ',', "French in Canada keeps the comma"},
        {"en_US.UTF-8", '.', "English"},
        {"en_DE", ',', "English in Germany has its own locale"},
        {"en_BR", '.', "no English locale for Brazil: English's own"},
        {"en_XY", '.', "unknown territory: the language's own"},
        {"es_419", '.', "Latin American Spanish, a numeric region"},
        {"es_ES", ',', "Spanish in Spain"},
        {"pt_BR", ',', "Portuguese in Brazil"},
        {"sr_RS@latin", ',', "glibc modifier for the script, ignored by Qt"},
        {"uz_AF", '.', "Afghan Uzbek is written in Arabic script: not an ASCII separator"},
        {"uz_Latn_AF", ',', "explicit Latin script in Afghanistan"},
        {"ar_EG.UTF-8", '.', "Arabic separator is not ASCII: the point"},
        {"ar_DZ", ',', "Algerian Arabic uses Latin digits and the comma"},
        {"no_NO", ',', "legacy code for Norwegian Bokmal"},
        {"C", '.', "C locale"},
        {"C.UTF-8", '.', "C with a codeset: still no language"},
        {"POSIX", '.', "POSIX locale"},
        {"", '.', "empty name"},
        {"xx_YY", '.', "unknown language: the C locale"},
        {"r", '.', "a one-letter language is not a language"},
        {"ru_", ',', "a trailing separator ends the name"},
        {"ru-RU", ',', "BCP 47 hyphen"},
        {"de__CH", ',', "an empty field ends the name before the territory"},
    };
    // EXPECT rather than ASSERT, so one wrong row does not hide the rows after it.
    for (const auto& c : cases)
        EXPECT_EQ(DecimalSeparatorOfLocale(c.name), c.expected) << c.name << ": " << c.why;
}

// Restores the three variables after each case, so the environment the test started with stays.
class LocaleEnvironment : public ::testing::Test {
protected:
    // Indices 0 to 2 line up with saved_. The loops below hard-code 3, so adding a variable means
    // changing both counts.
    static constexpr const char* kVariables[] = {"LC_ALL", "LC_NUMERIC", "LANG"};
    // Copies each value into a std::string, since setenv and unsetenv may change the storage
    // getenv pointed to. An unset variable leaves its slot empty.
    void SetUp() override {
        for (int i = 0; i < 3; ++i)
            if (const char* v = std::getenv(kVariables[i]))
                saved_[i] = v;
    }
    // A variable that was set gets its old value back, and one that was unset is removed rather
    // than set to an empty string.
    void TearDown() override {
        for (int i = 0; i < 3; ++i)
            Set(kVariables[i], saved_[i] ? saved_[i]->c_str() : nullptr);
    }
    // A null value means unset. The third argument 1 makes setenv overwrite an existing value.
    static void Set(const char* variable, const char* value) {
        if (value)
            setenv(variable, value, 1);
        else
            unsetenv(variable);
    }
    // An empty optional records "was unset", which is distinct from a variable set to "".
    std::optional<std::string> saved_[3];
};

TEST_F(LocaleEnvironment, FirstSetAndNonEmptyOfLcAllLcNumericLang) {
    // Named so that the rows read as unset, which is distinct from "": that sets the variable to
    // an empty string.
    const char* const unset = nullptr;
    const struct {
        const char* lcAll;
        const char* lcNumeric;
        const char* lang;
        char expected;
        const char* why;
    } cases[] = {
        {unset, unset, unset, '.', "nothing set: the C locale"},
        {unset, unset, "ru_RU.UTF-8", ',', "LANG alone"},
        {unset, unset, "de_DE.UTF-8", ',', "German LANG"},
        {unset, unset, "fr_FR.UTF-8", ',', "French LANG"},
        {unset, unset, "en_US.UTF-8", '.', "English LANG"},
        {unset, unset, "C", '.', "C"},
        {unset, unset, "POSIX", '.', "POSIX"},
        {unset, "ru_RU.UTF-8", "en_US.UTF-8", ',', "LC_NUMERIC over LANG"},
        {unset, "en_US.UTF-8", "ru_RU.UTF-8", '.', "LC_NUMERIC over LANG"},
        {unset, "C", "de_DE.UTF-8", '.', "C in LC_NUMERIC still wins"},
        {"en_US.UTF-8", "ru_RU.UTF-8", "fr_FR.UTF-8", '.', "LC_ALL over both"},
        {"de_DE.UTF-8", "en_US.UTF-8", "C", ',', "LC_ALL over both"},
        {"POSIX", "ru_RU.UTF-8", "ru_RU.UTF-8", '.', "POSIX in LC_ALL wins"},
        {"", "ru_RU.UTF-8", "en_US.UTF-8", ',', "empty LC_ALL counts as unset"},
        {"", "", "fr_FR.UTF-8", ',', "empty LC_ALL and LC_NUMERIC: LANG"},
        {"", "", "", '.', "all empty: the C locale"},
        {"ru_RU.UTF-8", unset, unset, ',', "LC_ALL alone"},
    };
    // All three variables are set on every row, so nothing from one row leaks into the next. The
    // fixture restores them only after the whole loop.
    for (const auto& c : cases) {
        Set("LC_ALL", c.lcAll);
        Set("LC_NUMERIC", c.lcNumeric);
        Set("LANG", c.lang);
        // For example, LC_ALL="", LC_NUMERIC=ru_RU.UTF-8 and LANG=en_US.UTF-8 expects ','. The
        // empty LC_ALL is skipped, and LC_NUMERIC is the first non-empty variable.
        EXPECT_EQ(SystemDecimalSeparator(), c.expected)
            << "LC_ALL=" << (c.lcAll ? c.lcAll : "(unset)") << " LC_NUMERIC=" << (c.lcNumeric ? c.lcNumeric : "(unset)")
            << " LANG=" << (c.lang ? c.lang : "(unset)") << ": " << c.why;
    }
}

} // namespace
