/*
 * Draws a square z-plane with a grid, axes, the unit circle and the given poles and zeros, and
 * reads out the point under the mouse. SetRoots merges nearly equal roots into counted marks
 * through Group, sizes the shown square from the largest finite root, and asks for a repaint.
 * paintEvent and the mouse handlers all map between plane and widget through PlotRect, Scale,
 * WidgetAt and PlaneAt, so the drawing and the readout share one mapping. The readout label is
 * written only when one was given to SetReadout.
 */
#include "ui/charts/PoleZeroChart.h"

#include "platform/Conversions.h"
#include "response/AxisTicks.h"
#include "ui/app/Application.h"
#include "ui/app/Fonts.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The smallest half-side shown, so the unit circle keeps room around it even when all roots lie
// near 0.
constexpr double kMinExtent = 1.25;
// A root far outside the circle would shrink the circle to a dot; such a root is drawn at the edge.
constexpr double kMaxExtent = 20.0;
constexpr int kMarkSize = 5; // half the width of a cross, the radius of a circle

// Room for the labels left of and below the square.
constexpr int kLeftMargin = 44;
constexpr int kBottomMargin = 22;
constexpr int kOtherMargin = 10;

const QColor kBackground(192, 192, 192);
const QColor kPoleColour(200, 0, 0);
const QColor kZeroColour(0, 0, 190);

QString Number(double v) { return QString::fromStdString(FloatToStr(v, DecimalSeparator())); }

} // namespace

TPoleZeroChart::TPoleZeroChart(QWidget* parent) : QWidget(parent) {
    // Needed so that mouseMoveEvent arrives without a button down, which the readout relies on.
    setMouseTracking(true);
    setMinimumSize(200, 200);
    setFont(SansFont(11));
    setAutoFillBackground(false);
}

std::vector<TPoleZeroChart::Mark> TPoleZeroChart::Group(const std::vector<std::complex<double>>& roots) {
    std::vector<Mark> marks;
    for (const std::complex<double>& r : roots) {
        // Each root is compared with a mark's first position, not with an average. 0.5 and
        // 0.5+3e-6 differ by 3e-6, which is below 1e-5·max(1, 0.5) = 1e-5, so they share one mark
        // of count 2. Near 100 the allowed gap grows to 1e-3.
        auto same = std::find_if(marks.begin(), marks.end(), [&](const Mark& m) {
            return std::abs(m.at - r) <= kCoincident * std::max(1.0, std::abs(r));
        });
        if (same == marks.end())
            marks.push_back({r, 1});
        else
            ++same->count;
    }
    return marks;
}

void TPoleZeroChart::SetRoots(const std::vector<std::complex<double>>& poles,
                              const std::vector<std::complex<double>>& zeros) {
    poles_ = Group(poles);
    zeros_ = Group(zeros);
    double largest = 0.0;
    // Roots with an infinite or NaN modulus are left out when sizing the square.
    for (const auto* marks : {&poles_, &zeros_})
        for (const Mark& m : *marks)
            if (std::isfinite(std::abs(m.at)))
                largest = std::max(largest, std::abs(m.at));
    // Leaves ten percent of room past the largest root: 3 gives 3.3. A largest root of 0.9 gives
    // 0.99, which is raised to 1.25, and anything above about 18.2 is held at 20.
    extent_ = std::clamp(largest * 1.1, kMinExtent, kMaxExtent);
    update();
}

QRectF TPoleZeroChart::PlotRect() const {
    // With the margins taken off, the square uses the shorter side, at least 10 pixels, centred. A
    // 300×200 widget leaves 246×168 and gets a 168-pixel square.
    const QRectF free(kLeftMargin, kOtherMargin, width() - kLeftMargin - kOtherMargin,
                      height() - kOtherMargin - kBottomMargin);
    const double side = std::max(10.0, std::min(free.width(), free.height()));
    return QRectF(free.center().x() - side / 2, free.center().y() - side / 2, side, side);
}

// With a 168-pixel square and extent 1.25, this gives 67.2 pixels per unit.
double TPoleZeroChart::Scale() const { return PlotRect().width() / (2 * extent_); }

QPointF TPoleZeroChart::WidgetAt(std::complex<double> z) const {
    const QPointF c = PlotRect().center();
    return {c.x() + z.real() * Scale(), c.y() - z.imag() * Scale()};
}

std::complex<double> TPoleZeroChart::PlaneAt(const QPointF& p) const {
    const QPointF c = PlotRect().center();
    return {(p.x() - c.x()) / Scale(), (c.y() - p.y()) / Scale()};
}

QString TPoleZeroChart::ReadoutText(std::complex<double> z, char separator) {
    // std::arg gives −180° to 180°, and the imaginary part's sign is written separately from its
    // magnitude. For 1 − 1j the angle is −45 and a minus sign stands before 1.
    const double degrees = std::arg(z) * 180.0 / std::numbers::pi;
    return QStringLiteral("r = %1   φ = %2°   (%3 %4 %5j)")
        .arg(QString::fromStdString(FloatToStrF(std::abs(z), 4, separator)),
             QString::fromStdString(FloatToStrF(degrees, 4, separator)),
             QString::fromStdString(FloatToStrF(z.real(), 4, separator)), z.imag() < 0 ? QStringLiteral("−") : QStringLiteral("+"),
             QString::fromStdString(FloatToStrF(std::abs(z.imag()), 4, separator)));
}

void TPoleZeroChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), kBackground);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF plot = PlotRect();
    const QFontMetrics metrics(font());

    // Grid and labels at a 1-2-5 step, the same on both axes.
    const double step = NiceStep(2 * extent_, 8);
    p.setPen(QPen(QColor(160, 160, 160), 1));
    for (double v : LabelValues(-extent_, extent_, step, 64)) {
        const QPointF x = WidgetAt({v, 0.0}), y = WidgetAt({0.0, v});
        p.setPen(QPen(QColor(165, 165, 165), 1));
        p.drawLine(QPointF(x.x(), plot.top()), QPointF(x.x(), plot.bottom()));
        p.drawLine(QPointF(plot.left(), y.y()), QPointF(plot.right(), y.y()));
        p.setPen(Qt::black);
        const QString text = Number(v);
        // Labels are drawn before the clip is set, since they lie outside the square.
        p.drawText(QRectF(x.x() - 30, plot.bottom() + 3, 60, metrics.height()), Qt::AlignHCenter | Qt::AlignTop, text);
        p.drawText(QRectF(plot.left() - 64, y.y() - metrics.height() / 2.0, 60, metrics.height()),
                   Qt::AlignRight | Qt::AlignVCenter, text);
    }
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(plot);
    // From here on nothing is drawn outside the square, including the unit circle of radius
    // Scale() pixels.
    p.setClipRect(plot);

    // The real and imaginary axes, and the unit circle.
    p.setPen(QPen(QColor(90, 90, 90), 1, Qt::DashLine));
    const QPointF origin = WidgetAt({0.0, 0.0});
    p.drawLine(QPointF(plot.left(), origin.y()), QPointF(plot.right(), origin.y()));
    p.drawLine(QPointF(origin.x(), plot.top()), QPointF(origin.x(), plot.bottom()));
    p.setPen(QPen(Qt::black, 1.5));
    p.drawEllipse(origin, Scale(), Scale());

    auto clampToPlot = [&](std::complex<double> z) {
        QPointF at = WidgetAt(z);
        // A root outside the shown square, which can happen once the extent is held at 20, is
        // pinned kMarkSize inside the edge so that its whole mark shows.
        at.setX(std::clamp(at.x(), plot.left() + kMarkSize, plot.right() - kMarkSize));
        at.setY(std::clamp(at.y(), plot.top() + kMarkSize, plot.bottom() - kMarkSize));
        return at;
    };
    auto count = [&](const QPointF& at, int n, const QColor& colour) {
        if (n < 2)
            return;
        p.setPen(colour);
        p.drawText(at + QPointF(kMarkSize + 2, -kMarkSize - 1), QString::number(n));
    };
    // Zeros are drawn first, so a pole's cross lies over a zero's circle at the same place.
    for (const Mark& m : zeros_) {
        const QPointF at = clampToPlot(m.at);
        p.setPen(QPen(kZeroColour, 1.6));
        p.drawEllipse(at, kMarkSize, kMarkSize);
        count(at, m.count, kZeroColour);
    }
    for (const Mark& m : poles_) {
        const QPointF at = clampToPlot(m.at);
        p.setPen(QPen(kPoleColour, 1.8));
        p.drawLine(at + QPointF(-kMarkSize, -kMarkSize), at + QPointF(kMarkSize, kMarkSize));
        p.drawLine(at + QPointF(-kMarkSize, kMarkSize), at + QPointF(kMarkSize, -kMarkSize));
        // A double pole's number goes below its mark, so that it does not cover a zero's.
        count(at + QPointF(0, 2 * kMarkSize + metrics.ascent() - 2), m.count, kPoleColour);
    }
}

void TPoleZeroChart::mouseMoveEvent(QMouseEvent* event) {
    // The readout follows the mouse only inside the square and is cleared outside it, as
    // leaveEvent also does.
    if (readout_ != nullptr && PlotRect().contains(event->position()))
        readout_->setText(ReadoutText(PlaneAt(event->position()), DecimalSeparator()));
    else if (readout_ != nullptr)
        readout_->clear();
    QWidget::mouseMoveEvent(event);
}

void TPoleZeroChart::leaveEvent(QEvent* event) {
    if (readout_ != nullptr)
        readout_->clear();
    QWidget::leaveEvent(event);
}
