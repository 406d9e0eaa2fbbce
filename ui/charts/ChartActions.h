#pragma once

#include <QString>

class QChartView;
class QMenu;
class QXYSeries;
class TResponseChart;

// What the user can do with any chart of the program from its context menu: save it as a picture,
// copy its points, undo the zoom.

// Writes what the view shows as SVG when the file name ends in ".svg" (any case), as PNG
// otherwise; through a temporary file (WriteFileSafely), so a failure keeps an earlier file.
void SaveChartImage(QChartView* view, const QString& path);

// One line per point: x TAB y, each in the general number form with the given decimal separator.
QString ChartPointsText(const QXYSeries* series, char decimalSeparator);

// Adds "Сохранить график…", "Копировать точки" and "Сбросить масштаб" for this chart and view.
void AddChartActions(QMenu* menu, TResponseChart* chart, QChartView* view);
