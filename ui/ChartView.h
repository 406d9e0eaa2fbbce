#pragma once

#include <QChartView>

#include <functional>

class QRubberBand;

// A chart view with the program's mouse handling: drag with the left button down and to the right
// to zoom into the rectangle, up and to the left to undo the zoom; drag with the right button to
// pan. Every chart of the program uses it.
class TChartView : public QChartView {
public:
    // `resetZoom` puts the axes back to the plotted ranges; Qt's own zoom reset would lay the
    // axes out once with the zoomed label step over the whole range, thousands of labels.
    TChartView(QChart* chart, QWidget* parent, std::function<void()> resetZoom);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> resetZoom_;
    QRubberBand* band_ = nullptr;
    QPoint zoomFrom_;
    QPointF panFrom_;
    bool zooming_ = false;
    bool panning_ = false;
};
