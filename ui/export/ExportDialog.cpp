/*
 * The export dialog turns the cascade given to SetSource into the text of the chosen format and,
 * for formats with a target, shows a report and a chart of the rounded coefficients. SetSource
 * finds or adds the KeptReports entry for the cascade and moves it to the front of kept_, which
 * holds at most kKeptDesigns entries. Refresh runs RefreshText and then ShowRounding. RefreshText
 * writes the text around a kept report, rethrows a kept failure, or starts Measure on the report
 * pool. Arrived stores each result under its entry's id and refreshes only when the result belongs
 * to the front entry and the format shown.
 */
#include "ui/export/ExportDialog.h"

#include "analysis/Frequency.h"
#include "platform/Error.h"
#include "exports/Biquads.h"
#include "exports/Formats.h"
#include "exports/TargetReport.h"
#include "ui/app/Application.h"
#include "ui/app/Fonts.h"
#include "ui/charts/ChartView.h"
#include "ui/charts/FileSave.h"
#include "ui/charts/ResponseChart.h"
#include "ui/export/ReportView.h"

#include <QCoreApplication>
#include <QApplication>
#include <QCategoryAxis>
#include <QGraphicsLayout>
#include <QClipboard>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextBrowser>
#include <QPushButton>
#include <QVBoxLayout>
#include <QFutureWatcher>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Lowest level in decibels that the chart gets: zero, infinite and NaN magnitudes map here, so
// every point is finite.
constexpr double kFloorDb = -200.0;

// The one caption of the format table that is translated; lupdate finds it here.
[[maybe_unused]] constexpr const char* kTranslatedCaptions[] = {QT_TRANSLATE_NOOP("TExportDialog", "sos (текст)")};

// For example, |h| = 0.001 gives -60 dB, and |h| = 1e-12 gives -240 dB, clamped to -200.
double Db(std::complex<double> h) {
    const double m = std::abs(h);
    // `m > 0` is false for NaN and isfinite rejects infinity, so both fall to the floor.
    return m > 0 && std::isfinite(m) ? std::max(kFloorDb, 20.0 * std::log10(m)) : kFloorDb;
}

// A source without a design is an edited listing; with one, the line names the design's order.
QString DescriptionLine(const ExportSource& source) {
    if (!source.design)
        return QCoreApplication::translate("TExportDialog", "Источник: отредактированный листинг (кнопка «График»)");
    return QCoreApplication::translate("TExportDialog", "Источник: расчёт порядка %1 (кнопка «Расчет»)").arg(source.design->order);
}

// Designs whose reports the dialog keeps besides the one shown.
constexpr std::size_t kKeptDesigns = 4;

// Two empty designs match and one empty against one set does not; otherwise every field is
// compared with exact equality.
bool SameDesign(const std::optional<DesignDescription>& a, const std::optional<DesignDescription>& b) {
    if (!a || !b)
        return !a && !b;
    return a->filterType == b->filterType && a->approx == b->approx && a->order == b->order && a->fs == b->fs &&
           a->f1 == b->f1 && a->f2 == b->f2 && a->ripple == b->ripple && a->attenuationDb == b->attenuationDb;
}

// Whether a report measured on `a` is the report of `b`: the same sections at the same rate, the
// same design (the sine's pass-band centre) and budget. The name and the chart's scale change the
// text only. The zeros and poles follow from the design, so their presence is compared alone.
bool SameMeasurement(const ExportSource& a, const ExportSource& b) {
    const Cascade& x = a.cascade;
    const Cascade& y = b.cascade;
    // Every cell of both coefficient arrays is compared, sections past sectionCount included, so
    // cascades that differ only in unused cells count as different.
    constexpr std::size_t cells = std::size_t(kMaxCoefs) * kMaxCascadeSections;
    // std::equal runs over a[0][0] onward as one flat block of `cells` values, relying on the 2D
    // arrays being contiguous.
    return x.highestPower == y.highestPower && x.sectionCount == y.sectionCount && x.fs == y.fs &&
           std::equal(&x.a[0][0], &x.a[0][0] + cells, &y.a[0][0]) && std::equal(&x.b[0][0], &x.b[0][0] + cells, &y.b[0][0]) &&
           (x.zpk == nullptr) == (y.zpk == nullptr) && SameDesign(a.design, b.design) &&
           a.reportBudget.truncationBoundSamples == b.reportBudget.truncationBoundSamples &&
           a.reportBudget.limitCycleSamples == b.reportBudget.limitCycleSamples &&
           a.reportBudget.maxStimulusLength == b.reportBudget.maxStimulusLength;
}

} // namespace

// Builds the widgets and layouts. No Refresh runs here, so the text stays empty until SetSource or
// a change of format.
TExportDialog::TExportDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("ExportDialog");
    setWindowTitle(QCoreApplication::translate("TExportDialog", "Экспорт коэффициентов"));
    setFont(SansFont(13));
    setModal(false);
    resize(1000, 680);

    formats_ = new QListWidget(this);
    formats_->setObjectName("FormatList");
    // Only formats marked inDialog get a row; each row stores its ExportFormat value under
    // Qt::UserRole, which Format and SelectFormat read back.
    for (const FormatInfo& f : ExportFormats()) {
        if (!f.inDialog)
            continue;
        const std::string caption(f.displayName);
        auto* item = new QListWidgetItem(QCoreApplication::translate("TExportDialog", caption.c_str()), formats_);
        item->setData(Qt::UserRole, static_cast<int>(f.format));
    }
    formats_->setFixedWidth(170);

    sourceLine_ = new QLabel(this);
    sourceLine_->setObjectName("ExportSourceLine");
    errorLine_ = new QLabel(this);
    errorLine_->setObjectName("ExportError");
    errorLine_->setWordWrap(true);
    QPalette red = errorLine_->palette();
    red.setColor(QPalette::WindowText, QColor(220, 0, 0));
    errorLine_->setPalette(red);
    errorLine_->hide();
    measuringLine_ = new QLabel(QCoreApplication::translate("TExportDialog", "Идёт измерение отчёта…"), this);
    measuringLine_->setObjectName("ExportMeasuring");
    measuringLine_->setWordWrap(true);
    measuringLine_->hide();

    textView_ = new QPlainTextEdit(this);
    textView_->setObjectName("ExportText");
    textView_->setReadOnly(true);
    textView_->setLineWrapMode(QPlainTextEdit::NoWrap);
    textView_->setFont(MonoFont(13));

    // SetSource copies this field's text over the source's own name, so the field always decides
    // the C name.
    nameField_ = new QLineEdit(QStringLiteral("quelba"), this);
    nameField_->setObjectName("ExportName");
    nameField_->setToolTip(QCoreApplication::translate(
        "TExportDialog", "Приставка всех имён в коде C: макросов, типов, функций и массивов. Два фильтра с разными "
                         "именами можно включить в одну программу."));
    // A new name changes only the text: RefreshText reuses the kept report, and no measurement
    // starts, because a report does not depend on the name.
    connect(nameField_, &QLineEdit::textChanged, this, [this] {
        if (source_) {
            source_->name = nameField_->text().toStdString();
            RefreshText();
            // A failed name hides the report pane, and the next good one brings it back.
            const ExportFormat format = Format();
            // Compares the pane's current visibility with the rule ShowRounding applies, and calls
            // it only when the two differ, so typing does not redraw the chart.
            if (rounding_->isVisibleTo(this) != (FormatOf(format).target && reportData_ && error_.isEmpty()))
                ShowRounding(format);
        }
    });
    auto* nameLabel = new QLabel(QCoreApplication::translate("TExportDialog", "Имя в коде C:"), this);
    nameLabel->setBuddy(nameField_);

    rounding_ = new QGroupBox(QCoreApplication::translate("TExportDialog", "Что арифметика цели делает с фильтром"), this);
    rounding_->setObjectName("RoundingBox");
    verdict_ = new QLabel(rounding_);
    verdict_->setObjectName("ReportVerdict");
    verdict_->setWordWrap(true);
    verdict_->setFont(SansFont(14, true));
    verdict_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    report_ = new QTextBrowser(rounding_);
    report_->setObjectName("QuantizationReport");
    report_->setOpenLinks(false);
    report_->setFont(SansFont(12));
    // Wrapped to the pane's width: a line cut off at the right edge says nothing.
    report_->setLineWrapMode(QTextEdit::WidgetWidth);
    // Lines break between words only (Qt's default breaks inside a word that does not fit), and
    // the column is wide enough for the report's longest words and figures.
    report_->setWordWrapMode(QTextOption::WordWrap);
    report_->setMinimumWidth(300);
    report_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Increment 0 lets the left axis pick its own 1-2-5 step for the decibel range, and four
    // bottom intervals fit the narrow chart.
    chart_ = new TResponseChart(QColor(0, 90, 200));
    chart_->setObjectName("RoundingChart");
    chart_->Series()->setPen(QPen(QColor(0, 90, 200), 2.5));
    chart_->SetLeftAxisIncrement(0.0);
    chart_->SetMaxBottomIntervals(4);
    chart_->setMargins(QMargins(4, 10, 12, 4));
    chart_->LeftAxis()->setTitleText(QCoreApplication::translate("TExportDialog", "дБ"));
    chart_->LeftAxis()->setTitleFont(SansFont(11));
    // The rounded curve dashed over the double one: where the two agree, the double one shows
    // through the gaps.
    rounded_ = chart_->AddSeries(QPen(QColor(220, 0, 0), 1.5, Qt::DashLine));
    rounded_->setObjectName("RoundedSeries");
    TChartView* view = chart_->CreateView(rounding_);
    view->setObjectName("RoundingChartView");
    auto* legend = new QLabel(rounding_);
    legend->setObjectName("RoundingLegend");
    legend->setTextFormat(Qt::RichText);
    legend->setText(QStringLiteral("<span style='color:rgb(0,90,200)'>&#9473;&#9473;</span> %1 &nbsp; "
                                   "<span style='color:rgb(220,0,0)'>&#9476;&#9476;</span> %2")
                        .arg(QCoreApplication::translate("TExportDialog", "коэффициенты double").toHtmlEscaped(),
                             QCoreApplication::translate("TExportDialog", "округлённые").toHtmlEscaped()));
    legend->setFont(SansFont(11));
    auto* chartColumn = new QVBoxLayout;
    chartColumn->addWidget(view, 1);
    chartColumn->addWidget(legend);
    auto* figures = new QHBoxLayout;
    figures->addWidget(report_, 1);
    figures->addLayout(chartColumn);
    auto* roundingLayout = new QVBoxLayout(rounding_);
    roundingLayout->addWidget(verdict_);
    roundingLayout->addLayout(figures, 1);
    // The chart gives way to the report when the dialog is narrow, down to a width its four
    // frequency labels still fit in.
    view->setMinimumWidth(220);
    view->setMaximumWidth(300);
    view->setMinimumHeight(160);

    save_ = new QPushButton(QCoreApplication::translate("TExportDialog", "Сохранить…"), this);
    save_->setObjectName("ExportSave");
    copy_ = new QPushButton(QCoreApplication::translate("TExportDialog", "Копировать"), this);
    copy_->setObjectName("ExportCopy");
    auto* close = new QPushButton(QCoreApplication::translate("TExportDialog", "Закрыть"), this);
    close->setObjectName("ExportClose");
    // With autoDefault off, Enter in the name field presses none of the buttons.
    for (QPushButton* b : {save_, copy_, close})
        b->setAutoDefault(false);
    // Save and Copy report refusals by throwing; RunHandler takes those exceptions.
    connect(save_, &QPushButton::clicked, this, [this] { RunHandler([this] { Save(); }); });
    connect(copy_, &QPushButton::clicked, this, [this] { RunHandler([this] { Copy(); }); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    auto* right = new QVBoxLayout;
    auto* sourceRow = new QHBoxLayout;
    sourceRow->addWidget(sourceLine_, 1);
    sourceRow->addWidget(nameLabel);
    sourceRow->addWidget(nameField_);
    nameField_->setMaximumWidth(160);
    right->addLayout(sourceRow);
    right->addWidget(errorLine_);
    right->addWidget(measuringLine_);
    right->addWidget(textView_, 3);
    right->addWidget(rounding_, 2);
    auto* top = new QHBoxLayout;
    top->addWidget(formats_);
    top->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save_);
    buttons->addWidget(copy_);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);

    // Row 0 is selected before currentRowChanged is connected, so this selection triggers no
    // Refresh.
    formats_->setCurrentRow(0);
    connect(formats_, &QListWidget::currentRowChanged, this, [this] { Refresh(); });
}

// Falls back to Sos when no row is current.
ExportFormat TExportDialog::Format() const {
    const QListWidgetItem* item = formats_->currentItem();
    return item != nullptr ? static_cast<ExportFormat>(item->data(Qt::UserRole).toInt()) : ExportFormat::Sos;
}

// Selects the row whose stored value matches. With no match the selection stays as it was; a
// change of row fires currentRowChanged and so Refresh.
void TExportDialog::SelectFormat(ExportFormat format) {
    for (int row = 0; row < formats_->count(); ++row)
        if (formats_->item(row)->data(Qt::UserRole).toInt() == static_cast<int>(format))
            formats_->setCurrentRow(row);
}

// Example: with kept_ A, B, C, D and a new design E, the list becomes E, A, B, C. D is dropped
// with its flag cleared, and A to C are marked unwanted by the loop below.
void TExportDialog::SetSource(const ExportSource& source, const QString& origin) {
    source_ = source;
    origin_ = origin;
    source_->name = nameField_->text().toStdString();
    auto same = std::find_if(kept_.begin(), kept_.end(), [&](const KeptReports& k) { return SameMeasurement(k.source, source); });
    // splice moves the entry without copying its reports and keeps its id, so a result still on
    // the pool finds it by id.
    if (same != kept_.end()) {
        kept_.splice(kept_.begin(), kept_, same);
    } else {
        KeptReports k;
        k.id = ++nextKeptId_;
        k.source = source;
        k.wanted = std::make_shared<std::atomic<bool>>(true);
        kept_.push_front(std::move(k));
        if (kept_.size() > kKeptDesigns) {
            // Clearing the flag first makes a job still queued for the dropped entry return
            // `skipped`; Arrived then finds no entry with its id.
            kept_.back().wanted->store(false);
            kept_.pop_back();
        }
    }
    // Only the front entry, the one shown, stays wanted; matching is by address.
    for (KeptReports& k : kept_)
        k.wanted->store(&k == &kept_.front());
    Refresh();
}

QString TExportDialog::Suffix(ExportFormat format) {
    const std::string_view suffix = FormatOf(format).suffix;
    // The suffix is copied by its size, so the string_view needs no terminator.
    return QString::fromLatin1(suffix.data(), static_cast<qsizetype>(suffix.size()));
}

QString TExportDialog::Filter(ExportFormat format) {
    const QString suffix = Suffix(format);
    QString kind;
    switch (format) {
    case ExportFormat::Csv: kind = QCoreApplication::translate("TExportDialog", "Таблица CSV"); break;
    case ExportFormat::Numpy: kind = QCoreApplication::translate("TExportDialog", "Программа на Python"); break;
    case ExportFormat::Matlab: kind = QCoreApplication::translate("TExportDialog", "Программа MATLAB/Octave"); break;
    case ExportFormat::C:
    case ExportFormat::CFloat: kind = QCoreApplication::translate("TExportDialog", "Заголовок C"); break;
    case ExportFormat::CmsisF32:
    case ExportFormat::CmsisF32Df1:
    case ExportFormat::CmsisQ31:
    case ExportFormat::CmsisQ15: kind = QCoreApplication::translate("TExportDialog", "Исходный текст C"); break;
    case ExportFormat::Json:
    case ExportFormat::Analysis: kind = QStringLiteral("JSON"); break;
    case ExportFormat::Sos: kind = QCoreApplication::translate("TExportDialog", "Текст"); break;
    }
    // The first filter pairs the kind with the format's suffix; the second lists all files.
    return QCoreApplication::translate("TExportDialog", "%1 (*.%2);;Все файлы (*)").arg(kind, suffix);
}

void TExportDialog::Refresh() {
    RefreshText();
    ShowRounding(Format());
}

// Clears the text, error, report and measuring flag before anything else, so nothing from the
// previous format or source survives a failure below.
void TExportDialog::RefreshText() {
    const ExportFormat format = Format();
    text_.clear();
    error_.clear();
    reportData_.reset();
    measuring_ = false;
    // Without a source, the source line keeps whatever it showed before.
    if (!source_) {
        error_ = QCoreApplication::translate("TExportDialog", "Нечего экспортировать: сначала нажмите «Расчет» или «График»");
    } else {
        sourceLine_->setText(origin_.isEmpty() ? DescriptionLine(*source_)
                                               : QCoreApplication::translate("TExportDialog", "Источник: %1").arg(origin_));
        try {
            // A form with a report is written around the one kept for the design, or waits for
            // it; the others are made at once.
            if (FormatOf(format).target) {
                // source_ being set means SetSource has run, which always leaves an entry at the
                // front, and that entry is the shown source's.
                KeptReports& kept = kept_.front();
                const int form = static_cast<int>(format);
                if (const auto r = kept.reports.find(form); r != kept.reports.end()) {
                    text_ = QString::fromStdString(ExportTextWithReport(format, *source_, r->second));
                    reportData_ = r->second;
                } else if (const auto f = kept.failures.find(form); f != kept.failures.end()) {
                    // A failure kept for this form is rethrown, so it reaches the same catch and
                    // message as a fresh one, and selecting the form again measures nothing.
                    std::rethrow_exception(f->second);
                } else {
                    measuring_ = true;
                    // The measurement ignores the C name, so it starts even when the name is
                    // rejected just below; a later good name then finds the report kept.
                    Measure(kept, format);
                    // A name no code can take is said at once, not after the measurement.
                    if (!IsFilterName(source_->name))
                        throw QuelbaError(Msg::BadFilterName);
                }
            } else {
                text_ = QString::fromStdString(ExportText(format, *source_));
            }
        } catch (const std::exception& e) {
            error_ = MessageForUser(e);
        }
    }
    textView_->setPlainText(text_);
    errorLine_->setText(error_);
    errorLine_->setVisible(!error_.isEmpty());
    measuringLine_->setVisible(measuring_);
    save_->setEnabled(error_.isEmpty() && !measuring_);
    copy_->setEnabled(error_.isEmpty() && !measuring_);
}

// Made on first use and owned by the application; the QPointer turns null if the pool is
// destroyed, and a new one is then made. At least one thread, even when idealThreadCount reports
// fewer.
QThreadPool* TExportDialog::ReportPool() {
    // Owned by the application, which waits for a measurement still running when it ends.
    static QPointer<QThreadPool> pool;
    if (pool.isNull()) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
    }
    return pool;
}

void TExportDialog::Measure(KeptReports& kept, ExportFormat format) {
    const int form = static_cast<int>(format);
    // The set's insert fails for a form already in flight, so a form is never queued twice for one
    // design; Arrived removes it again.
    if (!kept.measuring.insert(form).second)
        return; // already on its way
    // The job holds copies only: the dialog may close or go before it ends, and its watcher with it.
    ExportSource source = kept.source;
    source.name = "quelba"; // the identifiers change nothing measured
    std::shared_ptr<const std::atomic<bool>> wanted = kept.wanted;
    auto* watcher = new QFutureWatcher<Measured>(this);
    // The entry's id is captured, not a reference: the entry may be evicted from kept_ before the
    // job ends.
    connect(watcher, &QFutureWatcher<Measured>::finished, this, [this, watcher, id = kept.id, form] {
        watcher->deleteLater();
        // The watcher is a child of the dialog, so if the dialog goes first, finished is never
        // delivered and the result is dropped.
        Arrived(id, form, watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(ReportPool(), [format, source = std::move(source), wanted = std::move(wanted)] {
        Measured m;
        // The flag is checked only before the work starts; a job already running finishes, and its
        // result is kept.
        if (!wanted->load()) {
            m.skipped = true;
            return m;
        }
        try {
            // ExportText fills m.report for forms with a target; an empty report is turned into an
            // error so Arrived always gets either a report or an exception.
            ExportText(format, source, &m.report);
            if (!m.report)
                throw std::logic_error("the export of a form with a report made none");
        } catch (...) {
            // Any exception, not only std::exception, is carried back as an exception_ptr and
            // stored as the form's failure.
            m.error = std::current_exception();
        }
        return m;
    }));
}

// A report is kept for its design and form whatever is shown now, and shown only when it is the
// shown one's.
void TExportDialog::Arrived(int id, int form, Measured measured) {
    const auto kept = std::find_if(kept_.begin(), kept_.end(), [id](const KeptReports& k) { return k.id == id; });
    if (kept == kept_.end())
        return; // a design left long ago
    // A skipped result only clears the in-flight mark, so the next RefreshText for that form
    // measures again.
    kept->measuring.erase(form);
    if (!measured.skipped) {
        if (measured.report) {
            // Counts successful reports only; failures and skipped jobs do not add to it.
            ++reportsMeasured_;
            kept->reports.emplace(form, std::move(*measured.report));
        } else {
            kept->failures.emplace(form, measured.error);
        }
    }
    // A skipped one is asked for again if its design and form are back on show.
    if (kept == kept_.begin() && source_ && form == static_cast<int>(Format()))
        Refresh();
}

// The report and the chart come from the report the text was made with: the rounded coefficients
// the written code runs, in the order it runs them.
void TExportDialog::ShowRounding(ExportFormat format) {
    // The pane shows only for a format with a target whose report is here and whose text has no
    // error.
    const std::optional<TargetFormat> target = FormatOf(format).target;
    rounding_->setVisible(target && reportData_ && error_.isEmpty());
    if (!rounding_->isVisibleTo(this))
        return;
    // The fixed-point forms are titled Q31 for CmsisQ31 and Q15 otherwise; the others are titled
    // single-precision float.
    rounding_->setTitle(QCoreApplication::translate("TExportDialog", "Что арифметика цели делает с фильтром: %1")
                            .arg(FormatOf(format).kind == FormatKind::FixedPoint
                                     ? (format == ExportFormat::CmsisQ31 ? QStringLiteral("Q31") : QStringLiteral("Q15"))
                                     : QCoreApplication::translate("TExportDialog", "float (одинарная точность)")));
    try {
        // The double-precision reference comes from the cascade, while the rounded biquads come
        // from the report, so the dashed curve is exactly what the written code computes.
        const std::vector<Biquad> reference = CascadeBiquads(source_->cascade);
        const std::vector<Biquad>& rounded = reportData_->taken.rounded;
        const RenderedReport view = RenderReport(*reportData_, DecimalSeparator());
        verdict_->setText(view.verdict);
        QPalette palette = verdict_->palette();
        palette.setColor(QPalette::WindowText, view.colour);
        verdict_->setPalette(palette);
        report_->setHtml(view.figures);

        QList<QPointF> exact, quantized;
        const double fs = source_->cascade.fs;
        // Both responses are evaluated at the same angles, while the points keep x in Hz.
        for (double f : SweepFrequencies(fs)) {
            const double w = ExactAngle(f, fs);
            exact.append({f, Db(BiquadsResponse(reference, w))});
            quantized.append({f, Db(BiquadsResponse(rounded, w))});
        }
        // The dashed series is filled before ShowPoints, which fits the axes to the main curve
        // only.
        rounded_->replace(quantized);
        chart_->ShowPoints(exact);
        // The chart is laid out now, so one paint shows the new curves with their new axis labels.
        chart_->layout()->activate();
    } catch (const std::exception& e) {
        // On failure, the message replaces the report, and both curves are emptied so no stale
        // response remains.
        verdict_->clear();
        report_->setPlainText(MessageForUser(e));
        rounded_->clear();
        chart_->ShowPoints({});
    }
}

// Refuses with the error or the measuring notice, the same states in which the button is disabled.
void TExportDialog::Save() {
    if (!error_.isEmpty())
        throw WindowError(error_);
    if (measuring_)
        throw WindowError(measuringLine_->text());
    const ExportFormat format = Format();
    const QString path = AskSaveFileName(this, QCoreApplication::translate("TExportDialog", "Сохранить коэффициенты"), Filter(format), Suffix(format));
    // An empty path means the save dialog was cancelled.
    if (path.isEmpty())
        return;
    const QByteArray bytes = text_.toUtf8();
    // WriteFileSafely writes through a temporary file; the write counts as done only when every
    // byte of the UTF-8 text went out.
    WriteFileSafely(path, [&](QIODevice& device) { return device.write(bytes) == bytes.size(); });
}

// Refuses in the same states as Save, then puts the text as shown on the clipboard.
void TExportDialog::Copy() {
    if (!error_.isEmpty())
        throw WindowError(error_);
    if (measuring_)
        throw WindowError(measuringLine_->text());
    QApplication::clipboard()->setText(text_);
}
