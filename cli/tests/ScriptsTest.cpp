// quelba-design in scripts: numbers that read the same in every locale, writes that fail loudly,
// --output that respects what it writes over, listings that cannot be read, the language of the
// messages and their JSON form, and messages that say which option or line is at fault.
#include "cli/tests/RunCommand.h"
#include "testsupport/CoreTest.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using nlohmann::json;
using quelba_test::RunDesign;

// The separators are Qt's for these locales (its CLDR data, platform/LocaleSeparators.inc), which
// the window uses for its fields. The reference is the same design with the ripple written in the
// locale's own separator, as the window's field reads it.
TEST(ScriptNumbers, APointReadsInEveryLocaleAndTheLocalesSeparatorToo) {
    const struct {
        const char* locale;
        const char* ripple;
        bool accepted;
        const char* why;
    } rows[] = {
        {"C.UTF-8", "0.5", true, "no locale: a point"},
        {"C.UTF-8", "0,5", false, "a comma is no separator where the locale's is a point"},
        {"en_US.UTF-8", "0.5", true, "the locale's point"},
        {"de_CH.UTF-8", "0.5", true, "Swiss German writes a point"},
        {"de_DE.UTF-8", "0.5", true, "a point in a comma locale"},
        {"de_DE.UTF-8", "0,5", true, "the locale's own comma"},
        {"ru_RU.UTF-8", "0.5", true, "a point in a comma locale"},
        {"ru_RU.UTF-8", "0,5", true, "the locale's own comma"},
        {"fr_FR.UTF-8", ".5", true, "a point with no integer digit"},
        {"de_DE.UTF-8", "1.000,5", false, "grouping is refused, not read as 1000.5 or 1"},
        {"de_DE.UTF-8", "0,5.0", false, "one separator per number"},
        {"ru_RU.UTF-8", "0 5", false, "no blank inside a number"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.locale) + " " + r.ripple + ": " + r.why);
        const auto got = RunDesign({"--approx", "chebyshev", "--order", "4", "--ripple", r.ripple}, r.locale);
        if (!r.accepted) {
            EXPECT_EQ(got.status, 1);
            EXPECT_EQ(got.err, "--ripple: «" + std::string(r.ripple) + "» — не число\n");
            EXPECT_EQ(got.out, "");
            continue;
        }
        const bool comma = std::string(r.locale).starts_with("de_DE") || std::string(r.locale).starts_with("ru") ||
                           std::string(r.locale).starts_with("fr");
        const auto reference =
            RunDesign({"--approx", "chebyshev", "--order", "4", "--ripple", comma ? "0,5" : "0.5"}, r.locale);
        ASSERT_EQ(reference.status, 0) << reference.err;
        EXPECT_EQ(got.status, 0) << got.err;
        EXPECT_EQ(got.out, reference.out);
        // The listing itself keeps the locale's separator, as the window writes it.
        EXPECT_NE(got.out.find(comma ? "B:  1,000000" : "B:  1.000000"), std::string::npos) << got.out;
    }
}

// Every write error ends the command with 1 and a message, never a silent success: standard
// output, --output and batch mode on /dev/full, a device that is always full. The system's reason
// is the C library's, in English.
TEST(WriteErrors, AFullDeviceIsAFailureWithAMessage) {
    const std::string full = "No space left on device";
    const std::string toStandardOutput = "Не удалось записать стандартный вывод: " + full + "\n";
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        bool toStandardOutput;
        std::string err;
    } rows[] = {
        {"a large print", {"--order", "40", "--print", "analysis"}, "", true, toStandardOutput},
        {"a short print", {}, "", true, toStandardOutput},
        {"--help", {"--help"}, "", true, toStandardOutput},
        {"batch", {"--batch"}, "{\"order\": 4}\n{\"order\": 6}\n", true, toStandardOutput},
        {"in English", {"--lang", "en"}, "", true, "Cannot write standard output: " + full + "\n"},
        {"--output", {"--output", "/dev/full"}, "", false, "Не удалось записать файл /dev/full: " + full + "\n"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const auto got = RunDesign(r.args, "C.UTF-8", r.input, r.toStandardOutput ? "/dev/full" : "");
        EXPECT_EQ(got.status, 1);
        EXPECT_EQ(got.err, r.err);
    }
    EXPECT_TRUE(fs::is_character_file("/dev/full")) << "the device node is written, never replaced";
}

// The command run as the user `uid` (when it differs from ours and we may switch), in `dir`;
// standard output and error to files there.
quelba_test::CommandResult RunAs(uid_t uid, const fs::path& dir, const std::vector<std::string>& args) {
    const std::string out = (dir / "stdout").string(), err = (dir / "stderr").string();
    const pid_t pid = fork();
    if (pid == 0) {
        if (uid != geteuid() && (setgroups(0, nullptr) != 0 || setgid(uid) != 0 || setuid(uid) != 0))
            _exit(120);
        if (chdir(dir.c_str()) != 0 || !freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr))
            _exit(121);
        std::vector<std::string> all{QUELBA_DESIGN_PATH};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        char lang[] = "LANG=C.UTF-8";
        char* envp[] = {lang, nullptr};
        execve(argv[0], argv.data(), envp);
        _exit(122);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    quelba_test::CommandResult r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, "", ""};
    r.out = quelba_test::ReadFileBytes(out);
    r.err = quelba_test::ReadFileBytes(err);
    fs::remove(out);
    fs::remove(err);
    return r;
}

mode_t ModeOf(const fs::path& p) {
    struct stat st {};
    return stat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// --output as an ordinary user: through a link to the file it names, over a private file and an
// executable keeping their modes, to /dev/null; a listing that is a folder, unreadable, or a file
// that fails while it is read is refused with the system's reason. Root would be allowed what a
// user is not, so as root the command runs as nobody.
class AsUser : public quelba_test::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        uid_ = geteuid() == 0 ? 65534 : geteuid();
        ASSERT_EQ(chown(dir_.c_str(), uid_, uid_), 0);
        ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
        const auto probe = RunAs(uid_, dir_, {"--version"});
        if (probe.status == 120)
            GTEST_SKIP() << "cannot run the command as another user than root";
        if (probe.status != 0)
            GTEST_SKIP() << "the user " << uid_ << " cannot run the built command (status " << probe.status
                         << "): the build folder is not open to it";
    }
    // A file made by (and for) the test's user.
    void Make(const std::string& name, const std::string& text, mode_t mode) {
        std::ofstream(dir_ / fs::path(name)) << text;
        ASSERT_EQ(chown((dir_ / fs::path(name)).c_str(), uid_, uid_), 0);
        ASSERT_EQ(chmod((dir_ / fs::path(name)).c_str(), mode), 0);
    }
    uid_t uid_ = 0;
};

TEST_F(AsUser, OutputWritesThroughLinksKeepsModesAndWritesDevices) {
    const std::string listing = RunDesign({}).out;
    Make("target.txt", "earlier", 0644);
    fs::create_symlink("target.txt", dir_ / fs::path("link"));
    Make("private.h", "earlier", 0600);
    Make("run.sh", "earlier", 0755);
    const struct {
        const char* output;
        const char* written; // where the listing lands
        mode_t mode;
    } rows[] = {
        {"link", "target.txt", 0644},
        {"private.h", "private.h", 0600},
        {"run.sh", "run.sh", 0755},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.output);
        const auto got = RunAs(uid_, dir_, {"--output", r.output});
        EXPECT_EQ(got.status, 0) << got.err;
        EXPECT_EQ(quelba_test::ReadFileBytes(dir_ / fs::path(r.written)), listing);
        EXPECT_EQ(ModeOf(dir_ / fs::path(r.written)), r.mode);
    }
    EXPECT_TRUE(fs::is_symlink(dir_ / fs::path("link")));
    const auto null = RunAs(uid_, dir_, {"--output", "/dev/null"});
    EXPECT_EQ(null.status, 0) << null.err;
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"link", "private.h", "run.sh", "target.txt"}));
}

TEST_F(AsUser, AListingThatCannotBeReadIsRefusedWithTheReason) {
    fs::create_directory(dir_ / fs::path("folder"));
    Make("secret.txt", "A: 1\nB: 1\n", 0000);
    const struct {
        const char* file;
        const char* err;
    } rows[] = {
        {"folder", "Не удалось прочитать файл folder: Is a directory\n"},
        {"secret.txt", "Не удалось прочитать файл secret.txt: Permission denied\n"},
        {"missing.txt", "Не удалось прочитать файл missing.txt: No such file or directory\n"},
        // Opens, then fails on the first read: a special file that cannot be read to its end.
        {"/proc/self/mem", "Не удалось прочитать файл /proc/self/mem: Input/output error\n"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.file);
        const auto got = RunAs(uid_, dir_, {"--listing", r.file});
        EXPECT_EQ(got.status, 1);
        EXPECT_EQ(got.err, r.err);
        EXPECT_EQ(got.out, "");
    }
}

// The messages' language: Russian by default, QUELBA_LANG, and --lang before it; --errors json
// writes the same messages as one JSON object with their identifiers, as a batch answer has them.
TEST(CommandLanguage, TheOptionBeforeTheVariableBeforeRussian) {
    const std::string russian = "Порядок фильтра должен быть чётным числом от 2 до 40";
    const std::string english = "The filter order must be an even number from 2 to 40";
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> environment;
        std::string err;
    } rows[] = {
        {{"--order", "42"}, {}, russian + "\n"},
        {{"--order", "42"}, {"QUELBA_LANG=en"}, english + "\n"},
        {{"--order", "42", "--lang", "ru"}, {"QUELBA_LANG=en"}, russian + "\n"},
        {{"--order", "42", "--lang=en"}, {"QUELBA_LANG=ru"}, english + "\n"},
        {{"--order", "42", "--f1", "5000", "--lang", "en", "--errors", "json"},
         {},
         R"({"errors":["Frequencies cannot exceed half the sampling frequency",")" + english +
             R"("],"error_codes":["above_nyquist","order_range"]})" "\n"},
        // The numbers' messages are the window's for a field that is not a number, the option its name.
        {{"--f1", "x", "--errors=json"}, {}, R"({"errors":["--f1: «x» — не число"],)"
                                              R"("error_codes":["field_not_a_float"]})" "\n"},
        {{"--order", "4.5", "--lang", "en"}, {}, "--order: “4.5” is not an integer\n"},
        {{"--fs", "8k"}, {"QUELBA_LANG=en"}, "--fs: “8k” is not a number\n"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.args.back());
        const auto got = RunDesign(r.args, "C.UTF-8", "", "", r.environment);
        EXPECT_EQ(got.status, 1);
        EXPECT_EQ(got.err, r.err);
    }
    // Batch answers speak the same language, the reader's own messages too.
    const auto batch = RunDesign({"--batch", "--lang", "en"}, "C.UTF-8", "{\"order\": 41}\n{\"colour\": 1}\n");
    EXPECT_EQ(batch.out, R"({"line":1,"errors":["The filter order must be a whole number from 1 to 40"],)"
                         R"("error_codes":["order_range_any"]})" "\n"
                         R"({"line":2,"errors":["unknown key \"colour\""],"error_codes":["batch_unknown_key"]})" "\n");
    EXPECT_EQ(json::parse(RunDesign({"--batch"}, "C.UTF-8", "{\"colour\": 1}\n").out)["errors"],
              json({"неизвестный ключ «colour»"}));
    // Notes beside a print speak it too.
    const std::vector<std::string> mask{"--f1", "500", "--stop-f1", "1000", "--atten", "40", "--print", "sos"};
    EXPECT_EQ(RunDesign(mask).err, "quelba-design: выбран порядок 7\n");
    EXPECT_EQ(RunDesign(mask, "C.UTF-8", "", "", {"QUELBA_LANG=en"}).err, "quelba-design: order 7 chosen\n");
}

// Each message says what is wrong in words a user can act on, names the option or the line, and
// prints its numbers so that they paste back.
TEST(CommandMessages, NameTheOptionOrLineAndPasteBack) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        int status;
        std::string err;
    } rows[] = {
        {"chebyshev without its ripple", {"--approx", "chebyshev", "--errors", "json", "--lang", "en"}, "", 2,
         R"x({"errors":["quelba-design: --approx chebyshev needs --ripple (the pass band's ripple in percent) or )x"
         R"x(--ripple-db (in dB)"],"error_codes":["usage"]})x" "\n"},
        {"an attenuation that overflows", {"--approx", "chebyshev2", "--atten", "1e6", "--lang", "en"}, "", 1,
         "--atten 1000000: an attenuation of 1000000 dB overflows the design's arithmetic (double), which resolves "
         "about 300 dB\n"},
        {"the same for elliptic", {"--approx", "elliptic", "--ripple", "1", "--atten", "1e6", "--lang", "en"}, "", 1,
         "--atten 1000000: an attenuation of 1000000 dB overflows the design's arithmetic (double), which resolves "
         "about 300 dB\n"},
        {"a ripple in dB said in dB", {"--approx", "chebyshev", "--ripple-db", "60"}, "", 1,
         "--ripple-db 60: пульсации не могут быть больше 40 дБ (99%)\n"},
        {"no ripple in dB", {"--approx", "elliptic", "--ripple-db", "-0.5", "--atten", "40", "--lang", "en"}, "", 1,
         "--ripple-db -0.5: the ripple must be greater than 0 dB\n"},
        {"a listing value with an exponent", {"--listing", "-", "--lang", "en"}, "      Секция 1\nA: 1 2 1\nB: 1e308 0 0\n", 1,
         "standard input, line 3: the value '1e308' does not read: a listing's numbers are written with digits, a "
         "minus sign and the separator '.', without an exponent\n"},
        // Lines without A: or B: are not a listing's: a file of them is said to hold no section.
        {"numbers without section lines", {"--listing", "-"}, "1e308 1 1 1 1 1\n", 1,
         "стандартный ввод: в листинге нет ни одной секции: секция — это строка «A:» с коэффициентами числителя и "
         "строка «B:» с коэффициентами знаменателя\n"},
        // A rate of 0 or below is named as such, not as edges above half the rate.
        {"a rate of zero", {"--fs", "0", "--lang", "en"}, "", 1, "The sampling frequency must be greater than zero\n"},
        {"a negative rate and edge", {"--fs", "-8000", "--f1", "-5", "--errors", "json"}, "", 1,
         R"x({"errors":["Частота дискретизации должна быть больше нуля","Частоты должны быть больше нуля"],)x"
         R"x("error_codes":["rate_positive","frequency_positive"]})x" "\n"},
        {"an empty listing", {"--listing", "-", "--print", "sos", "--lang", "en"}, "", 1,
         "standard input: the listing holds no sections: a section is a line \"A:\" of its numerator's "
         "coefficients and a line \"B:\" of its denominator's\n"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const auto got = RunDesign(r.args, "C.UTF-8", r.input);
        EXPECT_EQ(got.status, r.status);
        EXPECT_EQ(got.err, r.err);
        EXPECT_EQ(got.out, "");
    }
    // A listing that loses its design says so in words, not as "inf dB": at 350 dB the order-2
    // Chebyshev II's poles round onto the circle, and its listing reads back as 1 -2 1.
    EXPECT_EQ(RunDesign({"--approx", "chebyshev2", "--atten", "350", "--lang", "en"}).err,
              "quelba-design: note: the listing's six decimals lose this filter: read back, its magnitude is not "
              "finite; the other forms (sos, c, cmsis-*, json) keep every digit\n"
              "quelba-design: warning: the designed filter is unstable (a pole on or outside the unit circle)\n");
    // The value in dB keeps the user's separator.
    EXPECT_EQ(RunDesign({"--approx", "chebyshev", "--ripple-db", "60,5"}, "ru_RU.UTF-8").err,
              "--ripple-db 60,5: пульсации не могут быть больше 40 дБ (99%)\n");
    // A JSON number beyond a double's range is named in the batch answer.
    const auto batch = RunDesign({"--batch", "--lang", "en"}, "C.UTF-8", "{\"fs\": 5e400}\n");
    EXPECT_EQ(batch.status, 1);
    EXPECT_EQ(json::parse(batch.out),
              json::parse(R"x({"line": 1, "errors": ["the number 5e400 is beyond the range of a double (about 1.8e308)"],)x"
                          R"x( "error_codes": ["batch_number_range"]})x"));
}

} // namespace
