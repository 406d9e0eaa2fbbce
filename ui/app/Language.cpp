/*
 * Chooses the window's language from the command line or the environment, then installs Qt
 * translators to match. ChooseLanguage only reads its arguments and reports problems as text,
 * leaving Qt alone. ApplyLanguage first removes whatever an earlier call installed. For Russian it
 * installs Qt's own Russian catalogue; otherwise it loads the embedded English catalogue. The
 * file-level pointers own the installed translators, and `current` records what CurrentLanguage
 * reports.
 */
#include "ui/app/Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstring>
#include <memory>
#include <string_view>

namespace {

Language current = Language::Russian;
std::unique_ptr<QTranslator> translator;
// Qt's own texts (the buttons of its dialogs, the context menus of its fields, the file dialog) in
// the window's language, from the catalogues Debian installs with qt6-translations-l10n.
std::unique_ptr<QTranslator> qtTranslator;

void InstallQtCatalogue(Language language) {
    if (qtTranslator) {
        QCoreApplication::removeTranslator(qtTranslator.get());
        // The translator leaves the application's list before it is destroyed, so Qt never holds a
        // dangling pointer.
        qtTranslator.reset();
    }
    // Qt's texts are English to begin with; a missing catalogue leaves them so, which is no reason
    // to refuse the language.
    if (language != Language::Russian)
        return;
    auto catalogue = std::make_unique<QTranslator>();
    // Ownership moves to qtTranslator only when both loading and installing succeed; otherwise the
    // catalogue dies here and Qt's texts stay English.
    if (catalogue->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(catalogue.get()))
        qtTranslator = std::move(catalogue);
}

bool Parse(std::string_view name, Language& language) {
    if (name == "ru") {
        language = Language::Russian;
        return true;
    }
    if (name == "en") {
        language = Language::English;
        return true;
    }
    return false;
}

std::string Unknown(std::string_view name, std::string_view where) {
    return "unknown language '" + std::string(name) + "' in " + std::string(where) +
           " (the window speaks ru, the default, and en)";
}

} // namespace

LanguageChoice ChooseLanguage(int argc, const char* const* argv, const char* environment) {
    LanguageChoice choice;
    const char* fromOption = nullptr;
    // Every argument is scanned and the last option wins. A value is taken blindly, so "--lang
    // --lang=en" asks for the language "--lang=en" and fails.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--lang") == 0) {
            if (i + 1 >= argc) {
                choice.error = "--lang needs a language: ru or en";
                return choice;
            }
            fromOption = argv[++i];
        } else if (std::strncmp(argv[i], "--lang=", 7) == 0) {
            fromOption = argv[i] + 7;
        }
    }
    // An option, even a bad one, decides alone: with "--lang en" and QUELBA_LANG=xx the result is
    // English with no error.
    if (fromOption != nullptr) {
        if (!Parse(fromOption, choice.language))
            choice.error = Unknown(fromOption, "--lang");
        return choice;
    }
    if (environment != nullptr && *environment != '\0' && !Parse(environment, choice.language))
        choice.error = Unknown(environment, kLanguageVariable);
    return choice;
}

bool ApplyLanguage(Language language) {
    if (translator) {
        QCoreApplication::removeTranslator(translator.get());
        translator.reset();
    }
    // Russian is recorded before loading, so a failed English load leaves CurrentLanguage()
    // matching the texts actually shown.
    current = Language::Russian;
    InstallQtCatalogue(language);
    if (language == Language::Russian)
        return true;
    auto english = std::make_unique<QTranslator>();
    if (!english->load(QStringLiteral(":/i18n/quelba_en.qm")) || !QCoreApplication::installTranslator(english.get()))
        return false;
    translator = std::move(english);
    current = language;
    return true;
}

Language CurrentLanguage() { return current; }
