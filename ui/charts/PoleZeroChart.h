#pragma once

#include <QPointF>
#include <QString>
#include <QWidget>

#include <complex>
#include <vector>

class QLabel;

// The z-plane of a cascade: the unit circle, poles as crosses, zeros as circles, a number beside a
// mark that stands for several coinciding roots. Both axes keep one scale whatever the widget's
// shape, so that the circle stays a circle; the point under the mouse is read out as radius and
// angle in the label given to SetReadout.
class TPoleZeroChart : public QWidget {
public:
    explicit TPoleZeroChart(QWidget* parent = nullptr);

    // One mark per distinct root; `count` roots closer than kCoincident (relative) share it.
    struct Mark {
        std::complex<double> at;
        int count = 1;
    };
    // Roots whose distance is below this fraction of their size (or absolutely, near 0) count as one:
    // a double root comes out of the root finder split by about the square root of the rounding.
    static constexpr double kCoincident = 1e-5;
    static std::vector<Mark> Group(const std::vector<std::complex<double>>& roots);

    void SetRoots(const std::vector<std::complex<double>>& poles, const std::vector<std::complex<double>>& zeros);
    void Clear() { SetRoots({}, {}); }
    void SetReadout(QLabel* label) { readout_ = label; }

    const std::vector<Mark>& Poles() const { return poles_; }
    const std::vector<Mark>& Zeros() const { return zeros_; }

    // Pixels per unit of the plane, the same on both axes; and the plane's point at a widget
    // position and back.
    double Scale() const;
    std::complex<double> PlaneAt(const QPointF& widgetPos) const;
    QPointF WidgetAt(std::complex<double> z) const;
    // The readout's text for a point of the plane: "r = 0,9 · φ = 45°" in the window's separator.
    static QString ReadoutText(std::complex<double> z, char decimalSeparator);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QRectF PlotRect() const;

    std::vector<Mark> poles_;
    std::vector<Mark> zeros_;
    double extent_ = 1.25; // half the side of the square of the plane shown, centred on 0
    QLabel* readout_ = nullptr;
};
