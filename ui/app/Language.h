#pragma once

#include <string>

// The window's language. Russian is the language its texts are written in, so it needs no
// catalogue; English comes from the Qt Linguist catalogue embedded in the program
// (ui/translations/quelba_en.ts, compiled to :/i18n/quelba_en.qm).

enum class Language { Russian, English };

// The variable that chooses the language when the command line does not.
inline constexpr const char* kLanguageVariable = "QUELBA_LANG";

struct LanguageChoice {
    Language language = Language::Russian;
    // Set when the language asked for is not one the window has, or --lang lacks its value; the
    // program prints it and exits with status 2.
    std::string error;
};

// `--lang X` or `--lang=X` on the command line (the last one wins) before `environment` (the
// value of QUELBA_LANG, null or empty when unset); Russian when neither names a language.
// Languages are "ru" and "en".
LanguageChoice ChooseLanguage(int argc, const char* const* argv, const char* environment);

// Makes `language` the one tr() answers in from now on: installs the English catalogue in the
// running application, or removes it for Russian, where Qt's own Russian catalogue (qtbase_ru from
// Qt's translations folder, when installed) is installed instead so that Qt's dialogs and menus
// speak Russian too. Widgets made before keep their texts, so call it
// before creating the forms. False when the embedded catalogue does not load.
bool ApplyLanguage(Language language);
Language CurrentLanguage();
