/*
 * Adds three actions to a chart's context menu: save the view as a picture, copy the series points
 * as text, and reset the zoom. Saving asks for a file name and hands WriteFileSafely a callback
 * that renders the view into the given device, with the file's suffix choosing SVG or PNG. Each
 * action is connected with the view as context, so the connection ends when the view is destroyed.
 */
#include "ui/charts/ChartActions.h"

#include "platform/Conversions.h"
#include "ui/app/Application.h"
#include "ui/charts/FileSave.h"
#include "ui/charts/ResponseChart.h"

#include <QApplication>
#include <QCoreApplication>
#include <QChartView>
#include <QClipboard>
#include <QFileInfo>
#include <QImage>
#include <QLineSeries>
#include <QMenu>
#include <QPainter>
#include <QSvgGenerator>

void SaveChartImage(QChartView* view, const QString& path) {
    // The suffix is compared ignoring case, and any other suffix, including none, gives PNG:
    // "plot.SVG" is written as SVG, while "plot.jpg" gets PNG bytes.
    const bool svg = QFileInfo(path).suffix().compare(QStringLiteral("svg"), Qt::CaseInsensitive) == 0;
    WriteFileSafely(path, [&](QIODevice& device) {
        if (svg) {
            QSvgGenerator generator;
            generator.setOutputDevice(&device);
            generator.setSize(view->size());
            generator.setViewBox(view->rect());
            generator.setTitle(QStringLiteral("Quelba"));
            QPainter painter;
            // The callback reports failure when the painter cannot begin or end on the generator.
            if (!painter.begin(&generator))
                return false;
            view->render(&painter);
            return painter.end();
        }
        return view->grab().toImage().save(&device, "PNG");
    });
}

// Writes one line per point as x, a tab, then y, using the given decimal separator, so an empty
// series gives an empty string.
QString ChartPointsText(const QXYSeries* series, char decimalSeparator) {
    QString text;
    for (const QPointF& p : series->points()) {
        text += QString::fromStdString(FloatToStr(p.x(), decimalSeparator));
        text += u'\t';
        text += QString::fromStdString(FloatToStr(p.y(), decimalSeparator));
        text += u'\n';
    }
    return text;
}

void AddChartActions(QMenu* menu, TResponseChart* chart, QChartView* view) {
    QAction* save = menu->addAction(QCoreApplication::translate("ChartActions", "Сохранить график…"));
    save->setObjectName("actionSaveChart");
    QObject::connect(save, &QAction::triggered, view, [view] {
        RunHandler([view] {
            const QString path = AskSaveFileName(view->window(), QCoreApplication::translate("ChartActions", "Сохранить график"),
                                                 QCoreApplication::translate("ChartActions", "Рисунок PNG (*.png);;Рисунок SVG (*.svg)"),
                                                 QStringLiteral("png"));
            // On an empty path nothing is saved.
            if (!path.isEmpty())
                SaveChartImage(view, path);
        });
    });
    QAction* copy = menu->addAction(QCoreApplication::translate("ChartActions", "Копировать точки"));
    copy->setObjectName("actionCopyPoints");
    QObject::connect(copy, &QAction::triggered, view, [chart] {
        QApplication::clipboard()->setText(ChartPointsText(chart->Series(), DecimalSeparator()));
    });
    QAction* reset = menu->addAction(QCoreApplication::translate("ChartActions", "Сбросить масштаб"));
    reset->setObjectName("actionResetZoom");
    QObject::connect(reset, &QAction::triggered, view, [chart] { chart->ResetZoom(); });
}
