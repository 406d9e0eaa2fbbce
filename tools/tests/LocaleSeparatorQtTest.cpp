// Compares the Qt-free separator rule (platform/DecimalSeparator.h) with Qt itself: with QLocale for
// every language, script and territory Qt knows, and with QLocale::system() for every Qt locale's
// POSIX name and for the precedence of LC_ALL, LC_NUMERIC and LANG.

#include "platform/DecimalSeparator.h"

#include <QLocale>
#include <QString>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The window's reading of a separator: one ASCII character, or the point.
char Mapped(const QString& point) {
    if (point.size() == 1 && point.front().unicode() < 0x80)
        return static_cast<char>(point.front().unicode());
    return '.';
}

std::string Latin1(const QString& s) { return s.toLatin1().toStdString(); }

struct Setting {
    std::optional<std::string> lcAll, lcNumeric, lang;
};

std::string Describe(const Setting& s) {
    const auto one = [](const char* name, const std::optional<std::string>& v) {
        return std::string(name) + (v ? "=\"" + *v + "\"" : " unset");
    };
    return one("LC_ALL", s.lcAll) + ", " + one("LC_NUMERIC", s.lcNumeric) + ", " + one("LANG", s.lang);
}

void Apply(const Setting& s) {
    const auto set = [](const char* name, const std::optional<std::string>& v) {
        if (v)
            setenv(name, v->c_str(), 1);
        else
            unsetenv(name);
    };
    set("LC_ALL", s.lcAll);
    set("LC_NUMERIC", s.lcNumeric);
    set("LANG", s.lang);
}

// QLocale::system() reads the environment once per process and keeps the answer, and this process
// uses QLocale before it asks. So a server is forked at the start of main, before anything here
// touches Qt's locale, and it forks one fresh child per question: the child sets the variables,
// asks QLocale::system() and writes its decimalPoint() back.
class SystemLocaleOracle {
public:
    static void Start() {
        int request[2], reply[2];
        if (pipe(request) != 0 || pipe(reply) != 0) {
            std::perror("pipe");
            std::exit(2);
        }
        const pid_t pid = fork();
        if (pid == 0) {
            close(request[1]);
            close(reply[0]);
            Serve(request[0], reply[1]);
            _exit(0);
        }
        close(request[0]);
        close(reply[1]);
        toServer_ = fdopen(request[1], "w");
        fromServer_ = fdopen(reply[0], "r");
    }

    // The decimal point QLocale::system() gives under the setting, in UTF-8.
    static std::string DecimalPoint(const Setting& s) {
        const auto field = [](const std::optional<std::string>& v) { return v ? "=" + *v : std::string("-"); };
        const std::string line = field(s.lcAll) + '\t' + field(s.lcNumeric) + '\t' + field(s.lang) + '\n';
        std::fputs(line.c_str(), toServer_);
        std::fflush(toServer_);
        char* answer = nullptr;
        size_t capacity = 0;
        const ssize_t n = getline(&answer, &capacity, fromServer_);
        std::string result = n > 0 ? std::string(answer, n - 1) : std::string("!");
        std::free(answer);
        return result;
    }

private:
    static std::optional<std::string> Field(const std::string& f) {
        return f == "-" ? std::nullopt : std::optional<std::string>(f.substr(1));
    }

    [[noreturn]] static void Serve(int in, int out) {
        FILE* requests = fdopen(in, "r");
        char* line = nullptr;
        size_t capacity = 0;
        ssize_t n;
        while ((n = getline(&line, &capacity, requests)) > 0) {
            std::string text(line, n - 1);
            const size_t a = text.find('\t'), b = text.find('\t', a + 1);
            const Setting setting{Field(text.substr(0, a)), Field(text.substr(a + 1, b - a - 1)),
                                  Field(text.substr(b + 1))};
            const pid_t child = fork();
            if (child == 0) {
                // Only the three variables under test decide; drop every other locale variable.
                std::vector<std::string> others;
                for (char** e = environ; *e; ++e)
                    if (std::strncmp(*e, "LC_", 3) == 0 || std::strncmp(*e, "LANGUAGE=", 9) == 0)
                        others.emplace_back(*e, std::strchr(*e, '='));
                for (const std::string& name : others)
                    unsetenv(name.c_str());
                Apply(setting);
                const std::string point = QLocale::system().decimalPoint().toStdString() + '\n';
                (void)!write(out, point.data(), point.size());
                _exit(0);
            }
            int status = 0;
            waitpid(child, &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                (void)!write(out, "!\n", 2);
        }
        _exit(0);
    }

    static inline FILE* toServer_ = nullptr;
    static inline FILE* fromServer_ = nullptr;
};

// Keeps the test process's own variables as they were.
class SavedEnvironment : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
            const char* v = std::getenv(name);
            saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
        }
    }
    void TearDown() override { Apply({saved_[0], saved_[1], saved_[2]}); }
    std::vector<std::optional<std::string>> saved_;
};

std::vector<std::string> Territories() {
    std::vector<std::string> codes;
    for (int t = QLocale::AnyTerritory + 1; t <= QLocale::LastTerritory; ++t)
        codes.push_back(Latin1(QLocale::territoryToCode(QLocale::Territory(t))));
    return codes;
}

// Every language Qt names, with and without every script and territory it names, read by name as
// Qt reads them: this covers Qt's likely-subtag fallbacks for each combination, not only the
// locales it lists.
TEST(DecimalSeparatorOfLocale, AgreesWithQLocaleForEveryLanguageScriptAndTerritory) {
    const std::vector<std::string> territories = Territories();
    std::vector<std::string> scripts;
    for (int s = QLocale::AnyScript; s <= QLocale::LastScript; ++s)
        scripts.push_back(Latin1(QLocale::scriptToCode(QLocale::Script(s))));

    long compared = 0, failures = 0;
    const auto check = [&](const std::string& name) {
        ++compared;
        const char qt = Mapped(QLocale(QString::fromLatin1(name)).decimalPoint());
        const char ours = DecimalSeparatorOfLocale(name);
        if (qt != ours && ++failures <= 20)
            ADD_FAILURE() << name << ": Qt '" << qt << "', DecimalSeparatorOfLocale '" << ours << "'";
    };
    for (int l = QLocale::C + 1; l <= QLocale::LastLanguage; ++l) {
        const std::string language = Latin1(QLocale::languageToCode(QLocale::Language(l)));
        if (language.empty())
            continue;
        check(language);
        for (const std::string& territory : territories)
            check(language + '_' + territory);
        for (const std::string& script : scripts) {
            check(language + '_' + script);
            for (const std::string& territory : territories)
                check(language + '_' + script + '_' + territory);
        }
    }
    // Every other two- or three-letter code, alone and with each territory where Qt takes it for a
    // language (ISO 639-2 and -3 codes, legacy codes such as "iw").
    for (int length = 2; length <= 3; ++length)
        for (int i = 0, n = length == 2 ? 26 * 26 : 26 * 26 * 26; i < n; ++i) {
            std::string code;
            for (int k = 0, v = i; k < length; ++k, v /= 26)
                code.insert(code.begin(), char('a' + v % 26));
            check(code);
            if (QLocale::codeToLanguage(QString::fromLatin1(code)) != QLocale::AnyLanguage)
                for (const std::string& territory : territories)
                    check(code + "_" + territory);
        }
    // Every title-case four-letter tag in the script's place: Qt reads its own script codes (and
    // its code for "any script", which it does not name) as a script, any other as a territory.
    for (int i = 0; i < 26 * 26 * 26 * 26; ++i) {
        std::string tag(4, 'A');
        for (int k = 3, v = i; k >= 0; --k, v /= 26)
            tag[k] = static_cast<char>((k == 0 ? 'A' : 'a') + v % 26);
        check("en_" + tag + "_DE");
    }
    EXPECT_EQ(failures, 0) << "of " << compared << " names";
    EXPECT_GT(compared, 1000000);
}

// Names a user may have in LANG, from every locale Qt lists: name() with and without a codeset,
// glibc's @modifier for a script where the name alone would pick another, the language alone, and
// territories where the language has no locale of its own.
std::vector<std::string> PosixNames() {
    std::set<std::string> names;
    std::set<std::string> languages;
    for (const QLocale& locale : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript,
                                                          QLocale::AnyTerritory)) {
        if (locale.language() == QLocale::C)
            continue;
        const std::string name = Latin1(locale.name());
        names.insert(name);
        names.insert(name + ".UTF-8");
        if (QLocale(locale.name()).script() != locale.script()) {
            std::string modifier = Latin1(QLocale::scriptToString(locale.script()).toLower());
            std::erase(modifier, ' ');
            names.insert(name + ".UTF-8@" + modifier);
            names.insert(name + "@" + modifier);
            names.insert(Latin1(locale.bcp47Name()) + ".UTF-8");
            names.insert(Latin1(QLocale::languageToCode(locale.language()) + u'_' + QLocale::scriptToCode(locale.script()) +
                                u'_' + QLocale::territoryToCode(locale.territory())) +
                         ".UTF-8");
        }
        languages.insert(Latin1(QLocale::languageToCode(locale.language())));
    }
    for (const std::string& language : languages) {
        names.insert(language);
        names.insert(language + "_QQ.UTF-8"); // not a territory Qt knows
        names.insert(language + "_AQ.UTF-8"); // a territory Qt knows, with no locale of its own
    }
    for (const char* odd : {"", "C", "POSIX", "C.UTF-8", "en_US.ISO-8859-1", "de_DE@euro", "ru-RU", "RU_ru",
                            "rus_RUS", "ger_CH", "sr@latin", "sr_Latn_RS", "ca_ES@valencia", "xx_YY", "ru_",
                            "de__CH", "ru.UTF-8", "zh_TW.Big5", "iw_IL", "no_NO", "sh_RS", "r", "russian",
                            "uz_Latn_AF", "uz_latn_AF", "en_Zzzz_DE", "es_419", "pt-BR", "ar_DZ.UTF-8"})
        names.insert(odd);
    return {names.begin(), names.end()};
}

TEST_F(SavedEnvironment, SystemDecimalSeparatorAgreesWithQtSystemLocaleForEveryPosixName) {
    int failures = 0;
    std::set<char> seen;
    for (const std::string& name : PosixNames()) {
        const Setting setting{std::nullopt, std::nullopt, name};
        const std::string qt = SystemLocaleOracle::DecimalPoint(setting);
        ASSERT_NE(qt, "!") << "the child process failed for " << name;
        const char expected = Mapped(QString::fromStdString(qt));
        seen.insert(expected);
        Apply(setting);
        const char ours = SystemDecimalSeparator();
        if ((ours != expected || DecimalSeparatorOfLocale(name) != expected) && ++failures <= 20)
            ADD_FAILURE() << "LANG=" << name << ": Qt's system locale '" << qt << "', ours '" << ours << "'";
    }
    EXPECT_EQ(failures, 0);
    // The oracle itself: a child that kept a cached locale would give one answer for all.
    EXPECT_EQ(SystemLocaleOracle::DecimalPoint({std::nullopt, std::nullopt, "ru_RU.UTF-8"}), ",");
    EXPECT_EQ(SystemLocaleOracle::DecimalPoint({std::nullopt, std::nullopt, "en_US.UTF-8"}), ".");
    EXPECT_EQ(seen, (std::set<char>{',', '.'}));
}

TEST_F(SavedEnvironment, PrecedenceOfLcAllLcNumericLangAgreesWithQtSystemLocale) {
    const std::optional<std::string> values[] = {std::nullopt,  std::string(),          std::string("ru_RU.UTF-8"),
                                                 "de_DE.UTF-8", std::string("fr_FR.UTF-8"), "en_US.UTF-8",
                                                 "C",           "POSIX"};
    for (const auto& lcAll : values)
        for (const auto& lcNumeric : values)
            for (const auto& lang : values) {
                const Setting setting{lcAll, lcNumeric, lang};
                const std::string qt = SystemLocaleOracle::DecimalPoint(setting);
                Apply(setting);
                EXPECT_EQ(SystemDecimalSeparator(), Mapped(QString::fromStdString(qt)))
                    << Describe(setting) << ": Qt's system locale gives '" << qt << "'";
            }
}

} // namespace

int main(int argc, char** argv) {
    SystemLocaleOracle::Start();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
