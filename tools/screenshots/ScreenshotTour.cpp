// Drives the real window under an X server (Xvfb) to the states the screenshots in docs/screenshots
// show, and has ImageMagick's `import` take each window as the X server holds it:
//   Xvfb :98 -screen 0 1280x1024x24 &  DISPLAY=:98 quelba_screenshot_tour docs/screenshots
// The request is an order-8 Chebyshev band-pass (8000 Hz, 500-1500 Hz, ripple 1 %).
#include "engine/DesignState.h"
#include "ui/analysis/AnalysisWindow.h"
#include "ui/charts/ChartView.h"
#include "ui/charts/ResponseChart.h"
#include "ui/app/Application.h"
#include "ui/form/E1.h"
#include "ui/form/U2.h"
#include "ui/export/ExportDialog.h"
#include "ui/mask/MaskWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <cstdio>

namespace {

void Settle(int ms) {
    QElapsedTimer timer;
    timer.start();
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    while (timer.elapsed() < ms);
}

bool Shoot(QWidget* window, const QString& path) {
    Settle(400);
    const int rc = QProcess::execute("import", {"-window", QString::number(window->winId()), path});
    std::printf("%s: %s\n", qPrintable(path), rc == 0 ? "written" : "import failed");
    return rc == 0;
}

// The screen over `window`'s area, with whatever lies on top of it (a box it opened).
bool ShootScreenOver(QWidget* window, const QString& path) {
    Settle(400);
    const QRect area(window->mapToGlobal(QPoint(0, 0)), window->size());
    const QString crop = QStringLiteral("%1x%2+%3+%4").arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y());
    const int rc = QProcess::execute("import", {"-window", "root", "-crop", crop, path});
    std::printf("%s: %s\n", qPrintable(path), rc == 0 ? "written" : "import failed");
    return rc == 0;
}

} // namespace

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    SetDecimalSeparatorOverride(',');
    SetMessageDisplay([](MessageKind, const QString& text) { std::printf("message: %s\n", qPrintable(text)); });
    CreateForms();
    Settle(300);
    TForm1* w = Form1;
    w->Cheb1->setChecked(true);
    w->FB->setChecked(true);
    w->Order->setEditText("8");
    w->Freq1->setText("500");
    w->Freq2->setText("1500");
    w->Oscil->setText("1");
    w->Db->setChecked(true);
    w->CheckInput();
    w->Start->click();
    Settle(200);

    // The About box over the window, as its button shows it (shown here without its modal loop).
    AboutBox->show();
    AboutBox->raise();
    bool ok = ShootScreenOver(w, dir + "/about.png");
    AboutBox->hide();

    w->ShowAnalysis();
    TAnalysisWindow* a = w->AnalysisWindow();
    a->move(40, 40);
    const char* names[] = {"analysis-magnitude.png", "analysis-phase.png", "analysis-group-delay.png",
                           "analysis-poles-zeros.png", "analysis-impulse.png", "analysis-step.png"};
    for (int tab = 0; tab < TAnalysisWindow::kTabCount; ++tab) {
        a->Tabs()->setCurrentIndex(tab);
        ok = Shoot(a, dir + "/" + names[tab]) && ok;
    }
    a->Tabs()->setCurrentIndex(TAnalysisWindow::kMagnitude);
    a->ZoomPassBand();
    ok = Shoot(a, dir + "/analysis-magnitude-passband.png") && ok;
    a->hide();

    // The export dialog's report on three Q15 band-passes, 500-1500 Hz: order 8 usable, order 12
    // warned, order 20 unusable.
    const struct {
        const char* order;
        const char* file;
    } verdicts[] = {{"8", "export-q15.png"}, {"12", "export-q15-warning.png"}, {"20", "export-q15-unusable.png"}};
    for (const auto& v : verdicts) {
        w->Order->setEditText(v.order);
        w->CheckInput();
        w->Start->click();
        Settle(200);
        w->ShowExportDialog();
        w->ExportDialog()->SelectFormat(ExportFormat::CmsisQ15);
        w->ExportDialog()->move(20, 20);
        ok = Shoot(w->ExportDialog(), dir + "/" + v.file) && ok;
        w->ExportDialog()->hide();
    }

    // The mask window on the two masks the families are compared on, then the elliptic design of
    // the low-pass mask applied, and the analysis window with the mask on a logarithmic axis.
    w->FB->setChecked(true);
    w->ShowMaskWindow();
    TMaskWindow* mask = w->MaskWindow();
    mask->move(20, 20);
    mask->Pass1()->setText("500");
    mask->Pass2()->setText("1500");
    mask->Stop1()->setText("400");
    mask->Stop2()->setText("1700");
    mask->Ripple()->setText("1");
    mask->Attenuation()->setText("60");
    mask->Recompute();
    ok = Shoot(mask, dir + "/mask-bandpass.png") && ok;
    mask->Type()->setCurrentIndex(0);
    mask->Pass1()->setText("500");
    mask->Stop1()->setText("600");
    mask->Attenuation()->setText("80");
    mask->Recompute();
    ok = Shoot(mask, dir + "/mask-lowpass.png") && ok;
    // What was typed survives closing the window: the ripple in dB, closed, the form changed,
    // reopened with Ctrl+M's function.
    mask->RippleUnit()->setCurrentIndex(1);
    mask->Recompute();
    mask->hide();
    w->Freq1->setText("700");
    w->ShowMaskWindow();
    ok = Shoot(mask, dir + "/mask-reopened.png") && ok;
    mask->SelectFamily(3);
    mask->Apply();
    mask->hide();
    // The main window after Apply: the form holds the design's type, rate, edge and order, the
    // memo its biquads, and the line under the listing names it.
    ok = Shoot(w, dir + "/apply-elliptic.png") && ok;
    w->ShowAnalysis();
    a->move(40, 40);
    a->Tabs()->setCurrentIndex(TAnalysisWindow::kMagnitude);
    a->LogAxis()->setChecked(true);
    ok = Shoot(a, dir + "/analysis-mask-log.png") && ok;
    a->LogAxis()->setChecked(false);
    // The readout under the mouse at the pass band's edge, with the markers at the design's edge
    // and its -3 dB point.
    {
        TResponseChart* chart = a->Chart(TAnalysisWindow::kMagnitude);
        TChartView* view = a->View(TAnalysisWindow::kMagnitude);
        Settle(200);
        const QPointF scene = chart->mapToPosition(QPointF(515.0, -3.0), chart->Series());
        const QPoint at = view->mapFromScene(chart->mapToScene(scene));
        QMouseEvent move(QEvent::MouseMove, at, view->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
        ok = Shoot(a, dir + "/analysis-readout.png") && ok;
    }
    a->hide();

    // A hand-edited listing whose second-order section has its poles at radius 1.1.
    w->FL->setChecked(true);
    w->Lin->setChecked(true);
    w->Memo->setPlainText(QStringLiteral("A= 1 2 1\nB= 1 -1,555635 1,21\n"));
    w->Grafic->click();
    Settle(200);
    ok = Shoot(w, dir + "/unstable-note.png") && ok;

    // An elliptic band-pass from a mask while the form shows a low-pass: the form takes the band
    // type, both edges and the order; then an odd order, which the listing cannot hold.
    w->ShowMaskWindow();
    mask->Type()->setCurrentIndex(2);
    mask->RippleUnit()->setCurrentIndex(0);
    mask->Pass1()->setText("1000");
    mask->Pass2()->setText("1500");
    mask->Stop1()->setText("900");
    mask->Stop2()->setText("1600");
    mask->Ripple()->setText("1");
    mask->Attenuation()->setText("40");
    mask->Recompute();
    mask->SelectFamily(3);
    mask->Apply();
    mask->hide();
    ok = Shoot(w, dir + "/apply-elliptic-bandpass.png") && ok;
    // That design saved as a project, to be opened at the end over another design.
    const QString project = QDir::temp().filePath(QStringLiteral("quelba-tour-elliptic-bandpass.json"));
    RunHandler([&] { w->SaveDesignFile(project); });
    w->ShowMaskWindow();
    mask->Type()->setCurrentIndex(0);
    mask->Pass1()->setText("1000");
    mask->Stop1()->setText("1500");
    mask->Recompute();
    mask->SelectFamily(3);
    mask->Apply();
    mask->hide();
    ok = Shoot(w, dir + "/apply-odd-order.png") && ok;

    // The order-4 Butterworth low-pass at 20 Hz and 48 kHz, whose listing's six decimals change it:
    // the note under the listing after Calculate.
    w->Bat->setChecked(true);
    w->FL->setChecked(true);
    w->Sample->setText("48000");
    w->Order->setEditText("4");
    w->Freq1->setText("20");
    w->CheckInput();
    w->Start->click();
    Settle(200);
    ok = Shoot(w, dir + "/listing-note.png") && ok;

    // The elliptic band-pass saved above, opened over the Butterworth low-pass: the form, the chart,
    // the listing and the note beside it follow the file.
    RunHandler([&] { w->OpenDesignFile(project); });
    QFile::remove(project);
    ok = Shoot(w, dir + "/open-design.png") && ok;
    DestroyForms();
    return ok ? 0 : 1;
}
