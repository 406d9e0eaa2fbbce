// Random user actions on the real main window, offscreen, from fixed seeds: typing plausible and
// hostile texts into the fields, switching the radio buttons, moving the focus, editing the listing,
// Calculate, Graph, About and Help. After every action the window is checked against a model the
// test keeps itself: the gating of Calculate, the tables, the chart, the listing and the design log.
//
// QUELBA_RANDOM_ACTIONS sets the number of actions per seed (default kDefaultActions). A failure
// names the seed and the action's number and lists the actions before it; the run is deterministic,
// so the same seed and count reproduce it.
//
// The model is the test's own on purpose: the number grammar, the gating rule and the request
// checks below are written again from their documented rules instead of calling the program's
// StrToFloat, CheckInput or FailedChecksOf, so that a fault in those shows up as a disagreement
// rather than being copied into the expectation.

#include "engine/DesignState.h"
#include "engine/Request.h"
#include "listing/Listing.h"
#include "platform/Error.h"
#include "ui/app/Application.h"
#include "ui/analysis/AnalysisWindow.h"
#include "ui/form/E1.h"
#include "ui/export/ExportDialog.h"
#include "ui/app/HelpViewer.h"
#include "ui/mask/MaskWindow.h"
#include "ui/form/U2.h"
#include "ui/testsupport/WindowTestSupport.h"

#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>

namespace {

using namespace quelba_ui_test;

constexpr int kDefaultActions = 1500;

int ActionsPerSeed() {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("QUELBA_RANDOM_ACTIONS", &ok);
    return ok && n > 0 ? n : kDefaultActions;
}

// std::mt19937's output is fixed by the standard, and taking it modulo keeps the actions the same
// with every standard library (its distributions are not).
class Random {
public:
    explicit Random(std::uint32_t seed) : engine_(seed) {}
    int Below(int n) { return static_cast<int>(engine_() % static_cast<std::uint32_t>(n)); }
    int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
    bool Percent(int p) { return Below(100) < p; }
    double Unit() { return (engine_() >> 8) / double(1 << 24); }
    template <class T> T Pick(const QList<T>& list) { return list[Below(static_cast<int>(list.size()))]; }

private:
    std::mt19937 engine_;
};

// ---- What the conversions should make of a text, written from their documented rules ----
// (a second, independent statement of StrToFloat's and StrToInt's grammar; see the top of the file)

bool IsBlankChar(QChar c) { return c.unicode() >= 1 && c.unicode() <= 32; }
bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The value StrToFloat should give, or nothing where it should raise its conversion error.
std::optional<double> ExpectedFloat(const QString& text, QChar separator) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && IsBlankChar(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    std::string whole, fraction;
    while (i < n && IsAsciiDigit(text[i]))
        whole += char(text[i++].unicode());
    if (i < n && text[i] == separator) {
        ++i;
        while (i < n && IsAsciiDigit(text[i]))
            fraction += char(text[i++].unicode());
    }
    if (whole.empty() && fraction.empty())
        return std::nullopt;
    long long exponent = 0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            negativeExponent = text[i++] == u'-';
        if (i >= n || !IsAsciiDigit(text[i]))
            return std::nullopt;
        while (i < n && IsAsciiDigit(text[i]))
            exponent = std::min(exponent * 10 + (text[i++].unicode() - '0'), 1'000'000'000LL);
        if (negativeExponent)
            exponent = -exponent;
    }
    while (i < n && IsBlankChar(text[i]))
        ++i;
    if (i != n)
        return std::nullopt;

    std::string number = negative ? "-" : "";
    number += whole.empty() ? "0" : whole;
    number += '.';
    number += fraction.empty() ? "0" : fraction;
    number += 'e';
    number += std::to_string(exponent);
    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error == std::errc() && std::isfinite(value))
        return value;
    // Beyond the double range: too large is an error, too small becomes zero. The decimal
    // exponent of the first significant digit tells which.
    const std::string digits = whole + fraction;
    const auto first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return negative ? -0.0 : 0.0;
    const long long leading = static_cast<long long>(whole.size()) - 1 - static_cast<long long>(first) + exponent;
    if (leading >= 0)
        return std::nullopt;
    return negative ? -0.0 : 0.0;
}

// The value StrToInt should give: leading blanks, a sign, digits and nothing else, within 32 bits.
std::optional<int> ExpectedInt(const QString& text) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && IsBlankChar(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    if (i == n)
        return std::nullopt;
    long long magnitude = 0;
    for (; i < n; ++i) {
        if (!IsAsciiDigit(text[i]))
            return std::nullopt;
        magnitude = std::min(magnitude * 10 + (text[i].unicode() - '0'), 1LL << 40);
    }
    const long long value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

// A number that does not read, named by its field's caption.
QString FloatError(const QString& field, const QString& text) { return field + ": «" + text + "» — не число."; }
QString IntError(const QString& field, const QString& text) { return field + ": «" + text + "» — не целое число."; }

// ---- The request as the window holds it at a click, and what Calculate should make of it ----

struct Request {
    int type = 0;   // 0 low-pass, 1 high-pass, 2 band-pass, 3 band-stop
    int approx = 0; // 0 Butterworth, 1 Chebyshev
    QString sample, order, ripple, freq1, freq2;
};

struct Outcome {
    QStringList messages; // a conversion error, or the messages of the failing checks
    bool conversionError = false;
    double sample = 0, ripple = 0, freq1 = 0, freq2 = 0;
    int order = 0;
    bool Designs() const { return messages.isEmpty(); }
};

Outcome Predict(const Request& r, QChar separator) {
    Outcome o;
    auto fail = [&o](const QString& message) {
        o.messages = {message};
        o.conversionError = true;
        return o;
    };
    const auto sample = ExpectedFloat(r.sample, separator);
    if (!sample)
        return fail(FloatError("Частота дискретизации", r.sample));
    o.sample = *sample;
    const auto order = ExpectedInt(r.order);
    if (!order)
        return fail(IntError("Порядок", r.order));
    o.order = *order;
    if (r.approx != 0) {
        const auto ripple = ExpectedFloat(r.ripple, separator);
        if (!ripple)
            return fail(FloatError("Неравномерность", r.ripple));
        o.ripple = *ripple;
    }
    const bool band = r.type > 1;
    const auto freq1 = ExpectedFloat(r.freq1, separator);
    if (!freq1)
        return fail(FloatError(band ? "Частота среза нижняя" : "Частота среза", r.freq1));
    o.freq1 = o.freq2 = *freq1;
    if (band) {
        const auto freq2 = ExpectedFloat(r.freq2, separator);
        if (!freq2)
            return fail(FloatError("Частота среза верхняя", r.freq2));
        o.freq2 = *freq2;
    }

    const double half = o.sample * 0.5;
    if (!(half > o.freq1 && half > o.freq2))
        o.messages << Text(Msg::AboveNyquist);
    if (band && o.freq1 >= o.freq2)
        o.messages << Text(Msg::EdgeOrder);
    if (r.approx == 1 && o.ripple > 99)
        o.messages << Text(Msg::RippleTooBig);
    // The window's own refusals of what the tables or the design cannot take.
    if (o.order < 2 || o.order > 2 * kMaxSections || o.order % 2 != 0)
        o.messages << Text(Msg::OrderRange);
    if (!(o.sample > 0) || !(o.freq1 > 0) || (band && !(o.freq2 > 0)))
        o.messages << Text(Msg::FrequencyPositive);
    if (r.approx == 1 && !(o.ripple > 0))
        o.messages << Text(Msg::RipplePositive);
    // A rate of 0 or below is named as such, in place of the Nyquist check's message and of the
    // edges' "greater than zero" when the edges themselves are.
    if (!(o.sample > 0)) {
        const bool edgesPositive = o.freq1 > 0 && (!band || o.freq2 > 0);
        QStringList shown{Text(Msg::RatePositive)};
        for (const QString& m : std::as_const(o.messages))
            if (m != Text(Msg::AboveNyquist) && !(m == Text(Msg::FrequencyPositive) && edgesPositive))
                shown << m;
        o.messages = shown;
    }
    return o;
}

// ---- The listing and the log as text ----

bool Close(double shown, double actual, double absolute, double relative) {
    return shown == actual || std::abs(shown - actual) <= absolute + relative * std::abs(actual);
}

// "label" followed by `count` values, each after `gap`; the values are compared with column `s` of
// `table` to the precision the text keeps.
QString CoefLineFault(const QString& line, const QString& label, const QString& gap, int count,
                      const double (&table)[kMaxCoefs][kMaxSections], int s, QChar separator, int decimals) {
    if (!line.startsWith(label))
        return "expected a '" + label + "' line: " + line;
    const QStringList values = line.mid(label.size()).split(u' ', Qt::SkipEmptyParts);
    if (values.size() != count || label + gap + values.join(gap) != line)
        return QString("expected %1 values after '%2' with gaps of %3: %4").arg(count).arg(label).arg(gap.size()).arg(line);
    const double absolute = decimals == 6 ? 1e-6 : 1e-15;
    const double relative = decimals == 6 ? 1e-5 : 1e-14;
    for (int k = 0; k < count; ++k) {
        const auto v = ExpectedFloat(values[k], separator);
        if (!v || !Close(*v, table[k][s], absolute, relative))
            return QString("value %1 of %2 is %3, the table holds %4").arg(k).arg(line).arg(values[k]).arg(table[k][s], 0, 'g', 17);
    }
    return {};
}

QString NumberLineFault(const QString& line, const QString& prefix, double value, const QString& suffix, QChar separator) {
    if (!line.startsWith(prefix) || !line.endsWith(suffix))
        return "expected '" + prefix + "<number>" + suffix + "': " + line;
    const QString number = line.mid(prefix.size(), line.size() - prefix.size() - suffix.size());
    const auto shown = ExpectedFloat(number, separator);
    if (!shown || !Close(*shown, value, 5e-324, 1e-14))
        return QString("'%1' does not show %2").arg(line).arg(value, 0, 'g', 17);
    return {};
}

// What is wrong with `lines` as the log block of the request `r` that designs as `o`, or nothing.
QString BlockFault(const QStringList& lines, const Request& r, const Outcome& o, QChar separator) {
    const int sections = o.order / 2;
    const int coefs = r.type > 1 ? 5 : 3;
    const int headerLines = r.type > 1 ? 7 : 6;
    if (lines.size() != headerLines + 3 * sections + 1)
        return QString("a block of %1 lines, expected %2, beginning:\n%3")
            .arg(lines.size()).arg(headerLines + 3 * sections + 1).arg(lines.mid(0, 12).join('\n'));
    static const QStringList typeLines = {"  Фильтр нижних частот", "  Фильтр верхних частот", "  Полосовой Фильтр",
                                          "  Режекторный фильтр"};
    QStringList faults;
    auto expect = [&faults](const QString& line, const QString& wanted) {
        if (line != wanted)
            faults << "'" + line + "' instead of '" + wanted + "'";
    };
    auto add = [&faults](const QString& fault) {
        if (!fault.isEmpty())
            faults << fault;
    };
    int i = 0;
    expect(lines[i++], typeLines[r.type]);
    if (r.approx == 0)
        expect(lines[i++], "  Апроксимация Баттерворта");
    else
        add(NumberLineFault(lines[i++], "  Апроксимация Чебышева,  Пульсация - ", o.ripple, " %", separator));
    expect(lines[i++], "  Порядок фильтра - " + QString::number(o.order));
    add(NumberLineFault(lines[i++], "  Частота дискретизации - ", o.sample, "", separator));
    if (r.type <= 1) {
        add(NumberLineFault(lines[i++], "  Частота среза - ", o.freq1, "", separator));
    } else {
        add(NumberLineFault(lines[i++], "  Нижняя частота  - ", o.freq1, "", separator));
        add(NumberLineFault(lines[i++], "  Верхняя частота - ", o.freq2, "", separator));
    }
    expect(lines[i++], " ");
    for (int s = 0; s < sections; ++s) {
        expect(lines[i++], "      Секция " + QString::number(s + 1));
        add(CoefLineFault(lines[i++], "A:", "  ", coefs, CoefA, s, separator, 15));
        add(CoefLineFault(lines[i++], "B:", "   ", coefs, CoefB, s, separator, 15));
    }
    expect(lines[i++], " ");
    return faults.join('\n');
}

QString ListingFault(const QStringList& lines, const Request& r, const Outcome& o, QChar separator) {
    const int sections = o.order / 2;
    const int coefs = r.type > 1 ? 5 : 3;
    if (lines.size() != 3 * sections)
        return QString("a listing of %1 lines for %2 sections:\n%3").arg(lines.size()).arg(sections).arg(lines.join('\n'));
    QStringList faults;
    for (int s = 0; s < sections; ++s) {
        if (lines[3 * s] != "      Секция " + QString::number(s + 1))
            faults << "section header " + lines[3 * s];
        for (const QString& f : {CoefLineFault(lines[3 * s + 1], "A:", "  ", coefs, CoefA, s, separator, 6),
                                 CoefLineFault(lines[3 * s + 2], "B:", "  ", coefs, CoefB, s, separator, 6)})
            if (!f.isEmpty())
                faults << f;
    }
    return faults.join('\n');
}

// The platform's messages as the window says them (in Russian), with the box's closing period.
QString Shown(Msg code) { return TranslatedMessage(Message{code}) + "."; }

bool IsFloatingPointMessage(const QString& text) {
    return text == Shown(Msg::FpInvalidOperation) || text == Shown(Msg::FpDivisionByZero) || text == Shown(Msg::FpOverflow);
}

bool IsConversionMessage(const QString& text) {
    static const QRegularExpression pattern("^«.*» — не (целое )?число\\.$",
                                            QRegularExpression::DotMatchesEverythingOption);
    // A listing's value that does not read is named by its line and column.
    static const QRegularExpression placed("^Строка [1-9][0-9]*, столбец [1-9][0-9]*: «.*» — не число\\.$",
                                           QRegularExpression::DotMatchesEverythingOption);
    return pattern.match(text).hasMatch() || placed.match(text).hasMatch();
}

bool IsListingReaderMessage(const QString& text) {
    static const QRegularExpression tooMany("^Строка [1-9][0-9]*: больше пяти коэффициентов\\.$");
    return IsConversionMessage(text) || tooMany.match(text).hasMatch() || text == Text(Msg::ListingTooManySections) + ".";
}

// The harness clicks a disabled Calculate button on purpose, and the offscreen platform cannot size
// windows by hint: both warnings are expected and would bury the output.
QtMessageHandler qtTestHandler = nullptr;
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.contains("not accepted by receiving widget") || text.contains("propagateSizeHints"))
        return;
    qtTestHandler(type, context, text);
}

// ---- Texts the actions type ----

const QList<QString> kHostile = {
    "", QString(13, ' '), QString(12, ' '), QString(14, ' '), " ", "1e308", "1e309", "-1e308", "1,7976931348623157e308",
    "1e-320", "4.9e-324", "4,9e-324", "2e-324", "1e-400", "inf", "nan", "NaN", "0x10", "$10", "1,5", "1.5", "--1", "+-1",
    "1e", "e5", "1e+", ",", ".", "-", "+", "1,", ",5", "5,5,5", "1 000", "٤", "пятьсот", "5000Гц", "😀", "500😀",
    "\t500", "500\t", "\x01" "500", "5\x7f", "500\n", "0", "-0", "1", "2", "3", "41", "42", "40", "-2", "2147483647",
    "2147483648", "-2147483648", "-2147483649", "99999999999", " 4", "4 ", "+4", "04", "abc", "1E5", "1e+3", "0e999999",
    "1e999999999999", "1e-999999999999", "99", "99,0000001", "100", "0,0", "-500", "8000", "4000", "3999,9999"};

QString LongDigits(Random& rng) {
    switch (rng.Below(4)) {
    case 0:
        return QString(rng.Between(300, 3000), u'9');
    case 1:
        return "0," + QString(rng.Between(300, 3000), u'0') + "1";
    case 2:
        return "1" + QString(rng.Between(290, 320), u'0');
    default:
        return QString(rng.Between(1000, 4000), u'1') + "e-" + QString::number(rng.Between(900, 4100));
    }
}

QString Junk(Random& rng) {
    static const QString alphabet = QString::fromUtf8("0123456789,.-+eE \tЖж😀x$\x01");
    QString s;
    const int n = rng.Between(1, 12);
    for (int i = 0; i < n; ++i) {
        const int at = rng.Below(static_cast<int>(alphabet.size()));
        s += alphabet[at];
        if (alphabet[at].isHighSurrogate())
            s += alphabet[at + 1];
    }
    // A lone half of a surrogate pair cannot be typed.
    if (!s.isEmpty() && s.back().isHighSurrogate())
        s.chop(1);
    QString clean;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i].isLowSurrogate() && (i == 0 || !s[i - 1].isHighSurrogate()))
            continue;
        clean += s[i];
    }
    return clean;
}

QString Number(Random& rng, double value, QChar separator) {
    QString text;
    switch (rng.Below(6)) {
    case 0:
        text = QString::number(value, 'e', rng.Between(0, 5));
        break;
    case 1:
        text = QString::number(std::round(value), 'f', 0);
        break;
    default:
        text = QString::number(value, 'f', rng.Between(0, 4));
    }
    text.replace(u'.', separator);
    if (rng.Percent(5))
        text = " " + text;
    if (rng.Percent(3))
        text = "+" + text;
    return text;
}

// ---- Driving the controls ----

bool InOrder(const QWidget* widget) {
    return widget != nullptr && (widget == Form1->Order || Form1->Order->isAncestorOf(widget));
}

bool IsPlainAscii(const QString& text) {
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

bool HasControlCharacter(const QString& text) {
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

void Paste(QWidget* target, const QString& text) {
    QApplication::clipboard()->setText(text);
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
}

// Short printable texts are typed key by key; a letter outside ASCII goes as a key carrying its
// text. Control characters cannot be typed into a line, and long texts take too long by key, so
// those are pasted.
void Enter(QWidget* target, const QString& text) {
    if (text.isEmpty())
        return;
    if (text.size() > 64 || HasControlCharacter(text)) {
        Paste(target, text);
    } else if (IsPlainAscii(text)) {
        QTest::keyClicks(target, text);
    } else {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, text.mid(i, n), Qt::NoModifier);
            i += n - 1;
        }
    }
}

QString Shown(QString text) {
    if (text.size() > 60)
        text = text.left(40) + QString("...(%1 chars)").arg(text.size());
    text.replace('\n', "\\n").replace('\t', "\\t");
    return "'" + text + "'";
}

} // namespace

class RandomWindowTest : public QObject {
    Q_OBJECT

    enum class Command { None, Calculate, Graph, About, Help, Listing, Export };

    struct Done {
        Done(QString description = {}, Command kind = Command::None) : what(std::move(description)), command(kind) {}
        QString what;
        Command command = Command::None;
        bool startWasEnabled = false;
        Request request;
        bool aboutWasModal = false;
        QString fault; // what an action of the new functions found wrong on its own
    };

    WindowSession session_;
    QList<ShownMessage>& messages_ = session_.messages;
    int& terminations_ = session_.terminations;
    QChar separator_ = u',';
    std::unique_ptr<Random> rng_;
    std::deque<std::function<Done()>> planned_;

    // The model.
    bool start_ = false;   // Calculate's expected enabled state
    QStringList log_;      // the design log's expected lines
    QString listing_;      // the listing's expected text
    int designs_ = 0;

    TForm1* w() const { return Form1; }

    // ---- the gating rule, with the texts as they are now ----
    // (restated independently of TForm1::CheckInput; see the top of the file)

    static bool Blank(const QString& text) { return text.isEmpty() || text == QString(13, u' '); }

    bool GatingRule() const {
        const TForm1* f = w();
        const bool band = (f->FB->isChecked() || f->FR->isChecked()) && !f->FH->isChecked() && !f->FL->isChecked();
        const bool chebyshev = !f->Bat->isChecked();
        QStringList required = {f->Sample->text(), f->Order->currentText(), f->Freq1->text()};
        if (chebyshev)
            required << f->Oscil->text();
        if (band)
            required << f->Freq2->text();
        return std::none_of(required.begin(), required.end(), Blank);
    }

    // Calculate's state is the rule as of the last event that runs the gating: a change of an edit's
    // text, a radio button of the type or approximation becoming selected, or Order losing the focus
    // to another control of the window. Typing into Order alone runs nothing, so its text counts as
    // it stood at one of those events.
    void WatchGatingEvents() {
        for (QLineEdit* edit : {w()->Sample, w()->Freq1, w()->Freq2, w()->Oscil})
            connect(edit, &QLineEdit::textChanged, this, [this] { start_ = GatingRule(); });
        for (QRadioButton* radio : {w()->FL, w()->FH, w()->FB, w()->FR, w()->Bat, w()->Cheb1})
            connect(radio, &QRadioButton::toggled, this, [this](bool on) {
                if (on)
                    start_ = GatingRule();
            });
    }

    // Order's exit ran if the action took the focus from it to another control of the window. No
    // action changes Order's text after leaving it, so the rule read now is the one the exit saw.
    void FollowOrderExit(QWidget* focusBefore, QWidget* focusAfter) {
        if (InOrder(focusBefore) && focusAfter != nullptr && !InOrder(focusAfter) && focusAfter->window() == w())
            start_ = GatingRule();
    }

    Request CurrentRequest() const {
        const TForm1* f = w();
        Request r;
        r.type = f->FL->isChecked() ? 0 : f->FH->isChecked() ? 1 : f->FB->isChecked() ? 2 : 3;
        r.approx = f->Bat->isChecked() ? 0 : 1;
        r.sample = f->Sample->text();
        r.order = f->Order->currentText();
        r.ripple = f->Oscil->text();
        r.freq1 = f->Freq1->text();
        r.freq2 = f->Freq2->text();
        return r;
    }

    // ---- actions ----

    QList<QWidget*> VisibleFields() const {
        QList<QWidget*> fields = {w()->Sample, w()->Order, w()->Freq1};
        if (w()->Freq2->isVisible())
            fields << w()->Freq2;
        if (w()->Oscil->isVisible())
            fields << w()->Oscil;
        return fields;
    }

    static QLineEdit* EditOf(QWidget* field) {
        if (auto* combo = qobject_cast<QComboBox*>(field))
            return combo->lineEdit();
        return static_cast<QLineEdit*>(field);
    }

    // Clicks into the field, as a user starts to edit it: the focus moves there.
    void ClickInto(QWidget* field) {
        QLineEdit* edit = EditOf(field);
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(rng_->Between(2, std::max(2, edit->width() - 3)), edit->height() / 2));
    }

    Done Type(QWidget* field, const QString& text, int mode) {
        ClickInto(field);
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : field;
        QString what;
        switch (mode) {
        case 0: // replace everything
            QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
            if (text.isEmpty())
                QTest::keyClick(target, Qt::Key_Backspace);
            else
                Enter(target, text);
            what = "replace with " + Shown(text);
            break;
        case 1: // insert where clicked
            Enter(target, text);
            what = "insert " + Shown(text);
            break;
        default: { // delete a few characters
            const int n = rng_->Between(1, 4);
            const bool back = rng_->Percent(50);
            for (int i = 0; i < n; ++i)
                QTest::keyClick(target, back ? Qt::Key_Backspace : Qt::Key_Delete);
            what = QString("%1 x%2").arg(back ? "backspace" : "delete").arg(n);
        }
        }
        return {QString("%1 in %2, now %3").arg(what, field->objectName(), Shown(EditOf(field)->text()))};
    }

    QString FieldText(QWidget* field) {
        const int source = rng_->Below(100);
        // Blank and almost blank texts often, so that Calculate spends time disabled.
        if (source < 15)
            return rng_->Pick(QList<QString>{"", "", QString(13, u' '), QString(13, u' '), QString(12, u' '),
                                             QString(14, u' '), " "});
        if (source < 40)
            return rng_->Pick(kHostile);
        if (source < 45)
            return LongDigits(*rng_);
        if (source < 55)
            return Junk(*rng_);
        if (field == w()->Order)
            return QString::number(rng_->Between(0, 21) * 2);
        if (field == w()->Oscil)
            return Number(*rng_, rng_->Unit() * 100.0, separator_);
        if (field == w()->Sample)
            return Number(*rng_, rng_->Pick(QList<double>{8000, 44100, 1000, 48000, 100, 1e6}), separator_);
        return Number(*rng_, rng_->Unit() * 6000.0, separator_);
    }

    Done TypeRandom() {
        QWidget* field = rng_->Pick(VisibleFields());
        const int mode = rng_->Below(100) < 65 ? 0 : rng_->Below(2) + 1;
        return Type(field, FieldText(field), mode);
    }

    Done ClickRadio() {
        QRadioButton* b = rng_->Pick(QList<QRadioButton*>{w()->FL, w()->FH, w()->FB, w()->FR, w()->Bat, w()->Cheb1,
                                                          w()->Lin, w()->Db});
        Click(b);
        return {"click " + b->objectName()};
    }

    // A key on the focused control: focus moves, the arrows of a radio group or of Order's list,
    // Return in Order (it adds the text to the list). Never a key that presses a button.
    Done Key() {
        QWidget* focus = QApplication::focusWidget();
        if (focus == nullptr)
            return {"no focus, no key"};
        QList<Qt::Key> keys = {Qt::Key_Tab, Qt::Key_Backtab};
        if (qobject_cast<QRadioButton*>(focus))
            keys << Qt::Key_Up << Qt::Key_Down << Qt::Key_Left << Qt::Key_Right << Qt::Key_Space;
        else if (InOrder(focus))
            keys << Qt::Key_Up << Qt::Key_Down << Qt::Key_Up << Qt::Key_Down << Qt::Key_Return;
        else if (!qobject_cast<QPushButton*>(focus))
            keys << Qt::Key_Home << Qt::Key_End << Qt::Key_Left;
        const Qt::Key key = rng_->Pick(keys);
        QTest::keyClick(focus, key);
        return {QString("key %1 on %2").arg(QKeySequence(key).toString(), focus->objectName())};
    }

    Done PickOrderItem() {
        ClickInto(w()->Order);
        const Qt::Key key = rng_->Percent(50) ? Qt::Key_Up : Qt::Key_Down;
        const int n = rng_->Between(1, 3);
        for (int i = 0; i < n; ++i)
            QTest::keyClick(w()->Order, key);
        return {QString("%1 x%2 in Order, now %3").arg(key == Qt::Key_Up ? "up" : "down").arg(n).arg(Shown(w()->Order->currentText()))};
    }

    QString ListingLine() {
        const QString s = separator_;
        auto value = [&] { return QString::number((rng_->Unit() - 0.5) * 4.0, 'f', 6).replace('.', s); };
        auto values = [&](int n) {
            QString line;
            for (int i = 0; i < n; ++i)
                line += "  " + value();
            return line;
        };
        switch (rng_->Below(16)) {
        case 0: case 1: case 2:
            return "A:" + values(rng_->Percent(50) ? 3 : 5);
        case 3: case 4: case 5:
            return "B:  1" + s + "000000" + values(rng_->Percent(50) ? 2 : 4);
        case 6:
            return "A:" + values(6);
        case 7:
            return "A:  " + QString(rng_->Between(305, 400), u'7'); // beyond the double range
        case 8:
            return "A:  1" + QString(300, u'0') + "  -1" + QString(300, u'0'); // overflows the response
        case 9:
            return rng_->Pick(QList<QString>{"A:", "B", "A:  -", "A:  1.5", "A:  1,5,5", "AЖ 1" + s + "5", "A:\t1\t2",
                                             "A:  1x", "a:  1", "Б:  1", "      Секция 1", "", "   ", "B:  " + s,
                                             "A:  --1", "A:  1-"});
        case 10:
            return "A" + Junk(*rng_);
        case 11:
            return "B:  0" + s + "000000  0" + s + "000000  0" + s + "000000"; // a zero denominator
        default:
            return Junk(*rng_);
        }
    }

    QString ListingText() {
        QStringList lines;
        if (rng_->Percent(50) && !listing_.trimmed().isEmpty()) {
            lines = listing_.split('\n');
            const int edits = rng_->Between(1, 3);
            for (int i = 0; i < edits && !lines.isEmpty(); ++i) {
                const int at = rng_->Below(static_cast<int>(lines.size()));
                switch (rng_->Below(4)) {
                case 0:
                    lines[at] = ListingLine();
                    break;
                case 1:
                    lines.removeAt(at);
                    break;
                case 2: {
                    const QString copy = lines[at];
                    lines.insert(at, copy);
                    break;
                }
                default:
                    lines[at].insert(rng_->Below(static_cast<int>(lines[at].size()) + 1), rng_->Pick(kHostile));
                }
            }
        } else if (rng_->Percent(15)) {
            for (int i = 0; i < 20 + rng_->Below(3); ++i) // up to two sections more than the tables hold
                lines << "A:  1" << "B:  1";
        } else {
            const int n = rng_->Between(0, 12);
            for (int i = 0; i < n; ++i)
                lines << ListingLine();
        }
        return lines.join('\n') + (rng_->Percent(70) ? "\n" : "");
    }

    Done EditListing() {
        QWidget* viewport = w()->Memo->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {},
                          QPoint(rng_->Below(viewport->width()), rng_->Below(viewport->height())));
        QString what;
        if (rng_->Percent(60)) {
            const QString text = ListingText();
            QTest::keyClick(w()->Memo, Qt::Key_A, Qt::ControlModifier);
            if (text.isEmpty())
                QTest::keyClick(w()->Memo, Qt::Key_Delete);
            else
                Paste(w()->Memo, text);
            what = QString("listing replaced by %1 lines").arg(text.count('\n') + 1);
        } else if (rng_->Percent(60)) {
            const QString line = ListingLine();
            QTest::keyClick(w()->Memo, Qt::Key_Return);
            Enter(w()->Memo, line);
            what = "listing line typed: " + Shown(line);
        } else {
            const int n = rng_->Between(1, 6);
            for (int i = 0; i < n; ++i)
                QTest::keyClick(w()->Memo, rng_->Percent(50) ? Qt::Key_Backspace : Qt::Key_Delete);
            what = QString("listing: %1 characters deleted").arg(n);
        }
        return {what, Command::Listing};
    }

    Done ClickStart() {
        Done d{"click Start", Command::Calculate};
        d.startWasEnabled = w()->Start->isEnabled();
        d.request = CurrentRequest();
        Click(w()->Start);
        d.what += d.startWasEnabled ? " (enabled)" : " (disabled)";
        return d;
    }

    Done ClickGrafic() {
        Click(w()->Grafic);
        return {"click Grafic", Command::Graph};
    }

    Done About() {
        Done d{"About", Command::About};
        const bool escape = rng_->Percent(50);
        auto modal = std::make_shared<bool>(false);
        QTimer::singleShot(0, AboutBox, [modal, escape] {
            *modal = AboutBox->isVisible() && QApplication::activeModalWidget() == AboutBox;
            if (escape)
                QTest::keyClick(AboutBox, Qt::Key_Escape);
            else
                AboutBox->close();
        });
        Click(w()->about);
        d.aboutWasModal = *modal;
        d.what += escape ? " closed with Escape" : " closed";
        // Offscreen, no window manager gives the activation back once the box is gone. (Waiting
        // for the window to be active would not do: the hidden box, transient for it, counts.)
        w()->activateWindow();
        if (!QTest::qWaitFor([this] { return QApplication::activeWindow() == w(); }))
            d.what += ", the main window was not activated again";
        return d;
    }

    // Offscreen, no window manager gives the activation back when a window of ours closes.
    void Reactivate(Done& d) {
        w()->activateWindow();
        if (!QTest::qWaitFor([this] { return QApplication::activeWindow() == w(); }))
            d.what += ", the main window was not activated again";
    }

    // F2 opens the analysis window on the cascade last plotted, a tab is chosen, and it is closed.
    Done Analysis() {
        Done d{"F2: analysis window"};
        QTest::keyClick(w(), Qt::Key_F2);
        TAnalysisWindow* a = w()->AnalysisWindow();
        if (a == nullptr || !a->isVisible())
            d.fault = "F2 did not open the analysis window";
        if (!d.fault.isEmpty())
            return d;
        const int tab = rng_->Below(TAnalysisWindow::kTabCount);
        a->Tabs()->setCurrentIndex(tab);
        d.what += QString(", tab %1").arg(tab);
        if (a->StabilityLine()->text().isEmpty())
            d.fault = "the analysis window has no stability line";
        a->close();
        Reactivate(d);
        return d;
    }

    // Ctrl+E opens the export dialog (or says that nothing is plotted); a format is chosen.
    Done Export() {
        Done d{"Ctrl+E: export dialog", Command::Export};
        QTest::keyClick(w()->Memo, Qt::Key_E, Qt::ControlModifier);
        if (TExportDialog* dialog = w()->ExportDialog(); dialog != nullptr && dialog->isVisible()) {
            const int row = rng_->Below(dialog->FormatList()->count());
            dialog->FormatList()->setCurrentRow(row);
            d.what += QString(", format %1").arg(row);
            // A form whose report is still measured shows that instead of a text, and nothing
            // can be saved until the text has its report.
            const bool saves = dialog->findChild<QPushButton*>("ExportSave")->isEnabled();
            if (dialog->Measuring()) {
                if (!dialog->Text().isEmpty() || saves || !dialog->MeasuringLine()->isVisible())
                    d.fault = "the export dialog offers a text whose report is still measured";
            } else if (dialog->Text().isEmpty() == dialog->Error().isEmpty() || saves != dialog->Error().isEmpty()) {
                d.fault = "the export dialog shows neither a text nor an error, or both";
            }
            dialog->close();
        }
        Reactivate(d);
        return d;
    }

    // The mask window with a stop edge and an attenuation: its table is made again at once; nothing
    // is applied (Apply runs Calculate, whose log block this test predicts only for its own clicks).
    Done Mask() {
        Done d{"design from a mask"};
        w()->ShowMaskWindow();
        TMaskWindow* mask = w()->MaskWindow();
        const QString stop = rng_->Pick(QStringList{"1000", "250", "2500", "3000", "x", "", "100"});
        const QString stop2 = rng_->Pick(QStringList{"2500", "3900", "200"});
        const QString attenuation = rng_->Pick(QStringList{"20", "40", "60", "0", "500"});
        mask->Stop1()->setText(stop);
        mask->Stop2()->setText(stop2);
        mask->Attenuation()->setText(attenuation);
        mask->Recompute();
        d.what += QString(": stop %1 / %2, %3 dB -> %4").arg(stop, stop2, attenuation, mask->StatusLine()->text());
        // Either the mask reads and every family has its row, or the status line says why not.
        if (mask->Mask().has_value() == !mask->StatusLine()->text().isEmpty() ||
            (mask->Mask() && mask->Rows().size() != 5))
            d.fault = "the mask window shows neither a table nor a reason, or both";
        mask->close();
        Reactivate(d);
        return d;
    }

    Done Help() {
        Click(w()->Help);
        return {"click Help (no help file)", Command::Help};
    }

    // A coherent request typed field by field, then Calculate: most of these design. One in five
    // takes its values from the ends of the number range instead, to reach the engine's faults.
    void PlanRequest() {
        if (rng_->Percent(40))
            planned_.push_back([this, i = rng_->Below(4)] {
                Click(QList<QRadioButton*>{w()->FL, w()->FH, w()->FB, w()->FR}[i]);
                return Done{"plan: type " + QString::number(i)};
            });
        if (rng_->Percent(30))
            planned_.push_back([this, cheb = rng_->Percent(50)] {
                Click(cheb ? w()->Cheb1 : w()->Bat);
                return Done{cheb ? "plan: Chebyshev" : "plan: Butterworth"};
            });
        const double sample = rng_->Pick(QList<double>{8000, 44100, 1000, 48000, 96000, 22050, 100});
        const double lowShare = 0.01 + 0.4 * rng_->Unit();
        const double highShare = lowShare + (0.49 - lowShare) * (0.05 + 0.9 * rng_->Unit());
        QString sampleText = Number(*rng_, sample, separator_);
        QString order = QString::number(2 * rng_->Between(1, 20));
        QString freq1 = Number(*rng_, sample * lowShare, separator_);
        QString freq2 = Number(*rng_, sample * highShare, separator_);
        QString ripple = Number(*rng_, 0.1 + 98.8 * rng_->Unit(), separator_);
        if (rng_->Percent(5))
            freq2 = freq1;
        else if (rng_->Percent(5))
            std::swap(freq1, freq2);
        if (rng_->Percent(20)) {
            auto extreme = [this](const QList<QString>& texts) { return QString(rng_->Pick(texts)).replace(u',', separator_); };
            sampleText = extreme({"1e308", "1,7e308", "1e-300", "3", "8000", "4,9e-322"});
            freq1 = extreme({"1e-320", "4,9e-324", "1e-300", "0,0000001", "3999,999999999", "1e307", "1", "1,4"});
            freq2 = extreme({"3999,9999999999", "1e-319", "4e307", "2", "4,9e307", "1,5", "1e-299"});
            ripple = extreme({"1e-300", "99", "0,0000000001", "98,9999999999", "4,9e-324", "1e-15"});
            order = extreme({"40", "2", "38", "20"});
        }
        planned_.push_back([this, sampleText] { return Type(w()->Sample, sampleText, 0); });
        if (rng_->Percent(70))
            planned_.push_back([this, order] { return Type(w()->Order, order, 0); });
        planned_.push_back([this, freq1] { return Type(w()->Freq1, freq1, 0); });
        planned_.push_back([this, freq2] {
            return w()->Freq2->isVisible() ? Type(w()->Freq2, freq2, 0) : Done{"plan: Freq2 hidden"};
        });
        planned_.push_back([this, ripple] {
            return w()->Oscil->isVisible() ? Type(w()->Oscil, ripple, 0) : Done{"plan: Oscil hidden"};
        });
        planned_.push_back([this] { return ClickStart(); });
    }

    Done NextAction() {
        if (planned_.empty()) {
            // The functions beyond the listing, now and then.
            if (rng_->Percent(6)) {
                const int which = rng_->Below(3);
                return which == 0 ? Analysis() : which == 1 ? Export() : Mask();
            }
            const int roll = rng_->Below(100);
            if (roll < 28)
                return TypeRandom();
            if (roll < 38)
                return ClickRadio();
            if (roll < 45)
                return Key();
            if (roll < 48)
                return PickOrderItem();
            if (roll < 55)
                return EditListing();
            if (roll < 66)
                return ClickStart();
            if (roll < 71)
                return ClickGrafic();
            if (roll < 73)
                return About();
            if (roll < 74)
                return Help();
            if (roll < 78) {
                // The listing just edited, plotted at once.
                planned_.push_back([this] { return EditListing(); });
                planned_.push_back([this] { return ClickGrafic(); });
            } else {
                PlanRequest();
            }
        }
        std::function<Done()> next = std::move(planned_.front());
        planned_.pop_front();
        return next();
    }

    // ---- checks after every action ----

    QStringList MessageTexts() const { return Texts(messages_); }

    // The log lines the last action appended, after checking that the earlier ones are still there
    // (their last line here; all of them in CheckWholeLog).
    QStringList NewLogLines() {
        const QTextDocument* doc = w()->Out->document();
        // The memo's text ends with a line break, which leaves one empty block after the last line.
        const int lines = doc->blockCount() - 1;
        [&] {
            QVERIFY2(doc->lastBlock().text().isEmpty(), "the design log does not end with a line break");
            QVERIFY2(lines >= log_.size(), qPrintable(QString("the design log lost lines: %1 of %2").arg(lines).arg(log_.size())));
            QCOMPARE(doc->findBlockByNumber(static_cast<int>(log_.size()) - 1).text(), log_.back());
        }();
        QStringList added;
        for (int i = static_cast<int>(log_.size()); i < lines; ++i)
            added << doc->findBlockByNumber(i).text();
        return added;
    }

    void CheckWholeLog() { QCOMPARE(ToQt(MemoTextLines(w()->Out)), log_); }

    void CheckCalculate(const Done& d, const QStringList& added) {
        // The focus reaches the button first, so Order's exit may disable it before the click lands.
        const bool shouldRun = d.startWasEnabled && start_;
        const bool ran = !messages_.isEmpty() || !added.isEmpty();
        QVERIFY2(ran == shouldRun, ran ? "Calculate ran from a disabled button"
                                       : "Calculate's click left neither a message nor a log block");
        if (!ran)
            return;

        const Outcome o = Predict(d.request, separator_);
        if (!o.Designs()) {
            QCOMPARE(MessageTexts(), o.messages);
            for (const ShownMessage& m : std::as_const(messages_))
                QCOMPARE(m.kind, o.conversionError ? MessageKind::Error : MessageKind::Information);
            QVERIFY2(added.isEmpty(), "a refused request was logged");
            return;
        }
        // A floating-point fault in the design or its sweep changes nothing: no log block, the
        // listing as it was.
        QVERIFY2(messages_.size() <= 1, qPrintable(MessageTexts().join(" | ")));
        if (!messages_.isEmpty()) {
            QVERIFY2(IsFloatingPointMessage(messages_[0].text), qPrintable(messages_[0].text));
            QCOMPARE(messages_[0].kind, MessageKind::Error);
            QVERIFY2(added.isEmpty(), "a Calculate that failed was logged");
            QCOMPARE(w()->Memo->toPlainText(), listing_);
            return;
        }
        if (added.isEmpty()) {
            QVERIFY2(false, "a request that passes every check was not logged, with no message");
            return;
        }
        const QString block = BlockFault(added, d.request, o, separator_);
        QVERIFY2(block.isEmpty(), qPrintable(block));
        const QString listing = ListingFault(ToQt(MemoTextLines(w()->Memo)), d.request, o, separator_);
        QVERIFY2(listing.isEmpty(), qPrintable(listing));
        QCOMPARE(CoefCount, d.request.type > 1 ? 5 : 3);
        // The tables are cleared before a design: nothing outside its sections and rows.
        for (int k = 0; k < kMaxCoefs; ++k)
            for (int s = 0; s < kMaxSections; ++s)
                if (k >= CoefCount || s >= o.order / 2)
                    QVERIFY2(CoefA[k][s] == 0.0 && CoefB[k][s] == 0.0,
                             qPrintable(QString("cell [%1][%2] outside the design is not 0").arg(k).arg(s)));
        log_ << added;
        listing_ = w()->Memo->toPlainText();
        ++designs_;
    }

    void CheckAfter(const Done& d) {
        const TForm1* f = w();
        QVERIFY2(d.fault.isEmpty(), qPrintable(d.fault));
        for (int k = 0; k < kMaxCoefs; ++k)
            for (int s = 0; s < kMaxSections; ++s)
                QVERIFY2(std::isfinite(CoefA[k][s]) && std::isfinite(CoefB[k][s]),
                         qPrintable(QString("CoefA/CoefB[%1][%2] = %3 / %4").arg(k).arg(s).arg(CoefA[k][s]).arg(CoefB[k][s])));
        for (const QPointF& p : f->Series1->points())
            QVERIFY2(std::isfinite(p.x()) && std::isfinite(p.y()), "a point of the chart is not finite");

        QCOMPARE(f->Start->isEnabled(), start_);
        const bool band = f->FB->isChecked() || f->FR->isChecked();
        QCOMPARE(f->Oscil->isVisible(), f->Cheb1->isChecked());
        QCOMPARE(f->Label_fluc->isVisible(), f->Cheb1->isChecked());
        QCOMPARE(f->Freq2->isVisible(), band);
        QCOMPARE(f->Label_fh->isVisible(), band);
        QCOMPARE(f->Label_love->isVisible(), band);
        QVERIFY(f->Label_fl->isVisible());
        QCOMPARE(terminations_, 0);
        QVERIFY2(QApplication::activeWindow() == w(), "the main window is no longer active");

        const QStringList added = NewLogLines();
        if (QTest::currentTestFailed())
            return;

        switch (d.command) {
        case Command::Calculate:
            CheckCalculate(d, added);
            // listing_ follows a completed design; anything else leaves the listing alone.
            if (!QTest::currentTestFailed())
                QCOMPARE(f->Memo->toPlainText(), listing_);
            return;
        case Command::Graph:
            // The reader stops at its first fault, the plot at its first floating-point fault.
            QVERIFY2(messages_.size() <= 1, qPrintable(MessageTexts().join(" | ")));
            for (const ShownMessage& m : std::as_const(messages_)) {
                // Before the first Calculate that succeeded there is no rate to plot at.
                if (m.text == Text(Msg::GraphBeforeDesign)) {
                    QCOMPARE(m.kind, MessageKind::Information);
                    continue;
                }
                QVERIFY2(IsListingReaderMessage(m.text) || IsFloatingPointMessage(m.text), qPrintable(m.text));
                QCOMPARE(m.kind, MessageKind::Error);
            }
            break;
        case Command::Help:
            QCOMPARE(messages_.size(), 1);
            QVERIFY2(messages_[0].text.contains("quelba1.hlp"), qPrintable(messages_[0].text));
            break;
        case Command::About:
            QVERIFY2(d.aboutWasModal, "About did not open modally");
            QVERIFY(!AboutBox->isVisible());
            QVERIFY2(messages_.isEmpty(), qPrintable(MessageTexts().join(" | ")));
            break;
        case Command::Export:
            // Before the first plot there is nothing to export, and the dialog says so.
            QVERIFY2(messages_.size() <= 1, qPrintable(MessageTexts().join(" | ")));
            for (const ShownMessage& m : std::as_const(messages_))
                QVERIFY2(m.text.startsWith("Нечего экспортировать") && !f->LastPlotted(), qPrintable(m.text));
            break;
        case Command::Listing:
            listing_ = f->Memo->toPlainText();
            QVERIFY2(messages_.isEmpty(), qPrintable(MessageTexts().join(" | ")));
            break;
        case Command::None:
            QVERIFY2(messages_.isEmpty(), qPrintable(MessageTexts().join(" | ")));
            break;
        }
        QVERIFY2(added.isEmpty(), qPrintable("logged without a Calculate:\n" + added.join('\n')));
        QCOMPARE(f->Memo->toPlainText(), listing_);
    }

private slots:
    void initTestCase() { qtTestHandler = qInstallMessageHandler(QuietHandler); }

    void cleanupTestCase() { qInstallMessageHandler(qtTestHandler); }

    void init() { session_.Start(); }

    void cleanup() {
        session_.Stop();
        planned_.clear();
    }

    void randomActions_data() {
        QTest::addColumn<uint>("seed");
        QTest::addColumn<char>("separator");
        QTest::newRow("seed 1, comma") << 1u << ',';
        QTest::newRow("seed 2, comma") << 2u << ',';
        QTest::newRow("seed 3, point") << 3u << '.';
    }

    void randomActions() {
        QFETCH(uint, seed);
        QFETCH(char, separator);
        SetDecimalSeparatorOverride(separator);
        separator_ = QChar::fromLatin1(separator);
        rng_ = std::make_unique<Random>(seed);
        log_ = ToQt(MemoTextLines(w()->Out));
        QCOMPARE(log_, QStringList{""});
        listing_ = w()->Memo->toPlainText();
        designs_ = 0;
        start_ = GatingRule();
        QCOMPARE(w()->Start->isEnabled(), start_);
        WatchGatingEvents();

        const int count = ActionsPerSeed();
        QStringList history;
        int calculates = 0;
        for (int i = 0; i < count; ++i) {
            messages_.clear();
            QWidget* focusBefore = QApplication::focusWidget();
            const Done d = NextAction();
            history << QString("#%1 %2").arg(i).arg(d.what);
            if (history.size() > 40)
                history.removeFirst();
            calculates += d.command == Command::Calculate;
            FollowOrderExit(focusBefore, QApplication::focusWidget());
            CheckAfter(d);
            if (!QTest::currentTestFailed() && (i % 200 == 199 || i == count - 1))
                CheckWholeLog();
            if (QTest::currentTestFailed()) {
                qInfo().noquote() << QString("seed %1, action %2 of %3; the actions up to it:\n").arg(seed).arg(i).arg(count)
                                         + history.join('\n');
                return;
            }
        }
        qInfo().noquote() << QString("seed %1: %2 actions, %3 Calculate clicks, %4 designs logged")
                                 .arg(seed).arg(count).arg(calculates).arg(designs_);
        // A run that rarely designs would check the log's blocks in name only.
        QVERIFY2(count < 400 || designs_ >= count / 40, "too few requests designed");

    }
};

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    // Closing the window under test must not end the test run.
    application.setQuitOnLastWindowClosed(false);
    RandomWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "RandomWindowTest.moc"
