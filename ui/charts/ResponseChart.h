#pragma once

#include "response/Response.h"

#include <QChart>
#include <QList>
#include <QPointF>
#include <QRectF>

#include <cmath>
#include <optional>
#include <vector>

class QAbstractSeries;
class QCategoryAxis;
class QLineSeries;
class TChartView;

// A chart of one curve over two axes whose labels the program places itself: at exact multiples
// of a step (AxisTicks), thinned to a multiple of the left axis' increment when they would crowd.
// The main window's response chart is one; every further chart (phase, group delay, impulse, ...)
// is another, with its own colour and increment.
class TResponseChart : public QChart {
public:
    explicit TResponseChart(const QColor& lineColor);

    // The view that shows this chart, with the program's zoom and pan; the view owns the chart.
    TChartView* CreateView(QWidget* parent);

    QLineSeries* Series() const { return series_; }
    QCategoryAxis* LeftAxis() const { return leftAxis_; }
    QCategoryAxis* BottomAxis() const { return bottomAxis_; }

    // The left axis' label increment as the plot last set it (0.1 linear, 10 decibels), and the
    // step in use: the increment or a multiple of it where labels would crowd. An increment of 0
    // lets the left axis choose a 1-2-5 step for its range, as the bottom axis always does.
    double LeftAxisIncrement() const { return leftIncrement_; }
    void SetLeftAxisIncrement(double increment);
    double LeftAxisStep() const { return leftStep_; }
    // How many label intervals the left axis has room for without the chart eliding its labels.
    int MaxLeftIntervals() const;
    // At most this many intervals between the bottom axis' labels (8 unless set): a narrow chart
    // needs fewer for its labels to fit.
    void SetMaxBottomIntervals(int intervals);
    // Makes the labels again whenever the plot area changes size (call once), so that a chart made smaller
    // after its plot gets fewer labels instead of labels shortened to "..." (the main window's
    // chart, of a fixed size, keeps its labels from plot to plot).
    void RelabelOnResize();

    // Replaces the curve's points in one step and fits the axes to them.
    void ShowPoints(const QList<QPointF>& points);

    // A logarithmic frequency axis: the points given to ShowPoints keep their x in Hz, are drawn at
    // log10(x) (points at x <= 0 are left out), and the bottom axis is labelled 1, 2, 5 times the
    // powers of ten. Takes effect at the next ShowPoints.
    void SetLogarithmicBottom(bool logarithmic);
    bool LogarithmicBottom() const { return logBottom_; }
    // Puts the axes back to the ranges of the last ShowPoints.
    void ResetZoom();
    // Shows the given ranges (x from left to right, y from top to bottom); ResetZoom undoes it.
    void ZoomTo(const QRectF& ranges);

    // Shaded rectangles on the same axes, under the curves (a mask's forbidden regions), in data
    // coordinates (x in Hz on a logarithmic axis too, placed by the range of the last ShowPoints, so
    // call it after that); each call replaces the last call's. The axes stay fitted to the main
    // curve.
    void SetRegions(const QList<QRectF>& regions, const QColor& colour = QColor(220, 0, 0, 50));
    int RegionCount() const { return static_cast<int>(regions_.size()); }

    // A further curve on the same axes (a reference drawn over the main one); the axes stay
    // fitted to the main curve. The chart owns it.
    QLineSeries* AddSeries(const QPen& pen);

    // Vertical dashed lines at the given x, each in its colour (Hz on a logarithmic axis too, as
    // for SetRegions: call it after ShowPoints), over the height of the last plot; each call
    // replaces the last call's.
    void SetMarkers(const QList<QPair<double, QColor>>& markers);
    int MarkerCount() const { return static_cast<int>(markers_.size()); }

    // The main curve's value at x (Hz on a logarithmic axis too), linear between its points; none
    // outside the curve or where it has no point.
    std::optional<double> CurveValueAt(double x) const;
    // The x a value of the bottom axis stands for: itself, or 10^x on a logarithmic axis.
    double DataX(double axisX) const { return logBottom_ ? std::pow(10.0, axisX) : axisX; }

    // A second vertical axis on the right that labels the left axis' values multiplied by
    // `factor` (the group delay in milliseconds next to samples), with its own 1-2-5 step.
    QCategoryAxis* AddRightAxis(double factor);
    void SetRightAxisFactor(double factor);
    QCategoryAxis* RightAxis() const { return rightAxis_; }

    // The response as the main chart shows it: the points on the scale's increment, laid out at
    // once so that one paint shows the new curve with its new labels.
    void PlotResponse(const std::vector<ResponsePoint>& points, ResponseScale scale);

private:
    void UpdateAxisLabels();
    void FitAxes(const QRectF& ranges);

    QLineSeries* series_ = nullptr;
    QList<QAbstractSeries*> regions_;
    QList<QAbstractSeries*> markers_;
    QCategoryAxis* leftAxis_ = nullptr;
    QCategoryAxis* bottomAxis_ = nullptr;
    QCategoryAxis* rightAxis_ = nullptr;
    double rightFactor_ = 1.0;
    int maxBottomIntervals_ = 8;
    bool logBottom_ = false;
    QWidget* view_ = nullptr;
    double leftStep_ = 0.1;
    double leftIncrement_ = 0.1;
    QRectF plotted_{0.0, 0.0, 1.0, 1.0}; // the axes' ranges for the last plot, zoom undone
};
