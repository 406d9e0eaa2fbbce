/*
 * Turns mouse drags on a chart into the program's zoom and pan. A left press starts a rubber band;
 * on release it zooms into the band, or calls the reset callback when the band was drawn up and to
 * the left. A right press pans on each move and, when released where it started, calls the
 * context-menu handler. Moves with no button down go to the hover handler.
 */
#include "ui/charts/ChartView.h"

#include <QMouseEvent>
#include <QRubberBand>

#include <utility>

TChartView::TChartView(QChart* chart, QWidget* parent, std::function<void()> resetZoom)
    : QChartView(chart, parent), resetZoom_(std::move(resetZoom)) {
    // Qt's own rubber band and drag are turned off so that only the handlers below react to the
    // buttons.
    setRubberBand(QChartView::NoRubberBand);
    setDragMode(QGraphicsView::NoDrag);
}

void TChartView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        zoomFrom_ = event->position().toPoint();
        if (band_ == nullptr)
            band_ = new QRubberBand(QRubberBand::Rectangle, viewport());
        band_->setGeometry(QRect(zoomFrom_, QSize()));
        band_->show();
        zooming_ = true;
        event->accept();
    } else if (event->button() == Qt::RightButton) {
        panFrom_ = event->position();
        pressedAt_ = event->position();
        panning_ = true;
        event->accept();
    } else {
        QChartView::mousePressEvent(event);
    }
}

void TChartView::SetHoverHandler(std::function<void(std::optional<QPointF>)> handler) {
    hover_ = std::move(handler);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
}

void TChartView::leaveEvent(QEvent* event) {
    if (hover_)
        hover_(std::nullopt);
    QChartView::leaveEvent(event);
}

void TChartView::mouseMoveEvent(QMouseEvent* event) {
    if (hover_ && !zooming_ && !panning_) {
        // The view position goes to scene coordinates, then to chart coordinates, and is read as
        // values on the axes of the first series.
        const QPointF at = chart()->mapFromScene(mapToScene(event->position().toPoint()));
        if (chart()->plotArea().contains(at) && !chart()->series().isEmpty())
            hover_(chart()->mapToValue(at, chart()->series().front()));
        else
            hover_(std::nullopt);
    }
    if (zooming_) {
        band_->setGeometry(QRect(zoomFrom_, event->position().toPoint()).normalized());
    } else if (panning_) {
        const QPointF delta = event->position() - panFrom_;
        // These signs make the plot follow the pointer: dragging right shows smaller x, and
        // dragging down shows larger y.
        chart()->scroll(-delta.x(), delta.y());
        panFrom_ = event->position();
    } else {
        QChartView::mouseMoveEvent(event);
    }
}

void TChartView::mouseReleaseEvent(QMouseEvent* event) {
    if (zooming_ && event->button() == Qt::LeftButton) {
        zooming_ = false;
        band_->hide();
        const QPoint to = event->position().toPoint();
        // A band more than 2 pixels wide and tall, drawn down and to the right, zooms in; one
        // drawn up and to the left resets. Pressed at (100,100), a release at (103,103) zooms,
        // while a release at (101,150) does neither.
        if (to.x() > zoomFrom_.x() + 2 && to.y() > zoomFrom_.y() + 2) {
            const QRectF area = QRectF(mapToScene(zoomFrom_), mapToScene(to)).normalized() & chart()->plotArea();
            if (!area.isEmpty())
                chart()->zoomIn(area);
        } else if (to.x() < zoomFrom_.x() && to.y() < zoomFrom_.y()) {
            resetZoom_();
        }
        event->accept();
    } else if (panning_ && event->button() == Qt::RightButton) {
        panning_ = false;
        event->accept();
        // pressedAt_ stays at the press while panFrom_ follows the moves. A net move of (2,1) sums
        // to 3 and still counts as a click.
        if (contextMenu_ && (event->position() - pressedAt_).manhattanLength() <= kClickSlop)
            contextMenu_(event->globalPosition().toPoint());
    } else {
        QChartView::mouseReleaseEvent(event);
    }
}
