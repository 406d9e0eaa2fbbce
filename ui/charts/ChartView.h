#pragma once

#include <QChartView>

#include <functional>
#include <optional>

class QRubberBand;

// A chart view with the program's mouse handling: drag with the left button down and to the right
// to zoom into the rectangle, up and to the left to undo the zoom; drag with the right button to
// pan; a right click without moving opens the context menu. Every chart of the program uses it.
class TChartView : public QChartView {
public:
    // `resetZoom` puts the axes back to the plotted ranges; Qt's own zoom reset would lay the
    // axes out once with the zoomed label step over the whole range, thousands of labels.
    TChartView(QChart* chart, QWidget* parent, std::function<void()> resetZoom);

    // Called with the global position of a right click that did not move (a pan that went
    // nowhere); without a handler such a click does nothing.
    void SetContextMenuHandler(std::function<void(const QPoint&)> handler) { contextMenu_ = std::move(handler); }

    // Called as the mouse moves over the plot area without a button down, with the axes' values
    // under it, and with none when it leaves the plot area or the view. Turns mouse tracking on.
    void SetHoverHandler(std::function<void(std::optional<QPointF>)> handler);

    // What a still right click may move by and still count as one, in pixels (Manhattan length).
    static constexpr int kClickSlop = 3;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::function<void()> resetZoom_;
    std::function<void(const QPoint&)> contextMenu_;
    std::function<void(std::optional<QPointF>)> hover_;
    QPointF pressedAt_;
    QRubberBand* band_ = nullptr;
    QPoint zoomFrom_;
    QPointF panFrom_;
    bool zooming_ = false;
    bool panning_ = false;
};
