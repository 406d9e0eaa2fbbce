// Writes platform/LocaleSeparators.inc: the decimal separator Qt gives for every locale name it can
// resolve, as the Qt-free tables that platform/DecimalSeparator.cpp searches.
//
// Qt resolves a name (language[_Script][_TERRITORY]...) through CLDR's likely subtags, so the
// separator of a name is not simply that of one listed locale: "de" is Germany's, "en_DE" has a
// locale of its own, "pa_PK" picks the Arabic script. Rather than copy that algorithm, this program
// asks QLocale about every combination of a language, a script (or none) and a territory (or none)
// and keeps what the lookup cannot infer from a shorter key:
//   language                    always
//   language_TERRITORY          where it differs from language
//   language_Script             where it differs from language
//   language_Script_TERRITORY   where it differs from language_Script when that is listed, otherwise
//                               from what language_TERRITORY gives
// Language codes are brought to Qt's canonical code first (ISO 639 part 2 and 3 codes, legacy codes
// such as "no" or "iw"), and the script codes Qt recognises are listed, since they decide whether
// a second field is a script or a territory.
//
// Usage: quelba_locale_table [OUTPUT]   (standard output without an argument)

#include <QLocale>
#include <QString>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace {

// The conversions read single bytes: a separator that is not one ASCII character becomes the point,
// the same rule the window applies to QLocale::system().
char SeparatorOf(const QLocale& locale) {
    const QString point = locale.decimalPoint();
    if (point.size() == 1 && point.front().unicode() < 0x80)
        return static_cast<char>(point.front().unicode());
    return '.';
}

char SeparatorOfName(const std::string& name) { return SeparatorOf(QLocale(QString::fromLatin1(name))); }

std::string Latin1(const QString& s) { return s.toLatin1().toStdString(); }

std::string CharLiteral(char c) {
    if (c == '\'' || c == '\\')
        return std::string("'\\") + c + "'";
    return std::string("'") + c + "'";
}

} // namespace

int main(int argc, char** argv) {
    // Every two- and three-letter code Qt accepts as a language, with the language it stands for.
    std::map<std::string, std::string> aliases; // code -> canonical code, only where they differ
    std::set<std::string> languages;            // canonical codes
    for (int length = 2; length <= 3; ++length) {
        std::string code(length, 'a');
        for (;;) {
            const QLocale::Language language = QLocale::codeToLanguage(QString::fromLatin1(code));
            if (language != QLocale::AnyLanguage && language != QLocale::C) {
                const std::string canonical = Latin1(QLocale::languageToCode(language));
                languages.insert(canonical);
                if (canonical != code)
                    aliases[code] = canonical;
            }
            int i = length - 1;
            while (i >= 0 && code[i] == 'z')
                code[i--] = 'a';
            if (i < 0)
                break;
            ++code[i];
        }
    }

    std::vector<std::string> territories;
    for (int t = QLocale::AnyTerritory + 1; t <= QLocale::LastTerritory; ++t) {
        const std::string code = Latin1(QLocale::territoryToCode(QLocale::Territory(t)));
        if (!code.empty())
            territories.push_back(code);
    }
    // The four-letter tags Qt reads as a script when they follow the language. Qt names its scripts
    // (scriptToCode), but also reads its code for "any script", which it does not name; so each
    // title-case tag is tried: as a script, "de_<tag>_CH" still reaches Swiss German, while as a
    // territory (four letters, so none Qt knows) it stops reading and gives German's own locale.
    std::set<std::string> scripts;
    for (int s = QLocale::AnyScript + 1; s <= QLocale::LastScript; ++s)
        scripts.insert(Latin1(QLocale::scriptToCode(QLocale::Script(s))));
    for (int i = 0; i < 26 * 26 * 26 * 26; ++i) {
        std::string tag(4, 'A');
        for (int k = 3, v = i; k >= 0; --k, v /= 26)
            tag[k] = static_cast<char>((k == 0 ? 'A' : 'a') + v % 26);
        if (QLocale(QString::fromLatin1("de_" + tag + "_CH")).territory() == QLocale::Switzerland)
            scripts.insert(tag);
    }

    std::map<std::string, char> table;
    for (const std::string& language : languages) {
        const char base = SeparatorOfName(language);
        table[language] = base;
        std::map<std::string, char> byTerritory;
        for (const std::string& territory : territories) {
            const char value = SeparatorOfName(language + '_' + territory);
            byTerritory[territory] = value;
            if (value != base)
                table[language + '_' + territory] = value;
        }
        for (const std::string& script : scripts) {
            const std::string withScript = language + '_' + script;
            const char scriptValue = SeparatorOfName(withScript);
            const bool listed = scriptValue != base;
            if (listed)
                table[withScript] = scriptValue;
            for (const std::string& territory : territories) {
                const char value = SeparatorOfName(withScript + '_' + territory);
                const char inferred = listed ? scriptValue : byTerritory[territory];
                if (value != inferred)
                    table[withScript + '_' + territory] = value;
            }
        }
    }

    std::ostringstream out;
    out << "// Generated by tools/LocaleSeparatorTable.cpp from the locale data of Qt " << qVersion()
        << "; do not edit.\n"
           "// Regenerate with: cmake --build <build folder> --target regenerate_locale_separators\n\n"
           "// Language codes Qt accepts, mapped to its canonical code for the same language.\n"
           "constexpr LanguageAlias kLanguageAliases[] = {\n";
    for (const auto& [code, canonical] : aliases)
        out << "    {\"" << code << "\", \"" << canonical << "\"},\n";
    out << "};\n\n// Four-letter tags Qt reads as a script.\nconstexpr std::string_view kScriptCodes[] = {\n";
    for (const std::string& script : scripts)
        out << "    \"" << script << "\",\n";
    out << "};\n\n// The separator of a key; see DecimalSeparator.cpp for what an absent key means.\n"
           "constexpr SeparatorEntry kSeparators[] = {\n";
    for (const auto& [key, separator] : table)
        out << "    {\"" << key << "\", " << CharLiteral(separator) << "},\n";
    out << "};\n";

    if (argc > 1) {
        std::ofstream file(argv[1], std::ios::binary);
        file << out.str();
        if (!file) {
            std::fprintf(stderr, "cannot write %s\n", argv[1]);
            return 1;
        }
    } else {
        std::cout << out.str();
    }
    return 0;
}
