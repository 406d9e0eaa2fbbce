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

        // Ctrl+M in the main window, after the form changed: the window takes the new values.
        Form(w()->FL, "700");
        w()->activateWindow();
        QTest::keyClick(w(), Qt::Key_M, Qt::ControlModifier);
        QVERIFY(m()->isVisible());
        QCOMPARE(m()->Type()->currentIndex(), 0);
        QCOMPARE(m()->Pass1()->text(), QString("700"));
        QVERIFY(!m()->Stop2()->isVisible());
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
        QCOMPARE(m()->StatusLine()->text(), Text(Msg::NotAFloat, {"4x"}));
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
