// The analysis window and the stability note, offscreen: the window follows Calculate and Graph
// (and does no work while hidden), its stability line and the chart's red note for a hand-edited
// unstable listing, the charts of its tabs, the pole-zero plot's marks and readout, F2.

#include "analysis/Frequency.h"
#include "engine/Cascade.h"
#include "platform/Conversions.h"
#include "ui/analysis/AnalysisWindow.h"
#include "ui/analysis/Placement.h"
#include "ui/charts/ChartView.h"
#include "ui/charts/PoleZeroChart.h"
#include "ui/charts/ResponseChart.h"
#include "ui/testsupport/WindowTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QCategoryAxis>
#include <QComboBox>
#include <QLabel>
#include <QLineSeries>
#include <QMouseEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

using namespace quelba_ui_test;

class AnalysisWindowTest : public QObject {
    Q_OBJECT

    WindowSession session_;

    TForm1* w() const { return Form1; }
    TAnalysisWindow* a() const { return w()->AnalysisWindow(); }

    void Design(bool chebyshev, QRadioButton* type, const QString& order, const QString& f1, const QString& f2 = "1500",
                const QString& ripple = "1") {
        (chebyshev ? w()->Cheb1 : w()->Bat)->setChecked(true);
        type->setChecked(true);
        w()->Order->setEditText(order);
        w()->Freq1->setText(f1);
        w()->Freq2->setText(f2);
        w()->Oscil->setText(ripple);
        w()->CheckInput();
        QVERIFY(w()->Start->isEnabled());
        Click(w()->Start);
    }

    // Graph of a listing, after a Calculate of the form as it stands where none has run yet: Graph
    // plots at the last design's rate.
    void Graph(const QString& listing) {
        if (!(SampleFreq > 0)) {
            Design(false, w()->FL, "2", "500");
            QVERIFY(SampleFreq > 0);
        }
        w()->Memo->setPlainText(listing);
        Click(w()->Grafic);
    }

    // F2 as the user presses it: in the main window, active.
    void PressF2() {
        w()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w()));
        QTest::keyClick(w(), Qt::Key_F2);
        QVERIFY(a() != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(a()));
    }

    QLabel* Note() const { return w()->findChild<QLabel*>("UnstableNote"); }
    bool NoteShown() const { return Note() != nullptr && Note()->isVisible(); }

    static QColor LineColour(const QLabel* label) { return label->palette().color(QPalette::WindowText); }

private slots:
    void init() { session_.Start(','); }
    void cleanup() { session_.Stop(); }

    void followsCalculateAndGraphWhileShownOnly() {
        Click(w()->Start); // the start-up request: Butterworth low-pass, order 2, 500 Hz
        PressF2();
        QCOMPARE(a()->windowTitle(), QString("Анализ"));
        QVERIFY(a()->isWindow());
        QCOMPARE(a()->parentWidget(), w());
        QCOMPARE(a()->AnalysisCount(), 1);
        QCOMPARE(a()->Analysis()->roots.size(), size_t(1));

        Design(false, w()->FL, "6", "500");
        QCOMPARE(a()->AnalysisCount(), 2);
        QCOMPARE(a()->Analysis()->roots.size(), size_t(3));
        // The magnitude tab shows the cascade's magnitude in decibels on the display grid, denser
        // than the main chart's sweep; at each of the main chart's frequencies the two agree to far
        // below a pixel (the analysis uses the exact pi, the chart its own).
        const QList<QPointF> main = w()->Series1->points();
        const QList<QPointF> db = a()->Chart(TAnalysisWindow::kMagnitude)->Series()->points();
        QVERIFY(db.size() >= kDisplayGridPoints);
        const Cascade& plotted = w()->LastPlotted()->cascade;
        for (const QPointF& p : main)
            if (p.y() > 1e-3)
                QVERIFY2(std::abs(20 * std::log10(MagnitudeAt(plotted, ExactAngle(p.x(), 8000))) -
                                  20 * std::log10(p.y())) < 1e-3,
                         qPrintable(QString::number(p.x())));
        for (const QPointF& p : db)
            if (p.y() > -60)
                QVERIFY2(std::abs(20 * std::log10(MagnitudeAt(plotted, ExactAngle(p.x(), 8000))) - p.y()) < 1e-9,
                         qPrintable(QString::number(p.x())));

        // A listing plotted by Graph: one section, a pure two-sample delay's numerator over a
        // real pole at 0.5.
        Graph("A= 0 0 1\nB= 1 -0,5 0\n");
        QCOMPARE(a()->AnalysisCount(), 3);
        QCOMPARE(a()->Analysis()->roots.size(), size_t(1));
        QCOMPARE(a()->Analysis()->roots[0].zerosAtInfinity, 2);
        QCOMPARE(a()->StabilityLine()->text(), QString("Устойчив: наибольший радиус полюса 0,500000"));
        // Impulse response of z^-2 / (1 - 0.5 z^-1): 0, 0, 1, 0.5, 0.25, ...
        a()->Tabs()->setCurrentIndex(TAnalysisWindow::kImpulse);
        const QList<QPointF> h = a()->Chart(TAnalysisWindow::kImpulse)->Series()->points();
        QVERIFY(h.size() > 5);
        QCOMPARE(h[0].y(), 0.0);
        QCOMPARE(h[2].y(), 1.0);
        QCOMPARE(h[4].y(), 0.25);

        // Hidden, it keeps the cascade but analyses nothing until it is shown again.
        a()->move(130, 140);
        a()->resize(700, 480);
        const QRect place = a()->geometry();
        a()->close();
        QVERIFY(!a()->isVisible());
        Design(false, w()->FL, "4", "500");
        Design(false, w()->FL, "8", "500");
        QCOMPARE(a()->AnalysisCount(), 3);
        PressF2();
        QCOMPARE(a()->AnalysisCount(), 4);
        QCOMPARE(a()->Analysis()->roots.size(), size_t(4));
        QCOMPARE(a()->geometry(), place);
        QVERIFY(session_.messages.isEmpty());
    }

    void opensFromTheChartMenu() {
        Click(w()->Start);
        QWidget* view = w()->Chart1->viewport();
        QTest::mousePress(view, Qt::RightButton, {}, {240, 180});
        QTest::mouseRelease(view, Qt::RightButton, {}, {240, 180});
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        QAction* analysis = menu->findChild<QAction*>("actionAnalysis");
        QVERIFY(analysis != nullptr);
        QCOMPARE(analysis->text(), QString("Анализ…"));
        QVERIFY(menu->findChild<QAction*>("actionMaskDesign") != nullptr);
        analysis->trigger();
        menu->close();
        QVERIFY(a() != nullptr && a()->isVisible());
        QCOMPARE(a()->AnalysisCount(), 1);
    }

    // Poles at radius 1.1: 1 - 1.555635 z^-1 + 1.21 z^-2 has r^2 = 1.21.
    void unstableListingLineAndNote() {
        Click(w()->Start);
        QVERIFY(!NoteShown());
        Graph("A= 1 2 1\nB= 1 -1,555635 1,21\n");
        QVERIFY(NoteShown());
        QCOMPARE(Note()->text(), QString("Неустойчив"));
        QVERIFY(w()->Chart1->rect().contains(Note()->geometry()));
        PressF2();
        QCOMPARE(a()->StabilityLine()->text(), QString("Неустойчив: полюс секции 1 вне единичного круга (радиус 1,100000)"));
        QCOMPARE(LineColour(a()->StabilityLine()).red(), 220);
        QCOMPARE(LineColour(a()->StabilityLine()).green(), 0);

        // The section named is the one with the pole outside, here the second.
        Graph("A= 1 0 0\nB= 1 -0,5 0\nA= 1 2 1\nB= 1 -1,555635 1,21\n");
        QVERIFY(NoteShown());
        QVERIFY2(a()->StabilityLine()->text().startsWith("Неустойчив: полюс секции 2 "), qPrintable(a()->StabilityLine()->text()));

        // The next stable plot, by Calculate or by Graph, takes the note away.
        Click(w()->Start);
        QVERIFY(!NoteShown());
        const QString line = a()->StabilityLine()->text();
        const double r = a()->Analysis()->stability.maxPoleRadius;
        QCOMPARE(line, "Устойчив: наибольший радиус полюса " + QString::fromStdString(FloatToStrF(r, 6, ',')));
        QVERIFY(line.contains(QRegularExpression("0,\\d{6}$")));
        QVERIFY(LineColour(a()->StabilityLine()).red() < 100);
        Graph("A= 1 2 1\nB= 1 -1,555635 1,21\n");
        QVERIFY(NoteShown());
        Graph("A= 1 2 1\nB= 1 -0,5 0,25\n");
        QVERIFY(!NoteShown());
        QVERIFY(session_.messages.isEmpty());
    }

    void cascadesWithNothingToAnalyse() {
        // An empty listing plots no section.
        Graph("\n");
        PressF2();
        QCOMPARE(a()->StabilityLine()->text(), QString("Нет ни одной секции: анализировать нечего"));
        QVERIFY(!NoteShown());
        // A pole on the circle: 1 + z^-1 (its pole at z = -1, which the sweep never reaches) is not
        // stable and is said to be on the circle.
        Graph("A= 1 0 0\nB= 1 1 0\n");
        QVERIFY2(a()->StabilityLine()->text().contains("на единичной окружности"), qPrintable(a()->StabilityLine()->text()));
        QVERIFY(NoteShown());
        // A pair exactly on the circle (a2 = 1) whose roots in double come out at radius 1 - 1.1e-16:
        // on the circle all the same, as the coefficients decide, not "marginally stable".
        Graph("A= 1 0 0\nB= 1 -1,999889751012918 1\n");
        QVERIFY2(a()->StabilityLine()->text().contains("на единичной окружности"), qPrintable(a()->StabilityLine()->text()));
        QVERIFY(NoteShown());
    }

    // The longest lines, an unstable verdict beside a mask design's origin, wrap instead of widening
    // the window past the place a 1024 x 768 screen leaves it over the chart (723 pixels with a
    // frame of 4 on either side).
    void longLinesWrapInsteadOfWideningTheWindow() {
        Graph("A= 1 0 0\nB= 1 -1,999889751012918 1\n");
        PressF2();
        QVERIFY(a()->StabilityLine()->text().startsWith("Неустойчив: полюс секции 1 на единичной окружности"));
        // The section Graph left in the tables, named as a mask design would be.
        a()->SetCascade(CascadeFromTables(2, 1, 8000), std::nullopt, "эллиптический, порядок 10, по маске");
        QVERIFY(a()->OriginLine()->isVisible());
        QVERIFY2(a()->minimumSizeHint().width() + 8 <= 723, qPrintable(QString::number(a()->minimumSizeHint().width())));
    }

    void tabsShowPhaseDelayAndStep() {
        Design(false, w()->FB, "4", "500", "1500");
        PressF2();
        const CascadeAnalysis& an = *a()->Analysis();

        a()->Tabs()->setCurrentIndex(TAnalysisWindow::kPhase);
        const QList<QPointF> phase = a()->Chart(TAnalysisWindow::kPhase)->Series()->points();
        qsizetype defined = 0;
        for (const FrequencyPoint& p : an.response)
            defined += p.phaseDeg.has_value();
        // The zero at DC makes the first point's phase undefined; it is left out, not drawn as 0.
        QVERIFY(!an.response[0].phaseDeg.has_value());
        QCOMPARE(phase.size(), defined);
        QVERIFY(phase.front().x() > 0.0);

        // Group delay: the right axis reads the left one's samples in milliseconds at 8000 Hz.
        a()->Tabs()->setCurrentIndex(TAnalysisWindow::kGroupDelay);
        TResponseChart* gd = a()->Chart(TAnalysisWindow::kGroupDelay);
        QCOMPARE(gd->Series()->count(), defined);
        QCategoryAxis* ms = gd->RightAxis();
        QVERIFY(ms != nullptr);
        QCOMPARE(ms->min(), gd->LeftAxis()->min());
        QCOMPARE(ms->max(), gd->LeftAxis()->max());
        QVERIFY(ms->categoriesLabels().size() >= 2);
        for (const QString& label : ms->categoriesLabels()) {
            const double value = StrToFloat(label.toStdString(), ',');
            QVERIFY2(std::abs(ms->endValue(label) - value * 8.0) < 1e-9, qPrintable(label));
        }

        // The step response of a band-pass settles to its gain at DC, 0.
        a()->Tabs()->setCurrentIndex(TAnalysisWindow::kStep);
        const QList<QPointF> step = a()->Chart(TAnalysisWindow::kStep)->Series()->points();
        QCOMPARE(step.size(), qsizetype(an.step.size()));
        QVERIFY(std::abs(step.back().y()) < 1e-4);

        // The pass-band button zooms the magnitude to the band and 10 dB below its peak.
        a()->Tabs()->setCurrentIndex(TAnalysisWindow::kMagnitude);
        Click(a()->findChild<QPushButton*>("PassBandZoom"));
        TResponseChart* m = a()->Chart(TAnalysisWindow::kMagnitude);
        QVERIFY(m->BottomAxis()->min() > 100 && m->BottomAxis()->min() < 500);
        QVERIFY(m->BottomAxis()->max() > 1500 && m->BottomAxis()->max() < 2000);
        QVERIFY(std::abs(m->LeftAxis()->max() - 1.0) < 0.01); // the peak is 0 dB
        QVERIFY(std::abs(m->LeftAxis()->min() + 10.0) < 0.01);
        QVERIFY(m->LeftAxis()->categoriesLabels().size() >= 3);
        Click(a()->findChild<QPushButton*>("FullRange"));
        QCOMPARE(m->BottomAxis()->min(), 0.0);
    }

    void poleZeroPlotMarksAndReadout() {
        Design(false, w()->FL, "4", "500");
        PressF2();
        a()->Tabs()->setCurrentIndex(TAnalysisWindow::kPolesZeros);
        TPoleZeroChart* pz = a()->PoleZero();
        // Butterworth low-pass of order 4: two sections, each (1 + z^-1)^2 over a conjugate pair.
        QCOMPARE(pz->Poles().size(), size_t(4));
        QCOMPARE(pz->Zeros().size(), size_t(1));
        QCOMPARE(pz->Zeros()[0].count, 4);
        QVERIFY(std::abs(pz->Zeros()[0].at - std::complex<double>(-1.0, 0.0)) < 1e-5);

        // One scale on both axes, also when the window is made wide and low.
        a()->resize(1000, 380);
        QTest::qWait(20);
        const QPointF o = pz->WidgetAt(0.0), x = pz->WidgetAt(1.0), y = pz->WidgetAt({0.0, 1.0});
        QVERIFY(x.x() - o.x() > 50);
        QCOMPARE(x.x() - o.x(), o.y() - y.y());
        QVERIFY(pz->rect().contains(pz->WidgetAt({-1.2, -1.2}).toPoint()));

        // The readout gives radius and angle of the point under the mouse.
        QLabel* readout = a()->findChild<QLabel*>("PoleZeroReadout");
        const QPointF at = pz->WidgetAt({0.5, 0.5});
        QMouseEvent move(QEvent::MouseMove, at, pz->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(pz, &move);
        QVERIFY2(readout->text().startsWith("r = 0,70"), qPrintable(readout->text()));
        QVERIFY2(readout->text().contains("φ = 45") || readout->text().contains("φ = 44,"), qPrintable(readout->text()));
    }

    // The plot shows a design's true multiplicity: every section of an order-8 Butterworth
    // low-pass puts a double zero at z = -1, so one mark stands for 8 zeros; a band-pass's sections
    // each put double zeros at z = 1 and z = -1 (8 each). Graph of the listing as written keeps the
    // design. The listing's six decimals, read back by Graph once it is edited, move the tiny
    // numerators of a low cutoff off z = -1 altogether (2e-06 3e-06 2e-06 has its zeros at
    // -0.75 +- 0.66j): the plot then shows the listing's zeros, not the design's.
    void showsTheDesignsMultiplicity_data() {
        QTest::addColumn<bool>("band");
        QTest::addColumn<QString>("f1");
        QTest::addColumn<QList<int>>("counts"); // at z = -1, then at z = 1
        QTest::newRow("low-pass, order 8, 500 Hz") << false << "500" << QList<int>{8, 0};
        QTest::newRow("low-pass, order 8, 20 Hz") << false << "20" << QList<int>{8, 0};
        QTest::newRow("band-pass, order 8") << true << "500" << QList<int>{8, 8};
        // The same low-pass at 20 Hz at 48 kHz, Graph of its listing as written, then edited.
        QTest::newRow("low-pass, order 8, 20 Hz at 48 kHz, after Graph") << false << "graph" << QList<int>{8, 0};
        QTest::newRow("low-pass, order 8, 20 Hz at 48 kHz, edited") << false << "edited" << QList<int>{0, 0};
    }
    void showsTheDesignsMultiplicity() {
        QFETCH(bool, band);
        QFETCH(QString, f1);
        QFETCH(QList<int>, counts);
        const bool edited = f1 == "edited";
        const bool graph = f1 == "graph" || edited;
        if (graph)
            w()->Sample->setText("48000");
        Design(false, band ? w()->FB : w()->FL, "8", graph ? "20" : f1, "1500");
        if (edited)
            w()->Memo->setPlainText(w()->Memo->toPlainText() + "\n");
        if (graph)
            Click(w()->Grafic);
        PressF2();
        a()->Tabs()->setCurrentIndex(TAnalysisWindow::kPolesZeros);
        QList<int> found{0, 0};
        for (const TPoleZeroChart::Mark& m : a()->PoleZero()->Zeros())
            for (int side : {0, 1})
                if (std::abs(m.at - std::complex<double>(side == 0 ? -1.0 : 1.0, 0.0)) < 1e-6)
                    found[side] += m.count;
        QCOMPARE(found, counts);
        if (edited) {
            // Two marks of four: the listing's zeros, a conjugate pair repeated in every section.
            QCOMPARE(static_cast<int>(a()->PoleZero()->Zeros().size()), 2);
            for (const TPoleZeroChart::Mark& m : a()->PoleZero()->Zeros())
                QCOMPARE(m.count, 4);
            return;
        }
        QCOMPARE(static_cast<int>(a()->PoleZero()->Zeros().size()), band ? 2 : 1);
    }

    void groupsCoincidentRoots_data() {
        QTest::addColumn<double>("offset");
        QTest::addColumn<int>("marks");
        QTest::newRow("split by root-finder noise") << 1e-8 << 1;
        QTest::newRow("distinct roots") << 1e-3 << 2;
    }

    // Before the first design every chart says what to do; the first plot takes the notes away.
    void saysWhatToDoBeforeTheFirstDesign() {
        PressF2();
        for (int tab = 0; tab < TAnalysisWindow::kTabCount; ++tab) {
            a()->Tabs()->setCurrentIndex(tab);
            QLabel* note = a()->EmptyNote(TAnalysisWindow::Tab(tab));
            QVERIFY(note != nullptr);
            QVERIFY2(note->isVisible(), qPrintable(QString::number(tab)));
            QVERIFY(note->text().contains("«Расчет»"));
        }
        Click(w()->Start);
        for (int tab = 0; tab < TAnalysisWindow::kTabCount; ++tab)
            QVERIFY(!a()->EmptyNote(TAnalysisWindow::Tab(tab))->isVisible());
    }

    // Minimised, then F2 in the main window: the window comes back, not only "shown" as an icon.
    void f2RestoresAMinimisedWindow() {
        Click(w()->Start);
        PressF2();
        a()->showMinimized();
        QTRY_VERIFY(a()->isMinimized());
        // A window manager activates the main window when the other one is minimised; the
        // offscreen platform leaves that to the program.
        QApplication::setActiveWindow(w());
        QTRY_VERIFY(w()->isActiveWindow());
        PressF2();
        QVERIFY(!a()->isMinimized());
        QVERIFY(a()->isVisible());
    }

    // The logarithmic axis: the same analysis on four decades, labelled 1, 2, 5 times the powers of
    // ten, and back.
    void logarithmicFrequencyAxis() {
        Design(true, w()->FB, "8", "1009", "1011");
        PressF2();
        a()->LogAxis()->setChecked(true);
        const QList<QPointF> db = a()->Chart(TAnalysisWindow::kMagnitude)->Series()->points();
        QVERIFY(db.size() >= kDisplayGridPoints);
        QVERIFY(std::abs(db.front().x() - std::log10(0.4)) < 1e-9); // 4000 Hz / 10^4
        QVERIFY(db.back().x() < std::log10(4000.0));
        const QStringList labels = a()->Chart(TAnalysisWindow::kMagnitude)->BottomAxis()->categoriesLabels();
        QVERIFY2(labels.contains("1000") && labels.contains("10"), qPrintable(labels.join(' ')));
        a()->Tabs()->setCurrentIndex(TAnalysisWindow::kGroupDelay);
        QVERIFY(a()->Chart(TAnalysisWindow::kGroupDelay)->Series()->points().front().x() < 0);
        a()->LogAxis()->setChecked(false);
        QVERIFY(a()->Chart(TAnalysisWindow::kGroupDelay)->Series()->points().front().x() > 0);
        a()->Tabs()->setCurrentIndex(TAnalysisWindow::kMagnitude);
        QCOMPARE(a()->Chart(TAnalysisWindow::kMagnitude)->Series()->points().front().x(), 0.0);
    }

    // Where the window first opens, on the screens the rule is written for.
    void placement_data() {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<QRect>("expected");
        QTest::addColumn<bool>("fieldsFree");
        // The main window maximised to its 800 x 600 limit at the screen's corner; its controls at
        // the layout's places (the frame's 4 and 24 pixels added).
        QTest::newRow("1920x1080: to the right, clear of the main window") << QRect(0, 0, 1920, 1080) << QSize()
                                                                            << QRect(808, 0, 900, 600) << true;
        QTest::newRow("1024x768: over the chart, the form's fields free") << QRect(0, 0, 1024, 768) << QSize()
                                                                          << QRect(301, 0, 723, 600) << true;
        // The 499 pixels right of the chart would cover nothing, but are too narrow for the charts.
        QTest::newRow("1280x1024: over the chart, not in the strip beside it") << QRect(0, 0, 1280, 1024) << QSize()
                                                                               << QRect(301, 0, 900, 600) << true;
        // A window that cannot be narrower than 950 pixels gets them, and still fits.
        QTest::newRow("1280x1024: no narrower than the window can be") << QRect(0, 0, 1280, 1024) << QSize(950, 360)
                                                                      << QRect(301, 0, 950, 600) << true;
        // One that cannot be narrower than 760 pixels does not fit beside the form on 1024 x 768:
        // it covers what it must (the group box, the memo, the chart and two buttons) and stays on
        // the screen, rather than taking the 723 pixels and running past its edge.
        QTest::newRow("1024x768: no narrower than the window can be") << QRect(0, 0, 1024, 768) << QSize(760, 360)
                                                                     << QRect(247, 0, 777, 600) << false;
    }
    void placement() {
        QFETCH(QRect, screen);
        QFETCH(QSize, minimum);
        QFETCH(QRect, expected);
        QFETCH(bool, fieldsFree);
        const QRect main(0, 0, 800, 600);
        const QPoint client(4, 24);
        const QRect groupBox1 = QRect(0, 56, 297, 305).translated(client), chart = QRect(296, 8, 481, 361).translated(client);
        const QList<QRect> controls{groupBox1, QRect(280, 376, 497, 153).translated(client),
                                    QRect(16, 368, 97, 33).translated(client), QRect(16, 16, 113, 33).translated(client),
                                    QRect(16, 488, 97, 33).translated(client), chart,
                                    QRect(168, 368, 97, 33).translated(client), QRect(160, 448, 105, 81).translated(client),
                                    QRect(168, 16, 75, 33).translated(client)};
        const QRect place = PlaceBeside(screen, main, controls, QSize(900, 600), minimum);
        QCOMPARE(place, expected);
        QVERIFY(screen.contains(place));
        // Nothing left of the chart is covered: the group box with every field, and the buttons.
        for (const QRect& c : controls)
            if (fieldsFree && c.right() < chart.left() + 2)
                QVERIFY2(!place.intersects(c), qPrintable(QStringLiteral("%1,%2").arg(c.x()).arg(c.y())));
        if (screen.width() >= 1920)
            QVERIFY(!place.intersects(main));
    }

    // A dialog shrunk into the room beside the main window (800 x 600 at the corner), at least its
    // minimum size (614 x 151, the export dialog's) and 640 x 360, at most its preferred 1004 x 684.
    void placementInTheRoomBeside_data() {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("expected"); // null: no room
        QTest::newRow("1920x1080: right, its preferred size") << QRect(0, 0, 1920, 1080) << QRect(808, 0, 1004, 684);
        QTest::newRow("1280x1024: below, the larger room, shrunk to its height") << QRect(0, 0, 1280, 1024)
                                                                                << QRect(0, 608, 1004, 416);
        // 160 pixels below it would hold the dialog's minimum, but are too low to read a report in.
        QTest::newRow("1024x768: no room") << QRect(0, 0, 1024, 768) << QRect();
        QTest::newRow("1024x700: no room") << QRect(0, 0, 1024, 700) << QRect();
        QTest::newRow("a screen left of the main window") << QRect(-1000, 0, 1800, 600) << QRect(-1000, 0, 992, 600);
    }
    void placementInTheRoomBeside() {
        QFETCH(QRect, screen);
        QFETCH(QRect, expected);
        const QRect main(0, 0, 800, 600);
        const std::optional<QRect> place = PlaceInRoomBeside(screen, main, QSize(1004, 684), QSize(614, 151));
        QCOMPARE(place.value_or(QRect()), expected);
        if (place) {
            QVERIFY(screen.contains(*place));
            QVERIFY(!place->intersects(main));
        }
    }

    // At the window's smallest size every chart's axis labels are drawn whole: Qt Charts shortens
    // a label that does not fit to "...", which tells nothing.
    void labelsWholeAtTheSmallestSize() {
        Design(true, w()->FB, "8", "500", "1500");
        PressF2();
        a()->resize(a()->minimumSizeHint());
        QApplication::processEvents();
        for (int tab = 0; tab < TAnalysisWindow::kTabCount; ++tab) {
            if (tab == TAnalysisWindow::kPolesZeros)
                continue;
            a()->Tabs()->setCurrentIndex(tab);
            QApplication::processEvents();
            TChartView* view = a()->View(static_cast<TAnalysisWindow::Tab>(tab));
            view->chart()->layout()->activate();
            QStringList labels;
            for (QGraphicsItem* item : view->scene()->items())
                if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text != nullptr && text->isVisible())
                    labels << text->toPlainText();
            QVERIFY(labels.size() >= 4);
            for (const QString& label : std::as_const(labels))
                QVERIFY2(!label.contains("...") && !label.contains(u'…'),
                         qPrintable(QString("tab %1 at %2x%3, plot area %5x%6, %7 left labels: %4")
                                        .arg(tab).arg(a()->width()).arg(a()->height()).arg(labels.join(" | "))
                                        .arg(view->chart()->plotArea().width()).arg(view->chart()->plotArea().height())
                                        .arg(a()->Chart(static_cast<TAnalysisWindow::Tab>(tab))->LeftAxis()->categoriesLabels().join(" "))));
        }
    }

    // The readout under the mouse: the frequency (or sample) and the curve's value there, checked
    // against the transfer function evaluated directly from the cascade's coefficients (the
    // magnitude and phase of H(e^jw), the group delay as the central difference of the unwrapped
    // phase, the impulse response by running the sections' difference equations).
    void readoutUnderTheMouse_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("tolerance");
        QTest::newRow("magnitude at the cutoff, dB") << int(TAnalysisWindow::kMagnitude) << 500.0 << 0.005;
        QTest::newRow("magnitude in the stop band, dB") << int(TAnalysisWindow::kMagnitude) << 1700.0 << 0.005;
        QTest::newRow("phase, degrees") << int(TAnalysisWindow::kPhase) << 420.0 << 0.05;
        QTest::newRow("group delay, samples") << int(TAnalysisWindow::kGroupDelay) << 300.0 << 0.002;
        QTest::newRow("impulse response, sample 3") << int(TAnalysisWindow::kImpulse) << 3.0 << 1e-5;
        QTest::newRow("step response, sample 10") << int(TAnalysisWindow::kStep) << 10.0 << 1e-5;
    }
    void readoutUnderTheMouse() {
        QFETCH(int, tab);
        QFETCH(double, x);
        QFETCH(double, tolerance);
        Design(false, w()->FL, "4", "500");
        PressF2();
        const auto t = static_cast<TAnalysisWindow::Tab>(tab);
        a()->Tabs()->setCurrentIndex(tab);
        TResponseChart* chart = a()->Chart(t);
        TChartView* view = a()->View(t);
        QApplication::processEvents();
        const QPointF scene = chart->mapToPosition(QPointF(x, chart->LeftAxis()->min()), chart->Series());
        const QPoint at = view->mapFromScene(chart->mapToScene(scene)) + QPoint(0, -20);
        const auto moveTo = [view](QPoint to) {
            QMouseEvent move(QEvent::MouseMove, to, view->viewport()->mapToGlobal(to), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(view->viewport(), &move);
        };
        moveTo(at);
        const QString text = a()->Readout(t)->text();
        QVERIFY2(!text.isEmpty(), "no readout");
        QStringList words = text.split(' ', Qt::SkipEmptyParts);
        // "f = 500,1 Гц   -3,02 дБ" or "n = 3   0,0123"
        const double shownX = words[2].replace(',', '.').toDouble();
        const double shown = words[tab >= TAnalysisWindow::kImpulse ? 3 : 4].replace(',', '.').remove(u'°').toDouble();
        QVERIFY2(std::abs(shownX - x) <= (tab >= TAnalysisWindow::kImpulse ? 0.0 : 20.0), qPrintable(text));

        QVERIFY(w()->LastPlotted().has_value());
        const Cascade& c = w()->LastPlotted()->cascade;
        const auto h = [&c](double f) {
            const double omega = 2 * std::numbers::pi * f / c.fs;
            std::complex<double> value = 1.0;
            const std::complex<double> z1 = std::polar(1.0, -omega);
            for (int s = 0; s < c.sectionCount; ++s) {
                std::complex<double> num = 0.0, den = 0.0;
                for (int k = c.highestPower; k >= 0; --k) {
                    num = num * z1 + c.a[k][s];
                    den = den * z1 + c.b[k][s];
                }
                value *= num / den;
            }
            return value;
        };
        double expected = 0.0;
        switch (t) {
        case TAnalysisWindow::kMagnitude: expected = 20 * std::log10(std::abs(h(shownX))); break;
        case TAnalysisWindow::kPhase: {
            const double diff = std::remainder(shown - std::arg(h(shownX)) * 180 / std::numbers::pi, 360.0);
            expected = shown - diff;
            break;
        }
        case TAnalysisWindow::kGroupDelay: {
            const double df = 1e-3, dOmega = 2 * std::numbers::pi * df / c.fs;
            expected = -std::arg(h(shownX + df) / h(shownX - df)) / (2 * dOmega);
            break;
        }
        default: {
            // The cascade's sections run one after another on a unit impulse (or step).
            std::vector<double> signal(static_cast<std::size_t>(shownX) + 1, t == TAnalysisWindow::kStep ? 1.0 : 0.0);
            signal[0] = 1.0;
            for (int s = 0; s < c.sectionCount; ++s) {
                std::vector<double> out(signal.size(), 0.0);
                for (std::size_t n = 0; n < signal.size(); ++n) {
                    double acc = 0.0;
                    for (int k = 0; k <= c.highestPower && k <= static_cast<int>(n); ++k)
                        acc += c.a[k][s] * signal[n - k] - (k > 0 ? c.b[k][s] * out[n - k] : 0.0);
                    out[n] = acc / c.b[0][s];
                }
                signal = out;
            }
            expected = signal.back();
        }
        }
        QVERIFY2(std::abs(shown - expected) <= tolerance, qPrintable(text + QString(", expected %1").arg(expected, 0, 'g', 10)));

        // Off the plot area the readout is empty.
        moveTo(QPoint(1, 1));
        QCOMPARE(a()->Readout(t)->text(), QString());
    }

    // Markers at the design's edges and at the -3 dB points. For Butterworth the magnitude is
    // 1/sqrt(1 + (t/tc)^(2n)) with t = tan(pi f/fs) (the design's edge tc = tan(PiF f1/fs), PiF
    // pi in single precision): 3 dB below the peak of 1 where (t/tc)^(2n) = 10^0.3 - 1 for the
    // low-pass, (tc/t)^(2n) for the high-pass. The design sets its pole angles with that pi too,
    // which moves its response from the formula's by some 1e-7 relative: hence 1e-4 Hz.
    void markersAtTheEdgesAndTheMinus3DbPoints_data() {
        QTest::addColumn<bool>("high");
        QTest::addColumn<int>("order");
        QTest::newRow("low-pass, order 4") << false << 4;
        QTest::newRow("high-pass, order 6") << true << 6;
    }
    void markersAtTheEdgesAndTheMinus3DbPoints() {
        QFETCH(bool, high);
        QFETCH(int, order);
        Design(false, high ? w()->FH : w()->FL, QString::number(order), "500");
        PressF2();
        const double tc = std::tan(static_cast<double>(static_cast<float>(std::numbers::pi)) * 500.0 / 8000.0);
        const double ratio = std::pow(std::pow(10.0, 0.3) - 1.0, 1.0 / (2 * order));
        const double expected = 8000.0 / std::numbers::pi * std::atan(high ? tc / ratio : tc * ratio);
        QCOMPARE(a()->Edges(), std::vector<double>{500.0});
        QCOMPARE(a()->ThreeDbPoints().size(), std::size_t(1));
        QVERIFY2(std::abs(a()->ThreeDbPoints()[0] - expected) < 1e-4,
                 qPrintable(QString("%1 against %2").arg(a()->ThreeDbPoints()[0], 0, 'g', 12).arg(expected, 0, 'g', 12)));
        QCOMPARE(a()->Chart(TAnalysisWindow::kMagnitude)->MarkerCount(), 2);
        QVERIFY2(a()->MarkerLine()->text().startsWith("Границы расчёта: 500 Гц"), qPrintable(a()->MarkerLine()->text()));
        QVERIFY2(a()->MarkerLine()->text().contains("−3 дБ от максимума: " + QString::number(expected, 'f', 2).replace('.', ',')),
                 qPrintable(a()->MarkerLine()->text()));
        // The frequency charts all carry them, on a logarithmic axis too.
        a()->Tabs()->setCurrentIndex(TAnalysisWindow::kPhase);
        QCOMPARE(a()->Chart(TAnalysisWindow::kPhase)->MarkerCount(), 2);
        a()->LogAxis()->setChecked(true);
        a()->Tabs()->setCurrentIndex(TAnalysisWindow::kMagnitude);
        QCOMPARE(a()->Chart(TAnalysisWindow::kMagnitude)->MarkerCount(), 2);

        // A band design has two edges and two -3 dB points, also after Graph of its listing as
        // written; an edited listing (Graph) no edges.
        Design(false, w()->FB, "4", "500", "1500");
        QCOMPARE(a()->Edges(), (std::vector<double>{500.0, 1500.0}));
        QCOMPARE(a()->ThreeDbPoints().size(), std::size_t(2));
        QVERIFY(a()->ThreeDbPoints()[0] > 400 && a()->ThreeDbPoints()[1] < 1600);
        Click(w()->Grafic);
        QCOMPARE(a()->Edges(), (std::vector<double>{500.0, 1500.0}));
        w()->Memo->setPlainText(w()->Memo->toPlainText() + "\n");
        Click(w()->Grafic);
        QCOMPARE(a()->Edges(), std::vector<double>{});
        QCOMPARE(a()->ThreeDbPoints().size(), std::size_t(2));
        QCOMPARE(a()->Chart(TAnalysisWindow::kMagnitude)->MarkerCount(), 2);
    }

    void groupsCoincidentRoots() {
        QFETCH(double, offset);
        QFETCH(int, marks);
        const auto grouped = TPoleZeroChart::Group({{-1.0, offset}, {-1.0, -offset}, {0.5, 0.0}});
        QCOMPARE(int(grouped.size()), marks + 1);
    }
};

QTEST_MAIN(AnalysisWindowTest)
#include "AnalysisWindowTest.moc"
