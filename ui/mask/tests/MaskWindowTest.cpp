// The mask window, offscreen: opened from the chart's menu and Ctrl+M with the form's values, its
// table for the two masks every family is compared on, the table made again as the user types,
// the mask on its chart, and "Применить": the window's two families through the form and
// Calculate (the design log records them), the others at full precision as the source of the
// chart, the memo, the analysis window and the export dialog.

#include "engine/DesignState.h"
#include "exports/Export.h"
#include "exports/Formats.h"
#include "ui/analysis/AnalysisWindow.h"
#include "ui/charts/ResponseChart.h"
#include "ui/export/ExportDialog.h"
#include "ui/mask/MaskWindow.h"
#include "ui/testsupport/WindowTestSupport.h"

#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <cstring>

using namespace quelba_ui_test;

class MaskWindowTest : public QObject {
    Q_OBJECT

    WindowSession session_;

    TForm1* w() const { return Form1; }
    TMaskWindow* m() const { return w()->MaskWindow(); }

    // The form as a user leaves it before opening the window.
    void Form(QRadioButton* type, const QString& f1, const QString& f2 = "1500") {
        type->setChecked(true);
        w()->Freq1->setText(f1);
        w()->Freq2->setText(f2);
    }

    void Mask(const QString& stop1, const QString& stop2, const QString& ripple, const QString& atten) {
        m()->Stop1()->setText(stop1);
        m()->Stop2()->setText(stop2);
        m()->Ripple()->setText(ripple);
        m()->Attenuation()->setText(atten);
        m()->Recompute();
    }

    QString CellText(int family, int column) const {
        const QTableWidgetItem* item = m()->Table()->item(family, column);
        return item != nullptr ? item->text() : QString();
    }

    // What `quelba-design` prints for the request, with a point.
    static QString CommandText(const DesignRequest& r, const char* print) {
        static const char* const kTypes[] = {"lowpass", "highpass", "bandpass", "bandstop"};
        static const char* const kFamilies[] = {"butterworth", "chebyshev", "chebyshev2", "elliptic", "bessel"};
        const auto number = [](double v) { return QString::number(v, 'g', 17); };
        QStringList args{"--print", print, "--type", kTypes[r.filterType], "--approx", kFamilies[r.approx], "--order",
                         QString::number(r.order), "--fs", number(r.fs), "--f1", number(r.f1), "--f2", number(r.f2)};
        if (r.approx == 1 || r.approx == 3)
            args << "--ripple" << number(r.ripple);
        if (r.approx == 2 || r.approx == 3)
            args << "--atten" << number(r.attenuationDb);
        QProcess command;
        QProcessEnvironment env;
        env.insert("LANG", "C.UTF-8");
        command.setProcessEnvironment(env);
        command.start(QUELBA_DESIGN_PATH, args);
        if (!command.waitForFinished(30000) || command.exitCode() != 0)
            return "quelba-design failed: " + QString::fromUtf8(command.readAllStandardError());
        return QString::fromUtf8(command.readAllStandardOutput());
    }

private slots:
    void init() { session_.Start(','); }
    void cleanup() {
        if (auto* popup = QApplication::activePopupWidget())
            popup->close();
        session_.Stop();
    }

    void opensFromTheMenuAndCtrlMWithTheFormsValues() {
        Form(w()->FB, "500", "1500");
        QWidget* view = w()->Chart1->viewport();
        QTest::mousePress(view, Qt::RightButton, {}, {240, 180});
        QTest::mouseRelease(view, Qt::RightButton, {}, {240, 180});
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        QAction* action = menu->findChild<QAction*>("actionMaskDesign");
        QVERIFY(action != nullptr);
        QCOMPARE(action->text(), QString("Проектирование по маске…"));
        action->trigger();
        menu->close();
        QVERIFY(m() != nullptr && m()->isVisible());
        QVERIFY(m()->windowTitle().contains("Проектирование по маске"));
        QCOMPARE(m()->Type()->currentIndex(), 2);
        QCOMPARE(m()->Sample()->text(), QString("8000"));
        QCOMPARE(m()->Pass1()->text(), QString("500"));
        QCOMPARE(m()->Pass2()->text(), QString("1500"));
        QVERIFY(m()->Stop2()->isVisible());
        m()->close();

        // Ctrl+M in the main window, after the form changed: the window comes back as it was left;
        // "Из формы" takes the form's new values.
        Form(w()->FL, "700");
        w()->activateWindow();
        QTest::keyClick(w(), Qt::Key_M, Qt::ControlModifier);
        QVERIFY(m()->isVisible());
        QCOMPARE(m()->Type()->currentIndex(), 2);
        QCOMPARE(m()->Pass1()->text(), QString("500"));
        QCOMPARE(m()->FromFormButton()->text(), QString("Из формы"));
        Click(m()->FromFormButton());
        QCOMPARE(m()->Type()->currentIndex(), 0);
        QCOMPARE(m()->Pass1()->text(), QString("700"));
        QVERIFY(!m()->Stop2()->isVisible());
        // The band's lower stop edge (400 Hz) would lie inside the new pass band: placed anew.
        QCOMPARE(m()->Stop1()->text(), QString("840"));
        QVERIFY(m()->Mask().has_value());
        QCOMPARE(m()->Mask()->f1, 700.0);
    }

    // What the user typed survives closing and reopening, whatever the form holds meanwhile: the
    // edges, the attenuation and the ripple in its unit. "Из формы" brings the form's ripple
    // (percent) in the unit chosen here: 10 % is a loss of -20 log10(0.9) = 0.91515 dB.
    void reopeningKeepsWhatWasTyped() {
        Form(w()->FL, "500");
        w()->Cheb1->setChecked(true);
        w()->Oscil->setText("10");
        w()->ShowMaskWindow();
        QCOMPARE(m()->Ripple()->text(), QString("10"));
        QCOMPARE(m()->RippleUnit()->currentIndex(), 0);
        m()->Sample()->setText("48000");
        m()->Pass1()->setText("1000");
        m()->RippleUnit()->setCurrentIndex(1);
        Mask("1500", "", "1", "50");
        m()->close();

        Form(w()->FH, "300");
        w()->Oscil->setText("5");
        w()->ShowMaskWindow();
        QCOMPARE(m()->Type()->currentIndex(), 0);
        QCOMPARE(m()->Sample()->text(), QString("48000"));
        QCOMPARE(m()->Pass1()->text(), QString("1000"));
        QCOMPARE(m()->Stop1()->text(), QString("1500"));
        QCOMPARE(m()->Ripple()->text(), QString("1"));
        QCOMPARE(m()->RippleUnit()->currentIndex(), 1);
        QCOMPARE(m()->Attenuation()->text(), QString("50"));
        QVERIFY(std::abs(m()->Mask()->ripple - 100.0 * (1.0 - std::pow(10.0, -1.0 / 20.0))) < 1e-12);

        w()->Oscil->setText("10");
        Click(m()->FromFormButton());
        QCOMPARE(m()->Type()->currentIndex(), 1);
        QCOMPARE(m()->Sample()->text(), QString("8000"));
        QCOMPARE(m()->RippleUnit()->currentIndex(), 1);
        QVERIFY2(std::abs(m()->Ripple()->text().replace(',', '.').toDouble() - 0.9151498112135) < 1e-12,
                 qPrintable(m()->Ripple()->text()));
        QVERIFY(std::abs(m()->Mask()->ripple - 10.0) < 1e-12);
        // The stop edge the user typed, now on the pass side of the high-pass edge, is placed anew.
        QCOMPARE(m()->Stop1()->text(), QString("250"));
        QCOMPARE(m()->StatusLine()->text(), QString());

        // A stop edge that still fits the form's new values stays as typed.
        Mask("200", "", "1", "50");
        w()->Freq1->setText("400");
        Click(m()->FromFormButton());
        QCOMPARE(m()->Pass1()->text(), QString("400"));
        QCOMPARE(m()->Stop1()->text(), QString("200"));
    }

    // The unit converts both ways and back to the same figure, and a ripple that does not read
    // stays as typed.
    void rippleUnitConverts_data() {
        QTest::addColumn<QString>("percent");
        QTest::addColumn<double>("db");
        // L = -20 log10(1 - p/100), Python's math.log10 in double (the window's own rounding may differ
        // in the last digits, hence 1e-12 relative).
        QTest::newRow("1 %") << "1" << 0.08729610804900176;
        QTest::newRow("10 %") << "10" << 0.9151498112135024;
        QTest::newRow("50 %") << "50" << 6.020599913279624;
        QTest::newRow("0,01 %") << "0,01" << 0.0008686323961501121;
    }
    void rippleUnitConverts() {
        QFETCH(QString, percent);
        QFETCH(double, db);
        Form(w()->FL, "500");
        w()->ShowMaskWindow();
        m()->Ripple()->setText(percent);
        m()->RippleUnit()->setCurrentIndex(1);
        // Every digit kept, the field showing the first ones.
        QCOMPARE(m()->Ripple()->cursorPosition(), 0);
        const double shown = m()->Ripple()->text().replace(',', '.').toDouble();
        QVERIFY2(std::abs(shown - db) <= 1e-12 * db, qPrintable(m()->Ripple()->text()));
        m()->RippleUnit()->setCurrentIndex(0);
        QVERIFY2(std::abs(m()->Ripple()->text().replace(',', '.').toDouble() - percent.replace(',', '.').toDouble()) < 1e-12,
                 qPrintable(m()->Ripple()->text()));
        m()->Ripple()->setText("x");
        m()->RippleUnit()->setCurrentIndex(1);
        QCOMPARE(m()->Ripple()->text(), QString("x"));
    }

    // A design the search found is not offered when it is wrong on its face; the row says why and
    // Apply stays disabled on it. Rows made by hand from a design that holds the mask, each spoilt
    // in one way.
    void refusedRowsSayWhy_data() {
        QTest::addColumn<int>("spoil");
        QTest::addColumn<QString>("reason");
        QTest::newRow("holds") << 0 << QString();
        QTest::newRow("no order holds") << 1 << QString("порядок 40 не выдерживает маску");
        QTest::newRow("a NaN figure") << 2 << QString("не выдерживает маску: расчёт выходит за пределы чисел double");
        QTest::newRow("no pass-band gain (numerators 0)") << 3 << QString("не выдерживает маску: нет усиления в полосе пропускания");
        QTest::newRow("pole on the circle (1 1 0)") << 4 << QString("не выдерживает маску: фильтр неустойчив");
        QTest::newRow("pass-band loss over the ripple") << 5
            << QString("не выдерживает маску: неравномерность 2 дБ больше допустимой 0,0873 дБ");
        QTest::newRow("attenuation below the mask") << 6
            << QString("не выдерживает маску: затухание 39,5 дБ меньше требуемого 80 дБ");
    }
    void refusedRowsSayWhy() {
        QFETCH(int, spoil);
        QFETCH(QString, reason);
        Form(w()->FL, "500");
        w()->ShowMaskWindow();
        Mask("600", "", "1", "80");
        const MaskRequest mask = *m()->Mask();
        CompareRow row = m()->Rows()[3];
        QVERIFY(row.fit.has_value());
        switch (spoil) {
        case 1: row.fit.reset(); break;
        case 2: row.fit->measure.maxGroupDelay = std::nan(""); break;
        case 3: // the numerators are the cascade's a, the denominators its b
            for (int s = 0; s < row.fit->cascade.sectionCount; ++s)
                for (int k = 0; k < 3; ++k)
                    row.fit->cascade.a[k][s] = 0.0;
            row.fit->measure.passMin = row.fit->measure.passMax = 0.0;
            break;
        case 4:
            row.fit->cascade.b[0][0] = 1.0;
            row.fit->cascade.b[1][0] = 1.0;
            row.fit->cascade.b[2][0] = 0.0;
            break;
        case 5:
            row.fit->measure.holds = false;
            row.fit->measure.passLossDb = 2.0;
            break;
        case 6:
            row.fit->measure.holds = false;
            row.fit->measure.stopAttenDb = 39.5;
            break;
        default: break;
        }
        QCOMPARE(TMaskWindow::Refusal(row, mask), reason);
    }

    // Masks on which the search has delivered broken designs: at 350 dB the Chebyshev type II
    // "order 2" with its stop edge at 23999.999 Hz and numerators that are all zero, and at a rate
    // of 1e308 every family "at order 2". Whatever the search answers, no such row can be applied.
    void brokenDesignsAreNotOffered_data() {
        QTest::addColumn<QString>("sample");
        QTest::addColumn<QString>("atten");
        QTest::addColumn<QList<int>>("refused");
        QTest::newRow("350 dB") << "48000" << "350" << QList<int>{0, 2, 4};
        QTest::newRow("rate 1e308") << "1e308" << "40" << QList<int>{0, 1, 2, 3, 4};
    }
    void brokenDesignsAreNotOffered() {
        QFETCH(QString, sample);
        QFETCH(QString, atten);
        QFETCH(QList<int>, refused);
        Form(w()->FL, "1000");
        w()->ShowMaskWindow();
        m()->Sample()->setText(sample);
        Mask("1200", "", "1", atten);
        for (int family : refused) {
            QVERIFY2(!m()->RefusalOf(family).isEmpty(), qPrintable(QString::number(family)));
            QCOMPARE(CellText(family, TMaskWindow::kEdges), m()->RefusalOf(family));
            m()->SelectFamily(family);
            QVERIFY(!m()->ApplyButton()->isEnabled());
        }
    }

    // In the window: a row that does not hold the mask can be chosen, but not applied, and its
    // reason is in the row.
    void applyIsDisabledOnARowThatDoesNotHold() {
        Form(w()->FL, "500");
        w()->ShowMaskWindow();
        Mask("600", "", "1", "80");
        QCOMPARE(CellText(0, TMaskWindow::kOrder), QString("—"));
        QCOMPARE(CellText(0, TMaskWindow::kEdges), QString("порядок 40 не выдерживает маску"));
        QCOMPARE(m()->RefusalOf(0), QString("порядок 40 не выдерживает маску"));
        m()->SelectFamily(0);
        QCOMPARE(m()->Table()->currentRow(), 0);
        QVERIFY(!m()->ApplyButton()->isEnabled());
        QCOMPARE(m()->ApplyButton()->toolTip(), QString("порядок 40 не выдерживает маску"));
        const QString log = w()->Out->toPlainText();
        const QString listing = w()->Memo->toPlainText();
        m()->Apply();
        QTest::mouseDClick(m()->Table()->viewport(), Qt::LeftButton, {},
                           m()->Table()->visualItemRect(m()->Table()->item(0, TMaskWindow::kFamily)).center());
        QCOMPARE(w()->Memo->toPlainText(), listing);
        QCOMPARE(w()->Out->toPlainText(), log);
        QVERIFY(!w()->LastPlotted().has_value());
        // Every row the window offers holds the mask.
        for (int family = 0; family < 5; ++family)
            if (m()->RefusalOf(family).isEmpty())
                QVERIFY(m()->Rows()[family].fit && m()->Rows()[family].fit->measure.holds);
        m()->SelectFamily(3);
        QVERIFY(m()->ApplyButton()->isEnabled());
    }

    // The two masks every family is compared on; orders as the design command's comparison gives
    // them (scipy's *ord functions give the same), but even for the window's two families, which
    // the form designs.
    void tableOfTheTwoMasks_data() {
        QTest::addColumn<bool>("band");
        QTest::addColumn<QStringList>("orders");
        QTest::newRow("low-pass 500 Hz, 80 dB from 600 Hz") << false << QStringList{"—", "20", "19", "10", "—"};
        QTest::newRow("band-pass 500-1500 Hz, 60 dB below 400 and above 1700 Hz") << true
                                                                                  << QStringList{"32", "14", "13", "7", "—"};
    }
    void tableOfTheTwoMasks() {
        QFETCH(bool, band);
        QFETCH(QStringList, orders);
        Form(band ? w()->FB : w()->FL, "500", "1500");
        w()->ShowMaskWindow();
        if (band)
            Mask("400", "1700", "1", "60");
        else
            Mask("600", "", "1", "80");
        QCOMPARE(m()->StatusLine()->text(), QString());
        for (int family = 0; family < 5; ++family) {
            QCOMPARE(CellText(family, TMaskWindow::kOrder), orders[family]);
            if (orders[family] == "—")
                continue;
            const int order = orders[family].toInt();
            const int biquads = band ? order : (order + 1) / 2;
            QCOMPARE(CellText(family, TMaskWindow::kBiquads), QString::number(biquads));
            QCOMPARE(CellText(family, TMaskWindow::kMultiplies), QString::number(5 * biquads));
            // The verdict in its colour, with its reasons in the window's language.
            const QTableWidgetItem* verdict = m()->Table()->item(family, TMaskWindow::kVerdict);
            const QString word = verdict->text();
            QVERIFY2(word == "пригоден" || word == "с предупреждением" || word == "непригоден", qPrintable(word));
            QCOMPARE(verdict->foreground().color(),
                     word == "пригоден" ? QColor(0, 110, 0) : word == "непригоден" ? QColor(220, 0, 0) : QColor(180, 100, 0));
            QCOMPARE(verdict->toolTip().isEmpty(), word == "пригоден");
        }
        // The cheapest design that holds the mask is chosen, and drawn over the mask's regions.
        QCOMPARE(m()->SelectedFamily(), 3);
        QCOMPARE(m()->Chart()->RegionCount(), band ? 3 : 2);
        QVERIFY(m()->Chart()->Series()->count() > 0);
    }

    // Typing waits for the last key: the table is made once, within the debounce interval of it.
    void typingIsDebounced() {
        Form(w()->FL, "500");
        w()->ShowMaskWindow();
        const int before = m()->RecomputeCount();
        m()->Attenuation()->setFocus();
        TypeInto(m()->Attenuation(), "55");
        QCOMPARE(m()->RecomputeCount(), before);
        QVERIFY(m()->Debounce()->isActive());
        QVERIFY(m()->Debounce()->interval() <= 50);
        QTRY_COMPARE(m()->RecomputeCount(), before + 1);
        QCOMPARE(m()->Mask()->attenuationDb, 55.0);
    }

    // The ripple in decibels is the same pass-band ratio: the figure converts with the unit.
    void rippleInPercentOrDecibels() {
        Form(w()->FL, "500");
        w()->ShowMaskWindow();
        Mask("600", "", "1", "80");
        const double percent = m()->Mask()->ripple;
        m()->RippleUnit()->setCurrentIndex(1);
        QCOMPARE(m()->Ripple()->text().left(6), QString("0,0872"));
        m()->Recompute();
        QVERIFY(std::abs(m()->Mask()->ripple - percent) < 1e-12);
        QCOMPARE(CellText(3, TMaskWindow::kOrder), QString("10"));
    }

    void aMaskThatCannotBeDesignedSaysWhy() {
        Form(w()->FB, "500", "1500");
        w()->ShowMaskWindow();
        Mask("700", "2000", "1", "60"); // a stop edge inside the pass band
        QCOMPARE(m()->StatusLine()->text(), Text(Msg::StopEdgeOutside));
        QVERIFY(!m()->ApplyButton()->isEnabled());
        QCOMPARE(CellText(0, TMaskWindow::kOrder), QString());
        Mask("400", "1700", "1", "4x");
        QCOMPARE(m()->StatusLine()->text(), QString("Затухание в полосе задерживания, дБ: «4x» — не число"));
        Mask("400", "1700", "", "60");
        QCOMPARE(m()->StatusLine()->text(), QString("Неравномерность в полосе пропускания: «» — не число"));
        QVERIFY(session_.messages.isEmpty());
    }

    // An elliptic design applied: the full-precision cascade (not the six-decimal listing read
    // back) is what the chart, the analysis window and the export dialog take, named by its mask;
    // its listing is in the memo, and the design log records nothing.
    void applyingAnEllipticDesign() {
        Form(w()->FL, "500");
        w()->ShowMaskWindow();
        Mask("600", "", "1", "80");
        m()->SelectFamily(3);
        QCOMPARE(m()->SelectedFamily(), 3);
        const MaskFit fit = *m()->Rows()[3].fit;
        const QString log = w()->Out->toPlainText();
        Click(m()->ApplyButton());
        QVERIFY(session_.messages.isEmpty());
        QCOMPARE(w()->Out->toPlainText(), log);
        QCOMPARE(w()->LastOrigin(), QString("эллиптический, порядок 10, по маске"));
        QVERIFY(w()->LastPlotted().has_value());
        const Cascade& shown = w()->LastPlotted()->cascade;
        QCOMPARE(shown.sectionCount, 5);
        QVERIFY(std::memcmp(shown.a, fit.cascade.a, sizeof shown.a) == 0);
        QVERIFY(std::memcmp(shown.b, fit.cascade.b, sizeof shown.b) == 0);
        QCOMPARE(w()->Series1->count(), 200);
        QVERIFY(w()->Memo->toPlainText().startsWith("      Секция 1\n"));
        QCOMPARE(w()->Memo->toPlainText().count("Секция"), 5);

        // The export dialog names the design and exports exactly what the command designs.
        QTest::keyClick(w()->Memo, Qt::Key_E, Qt::ControlModifier);
        TExportDialog* d = w()->ExportDialog();
        QVERIFY(d != nullptr && d->isVisible());
        QVERIFY(d->findChild<QLabel*>("ExportSourceLine")->text().contains("эллиптический, порядок 10, по маске"));
        d->SelectFormat(ExportFormat::Sos);
        QCOMPARE(d->Text(), CommandText(fit.request, "sos"));
        d->close();

        // The analysis window draws the mask on the magnitude and names the design.
        w()->ShowAnalysis();
        TAnalysisWindow* a = w()->AnalysisWindow();
        QVERIFY(a->OriginLine()->text().contains("эллиптический, порядок 10, по маске"));
        QCOMPARE(a->Chart(TAnalysisWindow::kMagnitude)->RegionCount(), 2);

        // The next Calculate is the form's own again: no mask, no name.
        Click(w()->Start);
        QCOMPARE(w()->LastOrigin(), QString());
        QCOMPARE(a->Chart(TAnalysisWindow::kMagnitude)->RegionCount(), 0);
    }

    // An elliptic band-pass applied while the form shows a Butterworth low-pass: the form takes the
    // design's type, rate, edges and order (its approximation stays: the form has no elliptic
    // button), the memo lists the design's biquads with three values a row, and the design is named
    // beside the listing. Graph of that listing keeps the design; an edited one is read with its
    // rows' degree, not the band button's, so the Q15 export keeps a stage per biquad.
    void applyingABandDesignSetsTheFormAndListsItsBiquads() {
        Form(w()->FL, "500");
        w()->ShowMaskWindow();
        m()->Type()->setCurrentIndex(2);
        m()->Pass1()->setText("1000");
        m()->Pass2()->setText("1500");
        Mask("900", "1600", "1", "40");
        m()->SelectFamily(3);
        const MaskFit fit = *m()->Rows()[3].fit;
        // quelba-design --print compare: elliptic, order 6, 6 biquads.
        QCOMPARE(fit.request.order, 6);
        Click(m()->ApplyButton());
        QVERIFY2(session_.messages.isEmpty(), qPrintable(Texts(session_.messages).join('|')));
        QVERIFY(w()->FB->isChecked() && w()->Bat->isChecked());
        QCOMPARE(w()->Sample->text(), QString("8000"));
        QCOMPARE(w()->Freq1->text(), QString("1000"));
        QCOMPARE(w()->Freq2->text(), QString("1500"));
        QCOMPARE(w()->Order->currentText(), QString("6"));
        QCOMPARE(w()->ListingNote->text(), QString("эллиптический, порядок 6, по маске"));
        const QStringList lines = w()->Memo->toPlainText().split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 18);
        for (const QString& line : lines)
            if (line.startsWith("A:") || line.startsWith("B:"))
                QCOMPARE(line.mid(2).split(' ', Qt::SkipEmptyParts).size(), 3);
        const auto stages = [this] {
            const std::string text = ExportText(ExportFormat::CmsisQ15, *w()->LastPlotted());
            return QString::fromStdString(text).section("QUELBA_NUM_STAGES ", 1, 1).section('\n', 0, 0);
        };
        QCOMPARE(stages(), QString("6"));

        Click(w()->Grafic);
        QVERIFY(session_.messages.isEmpty());
        QVERIFY(w()->LastPlotted()->design.has_value());
        QVERIFY(std::memcmp(w()->LastPlotted()->cascade.a, fit.cascade.a, sizeof fit.cascade.a) == 0);
        QCOMPARE(w()->LastOrigin(), QString("эллиптический, порядок 6, по маске"));
        QCOMPARE(w()->ListingNote->text(), QString("эллиптический, порядок 6, по маске"));

        w()->Memo->setPlainText(w()->Memo->toPlainText() + "\n");
        Click(w()->Grafic);
        QVERIFY(session_.messages.isEmpty());
        QVERIFY(!w()->LastPlotted()->design.has_value());
        QCOMPARE(w()->LastPlotted()->cascade.highestPower, 2);
        QCOMPARE(w()->LastPlotted()->cascade.sectionCount, 6);
        QCOMPARE(stages(), QString("6"));
        QCOMPARE(w()->LastOrigin(), QString());

        // Calculate designs what the form shows: a Butterworth band-pass of order 6.
        Click(w()->Start);
        QVERIFY(session_.messages.isEmpty());
        QCOMPARE(w()->LastPlotted()->design->approx, 0);
        QCOMPARE(w()->LastPlotted()->design->order, 6);
        QCOMPARE(w()->ListingNote->text(), QString());
    }

    // A design the listing cannot hold, an odd order (its first-order section) or more biquads than
    // its twenty sections, is shown on the chart and is the source of the analysis and the export;
    // the memo says in the listing's place why it is not listed, and Graph of that text keeps the
    // design. The order field keeps an order it cannot take. Orders from quelba-design --print compare.
    void aDesignTheListingCannotHoldIsShownNotListed_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("mask"); // pass1, pass2, stop1, stop2, ripple %, atten dB
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("memo");
        QTest::newRow("odd order") << 0 << QStringList{"1000", "", "1500", "", "1", "40"} << 5
                                   << "Порядок 5 нечётный, а список хранит только чётные порядки.\n"
                                      "График, анализ и экспорт содержат весь расчёт.\n";
        QTest::newRow("22 biquads") << 2 << QStringList{"1000", "1500", "990", "1510", "1", "140"} << 22
                                    << "Биквадов в расчёте: 22, а список хранит не более 20 секций.\n"
                                       "График, анализ и экспорт содержат весь расчёт.\n";
    }
    void aDesignTheListingCannotHoldIsShownNotListed() {
        QFETCH(int, type);
        QFETCH(QStringList, mask);
        QFETCH(int, order);
        QFETCH(QString, memo);
        Form(w()->FL, "500");
        w()->Order->setEditText("4");
        w()->ShowMaskWindow();
        m()->Type()->setCurrentIndex(type);
        m()->Pass1()->setText(mask[0]);
        m()->Pass2()->setText(mask[1]);
        Mask(mask[2], mask[3], mask[4], mask[5]);
        m()->SelectFamily(3);
        QVERIFY(m()->Rows()[3].fit.has_value());
        const MaskFit fit = *m()->Rows()[3].fit;
        QCOMPARE(fit.request.order, order);
        Click(m()->ApplyButton());
        QVERIFY2(session_.messages.isEmpty(), qPrintable(Texts(session_.messages).join('|')));
        QCOMPARE(w()->Memo->toPlainText(), memo);
        QCOMPARE(w()->Order->currentText(), order % 2 == 0 ? QString::number(order) : QString("4"));
        QCOMPARE(w()->Series1->count(), 200);
        const QString origin = QString("эллиптический, порядок %1, по маске").arg(order);
        QCOMPARE(w()->ListingNote->text(), origin);
        for (int pass = 0; pass < 2; ++pass) {
            QVERIFY(w()->LastPlotted()->design.has_value());
            QCOMPARE(w()->LastPlotted()->cascade.sectionCount, fit.cascade.sectionCount);
            QVERIFY(std::memcmp(w()->LastPlotted()->cascade.b, fit.cascade.b, sizeof fit.cascade.b) == 0);
            QCOMPARE(QString::fromStdString(ExportText(ExportFormat::Sos, *w()->LastPlotted())),
                     CommandText(fit.request, "sos"));
            QCOMPARE(w()->LastOrigin(), origin);
            Click(w()->Grafic);
            QVERIFY2(session_.messages.isEmpty(), qPrintable(Texts(session_.messages).join('|')));
        }
    }

    // A Chebyshev type I design applied goes through the form and Calculate: the fields hold the
    // design, and the design log gets its block.
    void applyingAChebyshevDesignCalculates() {
        Form(w()->FB, "500", "1500");
        w()->ShowMaskWindow();
        Mask("400", "1700", "1", "60");
        m()->SelectFamily(1);
        const QString log = w()->Out->toPlainText();
        Click(m()->ApplyButton());
        QVERIFY2(session_.messages.isEmpty(), qPrintable(Texts(session_.messages).join('|')));
        QVERIFY(w()->Cheb1->isChecked());
        QVERIFY(w()->FB->isChecked());
        QCOMPARE(w()->Order->currentText(), QString("14"));
        QCOMPARE(w()->Oscil->text(), QString("1"));
        QCOMPARE(FilterOrder, 14);
        QCOMPARE(Approx, 1);
        QVERIFY(w()->Out->toPlainText().size() > log.size());
        QVERIFY(w()->Out->toPlainText().contains("Апроксимация Чебышева"));
        QCOMPARE(w()->LastOrigin(), QString("Чебышева I рода, порядок 14, по маске"));
        QVERIFY(w()->LastMask().has_value());
    }
};

QTEST_MAIN(MaskWindowTest)
#include "MaskWindowTest.moc"
