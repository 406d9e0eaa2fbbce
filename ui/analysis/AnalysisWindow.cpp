/*
 * Analyses a filter cascade and shows the result in a window of six tabs: magnitude, phase, group
 * delay, poles and zeros, impulse response and step response, under a stability line and a marker
 * line. SetCascade stores the cascade, the optional mask, the origin text and the design edges,
 * and marks the analysis stale. Analyse runs at once only while the window is visible; otherwise
 * showEvent runs it on the next showing. Each run clears the per-tab filled flags and draws only
 * the current tab; Fill draws each other tab the first time it is selected. Hover handlers turn a
 * chart position into a readout line through ReadoutText, and a programmatic hide saves the
 * geometry that the next show restores.
 */
#include "ui/analysis/AnalysisWindow.h"

#include "analysis/Frequency.h"
#include "platform/Conversions.h"
#include "platform/Error.h"
#include "ui/app/Application.h"
#include "ui/charts/ChartActions.h"
#include "ui/charts/ChartView.h"
#include "ui/app/Fonts.h"
#include "ui/charts/PoleZeroChart.h"
#include "ui/charts/ResponseChart.h"

#include <QCoreApplication>
#include <QCategoryAxis>
#include <QCheckBox>
#include <QGraphicsLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Magnitudes below this are drawn at it: the stop band of a high order reaches -300 dB and more,
// which would flatten everything that matters into the top of the chart.
constexpr double kFloorDb = -200.0;

// The smallest chart whose axis labels and titles are all drawn whole.
constexpr QSize kChartMinimumSize(440, 260);

// Wraps FloatToStrF's text in a QString; the stability line uses it for the pole radius with 6
// digits.
QString Number(double v, int digits, char separator) {
    return QString::fromStdString(FloatToStrF(v, digits, separator));
}

// `digits` significant digits, no trailing zeros, the window's separator.
QString Significant(double v, int digits, char separator) {
    // QString::number always writes '.', so it is swapped for the window's separator: 1234.5678
    // with 6 digits and ',' gives "1234,57".
    return QString::number(v, 'g', digits).replace(u'.', QChar::fromLatin1(separator));
}

// A note in the middle of a chart that has nothing to show, saying how to give it something.
QLabel* EmptyNoteOver(QWidget* area) {
    // The note is centred by a new layout installed on `area`, so `area` must not already have a
    // layout of its own.
    auto* note = new QLabel(QCoreApplication::translate(
                                "TAnalysisWindow",
                                "Здесь появится анализ фильтра.\nНажмите «Расчет» или «График» в главном окне."),
                            area);
    note->setObjectName("EmptyNote");
    note->setAlignment(Qt::AlignCenter);
    note->setFont(SansFont(14));
    note->setStyleSheet(QStringLiteral("QLabel { color: rgb(60, 60, 60); background: rgba(255, 255, 255, 200); padding: 12px; }"));
    auto* centre = new QVBoxLayout(area);
    centre->addWidget(note, 0, Qt::AlignCenter);
    return note;
}

// Gives both axes their titles in the same 11-pixel font.
void Title(TResponseChart* chart, const QString& bottom, const QString& left) {
    QFont font = SansFont(11);
    chart->BottomAxis()->setTitleText(bottom);
    chart->BottomAxis()->setTitleFont(font);
    chart->LeftAxis()->setTitleText(left);
    chart->LeftAxis()->setTitleFont(font);
}

} // namespace

// The top row holds the stability line, which takes all spare width, then the origin line, which
// stays hidden until SetCascade gets a non-empty origin, then the log-axis box.
TAnalysisWindow::TAnalysisWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName("AnalysisWindow");
    setWindowTitle(QCoreApplication::translate("TAnalysisWindow", "Анализ"));
    setFont(SansFont(13));
    resize(900, 600);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    stability_ = new QLabel(this);
    stability_->setObjectName("StabilityLine");
    stability_->setFont(SansFont(14, true));
    stability_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The line wraps rather than widening the window: the longest verdict and the design's origin
    // beside it would otherwise push it past a 1024-pixel screen's edge.
    stability_->setWordWrap(true);
    logAxis_ = new QCheckBox(QCoreApplication::translate("TAnalysisWindow", "Логарифмическая шкала частот"), this);
    logAxis_->setObjectName("LogFrequencyAxis");
    origin_ = new QLabel(this);
    origin_->setObjectName("OriginLine");
    origin_->setFont(SansFont(12));
    origin_->setWordWrap(true);
    QPalette grey = origin_->palette();
    grey.setColor(QPalette::WindowText, QColor(70, 70, 70));
    origin_->setPalette(grey);
    origin_->hide();
    auto* top = new QHBoxLayout;
    top->addWidget(stability_, 1);
    top->addWidget(origin_);
    top->addWidget(logAxis_);
    layout->addLayout(top);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("AnalysisTabs");
    layout->addWidget(tabs_, 1);

    // One entry per tab. Fill and the currentChanged connection treat a tab's index as its Tab
    // value, so the entries must stay in the order of the Tab constants.
    struct Spec {
        Tab tab;
        const char* name;
        QString caption, bottom, left;
        QColor colour;
    };
    // The poles-and-zeros entry has no name, axis titles or colour, because that tab is drawn by
    // TPoleZeroChart rather than a response chart.
    const Spec specs[] = {
        {kMagnitude, "MagnitudeChart", QCoreApplication::translate("TAnalysisWindow", "АЧХ, дБ"), QCoreApplication::translate("TAnalysisWindow", "Частота, Гц"), QCoreApplication::translate("TAnalysisWindow", "дБ"), QColor(255, 0, 0)},
        {kPhase, "PhaseChart", QCoreApplication::translate("TAnalysisWindow", "ФЧХ"), QCoreApplication::translate("TAnalysisWindow", "Частота, Гц"), QCoreApplication::translate("TAnalysisWindow", "Фаза, градусы"), QColor(0, 0, 200)},
        {kGroupDelay, "GroupDelayChart", QCoreApplication::translate("TAnalysisWindow", "Групповая задержка"), QCoreApplication::translate("TAnalysisWindow", "Частота, Гц"),
         QCoreApplication::translate("TAnalysisWindow", "Задержка, отсчёты"), QColor(0, 120, 0)},
        {kPolesZeros, "", QCoreApplication::translate("TAnalysisWindow", "Полюсы и нули"), {}, {}, {}},
        {kImpulse, "ImpulseChart", QCoreApplication::translate("TAnalysisWindow", "Импульсная характеристика"), QCoreApplication::translate("TAnalysisWindow", "Отсчёт"),
         QCoreApplication::translate("TAnalysisWindow", "Отклик"), QColor(128, 0, 128)},
        {kStep, "StepChart", QCoreApplication::translate("TAnalysisWindow", "Переходная характеристика"), QCoreApplication::translate("TAnalysisWindow", "Отсчёт"),
         QCoreApplication::translate("TAnalysisWindow", "Отклик"), QColor(160, 80, 0)},
    };
    for (const Spec& spec : specs) {
        auto* page = new QWidget;
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(4, 4, 4, 4);
        if (spec.tab == kPolesZeros) {
            poleZero_ = new TPoleZeroChart(page);
            poleZero_->setObjectName("PoleZeroChart");
            readout_ = new QLabel(page);
            readout_->setObjectName("PoleZeroReadout");
            // One line of minimum height, so the layout does not jump when the chart writes text
            // into the readout or clears it.
            readout_->setMinimumHeight(QFontMetrics(readout_->font()).height());
            poleZero_->SetReadout(readout_);
            emptyNotes_[spec.tab] = EmptyNoteOver(poleZero_);
            auto* legend = new QLabel(QCoreApplication::translate("TAnalysisWindow", "× — полюсы, ○ — нули; число у знака — кратность"), page);
            auto* row = new QHBoxLayout;
            row->addWidget(legend);
            row->addStretch(1);
            row->addWidget(readout_);
            pageLayout->addWidget(poleZero_, 1);
            pageLayout->addLayout(row);
        } else {
            auto* chart = new TResponseChart(spec.colour);
            chart->setObjectName(QString::fromLatin1(spec.name));
            chart->SetLeftAxisIncrement(0.0);
            // Room above the top label and right of the last one, which the main chart's tight
            // margins would cut in half.
            chart->setMargins(QMargins(6, 12, 14, 6));
            Title(chart, spec.bottom, spec.left);
            TChartView* view = chart->CreateView(page);
            view->setObjectName(QString::fromLatin1(spec.name) + "View");
            // Each right-click builds a fresh menu that deletes itself when closed, so menus do
            // not pile up under the window.
            view->SetContextMenuHandler([this, chart, view](const QPoint& at) {
                auto* menu = new QMenu(this);
                menu->setAttribute(Qt::WA_DeleteOnClose);
                AddChartActions(menu, chart, view);
                menu->popup(at);
            });
            charts_[spec.tab] = chart;
            views_[spec.tab] = view;
            emptyNotes_[spec.tab] = EmptyNoteOver(view->viewport());
            // Smaller than this, Qt Charts shortens the axis labels to "..." however few they are;
            // above it, the labels are thinned as the window shrinks.
            view->setMinimumSize(kChartMinimumSize);
            chart->RelabelOnResize();
            pageLayout->addWidget(view, 1);
            auto* readout = new QLabel(page);
            readout->setObjectName(QString::fromLatin1(spec.name) + "Readout");
            // Reserves one line of height for the same reason as the pole-zero readout: appearing
            // and vanishing text must not resize the chart.
            readout->setMinimumHeight(QFontMetrics(readout->font()).height());
            readout->setTextInteractionFlags(Qt::TextSelectableByMouse);
            readouts_[spec.tab] = readout;
            // Copied out of `spec` so that the hover lambda captures a value, not the loop
            // variable.
            const Tab tab = spec.tab;
            // An empty `at` means the pointer has left the plot, and the readout is cleared.
            view->SetHoverHandler([this, tab](std::optional<QPointF> at) {
                readouts_[tab]->setText(at ? ReadoutText(tab, charts_[tab]->DataX(at->x())) : QString());
            });
            // Only the magnitude page has the zoom buttons, with the readout beside them, and the
            // marker line below.
            if (spec.tab == kMagnitude) {
                auto* row = new QHBoxLayout;
                passBand_ = new QPushButton(QCoreApplication::translate("TAnalysisWindow", "Полоса пропускания"), page);
                passBand_->setObjectName("PassBandZoom");
                auto* whole = new QPushButton(QCoreApplication::translate("TAnalysisWindow", "Весь диапазон"), page);
                whole->setObjectName("FullRange");
                connect(passBand_, &QPushButton::clicked, this, [this] { ZoomPassBand(); });
                connect(whole, &QPushButton::clicked, this, [chart] { chart->ResetZoom(); });
                row->addWidget(passBand_);
                row->addWidget(whole);
                row->addWidget(readout, 1);
                pageLayout->addLayout(row);
                markerLine_ = new QLabel(page);
                markerLine_->setObjectName("MarkerLine");
                markerLine_->setWordWrap(true);
                pageLayout->addWidget(markerLine_);
            } else {
                pageLayout->addWidget(readout);
            }
        }
        tabs_->addTab(page, spec.caption);
    }
    Title(charts_[kGroupDelay], QCoreApplication::translate("TAnalysisWindow", "Частота, Гц"), QCoreApplication::translate("TAnalysisWindow", "Задержка, отсчёты"));
    // The right axis starts at factor 1.0. Fill later sets it to 1000/fs so that it reads in
    // milliseconds: at fs = 8000 Hz, 8 samples on the left axis show as 1 ms.
    QCategoryAxis* ms = charts_[kGroupDelay]->AddRightAxis(1.0);
    ms->setTitleText(QCoreApplication::translate("TAnalysisWindow", "мс"));
    ms->setTitleFont(SansFont(11));

    // This makes tab drawing lazy: Fill does nothing for a tab that is already filled, so the work
    // happens only on the first visit after each analysis.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) { Fill(tab); });
    // The analysis grid depends on the box (AnalyseCascadeForDisplay takes its state), so toggling
    // it re-analyses. A hidden window only marks itself stale and re-analyses when next shown.
    connect(logAxis_, &QCheckBox::toggled, this, [this](bool logarithmic) {
        for (Tab tab : {kMagnitude, kPhase, kGroupDelay})
            charts_[tab]->SetLogarithmicBottom(logarithmic);
        if (isVisible())
            Analyse();
        else
            stale_ = true;
    });
}

// Stores copies of the inputs. The analysis of an invisible window waits for showEvent, so
// repeated calls while hidden cost nothing.
void TAnalysisWindow::SetCascade(const Cascade& cascade, const std::optional<MaskOverlay>& mask, const QString& origin,
                                 const std::vector<double>& edges) {
    cascade_ = cascade;
    mask_ = mask;
    edges_ = edges;
    origin_->setText(origin.isEmpty() ? QString() : QCoreApplication::translate("TAnalysisWindow", "Источник: %1").arg(origin));
    origin_->setVisible(!origin.isEmpty());
    stale_ = true;
    if (isVisible())
        Analyse();
}

void TAnalysisWindow::Present() {
    // Shown again, a minimised window would stay an icon on the task bar.
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void TAnalysisWindow::showEvent(QShowEvent* event) {
    // The saved geometry is used once and then dropped, so a later showing that follows no
    // programmatic hide does not reuse an old place.
    if (!geometry_.isEmpty()) {
        restoreGeometry(geometry_);
        geometry_.clear();
    }
    QWidget::showEvent(event);
    // Runs after the base showEvent, so isVisible() is already true while Analyse draws.
    if (stale_)
        Analyse();
}

void TAnalysisWindow::hideEvent(QHideEvent* event) {
    // Some window managers forget a hidden window's place; it is put back on the next showing.
    if (!event->spontaneous())
        geometry_ = saveGeometry();
    QWidget::hideEvent(event);
}

// Scans every section's poles for the largest modulus to name its section, counting from 1; ties
// keep the earlier section, and with no poles the section stays 0. The radius printed is
// s.maxPoleRadius, not the scanned value.
QString TAnalysisWindow::StabilityText(const CascadeAnalysis& a, char separator, bool* warning) {
    const Stability& s = a.stability;
    bool anyPole = false;
    int worstSection = 0;
    double worst = -1.0;
    for (std::size_t i = 0; i < a.roots.size(); ++i)
        for (const auto& p : a.roots[i].poles) {
            anyPole = true;
            if (std::abs(p) > worst) {
                worst = std::abs(p);
                worstSection = static_cast<int>(i) + 1;
            }
        }
    if (warning != nullptr)
        *warning = !s.stable || s.marginal;
    const QString radius = Number(s.maxPoleRadius, 6, separator);
    if (!s.stable) {
        // A radius above 1, such as 1.02, is reported as outside the unit circle. An unstable
        // result with radius 1 or less is reported as lying on the circle.
        const QString where = s.maxPoleRadius > 1.0 ? QCoreApplication::translate("TAnalysisWindow", "вне единичного круга")
                                                    : QCoreApplication::translate("TAnalysisWindow", "на единичной окружности");
        return QCoreApplication::translate("TAnalysisWindow", "Неустойчив: полюс секции %1 %2 (радиус %3)").arg(worstSection).arg(where, radius);
    }
    if (s.marginal)
        return QCoreApplication::translate("TAnalysisWindow", "На грани устойчивости: полюс секции %1 почти на единичной окружности (радиус %2)")
            .arg(worstSection)
            .arg(radius);
    if (!anyPole)
        return QCoreApplication::translate("TAnalysisWindow", "Устойчив: полюсов нет");
    return QCoreApplication::translate("TAnalysisWindow", "Устойчив: наибольший радиус полюса %1").arg(radius);
}

void TAnalysisWindow::SetLine(const QString& text, const QColor& colour) {
    stability_->setText(text);
    // The colour goes into the palette's WindowText role, the role a QLabel draws its text with.
    QPalette palette = stability_->palette();
    palette.setColor(QPalette::WindowText, colour);
    stability_->setPalette(palette);
}

void TAnalysisWindow::ShowEmptyNotes(bool shown) {
    for (QLabel* note : emptyNotes_)
        if (note != nullptr)
            note->setVisible(shown);
}

void TAnalysisWindow::Analyse() {
    // Clears the filled flags, the previous analysis, the -3 dB points and the readouts first, so
    // no tab keeps drawing data from an earlier cascade.
    stale_ = false;
    std::fill(std::begin(filled_), std::end(filled_), false);
    analysis_.reset();
    threeDb_.clear();
    for (QLabel* readout : readouts_)
        if (readout != nullptr)
            readout->clear();
    if (!cascade_) {
        SetLine(QCoreApplication::translate("TAnalysisWindow", "Нет графика: нажмите «Расчет» или «График»"), Qt::black);
    } else if (cascade_->sectionCount == 0) {
        SetLine(QCoreApplication::translate("TAnalysisWindow", "Нет ни одной секции: анализировать нечего"), Qt::black);
    } else {
        try {
            // Counts attempts, including those that throw.
            ++analysisCount_;
            // If this throws, analysis_ stays empty and every tab is drawn with no points.
            analysis_ = AnalyseCascadeForDisplay(*cascade_, kDisplayGridPoints, logAxis_->isChecked());
            bool warning = false;
            const QString text = StabilityText(*analysis_, DecimalSeparator(), &warning);
            SetLine(text, warning ? QColor(220, 0, 0) : QColor(0, 110, 0));
            FindThreeDbPoints();
        } catch (const std::exception& e) {
            SetLine(QCoreApplication::translate("TAnalysisWindow", "Анализ невозможен: ") + MessageForUser(e), QColor(220, 0, 0));
        }
    }
    // The notes show only when there is no cascade at all. A cascade with zero sections hides them
    // but leaves the charts empty.
    ShowEmptyNotes(!cascade_);
    // The markers in words: the design's edges and the -3 dB points.
    QStringList words;
    const char separator = DecimalSeparator();
    // Each frequency is given to 7 significant digits, and the frequencies are joined with ", ".
    const auto list = [separator](const std::vector<double>& fs) {
        QStringList numbers;
        for (double f : fs)
            numbers << Significant(f, 7, separator);
        return numbers.join(QStringLiteral(", "));
    };
    // Edges and -3 dB points are listed only after a successful analysis, matching what
    // ShowMarkers draws.
    if (analysis_ && !edges_.empty())
        words << QCoreApplication::translate("TAnalysisWindow", "Границы расчёта: %1 Гц").arg(list(edges_));
    if (analysis_ && !threeDb_.empty())
        words << QCoreApplication::translate("TAnalysisWindow", "−3 дБ от максимума: %1 Гц").arg(list(threeDb_));
    markerLine_->setText(words.join(QStringLiteral("   ")));
    // Only the current tab is drawn now; the others wait for currentChanged.
    Fill(tabs_->currentIndex());
}

void TAnalysisWindow::FindThreeDbPoints() {
    // Where the magnitude crosses 3 dB below its largest value on the grid: each crossing between
    // two grid points found by bisection on the exact response, to the last few digits.
    const std::vector<FrequencyPoint>& r = analysis_->response;
    // The peak is the largest finite linear magnitude on the grid. It starts at 0, so the return
    // below also covers a response that is entirely zero or non-finite.
    double peak = 0.0;
    for (const FrequencyPoint& p : r)
        if (std::isfinite(p.magnitude))
            peak = std::max(peak, p.magnitude);
    if (!(peak > 0))
        return;
    // The level is 10^(-3/20), about 0.7079 times the peak: for a peak of 1 it is 0.70795.
    const double level = peak * std::pow(10.0, -3.0 / 20.0);
    const double fs = cascade_->fs;
    const auto above = [&](double m) { return m >= level; };
    for (std::size_t i = 1; i < r.size(); ++i) {
        const double m0 = r[i - 1].magnitude, m1 = r[i].magnitude;
        // A pair is skipped unless its two magnitudes lie on opposite sides of the level. A
        // non-finite neighbour, such as a pole on the circle, also skips the pair.
        if (!std::isfinite(m0) || !std::isfinite(m1) || above(m0) == above(m1))
            continue;
        double lo = r[i - 1].f, hi = r[i].f;
        const bool loAbove = above(m0);
        // Halves at most 60 times, or until the bracket is narrower than 1e-12 of its upper end.
        // Each midpoint replaces whichever end lies on its own side of the level, so the crossing
        // stays bracketed.
        for (int k = 0; k < 60 && hi - lo > 1e-12 * hi; ++k) {
            const double mid = 0.5 * (lo + hi);
            (above(MagnitudeAt(*cascade_, ExactAngle(mid, fs))) == loAbove ? lo : hi) = mid;
        }
        threeDb_.push_back(0.5 * (lo + hi));
    }
    // A ripple deeper than 3 dB crosses the level many times: the outermost crossings tell the band.
    if (threeDb_.size() > kMaxThreeDbPoints) {
        // Keeps the first and last kMaxThreeDbPoints/2 crossings. With a limit of 8 and 20
        // crossings, that is crossings 1–4 and 17–20; an odd limit keeps one fewer than the limit.
        std::vector<double> kept(threeDb_.begin(), threeDb_.begin() + kMaxThreeDbPoints / 2);
        kept.insert(kept.end(), threeDb_.end() - kMaxThreeDbPoints / 2, threeDb_.end());
        threeDb_ = kept;
    }
}

void TAnalysisWindow::ShowMarkers(Tab tab) {
    // Stays empty when no analysis is present, which clears markers from an earlier cascade. Edges
    // are drawn in translucent black, -3 dB points in orange.
    QList<QPair<double, QColor>> markers;
    if (analysis_) {
        for (double f : edges_)
            markers.append({f, QColor(0, 0, 0, 160)});
        for (double f : threeDb_)
            markers.append({f, QColor(230, 120, 0)});
    }
    charts_[tab]->SetMarkers(markers);
}

QString TAnalysisWindow::ReadoutText(Tab tab, double x) const {
    const char separator = DecimalSeparator();
    if (tab == kImpulse || tab == kStep) {
        // Impulse and step values exist only at whole samples, so the pointer is rounded to the
        // nearest index; negative indices give no readout.
        const double n = std::round(x);
        const std::optional<double> v = charts_[tab]->CurveValueAt(n);
        if (!v || n < 0)
            return {};
        return QCoreApplication::translate("TAnalysisWindow", "n = %1   %2").arg(static_cast<long long>(n)).arg(Significant(*v, 6, separator));
    }
    const std::optional<double> v = charts_[tab]->CurveValueAt(x);
    if (!v)
        return {};
    const QString f = Significant(x, 6, separator);
    switch (tab) {
    case kMagnitude: return QCoreApplication::translate("TAnalysisWindow", "f = %1 Гц   %2 дБ").arg(f, Significant(*v, 5, separator));
    case kPhase: return QCoreApplication::translate("TAnalysisWindow", "f = %1 Гц   %2°").arg(f, Significant(*v, 5, separator));
    case kGroupDelay: {
        // Samples are converted to milliseconds as v·1000/fs: 4 samples at 8000 Hz read 0.5 ms.
        // With no cascade or fs ≤ 0 the result is 0.
        const double ms = cascade_ && cascade_->fs > 0 ? *v * 1000.0 / cascade_->fs : 0.0;
        return QCoreApplication::translate("TAnalysisWindow", "f = %1 Гц   %2 отсч. (%3 мс)")
            .arg(f, Significant(*v, 5, separator), Significant(ms, 5, separator));
    }
    default: return {};
    }
}

void TAnalysisWindow::Fill(int tab) {
    // Also rejects -1, which currentIndex returns when there are no tabs. The flag is set before
    // drawing, so a tab is drawn at most once per analysis.
    if (tab < 0 || tab >= kTabCount || filled_[tab])
        return;
    filled_[tab] = true;
    if (tab == kPolesZeros) {
        // The roots of all sections are merged into one plot; with no analysis the chart gets
        // empty lists and is cleared.
        std::vector<std::complex<double>> poles, zeros;
        if (analysis_)
            for (const SectionRoots& r : analysis_->roots) {
                poles.insert(poles.end(), r.poles.begin(), r.poles.end());
                zeros.insert(zeros.end(), r.zeros.begin(), r.zeros.end());
            }
        poleZero_->SetRoots(poles, zeros);
        return;
    }
    QList<QPointF> points;
    if (analysis_) {
        const CascadeAnalysis& a = *analysis_;
        switch (tab) {
        case kMagnitude:
            points.reserve(static_cast<qsizetype>(a.response.size()));
            // A zero on the circle (magnitude 0) is drawn at the floor too; only a pole on it, where
            // the magnitude is infinite, leaves a point out.
            for (const FrequencyPoint& p : a.response)
                if (std::isfinite(p.magnitude))
                    points.append({p.f, p.magnitude > 0 ? std::max(kFloorDb, 20.0 * std::log10(p.magnitude)) : kFloorDb});
            break;
        case kPhase:
            for (const FrequencyPoint& p : a.response)
                if (p.phaseDeg && std::isfinite(*p.phaseDeg))
                    points.append({p.f, *p.phaseDeg});
            break;
        case kGroupDelay:
            for (const FrequencyPoint& p : a.response)
                if (p.groupDelay && std::isfinite(*p.groupDelay))
                    points.append({p.f, *p.groupDelay});
            // cascade_ is always present here, because analysis_ is set only when a cascade
            // exists.
            charts_[kGroupDelay]->SetRightAxisFactor(cascade_->fs > 0 ? 1000.0 / cascade_->fs : 1.0);
            break;
        case kImpulse:
        case kStep: {
            const std::vector<double>& values = tab == kImpulse ? a.impulse : a.step;
            points.reserve(static_cast<qsizetype>(values.size()));
            // x is the sample index, and non-finite samples are left out of the curve.
            for (std::size_t n = 0; n < values.size(); ++n)
                if (std::isfinite(values[n]))
                    points.append({static_cast<double>(n), values[n]});
            break;
        }
        default:
            break;
        }
    }
    charts_[tab]->ShowPoints(points);
    if (tab == kMagnitude) {
        // The mask's forbidden regions, up to a little above the curve's top.
        QList<QRectF> regions;
        // Each region spans f0 to f1 in frequency, its levels shifted by offsetDb and clipped to
        // between the floor and 10 dB above the curve's top. With a top of 0 dB, a bound of 20 dB
        // is drawn at 10 dB. A region clipped to nothing is dropped.
        if (mask_ && analysis_ && !points.isEmpty()) {
            double top = kFloorDb;
            for (const QPointF& p : points)
                top = std::max(top, p.y());
            top += 10.0;
            for (const MaskRegion& r : mask_->regions) {
                const double high = std::min(r.high + mask_->offsetDb, top);
                const double low = std::max(r.low + mask_->offsetDb, kFloorDb);
                if (high > low)
                    regions.append(QRectF(QPointF(r.f0, high), QPointF(r.f1, low)));
            }
        }
        // Set even when empty, so the regions of an earlier mask disappear.
        charts_[tab]->SetRegions(regions);
    }
    if (tab == kMagnitude || tab == kPhase || tab == kGroupDelay)
        ShowMarkers(static_cast<Tab>(tab));
    charts_[tab]->layout()->activate();
}

void TAnalysisWindow::ZoomPassBand() {
    // Makes sure the series holds the current analysis; it is a no-op if the tab is already drawn.
    Fill(kMagnitude);
    const QList<QPointF> points = charts_[kMagnitude]->Series()->points();
    if (points.isEmpty())
        return;
    double peak = points.front().y();
    for (const QPointF& p : points)
        peak = std::max(peak, p.y());
    // The first and last points within 3 dB of the peak always exist, since the peak point itself
    // qualifies.
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < points.size(); ++i)
        if (points[i].y() >= peak - 3.0) {
            if (first < 0)
                first = i;
            last = i;
        }
    const double lo = points[first].x(), hi = points[last].x();
    // The margin is a quarter of the band's width, but no less than 1/400 of the highest
    // frequency. For a band of 0–1000 Hz ending at 4000 Hz, the margin is 250, and the view spans
    // 0 to 1250 Hz from peak−10 dB to peak+1 dB.
    const double margin = std::max(hi - lo, points.back().x() / 100.0) / 4.0;
    const double left = std::max(points.front().x(), lo - margin);
    const double right = std::min(points.back().x(), hi + margin);
    charts_[kMagnitude]->ZoomTo(QRectF(QPointF(left, peak - 10.0), QPointF(right, peak + 1.0)));
}
