/*
 * Turns a TargetReport into text in the window's language: a plain verdict line with its colour,
 * and an HTML block of figures. RenderReport builds the verdict from the first reason through
 * ReasonLine. It then appends the remaining reasons, the measurement setup, error and headroom
 * figures, gain error, the limit cycle (fixed-point forms only), per-stage stability, magnitude
 * deviation, the truncation bound, the form and order choices, and the test signals. Numbers go
 * through Brief, Decibels and Count, which write with the caller's decimal separator. Every
 * visible text goes through QCoreApplication::translate under the "TReportView" context, and every
 * list item is HTML-escaped by Item.
 */
#include "ui/export/ReportView.h"

#include "exports/Numbers.h"

#include <QCoreApplication>

#include <charconv>
#include <string_view>
#include <cmath>

namespace {

// Q15 and Q31 are the fixed-point targets; this decides whether postShift, the limit cycle, the
// integer stability note and the "bound not computed" line appear.
bool IsFixed(TargetFormat f) { return f == TargetFormat::CmsisQ15 || f == TargetFormat::CmsisQ31; }

// std::to_chars always writes '.', whatever the locale, so each '.' is swapped for the separator:
// with ',' the text "1.5e-05" becomes "1,5e-05", and the exponent is left alone.
QString WithSeparator(std::string text, char separator) {
    for (char& c : text)
        if (c == '.')
            c = separator;
    return QString::fromStdString(text);
}

// Four significant digits, rounded up where `up` (a bound stays a bound).
QString Brief(double v, char separator, bool up = false) {
    // Both infinities and NaN fail isfinite, so all three print the "unbounded" word rather than
    // digits.
    if (!std::isfinite(v))
        return QCoreApplication::translate("TReportView", "неограниченно");
    char buf[48];
    // General format with precision 4 gives four significant digits: 0.123456 gives "0.1235" and
    // 123456 gives "1.235e+05".
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 4);
    double shown = 0.0;
    // The rounded text is parsed back so it can be compared with the exact value.
    std::from_chars(buf, r.ptr, shown);
    // When the text rounded below v, 0.1 % of |v| is added to the shown value and it is formatted
    // again. Example: v = 1.23449 gives "1.234"; then 1.234 + 0.00123 = 1.23523 gives "1.235",
    // which is not below v.
    if (up && shown < v)
        r = std::to_chars(buf, buf + sizeof buf, shown + std::abs(v) * 1e-3, std::chars_format::general, 4);
    return WithSeparator(std::string(buf, r.ptr), separator);
}

// A figure in decibels with one decimal ("-53,6 дБ"), relative to full scale with `fs`.
QString Decibels(double v, char separator, bool fs = false) {
    // NaN means the figure was never measured; +inf prints "unbounded" and −inf prints the word
    // for "none".
    if (std::isnan(v))
        return QCoreApplication::translate("TReportView", "не измерено");
    if (std::isinf(v))
        return v > 0 ? QCoreApplication::translate("TReportView", "неограниченно") : QCoreApplication::translate("TReportView", "нет");
    char buf[32];
    // Fixed notation with one decimal: −53.64 becomes "-53.6", and then "−53,6" after the
    // separator and minus-sign steps.
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 1);
    QString t = WithSeparator(std::string(buf, r.ptr), separator);
    // The ASCII hyphen becomes U+2212, the typographic minus sign; the dialog test builds its
    // expected figure the same way.
    if (t.startsWith(u'-'))
        t.replace(0, 1, QChar(0x2212));
    // With `fs` set, the unit is dBFS (relative to full scale); otherwise it is plain dB.
    return t + u' ' + (fs ? QCoreApplication::translate("TReportView", "дБFS") : QCoreApplication::translate("TReportView", "дБ"));
}

// Counts arrive as doubles in Reason::numbers; llround rounds halves away from zero, so 2.5 prints
// as 3.
QString Count(double n) { return QString::number(std::llround(n)); }

// The short form name used in reasons and the setup line; an enum value outside the switch gives
// an empty string.
QString FormName(TargetFormat f) {
    switch (f) {
    case TargetFormat::CmsisQ15: return QStringLiteral("Q15");
    case TargetFormat::CmsisQ31: return QStringLiteral("Q31");
    case TargetFormat::CmsisF32: return QCoreApplication::translate("TReportView", "float (df2T)");
    case TargetFormat::CmsisF32Df1: return QCoreApplication::translate("TReportView", "float (df1)");
    case TargetFormat::CFloat: return QStringLiteral("float");
    }
    return {};
}

// The CMSIS-DSP function each target calls; CFloat has no library call, so it gets a description
// of its structure instead.
QString LibraryFunction(TargetFormat f) {
    switch (f) {
    case TargetFormat::CmsisQ15: return QStringLiteral("arm_biquad_cascade_df1_q15");
    case TargetFormat::CmsisQ31: return QStringLiteral("arm_biquad_cascade_df1_q31");
    case TargetFormat::CmsisF32: return QStringLiteral("arm_biquad_cascade_df2T_f32");
    case TargetFormat::CmsisF32Df1: return QStringLiteral("arm_biquad_cascade_df1_f32");
    case TargetFormat::CFloat: return QCoreApplication::translate("TReportView", "транспонированная прямая форма II заголовка C во float");
    }
    return {};
}

// Maps the form ids in Reason::names to phrases that fit after "use"; any id not listed is shown
// verbatim.
QString FormPhrase(const std::string& id) {
    if (id == "c")
        return QCoreApplication::translate("TReportView", "double (форма c)");
    if (id == "cmsis-f32-df1")
        return QCoreApplication::translate("TReportView", "форму df1 (cmsis-f32-df1)");
    if (id == "cmsis-f32")
        return QCoreApplication::translate("TReportView", "форму df2T (cmsis-f32)");
    return QString::fromStdString(id);
}

// Used only for the verdict the not-taken alternative of a choice would have had.
QString VerdictName(Verdict v) {
    switch (v) {
    case Verdict::Usable: return QCoreApplication::translate("TReportView", "пригоден");
    case Verdict::Warning: return QCoreApplication::translate("TReportView", "пригоден с предупреждением");
    case Verdict::Unusable: return QCoreApplication::translate("TReportView", "непригоден");
    }
    return {};
}

// The level in dBFS at four significant digits, labelled RMS or peak according to levelIsRms.
QString Level(const Stimulus& s, char separator) {
    return (s.levelIsRms ? QCoreApplication::translate("TReportView", "%1 дБFS СКЗ") : QCoreApplication::translate("TReportView", "%1 дБFS пик")).arg(Brief(s.levelDb, separator));
}

// One human-readable line per test signal, chosen by its kind; a kind outside the switch gives an
// empty string.
QString StimulusLine(const Stimulus& s, char separator) {
    switch (s.kind) {
    case StimulusKind::Impulse:
        // The first arg fills %1 with the level text and the second fills %2 with the sample
        // count.
        return QCoreApplication::translate("TReportView", "импульс %1, отсчётов: %2").arg(Level(s, separator)).arg(s.length);
    case StimulusKind::Chirp:
        // A multi-argument arg fills %1 to %3 in one pass, so a "%" inside a substituted text
        // cannot be taken as a later placeholder; the length then fills %4.
        return QCoreApplication::translate("TReportView", "логарифмический ЛЧМ-сигнал от %1 до %2 Гц, %3, отсчётов: %4")
            .arg(Brief(s.f0, separator), Brief(s.f1, separator), Level(s, separator))
            .arg(s.length);
    case StimulusKind::Noise:
        // The seed is cast to qulonglong to select QString::arg's 64-bit integer overload; the
        // zero tail is the count of zeros fed after the noise.
        return QCoreApplication::translate("TReportView", "белый шум, равномерный, %1 (std::mt19937_64, зерно %2), отсчётов: %3, затем нулей: %4")
            .arg(Level(s, separator))
            .arg(static_cast<qulonglong>(s.seed))
            .arg(s.length)
            .arg(s.zeroTail);
    case StimulusKind::Sine: {
        // Three sines: the pass band's centre, the frequency of the largest magnitude deviation, and
        // a 0 dBFS probe at the largest gain, which shows the input limit and is kept out of the figures.
        const QString where = s.fullScaleProbe ? QCoreApplication::translate("TReportView", "наибольшее усиление; показывает предел входа и не входит в цифры")
                              : std::string_view(s.name) == "sine" ? QCoreApplication::translate("TReportView", "центр полосы пропускания")
                                                                   : QCoreApplication::translate("TReportView", "частота наибольшего отклонения АЧХ");
        // The probe flag is tested first; otherwise a stimulus named "sine" is the pass-band
        // centre, and any other sine name is the frequency of largest deviation.
        return QCoreApplication::translate("TReportView", "синус %1 Гц (%2), %3, отсчётов: %4")
            .arg(Brief(s.f0, separator), where, Level(s, separator))
            .arg(s.length);
    }
    }
    return {};
}

// Escaping keeps a "<" or "&" in a reason or number text from breaking the surrounding HTML list.
QString Item(const QString& text) { return QStringLiteral("<li>") + text.toHtmlEscaped() + QStringLiteral("</li>"); }

} // namespace

// The dialog test compares the label colour with exactly these RGB values; an enum value outside
// the switch gives black.
QColor VerdictColour(Verdict verdict) {
    switch (verdict) {
    case Verdict::Usable: return QColor(0, 110, 0);
    case Verdict::Warning: return QColor(180, 100, 0);
    case Verdict::Unusable: return QColor(220, 0, 0);
    }
    return Qt::black;
}

// The reason's code picks the sentence. numbers[0] (n0) is the main figure, and numbers[1], where
// present, selects a variant or supplies a frequency. A reason without a stage prints an empty
// stage number.
QString ReasonLine(const Reason& r, TargetFormat format, char separator) {
    const QString stage = r.stage ? QString::number(*r.stage) : QString();
    const QString form = FormName(format);
    // Defaulting to 0 keeps an empty numbers vector from being indexed.
    const double n0 = r.numbers.empty() ? 0.0 : r.numbers[0];
    switch (r.code) {
    case ReasonCode::StageUnstable:
        // A nonzero n0 marks a pole exactly on the unit circle; zero marks a pole outside it.
        return (n0 != 0.0 ? QCoreApplication::translate("TReportView", "звено %1 НЕУСТОЙЧИВО в %2: полюс лежит точно на единичной окружности и не затухает")
                          : QCoreApplication::translate("TReportView", "звено %1 НЕУСТОЙЧИВО в %2: полюс лежит вне единичного круга"))
            .arg(stage, form);
    case ReasonCode::NumeratorZero:
        return QCoreApplication::translate("TReportView", "числитель звена %1 округляется до нуля: в %2 фильтр выдаёт тишину").arg(stage, form);
    case ReasonCode::Wraps:
        // numbers[1] == 0 selects the wording where the double-precision output itself exceeds
        // full scale, with advice to lower the input; a missing or nonzero numbers[1] gives the
        // within-full-scale wording.
        if (r.numbers.size() > 1 && r.numbers[1] == 0.0)
            return QCoreApplication::translate("TReportView", "аккумулятор или выход переполняется с переходом через знак на сигналах, где выход расчёта "
                      "сам превышает полную шкалу (отсчётов: %1): держите вход дальше от полной шкалы")
                .arg(Count(n0));
        return QCoreApplication::translate("TReportView", "аккумулятор или выход переполняется с переходом через знак на сигналах, где выход расчёта "
                  "остаётся в пределах полной шкалы (отсчётов: %1)")
            .arg(Count(n0));
    case ReasonCode::NonFinite:
        return QCoreApplication::translate("TReportView", "выход выходит за пределы float (отсчётов: %1)").arg(Count(n0));
    case ReasonCode::ErrorAboveSignal:
        return QCoreApplication::translate("TReportView", "ошибка арифметики не меньше самого сигнала (отношение сигнал/ошибка на шуме %1)")
            .arg(Decibels(n0, separator));
    case ReasonCode::LowAccuracy: {
        QString t;
        // n0 is the margin of signal over error in dB; when it is negative the error is above the
        // signal and its magnitude is printed, so n0 = −3.2 reads "3,2 дБ" above.
        if (IsFixed(format))
            t = n0 < 0 ? QCoreApplication::translate("TReportView", "округление в %1 поднимает ошибку на %2 выше сигнала").arg(form, Decibels(-n0, separator))
                       : QCoreApplication::translate("TReportView", "округление в %1 оставляет ошибку всего на %2 ниже сигнала").arg(form, Decibels(n0, separator));
        else
            t = n0 < 0 ? QCoreApplication::translate("TReportView", "округление float в рекурсии поднимает ошибку на %1 выше сигнала").arg(Decibels(-n0, separator))
                       : QCoreApplication::translate("TReportView", "округление float в рекурсии оставляет ошибку всего на %1 ниже сигнала").arg(Decibels(n0, separator));
        // Alternatives are joined as ": use A or B or C". For names {"c", "cmsis-f32"}, this gives
        // "…: используйте double (форма c) или форму df2T (cmsis-f32)".
        for (std::size_t i = 0; i < r.names.size(); ++i)
            t += (i == 0 ? QCoreApplication::translate("TReportView", ": используйте %1") : QCoreApplication::translate("TReportView", " или %1")).arg(FormPhrase(r.names[i]));
        return t;
    }
    case ReasonCode::Saturates:
        // Same numbers[1] rule as Wraps: 0 means the design's own output passes full scale.
        if (r.numbers.size() > 1 && r.numbers[1] == 0.0)
            return QCoreApplication::translate("TReportView", "выход насыщается на сигналах, где выход расчёта сам превышает полную шкалу "
                      "(отсчётов: %1): держите вход дальше от полной шкалы")
                .arg(Count(n0));
        return QCoreApplication::translate("TReportView", "выход насыщается на сигналах, где выход расчёта остаётся в пределах полной шкалы "
                  "(отсчётов: %1)")
            .arg(Count(n0));
    case ReasonCode::LimitCycle:
        // numbers[1] == 0 means the output never went quiet within the zeros, so n0 is the
        // residual at the end rather than a settled cycle, both in LSB.
        if (r.numbers.size() > 1 && r.numbers[1] == 0.0)
            return QCoreApplication::translate("TReportView", "выход не затих за отведённое число нулей: в конце до %1 МЗР").arg(Brief(n0, separator));
        return QCoreApplication::translate("TReportView", "после снятия входа остаётся предельный цикл %1 МЗР").arg(Brief(n0, separator));
    case ReasonCode::GainError:
        // n0 = −inf means the target output was silent on the sine, so no dB figure can be given.
        if (std::isinf(n0) && n0 < 0)
            return QCoreApplication::translate("TReportView", "на синусе в полосе пропускания выход молчит");
        // With two arguments, arg fills the lowest-numbered placeholder first, so the dB figure
        // lands in %1 and the frequency in %2, even though %2 comes first in the sentence.
        if (r.numbers.size() > 1)
            return QCoreApplication::translate("TReportView", "усиление в полосе пропускания на синусе %2 Гц отличается на %1")
                .arg(Decibels(n0, separator), Brief(r.numbers[1], separator));
        return QCoreApplication::translate("TReportView", "усиление в полосе пропускания отличается на %1").arg(Decibels(n0, separator));
    case ReasonCode::MagnitudeDeviation: {
        // The frequency defaults to 0 when absent. An infinite n0 means the magnitude of the
        // rounded coefficients dropped to zero or grew without limit.
        const QString hz = Brief(r.numbers.size() > 1 ? r.numbers[1] : 0.0, separator);
        if (std::isinf(n0))
            return QCoreApplication::translate("TReportView", "АЧХ округлённых коэффициентов падает до нуля (или неограниченна) в полосе пропускания, на %1 Гц").arg(hz);
        return QCoreApplication::translate("TReportView", "АЧХ округлённых коэффициентов отклоняется на %1 дБ в полосе пропускания (на %2 Гц)")
            .arg(Brief(n0, separator), hz);
    }
    case ReasonCode::Unbounded:
        // A positive n0 counts test-signal samples that are not finite at this rate; otherwise the
        // difference from the double reference itself is not finite.
        if (n0 > 0)
            return QCoreApplication::translate("TReportView", "ошибку нельзя ограничить: отсчётов тестовых сигналов, не являющихся конечным числом "
                      "на этой частоте дискретизации: %1")
                .arg(Count(n0));
        return QCoreApplication::translate("TReportView", "ошибку нельзя ограничить: разница с расчётом в double не конечна");
    }
    return {};
}

// Non-Usable verdicts take m.reasons.front(), so the code expects at least one reason whenever the
// verdict is Warning or Unusable.
RenderedReport RenderReport(const TargetReport& report, char separator) {
    const Measurement& m = report.taken;
    const bool fixed = IsFixed(report.format);
    RenderedReport view;
    view.colour = VerdictColour(m.verdict);
    if (m.verdict == Verdict::Usable)
        view.verdict = QCoreApplication::translate("TReportView", "Вердикт: пригоден");
    else
        view.verdict = (m.verdict == Verdict::Warning ? QCoreApplication::translate("TReportView", "Вердикт: пригоден с предупреждением: %1")
                                                       : QCoreApplication::translate("TReportView", "Вердикт: непригоден: %1"))
                           .arg(ReasonLine(m.reasons.front(), report.format, separator));

    QString html;
    // The first reason is already in the verdict line, so only the rest are listed, under
    // "Besides:".
    if (m.reasons.size() > 1) {
        html += QStringLiteral("<p>") + QCoreApplication::translate("TReportView", "Кроме того:").toHtmlEscaped() + QStringLiteral("</p><ul>");
        for (std::size_t i = 1; i < m.reasons.size(); ++i)
            html += Item(ReasonLine(m.reasons[i], report.format, separator));
        html += QStringLiteral("</ul>");
    }

    const QString order = m.order == SectionOrder::Ascending ? QCoreApplication::translate("TReportView", "по возрастанию") : QCoreApplication::translate("TReportView", "по убыванию");
    // Fixed-point forms also show postShift, read from m.fixed, or 0 when it is absent. The order
    // word says whether sections run in ascending or descending pole radius.
    const QString setup =
        fixed ? QCoreApplication::translate("TReportView", "Измерено в %1 (%2, postShift %3, звенья %4 радиуса полюсов) на тестовых сигналах ниже, "
                   "в сравнении с расчётом в double на том же входе:")
                    .arg(FormName(report.format), LibraryFunction(report.format))
                    .arg(m.fixed ? m.fixed->postShift : 0)
                    .arg(order)
              : QCoreApplication::translate("TReportView", "Измерено в %1 (%2, звенья %3 радиуса полюсов) на тестовых сигналах ниже, в сравнении с "
                   "расчётом в double на том же входе:")
                    .arg(FormName(report.format), LibraryFunction(report.format), order);
    // This list stays open through all the figures and is closed just before the test-signal
    // heading.
    html += QStringLiteral("<p>") + setup.toHtmlEscaped() + QStringLiteral("</p><ul>");
    // Maximum and RMS error are relative to full scale (dBFS); the signal-to-error ratio on the
    // noise is plain dB.
    html += Item(QCoreApplication::translate("TReportView", "ошибка: наибольшая %1, среднеквадратичная %2 (худший сигнал); отношение сигнал/ошибка на шуме %3")
                     .arg(Decibels(m.maxErrorDbfs, separator, true), Decibels(m.rmsErrorDbfs, separator, true),
                          Decibels(m.serDb, separator)));
    html += Item(QCoreApplication::translate("TReportView", "отсчётов с насыщением, переполнением или выходом за пределы: %1").arg(m.saturations));
    if (report.headroom) {
        // The input limit from the l1 norms and the largest gain of every partial cascade, and
        // what the full-scale sine at that gain did.
        const InputHeadroom& h = *report.headroom;
        // converged selects the wording in which the l1 sums over h.samples are a firm limit, or
        // the one that calls them an estimate because they had not decayed.
        QString input = (h.converged ? QCoreApplication::translate("TReportView", "вход: держите его ниже %1 для любого сигнала (тогда выход ни одного звена "
                                                                                "не достигнет полной шкалы; суммы l1 всех частичных каскадов по %2 отсчётам), "
                                                                                "ниже %3 для синуса (наибольшее усиление — на %4 Гц)")
                                     : QCoreApplication::translate("TReportView", "вход: держите его ниже %1 для любого сигнала (тогда выход ни одного звена "
                                                                                "не достигнет полной шкалы; суммы l1 всех частичных каскадов по %2 отсчётам, "
                                                                                "не затухли: это оценка), ниже %3 для синуса (наибольшее усиление — на %4 Гц)"))
                            .arg(Decibels(h.anyInputDbfs, separator, true))
                            .arg(h.samples)
                            .arg(Decibels(h.sineDbfs, separator, true), Brief(h.sineHz, separator));
        // Each full-scale probe adds its own clause; a probe is counted as overflowing when any of
        // its samples saturated, wrapped or went non-finite.
        for (const StimulusFigures& f : m.perStimulus)
            if (f.fullScaleProbe) {
                const long long over = f.saturated + f.wrapped + f.nonFinite;
                input += over > 0 ? QCoreApplication::translate("TReportView", "; синус 0 дБFS там переполняется (отсчётов: %1)").arg(over)
                                  : QCoreApplication::translate("TReportView", "; синус 0 дБFS там не переполняется");
            }
        html += Item(input);
    }
    QString gain;
    // An absent gain error means the reference was silent there; −inf means the target was silent.
    if (!m.gainErrorDb)
        gain = QCoreApplication::translate("TReportView", "не измерена (выход расчёта там молчит)");
    else if (std::isinf(*m.gainErrorDb) && *m.gainErrorDb < 0)
        gain = QCoreApplication::translate("TReportView", "выход цели молчит");
    else
        gain = Decibels(*m.gainErrorDb, separator);
    html += Item(QCoreApplication::translate("TReportView", "ошибка усиления в полосе пропускания на синусе: %1").arg(gain));
    if (fixed) {
        QString cycle;
        // When the tail has not settled, limitCycle (if present) gives the residual at the end.
        // Without it, the double reference itself did not decay below half an LSB by the end of
        // the zeros.
        if (!m.tailSettled)
            cycle = m.limitCycle ? QCoreApplication::translate("TReportView", "не определён: выход не затих за отведённое число нулей, в конце до %1 МЗР")
                                       .arg(Brief(m.limitCycle->lsb, separator))
                                 : QCoreApplication::translate("TReportView", "не измерен (расчёт в double не затух ниже половины МЗР к концу нулей)");
        else if (m.limitCycleLsb)
            cycle = QCoreApplication::translate("TReportView", "%1 МЗР (выход не затухает до нуля)").arg(Brief(*m.limitCycleLsb, separator));
        else
            cycle = QCoreApplication::translate("TReportView", "нет (выход затухает до нуля)");
        html += Item(QCoreApplication::translate("TReportView", "предельный цикл после шума: %1").arg(cycle));
    }
    // Stages are shown numbered from 1, so k = 0 prints as stage 1.
    for (std::size_t k = 0; k < m.stages.size(); ++k) {
        const StageFigures& s = m.stages[k];
        QString state = s.stability.stable ? QCoreApplication::translate("TReportView", "устойчиво")
                        : s.stability.onCircle ? QCoreApplication::translate("TReportView", "НЕУСТОЙЧИВО (полюс на единичной окружности)")
                                               : QCoreApplication::translate("TReportView", "НЕУСТОЙЧИВО");
        // The note states whether the exact stability check ran on integers (fixed-point forms) or
        // on float values.
        state += fixed ? QCoreApplication::translate("TReportView", " (точная проверка на целых)") : QCoreApplication::translate("TReportView", " (точная проверка на числах float)");
        // A non-finite pole radius prints the "unbounded" word; a finite one is shortest text with
        // the separator applied.
        QString line = QCoreApplication::translate("TReportView", "звено %1: %2, наибольший радиус полюса %3")
                           .arg(k + 1)
                           .arg(state, std::isfinite(s.poleRadius) ? WithSeparator(ShortestText(s.poleRadius), separator)
                                                                   : QCoreApplication::translate("TReportView", "неограниченно"));
        if (s.numeratorZero)
            line += QCoreApplication::translate("TReportView", "; числитель округляется до нуля");
        html += Item(line);
    }
    html += Item(m.stable ? QCoreApplication::translate("TReportView", "каскад устойчив") : QCoreApplication::translate("TReportView", "каскад неустойчив"));
    // Rounded up through Brief so the printed deviation is never below the measured one.
    if (report.magnitudeDeviationDb)
        html += Item(QCoreApplication::translate("TReportView", "наибольшее отклонение АЧХ от расчёта в double: %1 дБ (точки выше −60 дБ)")
                         .arg(Brief(*report.magnitudeDeviationDb, separator, true)));
    // A finite proven bound takes precedence, then a finite lower estimate. A fixed-point form
    // with neither says the bound was not computed; a float form shows no line.
    if (report.truncationBound && std::isfinite(*report.truncationBound))
        html += Item(QCoreApplication::translate("TReportView", "граница ошибки усечения: выход отличается от тех же коэффициентов в точной арифметике не более "
                        "чем на %1 полной шкалы, пока нет насыщения (суммы l1 по %2 отсчётам с доказанным остатком "
                        "меньше 1e-6, затем плюс 1 %)")
                         .arg(Brief(*report.truncationBound, separator, true))
                         .arg(report.truncationSamples));
    else if (report.truncationLowerEstimate && std::isfinite(*report.truncationLowerEstimate))
        html += Item(QCoreApplication::translate("TReportView", "граница ошибки усечения не доказана; оценка снизу — %1 полной шкалы (суммы l1 по %2 отсчётам)")
                         .arg(Brief(*report.truncationLowerEstimate, separator, true))
                         .arg(report.truncationSamples));
    else if (fixed)
        html += Item(QCoreApplication::translate("TReportView", "граница ошибки усечения не вычислялась (звено неустойчиво)"));
    // Each choice pairs the alternative taken with the one not taken, each with its
    // signal-to-error ratio on the noise.
    for (const Choice& c : report.choices) {
        const bool orderChoice = c.what == Choice::What::SectionOrder;
        // For a section-order choice, only "ascending" maps to the ascending word, and any other
        // value reads as descending; form names are shown verbatim.
        const auto word = [&](const std::string& w) {
            if (!orderChoice)
                return QString::fromStdString(w);
            return w == "ascending" ? QCoreApplication::translate("TReportView", "по возрастанию") : QCoreApplication::translate("TReportView", "по убыванию");
        };
        // notTakenFailure means the alternative could not be built at all, so it has no figures to
        // show.
        QString other = c.notTakenFailure ? QCoreApplication::translate("TReportView", "%1 невозможен").arg(word(c.notTaken))
                                          : QCoreApplication::translate("TReportView", "%1: %2, %3")
                                                .arg(word(c.notTaken), Decibels(c.notTakenSerDb, separator),
                                                     VerdictName(c.notTakenVerdict));
        html += Item((orderChoice ? QCoreApplication::translate("TReportView", "порядок звеньев: взят %1 (отношение сигнал/ошибка на шуме %2); %3")
                                  : QCoreApplication::translate("TReportView", "форма: взята %1 (отношение сигнал/ошибка на шуме %2); %3"))
                         .arg(word(c.taken), Decibels(c.takenSerDb, separator), other));
    }
    // Closes the figures list and opens the paragraph that heads the test signals.
    html += QStringLiteral("</ul><p>");
    // The Q31 heading says its signals are 12 dB lower, because the Q31 biquad needs input within
    // ±0.25; the other fixed-point forms define full scale as the format's largest value.
    html += (report.format == TargetFormat::CmsisQ31
                 ? QCoreApplication::translate("TReportView", "Тестовые сигналы (полная шкала — 1, наибольшее значение формата; на 12 дБ ниже, чем для других "
                      "форм: биквад Q31 требует вход в пределах ±0,25):")
             : fixed ? QCoreApplication::translate("TReportView", "Тестовые сигналы (полная шкала — 1, наибольшее значение формата):")
                     : QCoreApplication::translate("TReportView", "Тестовые сигналы (полная шкала — 1):"))
                .toHtmlEscaped();
    html += QStringLiteral("</p><ul>");
    for (const Stimulus& s : report.stimuli)
        html += Item(StimulusLine(s, separator));
    html += QStringLiteral("</ul>");
    // The verdict stays plain text for its coloured label; only the figures are HTML.
    view.figures = html;
    return view;
}
