// The start-up baseline for the window: the least Qt program that shows a chart, a QChartView
// holding an empty QChart. It reports its first paint exactly as the program does
// (ui/app/FirstPaint.h).
//
//     quelba_minimal_chart_window [WIDTHxHEIGHT]
//
// The size defaults to the window's own, 800 by 600 (its limit, which it fills when shown
// maximized on any screen of at least that size), so that the baseline buffers and paints as many
// pixels as the window; 481x361, the window's chart alone, is a smaller baseline still.
#include "ui/app/FirstPaint.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const std::int64_t mainStart = MonotonicNs();
    QApplication application(argc, argv);
    QSize size(800, 600);
    if (const QStringList args = QApplication::arguments(); args.size() > 1) {
        const QStringList parts = args[1].split(u'x');
        bool wOk = false, hOk = false;
        if (parts.size() == 2)
            size = QSize(parts[0].toInt(&wOk), parts[1].toInt(&hOk));
        if (!wOk || !hOk || size.isEmpty()) {
            std::fputs("usage: quelba_minimal_chart_window [WIDTHxHEIGHT]\n", stderr);
            return 2;
        }
    }
    QChartView view(new QChart);
    view.resize(size);
    view.show();
    if (const auto delay = ParseExitAfterFirstPaint(std::getenv(kExitAfterFirstPaintVariable)))
        ExitAfterFirstPaint(view.viewport(), *delay, mainStart, [](const std::string& line) {
            std::fwrite(line.data(), 1, line.size(), stdout);
            std::fflush(stdout);
        });
    return application.exec();
}
