#pragma once

#include "exports/Export.h"
#include "exports/TargetReport.h"

#include <QDialog>
#include <QString>

#include <atomic>
#include <exception>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>

class QGroupBox;
class QLabel;
class QLineEdit;
class QTextBrowser;
class QLineSeries;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QThreadPool;
class TChartView;
class TResponseChart;

// "Экспорт коэффициентов": the cascade last plotted in each export format. It shows the text that
// will be written; for the float and fixed-point formats also the report on the rounded
// coefficients and their magnitude (dashed) over the double one. "Сохранить…" writes the text
// through a temporary file, "Копировать" puts it on the clipboard.
// A target report takes up to seconds (Q31 on an order-40 band-pass): it is measured on the
// thread pool, and until it is there the dialog says so and offers nothing to save or copy.
class TExportDialog : public QDialog {
public:
    explicit TExportDialog(QWidget* parent);

    // The cascade to export; the text of the chosen format is made again at once.
    // `origin` names where the cascade came from when it was not a plain Calculate or Graph
    // ("эллиптический, порядок 10, по маске").
    void SetSource(const ExportSource& source, const QString& origin = QString());
    void SelectFormat(ExportFormat format);
    ExportFormat Format() const;

    // The text that Save writes and Copy copies (empty when the format could not be made), and
    // why it could not be made.
    QString Text() const { return text_; }
    QString Error() const { return error_; }
    // The report of the form shown is being measured: no text yet, Save and Copy disabled.
    bool Measuring() const { return measuring_; }

    // The suffix a saved file of the format gets (without the dot) and the save dialog's filter.
    static QString Suffix(ExportFormat format);
    static QString Filter(ExportFormat format);

    // The actions of the buttons; errors go to the window's error display.
    void Save();
    void Copy();

    QListWidget* FormatList() const { return formats_; }
    QPlainTextEdit* TextView() const { return textView_; }
    QTextBrowser* ReportView() const { return report_; }
    QLabel* VerdictLine() const { return verdict_; }
    QLabel* MeasuringLine() const { return measuringLine_; }
    QLineEdit* NameField() const { return nameField_; }
    QGroupBox* RoundingBox() const { return rounding_; }
    TResponseChart* RoundingChart() const { return chart_; }
    QLineSeries* RoundedSeries() const { return rounded_; }

    // The pool the reports are measured on, of its own: Qt's own work on the global pool (image
    // conversions the window's thread waits for among it) never queues behind a measurement.
    static QThreadPool* ReportPool();

    // How many target reports the dialog has measured since it was made: a new name, a return to
    // a form already shown, or the same design plotted again measures nothing.
    int ReportsMeasured() const { return reportsMeasured_; }

private:
    // What a measurement on the pool hands back; `skipped` when its design was left before it
    // started.
    struct Measured {
        std::optional<TargetReport> report;
        std::exception_ptr error;
        bool skipped = false;
    };
    // The reports of one design, by form. A report depends on the cascade, the design and the
    // budget, never on the C name or the chart's scale (SameMeasurement).
    struct KeptReports {
        int id = 0;
        ExportSource source;
        std::map<int, TargetReport> reports;
        std::map<int, std::exception_ptr> failures; // the form cannot be made for this design
        std::set<int> measuring;
        // Cleared when another design is shown: a measurement still queued for this one then
        // starts as nothing; one already running finishes and is kept.
        std::shared_ptr<std::atomic<bool>> wanted;
    };

    void Refresh();
    void Measure(KeptReports& kept, ExportFormat format);
    void Arrived(int id, int form, Measured measured);
    // The text alone, around the report kept for the form: what a new name changes.
    void RefreshText();
    void ShowRounding(ExportFormat format);

    QListWidget* formats_ = nullptr;
    QLabel* sourceLine_ = nullptr;
    QLabel* errorLine_ = nullptr;
    QLabel* measuringLine_ = nullptr;
    QPlainTextEdit* textView_ = nullptr;
    QGroupBox* rounding_ = nullptr;
    QLabel* verdict_ = nullptr;
    QTextBrowser* report_ = nullptr;
    QLineEdit* nameField_ = nullptr;
    TResponseChart* chart_ = nullptr;
    QLineSeries* rounded_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* copy_ = nullptr;

    std::optional<ExportSource> source_;
    QString origin_;
    std::optional<TargetReport> reportData_; // of the text shown, for the formats that have one
    // The reports of the design shown first, then of the few shown before it (a measurement that
    // arrives after its design was left is kept for a return to it).
    std::list<KeptReports> kept_;
    int nextKeptId_ = 0;
    bool measuring_ = false;
    int reportsMeasured_ = 0;
    QString text_;
    QString error_;
};
