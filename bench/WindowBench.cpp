// The window's response to its two commands, as the user sees it: from the mouse click on
// Calculate or Graph to the end of the chart's next paint. The real window runs offscreen by
// default (another platform can be chosen with QT_QPA_PLATFORM); clicks are real mouse events and
// the chart's paint is seen by an event filter on the chart view's viewport.
//
// A click's time ends when the event loop has come back from the update that painted the chart,
// which includes the copy of the window's back buffer to the platform. Each benchmark also reports
// how many chart paints one click caused and when the last of them ended, so that a click whose
// chart needed a second paint to be complete cannot pass unnoticed.
#include "engine/DesignState.h"
#include "testsupport/DesignStateReset.h"
#include "exports/Export.h"
#include "listing/Listing.h"
#include "ui/app/Application.h"
#include "ui/analysis/AnalysisWindow.h"
#include "ui/charts/ChartView.h"
#include "ui/form/E1.h"
#include "ui/export/ExportDialog.h"
#include "ui/mask/MaskWindow.h"
#include "ui/charts/PoleZeroChart.h"
#include "ui/testsupport/WindowTestSupport.h"

#include <QChartView>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QThreadPool>
#include <QtTest>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using quelba_ui_test::PaintCounter;

QStringList Messages;

struct Request {
    bool chebyshev;
    QRadioButton* (*type)(TForm1*);
    QString order, freq1, freq2, ripple;
};

QRadioButton* BandPass(TForm1* w) { return w->FB; }

// Sets the fields the way the user leaves them (Order counts on leaving it, which is what
// CheckInput stands for here) and refuses a window that would not calculate.
std::optional<std::string> Fill(const Request& r) {
    TForm1* w = Form1;
    (r.chebyshev ? w->Cheb1 : w->Bat)->setChecked(true);
    r.type(w)->setChecked(true);
    w->Sample->setText("8000");
    w->Order->setEditText(r.order);
    w->Freq1->setText(r.freq1);
    w->Freq2->setText(r.freq2);
    w->Oscil->setText(r.ripple);
    w->CheckInput();
    if (!w->Start->isEnabled())
        return "Calculate is disabled for the benchmark request";
    return std::nullopt;
}

// Lets every queued update, paint and layout of the window run, so that a click starts from a
// window at rest.
void Settle(int ms) {
    QElapsedTimer timer;
    timer.start();
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    while (timer.elapsed() < ms);
}

// A window created for one benchmark run and destroyed after it, with message boxes recorded.
class Window {
public:
    Window() {
        ResetDesignState();
        MemoLine.clear();
        OutLine.clear();
        Messages.clear();
        SetMessageDisplay([](MessageKind, const QString& text) { Messages << text; });
        CreateForms();
        exposed_ = QTest::qWaitForWindowExposed(Form1);
        counter_ = new PaintCounter(Form1->Chart1->viewport());
        Settle(100);
    }
    ~Window() {
        DestroyForms();
        SetMessageDisplay({});
    }
    bool Exposed() const { return exposed_; }
    PaintCounter* Counter() const { return counter_; }

private:
    bool exposed_ = false;
    PaintCounter* counter_ = nullptr;
};

// What one click cost.
struct ClickTiming {
    double toNextPaint = 0; // seconds from the press to the loop's return after the chart's paint
    double toLastPaint = 0; // the same, to the last chart paint caused by the click
    int paints = 0;
    bool painted = false;
};

// Clicks `button` and runs the event loop until the chart has painted, then on for `watchMs`
// to see whether the click caused more chart paints.
ClickTiming ClickAndTime(QPushButton* button, PaintCounter* counter, int watchMs) {
    ClickTiming t;
    const int before = counter->paints;
    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(button, Qt::LeftButton);
    while (counter->paints == before && timer.nsecsElapsed() < 5'000'000'000)
        QCoreApplication::processEvents();
    t.toNextPaint = t.toLastPaint = timer.nsecsElapsed() * 1e-9;
    t.painted = counter->paints > before;
    int seen = counter->paints;
    while (timer.nsecsElapsed() * 1e-9 < t.toNextPaint + watchMs * 1e-3) {
        QCoreApplication::processEvents();
        if (counter->paints != seen) {
            seen = counter->paints;
            t.toLastPaint = timer.nsecsElapsed() * 1e-9;
        }
    }
    t.paints = counter->paints - before;
    return t;
}

// The window after this many clicks is still one a user could have: the design log grows with
// each Calculate, and a benchmark that let it grow without bound would measure a longer and
// longer log.
constexpr int kClicksPerWindow = 100;
// Long enough to catch a second paint from a queued relayout, short enough to keep runs brief.
constexpr int kWatchMs = 20;

bool AllFinite(const QList<QPointF>& points) {
    for (const QPointF& p : points)
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            return false;
    return true;
}

// The listing keeps six decimals, which moves the response of an order-40 Chebyshev design by a few
// tenths of a percent (0.25 % measured); tables left at zero would give a flat zero.
bool NearCurve(const QList<QPointF>& a, const QList<QPointF>& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].x() != b[i].x() || !(std::abs(a[i].y() - b[i].y()) <= 1e-2))
            return false;
    return true;
}

struct ClickBench {
    Request request;
    QPushButton* (*button)(TForm1*);
    std::size_t listingLines;
    bool graph = false;                    // Graph: one Calculate first writes the listing
    void (*beforeClick)(TForm1*) = nullptr; // untimed change made before each click
};

void RunClicks(benchmark::State& state, const ClickBench& b) {
    std::optional<Window> window;
    double lastSum = 0, paintSum = 0, worstLast = 0;
    int clicks = 0, windowClicks = kClicksPerWindow;
    QList<QPointF> reference;
    for (auto _ : state) {
        // Only the click's own time counts (manual time): setting up a window is free.
        if (windowClicks == kClicksPerWindow) {
            window.reset();
            window.emplace();
            windowClicks = 0;
            if (!window->Exposed()) {
                state.SkipWithError("the window was never exposed");
                break;
            }
            if (auto refused = Fill(b.request)) {
                state.SkipWithError(refused->c_str());
                break;
            }
            if (b.graph) {
                QTest::mouseClick(Form1->Start, Qt::LeftButton);
                reference = Form1->Series1->points();
                // Tables that disagree with the listing: only a plot read from the listing can
                // come near the reference.
                for (auto& row : CoefA)
                    for (double& cell : row)
                        cell = 0.0;
            }
            Settle(50);
        }
        if (b.beforeClick != nullptr) {
            b.beforeClick(Form1);
            Settle(5);
        }
        const ClickTiming t = ClickAndTime(b.button(Form1), window->Counter(), kWatchMs);
        state.SetIterationTime(t.toNextPaint);
        ++windowClicks;
        if (!t.painted) {
            state.SkipWithError("the chart was not painted after the click");
            break;
        }
        if (!Messages.isEmpty()) {
            state.SkipWithError(("the window showed a message: " + Messages.front().toStdString()).c_str());
            break;
        }
        const QList<QPointF> points = Form1->Series1->points();
        if (points.size() != 200 || !AllFinite(points)) {
            state.SkipWithError("the chart does not hold 200 finite points");
            break;
        }
        if (b.graph && !NearCurve(points, reference)) {
            state.SkipWithError("the graph of the listing is far from the design's response");
            break;
        }
        if (MemoTextLines(Form1->Memo).size() != b.listingLines) {
            state.SkipWithError("the listing does not have the expected number of lines");
            break;
        }
        lastSum += t.toLastPaint;
        worstLast = std::max(worstLast, t.toLastPaint);
        paintSum += t.paints;
        ++clicks;
    }
    window.reset();
    if (clicks > 0) {
        state.counters["paints_per_click"] = paintSum / clicks;
        state.counters["last_paint_ms"] = 1e3 * lastSum / clicks;
        state.counters["worst_last_paint_ms"] = 1e3 * worstLast;
    }
}

QPushButton* StartButton(TForm1* w) { return w->Start; }
QPushButton* GraphButton(TForm1* w) { return w->Grafic; }

// The heaviest offered request: an order-20 Chebyshev band-pass at 8000 Hz, edges 500 and
// 1500 Hz, ripple 1 %: ten sections, a 30-line listing, the log block, a 200-point plot.
const Request kOrder20{true, BandPass, "20", "500", "1500", "1"};
// Order 40, the most the tables hold: twenty sections, a 60-line listing.
const Request kOrder40{true, BandPass, "40", "500", "1500", "1"};

// Calculate, on the linear scale the window starts with.
void BM_CalculateToPaint(benchmark::State& state) { RunClicks(state, {kOrder20, StartButton, 30}); }
BENCHMARK(BM_CalculateToPaint)->Iterations(kClicksPerWindow)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same with the scale switched between linear and decibels before each click, so that every
// plot relabels the left axis and the chart lays its axes out again.
void BM_CalculateNewScaleToPaint(benchmark::State& state) {
    RunClicks(state, {kOrder20, StartButton, 30, false, [](TForm1* w) {
                          (w->Lin->isChecked() ? w->Db : w->Lin)->setChecked(true);
                      }});
}
BENCHMARK(BM_CalculateNewScaleToPaint)
    ->Iterations(kClicksPerWindow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Graph on the listing of the order-40 design, read back from the memo and swept.
void BM_GraphToPaint(benchmark::State& state) { RunClicks(state, {kOrder40, GraphButton, 60, true}); }
BENCHMARK(BM_GraphToPaint)->Iterations(kClicksPerWindow)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- the functions beyond the listing ----

// The order-8 Chebyshev band-pass of the screenshots.
const Request kOrder8{true, BandPass, "8", "500", "1500", "1"};

// Calculate with the analysis window open on tab `state.range(0)`: from the click to the end of
// the next paint of that tab's chart, which shows the new cascade's analysis.
void BM_CalculateToAnalysisPaint(benchmark::State& state, Request request) {
    const int tab = static_cast<int>(state.range(0));
    std::optional<Window> window;
    PaintCounter* counter = nullptr;
    int windowClicks = kClicksPerWindow, clicks = 0;
    double lastSum = 0, paintSum = 0;
    for (auto _ : state) {
        if (windowClicks == kClicksPerWindow) {
            window.reset();
            window.emplace();
            windowClicks = 0;
            if (auto refused = Fill(request)) {
                state.SkipWithError(refused->c_str());
                break;
            }
            Form1->ShowAnalysis();
            TAnalysisWindow* a = Form1->AnalysisWindow();
            a->Tabs()->setCurrentIndex(tab);
            if (!QTest::qWaitForWindowExposed(a)) {
                state.SkipWithError("the analysis window was never exposed");
                break;
            }
            QWidget* painted = tab == TAnalysisWindow::kPolesZeros
                                   ? static_cast<QWidget*>(a->PoleZero())
                                   : a->View(static_cast<TAnalysisWindow::Tab>(tab))->viewport();
            counter = new PaintCounter(painted);
            Settle(100);
        }
        const int analysed = Form1->AnalysisWindow()->AnalysisCount();
        const ClickTiming t = ClickAndTime(Form1->Start, counter, kWatchMs);
        state.SetIterationTime(t.toNextPaint);
        ++windowClicks;
        if (!t.painted || Form1->AnalysisWindow()->AnalysisCount() != analysed + 1) {
            state.SkipWithError("the analysis window did not analyse and paint after the click");
            break;
        }
        if (!Messages.isEmpty()) {
            state.SkipWithError(("the window showed a message: " + Messages.front().toStdString()).c_str());
            break;
        }
        lastSum += t.toLastPaint;
        paintSum += t.paints;
        ++clicks;
    }
    window.reset();
    if (clicks > 0) {
        state.counters["paints_per_click"] = paintSum / clicks;
        state.counters["last_paint_ms"] = 1e3 * lastSum / clicks;
    }
}
BENCHMARK_CAPTURE(BM_CalculateToAnalysisPaint, order8, kOrder8)
    ->DenseRange(0, TAnalysisWindow::kTabCount - 1)
    ->Iterations(kClicksPerWindow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CalculateToAnalysisPaint, order20, kOrder20)
    ->Arg(TAnalysisWindow::kMagnitude)
    ->Iterations(kClicksPerWindow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Runs the event loop until the export dialog's report is there (at most 30 s).
bool WaitForReport(TExportDialog* dialog) {
    QElapsedTimer timer;
    timer.start();
    while (dialog->Measuring() && timer.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return !dialog->Measuring();
}

// Ctrl+E after a Calculate of the order-20 design: from the key press to the end of the export
// dialog's first paint with its text. `first` builds the dialog in every iteration (a new main
// window each time); otherwise the dialog is reopened, on the format chosen (0 = sos, 9 = Q15).
void BM_OpenExportDialog(benchmark::State& state) {
    const bool first = state.range(0) != 0;
    const int format = static_cast<int>(state.range(1));
    std::optional<Window> window;
    double lastSum = 0;
    int opens = 0;
    for (auto _ : state) {
        if (first || !window) {
            window.reset();
            window.emplace();
            if (auto refused = Fill(kOrder20)) {
                state.SkipWithError(refused->c_str());
                break;
            }
            QTest::mouseClick(Form1->Start, Qt::LeftButton);
            Settle(50);
            if (!first) {
                Form1->ShowExportDialog();
                Form1->ExportDialog()->FormatList()->setCurrentRow(format);
                // The form's report, measured on the pool, is kept for the reopenings.
                WaitForReport(Form1->ExportDialog());
                Form1->ExportDialog()->close();
                Settle(50);
            }
        }
        Form1->activateWindow();
        Settle(5);
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(Form1->Memo, Qt::Key_E, Qt::ControlModifier);
        TExportDialog* dialog = Form1->ExportDialog();
        if (dialog == nullptr || !dialog->isVisible()) {
            state.SkipWithError("Ctrl+E did not open the export dialog");
            break;
        }
        auto* counter = new PaintCounter(dialog->TextView()->viewport());
        while (counter->paints == 0 && timer.nsecsElapsed() < 5'000'000'000)
            QCoreApplication::processEvents();
        const double seconds = timer.nsecsElapsed() * 1e-9;
        state.SetIterationTime(seconds);
        delete counter;
        if (dialog->Text().isEmpty()) {
            state.SkipWithError("the export dialog shows no text");
            break;
        }
        lastSum += seconds;
        ++opens;
        dialog->close();
        Settle(10);
    }
    window.reset();
    if (opens > 0)
        state.counters["open_ms"] = 1e3 * lastSum / opens;
}
BENCHMARK(BM_OpenExportDialog)
    ->Args({1, 0})
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenExportDialog)
    ->Args({0, 0})
    ->Args({0, 9})
    ->Iterations(50)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The export dialog's keys on the order-40 band-pass of 1000-1010 Hz, whose Q31 report takes the
// longest to measure: from the key to the end of the text view's next paint.
//   0: a key in the name field on Q31, its report kept: the text alone is written again;
//   1: Q15 to Q31 in the format list, both reports kept;
//   2: a first switch to Q31 for a design not measured yet (the upper edge moved by 1 Hz each
//      time, untimed): the dialog says it measures, the report comes from the pool later;
//   3: the baseline, what that switch cost when the report was measured on the window's thread:
//      the text and its report made in place.
const Request kNarrow40{true, BandPass, "40", "1000", "1010", "1"};
void BM_ExportDialogKey(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    Window window;
    if (auto refused = Fill(kNarrow40)) {
        state.SkipWithError(refused->c_str());
        return;
    }
    QTest::mouseClick(Form1->Start, Qt::LeftButton);
    Form1->ShowExportDialog();
    TExportDialog* dialog = Form1->ExportDialog();
    QListWidget* list = dialog->FormatList();
    const auto rowOf = [list](ExportFormat f) {
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->data(Qt::UserRole).toInt() == static_cast<int>(f))
                return row;
        return -1;
    };
    const int q31 = rowOf(ExportFormat::CmsisQ31), q15 = rowOf(ExportFormat::CmsisQ15);
    for (int row : {q15, q31}) {
        list->setCurrentRow(row);
        if (!WaitForReport(dialog)) {
            state.SkipWithError("the report never arrived");
            return;
        }
    }
    Settle(50);
    double worst = 0;
    int step = 0;
    for (auto _ : state) {
        ++step;
        if (kind == 2) {
            list->setCurrentRow(q15);
            Form1->Freq2->setText(QString::number(1010 + step));
            QTest::mouseClick(Form1->Start, Qt::LeftButton);
            Settle(10);
        }
        if (kind == 3) {
            const ExportSource source = *Form1->LastPlotted();
            QElapsedTimer timer;
            timer.start();
            std::optional<TargetReport> report;
            const std::string text = ExportText(ExportFormat::CmsisQ31, source, &report);
            benchmark::DoNotOptimize(text.data());
            state.SetIterationTime(timer.nsecsElapsed() * 1e-9);
            continue;
        }
        auto* counter = new PaintCounter(dialog->TextView()->viewport());
        QElapsedTimer timer;
        timer.start();
        if (kind == 0)
            QTest::keyClick(dialog->NameField(), step % 2 == 1 ? Qt::Key_A : Qt::Key_Backspace);
        else
            list->setCurrentRow(kind == 1 && step % 2 == 1 ? q15 : q31);
        while (counter->paints == 0 && timer.nsecsElapsed() < 5'000'000'000)
            QCoreApplication::processEvents();
        const double seconds = timer.nsecsElapsed() * 1e-9;
        delete counter;
        state.SetIterationTime(seconds);
        worst = std::max(worst, seconds);
        if (dialog->Measuring() != (kind == 2)) {
            state.SkipWithError(kind == 2 ? "the new design's report was there at once" : "a kept report was measured again");
            break;
        }
        if (kind == 2 && !WaitForReport(dialog)) {
            state.SkipWithError("the report never arrived");
            break;
        }
    }
    state.counters["worst_ms"] = 1e3 * worst;
    state.counters["reports_measured"] = dialog->ReportsMeasured();
    TExportDialog::ReportPool()->waitForDone();
}
BENCHMARK(BM_ExportDialogKey)->Arg(0)->Arg(1)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportDialogKey)->Arg(2)->Arg(3)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The mask window's table for the two masks the families are compared on (0: low-pass, 500 Hz pass
// edge, 80 dB from 600 Hz; 1: band-pass 500-1500 Hz, 60 dB below 400 and above 1700 Hz, both 1 %
// ripple): from the last key typed into the attenuation to the end of the table's next paint with
// the table made again, the debounce's wait included.
void BM_MaskTableAfterLastKey(benchmark::State& state) {
    const bool band = state.range(0) != 0;
    std::optional<Window> window;
    window.emplace();
    (band ? Form1->FB : Form1->FL)->setChecked(true);
    Form1->Freq1->setText("500");
    Form1->Freq2->setText("1500");
    Form1->ShowMaskWindow();
    TMaskWindow* mask = Form1->MaskWindow();
    mask->Stop1()->setText(band ? "400" : "600");
    mask->Stop2()->setText("1700");
    mask->Ripple()->setText("1");
    mask->Attenuation()->setText(band ? "60" : "80");
    mask->Recompute();
    if (!QTest::qWaitForWindowExposed(mask) || !mask->Mask()) {
        state.SkipWithError("the mask window shows no table");
        return;
    }
    mask->activateWindow();
    mask->Attenuation()->setFocus();
    mask->Attenuation()->end(false);
    Settle(100);
    auto* counter = new PaintCounter(mask->Table()->viewport());
    double sum = 0;
    int keys = 0;
    for (auto _ : state) {
        // The attenuation's last digit typed over, 0 and 1 in turn (80 and 81 dB, 60 and 61 dB): the
        // mask changes with every pair of keys, timed from the second.
        const int made = mask->RecomputeCount();
        QElapsedTimer timer;
        QTest::keyClick(mask->Attenuation(), Qt::Key_Backspace);
        QTest::keyClick(mask->Attenuation(), keys % 2 == 0 ? Qt::Key_1 : Qt::Key_0);
        timer.start();
        int paintsAfter = -1;
        while (timer.nsecsElapsed() < 5'000'000'000) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            if (mask->RecomputeCount() != made && paintsAfter < 0)
                paintsAfter = counter->paints;
            if (paintsAfter >= 0 && counter->paints > paintsAfter)
                break;
        }
        const double seconds = timer.nsecsElapsed() * 1e-9;
        state.SetIterationTime(seconds);
        if (mask->RecomputeCount() != made + 1 || !mask->Mask()) {
            state.SkipWithError("the table was not made again exactly once");
            break;
        }
        sum += seconds;
        ++keys;
    }
    if (keys > 0)
        state.counters["to_table_ms"] = 1e3 * sum / keys;
    window.reset();
}
BENCHMARK(BM_MaskTableAfterLastKey)->Arg(0)->Arg(1)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The figures are defined offscreen; an explicit platform (xcb under Xvfb) is respected.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    benchmark::Initialize(&argc, argv);
    TApplication application(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
