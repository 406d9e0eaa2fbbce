#pragma once

#include "analysis/Analysis.h"
#include "engine/Cascade.h"
#include "engine/MaskFit.h"

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <optional>

class QCheckBox;

// A mask to draw over the magnitude: its regions (relative to the pass band's largest gain) and
// that gain of the design in dB, which places them on the chart's absolute scale.
struct MaskOverlay {
    std::vector<MaskRegion> regions;
    double offsetDb = 0.0;
};

class QLabel;
class QPushButton;
class QTabWidget;
class TChartView;
class TPoleZeroChart;
class TResponseChart;

// The analysis window ("Анализ"): a top-level window beside the main one that shows the cascade
// last plotted: a line on its stability, then magnitude in dB, phase, group delay, poles and
// zeros, impulse and step responses, one tab each.
//
// It works only while it is shown: SetCascade on a hidden window just keeps the cascade, and the
// analysis runs when the window is shown. Only the current tab's chart is filled; the others are
// filled when they are chosen. Closing the window hides it; shown again, it comes back where it was.
class TAnalysisWindow : public QWidget {
public:
    enum Tab { kMagnitude, kPhase, kGroupDelay, kPolesZeros, kImpulse, kStep, kTabCount };

    explicit TAnalysisWindow(QWidget* owner);

    // The cascade to analyse; with the mask it was designed to, drawn on the magnitude chart, and
    // the words naming where it came from ("эллиптический, порядок 10, по маске"), shown beside
    // the stability line.
    // `edges` are the design's edges in Hz (none for an edited listing), marked on the frequency
    // charts with the -3 dB points of the magnitude.
    void SetCascade(const Cascade& cascade, const std::optional<MaskOverlay>& mask = std::nullopt,
                    const QString& origin = QString(), const std::vector<double>& edges = {});
    QLabel* OriginLine() const { return origin_; }
    // Shows the window (where it was last; restored when it was minimised), raised and active.
    void Present();

    // The frequency charts on a logarithmic axis (four decades below half the sampling rate).
    QCheckBox* LogAxis() const { return logAxis_; }
    // The note shown over every chart while there is nothing to analyse.
    QLabel* EmptyNote(Tab tab) const { return emptyNotes_[tab]; }

    QLabel* StabilityLine() const { return stability_; }
    // Under each line chart: the frequency (or sample) under the mouse and the curve's value there.
    QLabel* Readout(Tab tab) const { return readouts_[tab]; }
    // Under the magnitude: the design's edges and the -3 dB points, in words.
    QLabel* MarkerLine() const { return markerLine_; }
    // The frequencies where the magnitude is 3 dB below its peak, found on the exact response
    // between the display grid's points (at most kMaxThreeDbPoints, the outermost kept).
    const std::vector<double>& ThreeDbPoints() const { return threeDb_; }
    const std::vector<double>& Edges() const { return edges_; }
    static constexpr int kMaxThreeDbPoints = 8;
    // The readout's text for an x of a chart's bottom axis (Hz, or a sample), from its curve.
    QString ReadoutText(Tab tab, double x) const;
    QTabWidget* Tabs() const { return tabs_; }
    TResponseChart* Chart(Tab tab) const { return charts_[tab]; }
    TChartView* View(Tab tab) const { return views_[tab]; }
    TPoleZeroChart* PoleZero() const { return poleZero_; }
    // The analysis of the cascade last shown, absent before one or when it could not be made.
    const std::optional<CascadeAnalysis>& Analysis() const { return analysis_; }
    // How many times a cascade has been analysed (tests check that a hidden window does no work).
    int AnalysisCount() const { return analysisCount_; }

    // The magnitude chart zoomed to the pass band: the span where the magnitude is within 3 dB of
    // its peak, with a quarter of that span on either side, from 10 dB below the peak to 1 dB above.
    void ZoomPassBand();

    // The stability line's text for an analysed cascade, and whether it is a warning (red).
    static QString StabilityText(const CascadeAnalysis& analysis, char decimalSeparator, bool* warning = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Analyse();
    void Fill(int tab);
    void SetLine(const QString& text, const QColor& colour);
    void ShowEmptyNotes(bool shown);
    void FindThreeDbPoints();
    void ShowMarkers(Tab tab);

    QLabel* stability_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    TResponseChart* charts_[kTabCount] = {};
    TChartView* views_[kTabCount] = {};
    TPoleZeroChart* poleZero_ = nullptr;
    QLabel* readout_ = nullptr;
    QCheckBox* logAxis_ = nullptr;
    QLabel* origin_ = nullptr;
    std::optional<MaskOverlay> mask_;
    QLabel* emptyNotes_[kTabCount] = {};
    QPushButton* passBand_ = nullptr;
    QLabel* readouts_[kTabCount] = {};
    QLabel* markerLine_ = nullptr;
    std::vector<double> edges_;
    std::vector<double> threeDb_;

    std::optional<Cascade> cascade_;
    std::optional<CascadeAnalysis> analysis_;
    bool stale_ = false;      // a cascade came while hidden
    bool filled_[kTabCount] = {};
    int analysisCount_ = 0;
    QByteArray geometry_;
};
