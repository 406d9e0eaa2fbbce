/*
 * Lets the user describe a filter mask (type, sample rate, pass and stop edges, ripple,
 * attenuation) and compares the approximation families that can meet it. Edits restart a
 * single-shot timer whose timeout runs Recompute; Recompute reads every field into a MaskRequest,
 * asks CompareFamilies for one row per family and checks each row again through Refusal. FillTable
 * and ShowSelected then draw from the shared state mask_, rows_, refusals_ and selected_, which
 * must all come from the same Recompute. A row with an empty refusal is the only kind that can be
 * selected for Apply, which hands the mask and that row to the apply_ callback.
 */
#include "ui/mask/MaskWindow.h"

#include "analysis/Frequency.h"
#include "analysis/Stability.h"
#include "engine/FilterKind.h"
#include "engine/Request.h"
#include "platform/Conversions.h"
#include "platform/Error.h"
#include "ui/app/Application.h"
#include "ui/app/Fonts.h"
#include "ui/charts/ChartView.h"
#include "ui/charts/ResponseChart.h"
#include "ui/export/ReportView.h"

#include <QCategoryAxis>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGraphicsLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();


// A field's number; one that does not read is named by the field's caption (its accessible name).
double Field(const QLineEdit* edit) {
    const std::string text = edit->text().toStdString();
    // The text is parsed with the window's decimal separator, so "1,5" reads only when the
    // separator is a comma.
    try {
        return StrToFloat(text, DecimalSeparator());
    } catch (const QuelbaError& error) {
        // With no caption there is nothing better to name, so the parser's own error goes up
        // unchanged.
        if (edit->accessibleName().isEmpty())
            throw;
        throw QuelbaError(Msg::FieldNotAFloat, {edit->accessibleName().toStdString(), text});
    }
}

// Full precision, for figures written back into fields, where they are read again by Field.
QString Number(double v) { return QString::fromStdString(FloatToStr(v, DecimalSeparator())); }

// Four significant digits, the window's separator: a measured figure beside the mask's own.
QString Short(double v) { return QString::number(v, 'g', 4).replace(u'.', QChar::fromLatin1(DecimalSeparator())); }

// `decimals` decimals, the window's separator (the listing's fixed form counts significant digits too).
QString Fixed(double v, int decimals) {
    // Example: Fixed(1234.5678, 2) gives "1234.57", shown as "1234,57" when the separator is a
    // comma; the length comes from the end pointer to_chars returns, since it writes no
    // terminator.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    QString text = QString::fromLatin1(buf, static_cast<qsizetype>(r.ptr - buf));
    return text.replace(u'.', QChar::fromLatin1(DecimalSeparator()));
}

// The edge a family's design takes, in words.
QString EdgeWords(int approx) {
    // Any edge kind other than the two bands is reported as the −3 dB point.
    switch (EdgeKindOf(approx)) {
    case EdgeKind::PassBand: return QCoreApplication::translate("TMaskWindow", "полоса пропускания");
    case EdgeKind::StopBand: return QCoreApplication::translate("TMaskWindow", "полоса задерживания");
    default: return QCoreApplication::translate("TMaskWindow", "−3 дБ");
    }
}

// Any word but the two known ones, the empty word included, counts as unusable.
Verdict VerdictOf(const std::string& word) {
    if (word == "usable")
        return Verdict::Usable;
    if (word == "warning")
        return Verdict::Warning;
    return Verdict::Unusable;
}

QString VerdictCell(Verdict v) {
    switch (v) {
    case Verdict::Usable: return QCoreApplication::translate("TMaskWindow", "пригоден");
    case Verdict::Warning: return QCoreApplication::translate("TMaskWindow", "с предупреждением");
    case Verdict::Unusable: return QCoreApplication::translate("TMaskWindow", "непригоден");
    }
    // Reached only for a value outside the three enumerators.
    return {};
}

bool Finite(const MaskMeasure& m) {
    // All six figures must be finite; a single NaN or infinity refuses the design.
    for (double v : {m.passMax, m.passMin, m.stopMax, m.maxGroupDelay, m.passLossDb, m.stopAttenDb})
        if (!std::isfinite(v))
            return false;
    return true;
}

bool Finite(const Cascade& c) {
    // The counts are clamped to the arrays' bounds before indexing, so a stray count cannot read
    // outside them; a[k][s] is coefficient k of section s.
    for (int s = 0; s < std::clamp(c.sectionCount, 0, kMaxSections); ++s)
        for (int k = 0; k <= std::clamp(c.highestPower, 0, kMaxCoefs - 1); ++k)
            if (!std::isfinite(c.a[k][s]) || !std::isfinite(c.b[k][s]))
                return false;
    return std::isfinite(c.fs) && c.fs > 0;
}

} // namespace

// The search's own verdict is not taken on trust: a design is checked again for what would make it
// a wrong answer on the chart.
QString TMaskWindow::Refusal(const CompareRow& r, const MaskRequest& mask) {
    // No fit at all: the message reports that order 40 does not hold the mask. The checks run from
    // the gravest to the mildest, and the first that fails is the refusal.
    if (!r.fit)
        return QCoreApplication::translate("TMaskWindow", "порядок 40 не выдерживает маску");
    const MaskMeasure& m = r.fit->measure;
    if (!Finite(m) || !Finite(r.fit->cascade))
        return QCoreApplication::translate("TMaskWindow", "не выдерживает маску: расчёт выходит за пределы чисел double");
    // Written as a negation so that zero, a negative gain and NaN are all refused.
    if (!(m.passMin > 0))
        return QCoreApplication::translate("TMaskWindow", "не выдерживает маску: нет усиления в полосе пропускания");
    try {
        // A stability check that throws is refused with that exception's message instead of ending
        // Recompute.
        if (!DenominatorStability(r.fit->cascade).stable)
            return QCoreApplication::translate("TMaskWindow", "не выдерживает маску: фильтр неустойчив");
    } catch (const std::exception& e) {
        return MessageForUser(e);
    }
    // The measure says the mask is not held; the pass band is blamed if its loss is over the
    // ripple bound, otherwise the stop band. Example: a 1 % ripple is −20·log10(0.99) ≈ 0.0873 dB,
    // and the loss may exceed that by the tolerance's dB figure before the ripple message is
    // given.
    if (!m.holds) {
        const double rippleDb = RippleDbFromPercent(mask.ripple);
        // The search's own tolerance: a gain within kMaskTolerance of the bound is on it.
        if (!(m.passLossDb <= rippleDb + 20.0 * std::log10(1.0 + kMaskTolerance)))
            return QCoreApplication::translate("TMaskWindow", "не выдерживает маску: неравномерность %1 дБ больше допустимой %2 дБ")
                .arg(Short(m.passLossDb), Short(rippleDb));
        return QCoreApplication::translate("TMaskWindow", "не выдерживает маску: затухание %1 дБ меньше требуемого %2 дБ")
            .arg(Short(m.stopAttenDb), Short(mask.attenuationDb));
    }
    // An empty refusal is what FillTable, SelectedFamily and ShowSelected take to mean
    // "applicable".
    return {};
}

namespace {

// Table cells can be selected but not edited; numbers are right-aligned by default.
QTableWidgetItem* Cell(const QString& text, Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

} // namespace

// A family number with no FamilyInfo is shown as "?".
QString TMaskWindow::FamilyName(int approx) {
    const FamilyInfo* family = FamilyOf(approx);
    return family != nullptr ? QCoreApplication::translate("FilterKind", family->russian) : QStringLiteral("?");
}

// textEdited is emitted only for the user's typing, not for setText, so fields filled by code
// schedule nothing; Prepare runs Recompute itself for that reason.
TMaskWindow::TMaskWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName("MaskWindow");
    setWindowTitle(QCoreApplication::translate("TMaskWindow", "Проектирование по маске"));
    setFont(SansFont(13));

    type_ = new QComboBox(this);
    type_->setObjectName("MaskType");
    for (const FilterKindInfo& kind : kFilterKinds)
        type_->addItem(QCoreApplication::translate("FilterKind", kind.russian));
    const auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaximumWidth(110);
        // Each keystroke only restarts the debounce timer; the comparison runs once typing pauses.
        connect(e, &QLineEdit::textEdited, this, [this] { Schedule(); });
        return e;
    };
    sample_ = edit("MaskSample");
    pass1_ = edit("MaskPass1");
    pass2_ = edit("MaskPass2");
    stop1_ = edit("MaskStop1");
    stop2_ = edit("MaskStop2");
    ripple_ = edit("MaskRipple");
    atten_ = edit("MaskAttenuation");
    rippleUnit_ = new QComboBox(this);
    rippleUnit_->setObjectName("MaskRippleUnit");
    rippleUnit_->addItems({QStringLiteral("%"), QCoreApplication::translate("TMaskWindow", "дБ")});
    // A type change shows or hides the second edges at once and recomputes after the pause like
    // any edit.
    connect(type_, &QComboBox::currentIndexChanged, this, [this] {
        ShowBand();
        Schedule();
    });
    // The ripple keeps its meaning when its unit changes: the figure is converted.
    // (percent p and loss L name the same pass-band ratio: L = -20 log10(1 - p/100))
    connect(rippleUnit_, &QComboBox::currentIndexChanged, this, [this](int unit) {
        try {
            const double v = Field(ripple_);
            ripple_->setText(Number(unit == 1 ? RippleDbFromPercent(v) : RipplePercentFromDb(v)));
            // The converted figure keeps every digit; its first ones are what the field shows.
            ripple_->setCursorPosition(0);
        } catch (const std::exception&) {
            // a ripple that does not read stays as typed; the status line says why
        }
        Schedule();
    });

    // Each field's caption is also its accessible name, by which a message names it.
    const auto caption = [](QLineEdit* edit, const QString& text) {
        edit->setAccessibleName(text);
        return text;
    };
    auto* form = new QFormLayout;
    form->addRow(QCoreApplication::translate("TMaskWindow", "Тип фильтра"), type_);
    form->addRow(caption(sample_, QCoreApplication::translate("TMaskWindow", "Частота дискретизации, Гц")), sample_);
    form->addRow(caption(pass1_, QCoreApplication::translate("TMaskWindow", "Граница полосы пропускания, Гц")), pass1_);
    // The labels of the second edges are kept as members because ShowBand must hide them; a row
    // added with a plain string makes a label nothing else can reach.
    pass2Label_ = new QLabel(caption(pass2_, QCoreApplication::translate("TMaskWindow", "Верхняя граница полосы пропускания, Гц")), this);
    form->addRow(pass2Label_, pass2_);
    form->addRow(caption(stop1_, QCoreApplication::translate("TMaskWindow", "Граница полосы задерживания, Гц")), stop1_);
    stop2Label_ = new QLabel(caption(stop2_, QCoreApplication::translate("TMaskWindow", "Верхняя граница полосы задерживания, Гц")), this);
    form->addRow(stop2Label_, stop2_);
    auto* rippleRow = new QHBoxLayout;
    rippleRow->addWidget(ripple_);
    rippleRow->addWidget(rippleUnit_);
    rippleRow->addStretch(1);
    form->addRow(caption(ripple_, QCoreApplication::translate("TMaskWindow", "Неравномерность в полосе пропускания")), rippleRow);
    form->addRow(caption(atten_, QCoreApplication::translate("TMaskWindow", "Затухание в полосе задерживания, дБ")), atten_);

    chart_ = new TResponseChart(QColor(0, 0, 200));
    chart_->setObjectName("MaskChart");
    chart_->SetLeftAxisIncrement(0.0);
    chart_->SetMaxBottomIntervals(5);
    chart_->setMargins(QMargins(4, 10, 12, 4));
    chart_->LeftAxis()->setTitleText(QCoreApplication::translate("TMaskWindow", "дБ"));
    chart_->LeftAxis()->setTitleFont(SansFont(11));
    TChartView* view = chart_->CreateView(this);
    view->setObjectName("MaskChartView");
    view->setMinimumSize(360, 220);

    auto* top = new QHBoxLayout;
    top->addLayout(form);
    top->addWidget(view, 1);

    // One row per approximation family, so a family's number is also its table row.
    table_ = new QTableWidget(kApproximationCount, kColumnCount, this);
    table_->setObjectName("MaskTable");
    table_->setHorizontalHeaderLabels({QCoreApplication::translate("TMaskWindow", "Семейство"),
                                       QCoreApplication::translate("TMaskWindow", "Порядок"),
                                       QCoreApplication::translate("TMaskWindow", "Биквадов"),
                                       QCoreApplication::translate("TMaskWindow", "Умножений\nна отсчёт"),
                                       QCoreApplication::translate("TMaskWindow", "Наиб. групповая\nзадержка, отсч."),
                                       QCoreApplication::translate("TMaskWindow", "Q15"),
                                       QCoreApplication::translate("TMaskWindow", "Границы расчёта")});
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setWordWrap(false);
    // The row is -1 when the table loses its current cell, and selected_ is then left alone. A
    // refused row may become selected_; ShowSelected then disables Apply and puts the refusal in
    // its tooltip.
    connect(table_, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row >= 0 && row < kApproximationCount) {
            selected_ = row;
            ShowSelected();
        }
    });
    // A double-click applies the row just as the button does, through the same RunHandler path.
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this] { RunHandler([this] { Apply(); }); });

    status_ = new QLabel(this);
    status_->setObjectName("MaskStatus");
    status_->setWordWrap(true);

    applyButton_ = new QPushButton(QCoreApplication::translate("TMaskWindow", "Применить"), this);
    applyButton_->setObjectName("MaskApply");
    auto* close = new QPushButton(QCoreApplication::translate("TMaskWindow", "Закрыть"), this);
    close->setObjectName("MaskClose");
    connect(applyButton_, &QPushButton::clicked, this, [this] { RunHandler([this] { Apply(); }); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    fromForm_ = new QPushButton(QCoreApplication::translate("TMaskWindow", "Из формы"), this);
    fromForm_->setObjectName("MaskFromForm");
    fromForm_->setToolTip(QCoreApplication::translate(
        "TMaskWindow", "Взять тип, частоту дискретизации, границы полосы пропускания и неравномерность из главного окна"));
    // Without a form source the button does nothing.
    connect(fromForm_, &QPushButton::clicked, this, [this] {
        RunHandler([this] {
            if (formSource_)
                Prepare(formSource_());
        });
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(status_, 1);
    buttons->addWidget(fromForm_);
    buttons->addWidget(applyButton_);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(table_, 1);
    layout->addLayout(buttons);

    // Restarting a single-shot timer on every edit means Recompute runs kDebounceMs after the last
    // edit, not once per edit.
    debounce_ = new QTimer(this);
    debounce_->setSingleShot(true);
    debounce_->setInterval(kDebounceMs);
    connect(debounce_, &QTimer::timeout, this, [this] { Recompute(); });

    // Defaults: 40 dB attenuation and a ripple of 1 in the first unit, percent. setText schedules
    // nothing here.
    atten_->setText(QStringLiteral("40"));
    ripple_->setText(QStringLiteral("1"));
    resize(900, 560);
}

void TMaskWindow::Prepare(const MaskFormValues& values) {
    // Signals are blocked so the type change does not show the band or schedule a run halfway
    // through; both happen at the end. The index is clamped into 0..3.
    type_->blockSignals(true);
    type_->setCurrentIndex(std::clamp(values.filterType, 0, 3));
    type_->blockSignals(false);
    sample_->setText(values.sample);
    pass1_->setText(values.freq1);
    pass2_->setText(values.freq2);
    // An empty ripple in the form leaves this window's ripple as it is.
    if (!values.ripple.trimmed().isEmpty()) {
        // The form's ripple is in percent; it is shown in the unit chosen here, converted. One
        // that does not read is shown as typed, in percent, for the status line to name.
        bool shown = false;
        if (rippleUnit_->currentIndex() == 1) {
            try {
                ripple_->setText(Number(RippleDbFromPercent(StrToFloat(values.ripple.toStdString(), DecimalSeparator()))));
                ripple_->setCursorPosition(0);
                shown = true;
            } catch (const std::exception&) {
            }
        }
        // The unit is switched to percent with signals blocked, so the unit handler does not try
        // to convert the raw text.
        if (!shown) {
            rippleUnit_->blockSignals(true);
            rippleUnit_->setCurrentIndex(0);
            rippleUnit_->blockSignals(false);
            ripple_->setText(values.ripple);
        }
    }
    // The stop edges the user typed stay while they still lie on the stop side of the pass edges;
    // missing ones, or ones the new pass edges leave on the wrong side, are placed a transition a
    // fifth of the pass edge wide away.
    try {
        // Band types read the second pass edge; the others use the first edge for both.
        const bool band = IsBandType(values.filterType);
        const double f1 = Field(pass1_), f2 = band ? Field(pass2_) : f1;
        bool kept = false;
        try {
            const double s1 = Field(stop1_), s2 = band ? Field(stop2_) : 0.0;
            switch (values.filterType) {
            case kLowPass: kept = s1 > f1; break;
            case kHighPass: kept = s1 < f1; break;
            case kBandPass: kept = s1 < f1 && s2 > f2; break;
            // Band-stop: the stop edges must lie inside the pass edges and in order.
            default: kept = f1 < s1 && s1 < s2 && s2 < f2; break;
            }
        } catch (const std::exception&) {
            // a stop edge that does not read is placed anew
        }
        if (!kept) {
            switch (values.filterType) {
            // Examples: low-pass with f1 = 1000 puts the stop edge at 1200, high-pass at 1000/1.2
            // ≈ 833.33; band-stop 1000..2000 puts the stop edges at 1250 and 1750, a quarter of
            // the span in from each pass edge.
            case kLowPass: stop1_->setText(Number(f1 * 1.2)); break;
            case kHighPass: stop1_->setText(Number(f1 / 1.2)); break;
            case kBandPass:
                stop1_->setText(Number(f1 / 1.2));
                stop2_->setText(Number(f2 * 1.2));
                break;
            default:
                stop1_->setText(Number(f1 + (f2 - f1) / 4));
                stop2_->setText(Number(f2 - (f2 - f1) / 4));
                break;
            }
        }
    } catch (const std::exception&) {
        // the form's edges do not read: the user types the stop edges
    }
    // The window is brought up to date at once, not after the debounce pause.
    ShowBand();
    Recompute();
}

// Only the minimized flag is removed; the window's other state flags are kept.
void TMaskWindow::Present() {
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void TMaskWindow::ShowBand() {
    // Second edges and their labels are shown only for band types.
    const bool band = IsBandType(type_->currentIndex());
    for (QWidget* w : {static_cast<QWidget*>(pass2_), static_cast<QWidget*>(stop2_),
                       static_cast<QWidget*>(pass2Label_), static_cast<QWidget*>(stop2Label_)})
        w->setVisible(band);
}

void TMaskWindow::Schedule() { debounce_->start(); }

// A pending timer is stopped so a scheduled run does not repeat this one. The state is cleared
// first: on any failure there is no mask, no rows and no refusals, and the table, chart and Apply
// button show that.
void TMaskWindow::Recompute() {
    debounce_->stop();
    ++recomputeCount_;
    mask_.reset();
    rows_.clear();
    refusals_.clear();
    status_->clear();
    try {
        MaskRequest m;
        m.filterType = type_->currentIndex();
        m.fs = Field(sample_);
        m.f1 = Field(pass1_);
        const bool band = IsBandType(m.filterType);
        m.f2 = band ? Field(pass2_) : m.f1;
        m.stop1 = Field(stop1_);
        m.stop2 = band ? Field(stop2_) : 0.0;
        const double ripple = Field(ripple_);
        // The search takes the ripple in percent, so a figure in dB is converted before it is
        // stored.
        m.ripple = rippleUnit_->currentIndex() == 1 ? RipplePercentFromDb(ripple) : ripple;
        m.attenuationDb = Field(atten_);
        // Butterworth and Chebyshev type I are applied through the form, which takes even orders.
        rows_ = CompareFamilies(m, OrderRule::Even);
        // The mask is stored only once the comparison has succeeded.
        mask_ = m;
        // Refusals are pushed in rows_ order, so refusals_[i] belongs to rows_[i].
        for (const CompareRow& r : rows_)
            refusals_.push_back(Refusal(r, m));
    } catch (const std::exception& e) {
        status_->setText(MessageForUser(e));
        QPalette palette = status_->palette();
        palette.setColor(QPalette::WindowText, QColor(220, 0, 0));
        status_->setPalette(palette);
    }
    FillTable();
    ShowSelected();
}

void TMaskWindow::FillTable() {
    // Signals are blocked so that clearing and reselecting rows do not reach the
    // currentCellChanged handler and overwrite selected_.
    table_->blockSignals(true);
    table_->clearContents();
    // The chosen row stays chosen while it holds the mask; otherwise the family of the smallest
    // order is chosen, the cheapest design that holds it.
    int best = -1;
    for (const CompareRow& r : rows_) {
        const int row = r.approx;
        table_->setItem(row, kFamily, Cell(FamilyName(r.approx), Qt::AlignLeft | Qt::AlignVCenter));
        if (!r.fit) {
            table_->setItem(row, kOrder, Cell(QStringLiteral("—")));
            table_->setItem(row, kEdges, Cell(RefusalOf(row), Qt::AlignLeft | Qt::AlignVCenter));
            continue;
        }
        const bool applicable = RefusalOf(row).isEmpty();
        // The cheapest applicable family is the one of least order; on equal orders the first one
        // met is kept.
        if (applicable && (best < 0 || r.fit->request.order < rows_[best].fit->request.order))
            best = row;
        table_->setItem(row, kOrder, Cell(QString::number(r.fit->request.order)));
        table_->setItem(row, kBiquads, Cell(QString::number(r.biquads)));
        table_->setItem(row, kMultiplies, Cell(QString::number(r.multiplies)));
        table_->setItem(row, kGroupDelay, Cell(Fixed(r.fit->measure.maxGroupDelay, 1)));
        const Verdict verdict = VerdictOf(r.q15Verdict);
        QTableWidgetItem* v = Cell(VerdictCell(verdict), Qt::AlignLeft | Qt::AlignVCenter);
        v->setForeground(VerdictColour(verdict));
        QStringList reasons;
        for (const Reason& reason : r.q15ReasonData)
            reasons << ReasonLine(reason, TargetFormat::CmsisQ15, DecimalSeparator());
        if (r.q15Failure)
            reasons << TranslatedMessage(*r.q15Failure);
        v->setToolTip(reasons.join(u'\n'));
        table_->setItem(row, kVerdict, v);
        const DesignRequest& q = r.fit->request;
        const QString edges = IsBandType(q.filterType)
                                  ? QCoreApplication::translate("TMaskWindow", "%1 и %2 Гц (%3)").arg(Fixed(q.f1, 2), Fixed(q.f2, 2), EdgeWords(r.approx))
                                  : QCoreApplication::translate("TMaskWindow", "%1 Гц (%2)").arg(Fixed(q.f1, 2), EdgeWords(r.approx));
        if (applicable) {
            table_->setItem(row, kEdges, Cell(edges, Qt::AlignLeft | Qt::AlignVCenter));
        } else {
            // The design found is not offered: the row says why instead of where its edges lie.
            QTableWidgetItem* refusal = Cell(RefusalOf(row), Qt::AlignLeft | Qt::AlignVCenter);
            refusal->setForeground(QColor(220, 0, 0));
            refusal->setToolTip(edges);
            table_->setItem(row, kEdges, refusal);
        }
    }
    // A selection that is refused or out of range gives way to the best row, or to none when best
    // is still -1.
    if (SelectedFamily() < 0)
        selected_ = best;
    if (selected_ >= 0)
        table_->selectRow(selected_);
    else
        table_->clearSelection();
    table_->blockSignals(false);
    applyButton_->setEnabled(SelectedFamily() >= 0);
}

int TMaskWindow::SelectedFamily() const {
    // -1 means nothing can be applied: no selection, a row past the computed ones, or a refused
    // row.
    if (selected_ < 0 || selected_ >= static_cast<int>(rows_.size()) || !RefusalOf(selected_).isEmpty())
        return -1;
    return selected_;
}

QString TMaskWindow::RefusalOf(int approx) const {
    // Every index is out of range after a failed Recompute, so every row then reads "mask not set"
    // and none is applicable.
    if (approx < 0 || approx >= static_cast<int>(refusals_.size()))
        return QCoreApplication::translate("TMaskWindow", "маска не задана");
    return refusals_[approx];
}

void TMaskWindow::SelectFamily(int approx) {
    // setCurrentCell emits currentCellChanged with signals live, so selected_ and the chart follow
    // through the table's handler.
    if (approx >= 0 && approx < table_->rowCount())
        table_->setCurrentCell(approx, kFamily);
}

void TMaskWindow::ShowSelected() {
    applyButton_->setEnabled(SelectedFamily() >= 0);
    // The tooltip explains a refused selection and is empty otherwise.
    applyButton_->setToolTip(SelectedFamily() < 0 && selected_ >= 0 ? RefusalOf(selected_) : QString());
    QList<QRectF> regions;
    QList<QPointF> points;
    // Without a mask the chart spans −100..5 dB.
    double bottom = -100.0, top = 5.0;
    if (mask_) {
        // The floor is 30 dB below the attenuation and never above −60 dB: 40 dB gives −70, 20 dB
        // gives −60. Regions are clipped to the visible range.
        bottom = -std::max(mask_->attenuationDb + 30.0, 60.0);
        for (const MaskRegion& r : MaskRegions(*mask_))
            regions.append(QRectF(QPointF(r.f0, std::min(r.high, top)), QPointF(r.f1, std::max(r.low, bottom))));
    }
    if (const int family = SelectedFamily(); family >= 0) {
        const MaskFit& fit = *rows_[family].fit;
        const double fs = fit.cascade.fs;
        // The response is normalized so the pass band's peak sits at 0 dB.
        const double norm = 20.0 * std::log10(fit.measure.passMax);
        // 1024 points from 0 Hz up to one step below half the sample rate; at 48000 Hz the step is
        // 23.4375 Hz. A zero magnitude, whose logarithm is undefined, is drawn at the floor.
        for (int i = 0; i < 1024; ++i) {
            const double f = fs / 2 * i / 1024.0;
            const double m = MagnitudeAt(fit.cascade, ExactAngle(f, fs));
            points.append({f, std::max(bottom, m > 0 ? 20.0 * std::log10(m) - norm : bottom)});
        }
    }
    chart_->ShowPoints(points);
    chart_->SetRegions(regions);
    // Without a mask the chart keeps its current zoom.
    if (mask_)
        chart_->ZoomTo(QRectF(QPointF(0.0, top), QPointF(mask_->fs / 2, bottom)));
    // The chart's layout is activated now so it is laid out at its new range without waiting for
    // the event loop.
    chart_->layout()->activate();
}

void TMaskWindow::Apply() {
    const int family = SelectedFamily();
    // Nothing happens without an applicable selection, a mask or an apply callback.
    if (family < 0 || !mask_ || !apply_)
        return;
    apply_(MaskChoice{*mask_, rows_[family]});
}
