#include "ui/charts/ResponseChart.h"

#include "platform/Conversions.h"
#include "response/AxisTicks.h"
#include "ui/app/Application.h"
#include "ui/charts/ChartView.h"
#include "ui/app/Fonts.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QFontMetrics>
#include <QGraphicsLayout>
#include <QLineSeries>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr int kMaxLabels = 64;

// Puts a label and a grid line at every multiple of `step` within the axis' range.
//
// An axis that already carries exactly these labels is left alone: every category removed or
// added makes the chart lay its axes out again and repaint them, and most plots (every redesign
// on the linear scale, every Graph of an unchanged listing) keep the labels they had.
// `factor` labels the axis in other units: the label reading v stands at v / factor.
void LabelAxis(QCategoryAxis* axis, double step, double factor = 1.0) {
    const double min = axis->min(), max = axis->max();
    QList<std::pair<QString, double>> labels;
    const char separator = DecimalSeparator();
    for (double value : LabelValues(min * factor, max * factor, step, kMaxLabels))
        labels.append({QString::fromStdString(FloatToStr(value, separator)), value / factor});

    const QStringList current = axis->categoriesLabels();
    bool same = current.size() == labels.size() && (labels.isEmpty() || axis->startValue() == min);
    for (qsizetype i = 0; same && i < labels.size(); ++i)
        same = current[i] == labels[i].first && axis->endValue(current[i]) == labels[i].second;
    if (same)
        return;

    for (const QString& label : current)
        axis->remove(label);
    if (labels.isEmpty())
        return;
    axis->setStartValue(min);
    for (const auto& [label, value] : labels)
        axis->append(label, value);
}

// Labels of a logarithmic axis: at log10(v) for each value v, reading v.
void LabelLogAxis(QCategoryAxis* axis, int maxLabels) {
    const double min = axis->min(), max = axis->max();
    const char separator = DecimalSeparator();
    const QStringList current = axis->categoriesLabels();
    for (const QString& label : current)
        axis->remove(label);
    axis->setStartValue(min);
    for (double value : LogLabelValues(std::pow(10.0, min), std::pow(10.0, max), maxLabels))
        axis->append(QString::fromStdString(FloatToStr(value, separator)), std::log10(value));
}

} // namespace

TResponseChart::TResponseChart(const QColor& lineColor) {
    setTitle(QString());
    legend()->hide();
    setMargins(QMargins(2, 2, 2, 2));
    layout()->setContentsMargins(0, 0, 0, 0);
    setBackgroundRoundness(0);
    setBackgroundBrush(QColor(192, 192, 192));
    setBackgroundPen(Qt::NoPen);
    setPlotAreaBackgroundVisible(false);
    setFont(SansFont(13));

    series_ = new QLineSeries;
    series_->setPen(QPen(lineColor, 1));
    series_->setPointsVisible(false);
    series_->setPointLabelsVisible(false);
    addSeries(series_);

    bottomAxis_ = new QCategoryAxis;
    bottomAxis_->setObjectName("BottomAxis");
    leftAxis_ = new QCategoryAxis;
    leftAxis_->setObjectName("LeftAxis");
    for (QCategoryAxis* axis : {bottomAxis_, leftAxis_}) {
        axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        // The chart's own label font (8 points, 11 pixels) rather than the window's.
        axis->setLabelsFont(SansFont(11));
        axis->setRange(0.0, 1.0);
    }
    addAxis(bottomAxis_, Qt::AlignBottom);
    addAxis(leftAxis_, Qt::AlignLeft);
    series_->attachAxis(bottomAxis_);
    series_->attachAxis(leftAxis_);

    QObject::connect(leftAxis_, &QCategoryAxis::rangeChanged, this, [this] { UpdateAxisLabels(); });
    QObject::connect(bottomAxis_, &QCategoryAxis::rangeChanged, this, [this] { UpdateAxisLabels(); });
}

TChartView* TResponseChart::CreateView(QWidget* parent) {
    auto* view = new TChartView(this, parent, [this] { ResetZoom(); });
    view->setFrameShape(QFrame::NoFrame);
    view->setFocusPolicy(Qt::NoFocus);
    view_ = view;
    return view;
}

void TResponseChart::RelabelOnResize() {
    // The labels depend on the plot area's height only through MaxLeftIntervals; labels that do
    // not change are left alone, so the relayout they cause ends there.
    QObject::connect(this, &QChart::plotAreaChanged, this, [this] { UpdateAxisLabels(); });
}

void TResponseChart::SetLeftAxisIncrement(double increment) {
    leftIncrement_ = increment;
    UpdateAxisLabels();
}

int TResponseChart::MaxLeftIntervals() const {
    double height = plotArea().height();
    if (!(height > 0))
        height = (view_ != nullptr ? view_->height() : size().height()) - 40;
    // The chart pads each label's text box by 4 pixels on every side and elides a label when the
    // space to the next one is less than the box and 4 pixels more (measured with Qt 6.4).
    const int box = QFontMetrics(leftAxis_->labelsFont()).height() + 12;
    return std::max(1, static_cast<int>(height / box));
}

void TResponseChart::UpdateAxisLabels() {
    const double range = leftAxis_->max() - leftAxis_->min();
    leftStep_ = leftIncrement_ > 0 ? LabelStep(leftIncrement_, range, MaxLeftIntervals())
                                   : NiceStep(range, MaxLeftIntervals());
    LabelAxis(leftAxis_, leftStep_);
    if (logBottom_)
        LabelLogAxis(bottomAxis_, 2 * maxBottomIntervals_);
    else
        LabelAxis(bottomAxis_, NiceStep(bottomAxis_->max() - bottomAxis_->min(), maxBottomIntervals_));
    if (rightAxis_ != nullptr) {
        // The right axis covers the left one's range exactly, so its labels sit at the heights of
        // the values they read.
        if (rightAxis_->min() != leftAxis_->min() || rightAxis_->max() != leftAxis_->max())
            rightAxis_->setRange(leftAxis_->min(), leftAxis_->max());
        LabelAxis(rightAxis_, NiceStep(range * std::abs(rightFactor_), MaxLeftIntervals()), rightFactor_);
    }
}

QCategoryAxis* TResponseChart::AddRightAxis(double factor) {
    if (rightAxis_ == nullptr) {
        rightAxis_ = new QCategoryAxis;
        rightAxis_->setObjectName("RightAxis");
        rightAxis_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        rightAxis_->setLabelsFont(SansFont(11));
        // The left axis draws the grid; a second set of lines at other heights would only clutter.
        rightAxis_->setGridLineVisible(false);
        addAxis(rightAxis_, Qt::AlignRight);
    }
    SetRightAxisFactor(factor);
    return rightAxis_;
}

void TResponseChart::SetRightAxisFactor(double factor) {
    rightFactor_ = factor > 0 && std::isfinite(factor) ? factor : 1.0;
    UpdateAxisLabels();
}

void TResponseChart::SetRegions(const QList<QRectF>& regions, const QColor& colour) {
    // Nothing to take away and nothing to add: the series stay as they are, unrelaid.
    if (regions.isEmpty() && regions_.isEmpty())
        return;
    for (QAbstractSeries* old : regions_) {
        removeSeries(old);
        delete old;
    }
    regions_.clear();
    for (const QRectF& given : regions) {
        QRectF r = given;
        if (logBottom_) {
            // On the logarithmic axis a region starting at 0 Hz starts where the axis does.
            const double floor = plotted_.left();
            r.setLeft(r.left() > 0 ? std::max(std::log10(r.left()), floor) : floor);
            r.setRight(r.right() > 0 ? std::max(std::log10(r.right()), floor) : floor);
            if (!(r.right() > r.left()))
                continue;
        }
        auto* upper = new QLineSeries;
        auto* lower = new QLineSeries;
        upper->append({{r.left(), r.top()}, {r.right(), r.top()}});
        lower->append({{r.left(), r.bottom()}, {r.right(), r.bottom()}});
        auto* area = new QAreaSeries(upper, lower);
        upper->setParent(area);
        lower->setParent(area);
        area->setBrush(colour);
        area->setPen(Qt::NoPen);
        addSeries(area);
        area->attachAxis(bottomAxis_);
        area->attachAxis(leftAxis_);
        regions_.append(area);
    }
    // The curves stay on top of the shading.
    for (QAbstractSeries* s : series())
        if (!regions_.contains(s)) {
            removeSeries(s);
            addSeries(s);
            s->attachAxis(bottomAxis_);
            s->attachAxis(leftAxis_);
        }
}

void TResponseChart::SetMarkers(const QList<QPair<double, QColor>>& given) {
    for (QAbstractSeries* old : markers_) {
        removeSeries(old);
        delete old;
    }
    markers_.clear();
    for (auto [x, colour] : given) {
        if (logBottom_) {
            if (!(x > 0))
                continue;
            x = std::log10(x);
        }
        if (!std::isfinite(x))
            continue;
        auto* line = new QLineSeries;
        line->setPen(QPen(colour, 1.2, Qt::DashLine));
        line->append({{x, plotted_.top()}, {x, plotted_.bottom()}});
        addSeries(line);
        line->attachAxis(bottomAxis_);
        line->attachAxis(leftAxis_);
        markers_.append(line);
    }
}

std::optional<double> TResponseChart::CurveValueAt(double x) const {
    if (logBottom_) {
        if (!(x > 0))
            return std::nullopt;
        x = std::log10(x);
    }
    const QList<QPointF> points = series_->points();
    if (points.isEmpty() || !(x >= points.front().x() && x <= points.back().x()))
        return std::nullopt;
    const auto after = std::lower_bound(points.begin(), points.end(), x,
                                        [](const QPointF& p, double v) { return p.x() < v; });
    if (after == points.begin())
        return after->y();
    const QPointF b = *after, a = *(after - 1);
    if (b.x() == a.x())
        return b.y();
    return a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x());
}

QLineSeries* TResponseChart::AddSeries(const QPen& pen) {
    auto* series = new QLineSeries;
    series->setPen(pen);
    addSeries(series);
    series->attachAxis(bottomAxis_);
    series->attachAxis(leftAxis_);
    return series;
}

void TResponseChart::SetMaxBottomIntervals(int intervals) {
    maxBottomIntervals_ = std::max(1, intervals);
    UpdateAxisLabels();
}

void TResponseChart::ZoomTo(const QRectF& ranges) { FitAxes(ranges); }

void TResponseChart::FitAxes(const QRectF& ranges) {
    // Each change of range relabels its axis (rangeChanged).
    bottomAxis_->setRange(ranges.left(), ranges.right());
    leftAxis_->setRange(ranges.top(), ranges.bottom());
}

void TResponseChart::ResetZoom() { FitAxes(plotted_); }

void TResponseChart::SetLogarithmicBottom(bool logarithmic) { logBottom_ = logarithmic; }

void TResponseChart::ShowPoints(const QList<QPointF>& given) {
    QList<QPointF> logPoints;
    if (logBottom_) {
        logPoints.reserve(given.size());
        for (const QPointF& p : given)
            if (p.x() > 0)
                logPoints.append({std::log10(p.x()), p.y()});
    }
    const QList<QPointF>& points = logBottom_ ? logPoints : given;
    series_->replace(points);
    if (points.isEmpty())
        return;
    double minX = points.front().x(), maxX = minX;
    double minY = std::numeric_limits<double>::infinity(), maxY = -minY;
    for (const QPointF& p : points) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        if (std::isfinite(p.y())) {
            minY = std::min(minY, p.y());
            maxY = std::max(maxY, p.y());
        }
    }
    if (minY > maxY)
        minY = maxY = 0.0;
    if (maxX <= minX)
        maxX = minX + 1.0;
    if (maxY <= minY) {
        minY -= 1.0;
        maxY += 1.0;
    }
    plotted_ = QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
    FitAxes(plotted_);
}

void TResponseChart::PlotResponse(const std::vector<ResponsePoint>& points, ResponseScale scale) {
    QList<QPointF> list;
    list.reserve(static_cast<qsizetype>(points.size()));
    for (const ResponsePoint& p : points)
        list.append(QPointF(p.f, p.m));
    ShowPoints(list);
    if (!points.empty())
        SetLeftAxisIncrement(scale == ResponseScale::Decibel ? kDecibelIncrement : kLinearIncrement);
    // Lays the relabelled axes out now rather than from the event loop, where it would come after
    // the scene had already painted the new curve against the old labels: one paint then shows
    // the whole new chart instead of two.
    layout()->activate();
}
