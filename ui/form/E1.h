#pragma once

#include "chain/Commands.h"
#include "engine/OrderSearch.h"
#include "response/Response.h"
#include "exports/Export.h"
#include "ui/form/Memo.h"
#include "ui/charts/ResponseChart.h"

#include <QScrollArea>

class QMenu;

#include <optional>
#include <string>
#include <vector>

class QChartView;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QCategoryAxis;
class TAnalysisWindow;
class TExportDialog;
class THelpViewer;
class TMaskWindow;
struct MaskChoice;
struct MaskFormValues;
class TPanel;

// The main window. Its controls carry the names of the layout, and its handlers the names of the
// controls and events they are bound to.
//
// The window is a scroll area so that it scrolls when it is made smaller than its controls' extent;
// the controls whose parent is the window sit on Client(), its scrolled client area.
class TForm1 : public QScrollArea {
    Q_OBJECT
public:
    explicit TForm1(QWidget* owner = nullptr);
    ~TForm1() override;

    static constexpr int kMaxWidth = 800;
    static constexpr int kMaxHeight = 600;

    QWidget* Client() const { return client_; }

    QGroupBox* GroupBox1;
    QGroupBox* GroupBox2;
    QComboBox* Order;
    QGroupBox* GroupBox3;
    QLabel* Label_fl;
    QLabel* Label_love;
    QLabel* Label_fh;
    QLabel* Label_fluc;
    QLineEdit* Freq1;
    QLineEdit* Oscil;
    QLineEdit* Freq2;
    QGroupBox* GroupBox4;
    QLineEdit* Sample;
    TPanel* Panel1;
    QGroupBox* RadioGroup1;
    QRadioButton* FL;
    QRadioButton* FH;
    QRadioButton* FB;
    QRadioButton* FR;
    QGroupBox* RadioGroup2;
    QRadioButton* Bat;
    QRadioButton* Cheb1;
    QPlainTextEdit* Memo;
    QPushButton* Start;
    QPushButton* about;
    QPushButton* exit;
    QChartView* Chart1;
    QLineSeries* Series1;
    QPushButton* Grafic;
    TPanel* Panel2;
    QGroupBox* RadioGroup3;
    QRadioButton* Lin;
    QRadioButton* Db;
    QPlainTextEdit* Out;
    QPushButton* Help;
    // Beside the listing: what the design shown came from when a mask chose it, and a note when
    // the listing's digits would change the filter (empty otherwise).
    QLabel* ListingNote;

    // Handlers. Each takes the control that raised the event.
    void FormActivate(QObject* sender);
    void BatClick(QObject* sender);
    void Cheb1Click(QObject* sender);
    void FLClick(QObject* sender);
    void FHClick(QObject* sender);
    void FBClick(QObject* sender);
    void FRClick(QObject* sender);
    void OrderExit(QObject* sender);
    void Freq1Change(QObject* sender);
    void Freq2Change(QObject* sender);
    void OscilChange(QObject* sender);
    void SampleChange(QObject* sender);
    void StartClick(QObject* sender);
    void GraficClick(QObject* sender);
    void HelpClick(QObject* sender);
    void aboutClick(QObject* sender);
    void exitClick(QObject* sender);

    // Enables Calculate exactly when every field the current choice needs is filled in.
    void CheckInput();

    // The response chart's axes and label steps (see TResponseChart).
    TResponseChart* ResponseChart() const { return responseChart_; }
    double LeftAxisIncrement() const { return responseChart_->LeftAxisIncrement(); }
    double LeftAxisStep() const { return responseChart_->LeftAxisStep(); }
    int MaxLeftIntervals() const { return responseChart_->MaxLeftIntervals(); }
    QCategoryAxis* LeftAxis() const { return responseChart_->LeftAxis(); }
    QCategoryAxis* BottomAxis() const { return responseChart_->BottomAxis(); }

    // The type button selected, tested FL, FH, FB, FR in turn (the last checked wins); -1 when none.
    int SelectedType() const;
    // The scale the Lin / Db buttons select; None when neither is.
    ResponseScale SelectedScale() const;

    // The help file the last Help click set (empty before the first).
    QString HelpFile() const { return helpFile_; }
    THelpViewer* HelpViewer() const { return helpViewer_; }

    // How many times FormActivate has run (once in a normal run).
    int ActivationCount() const { return activationCount_; }

    // The functions beyond the listing, reached without moving a control: the chart's context menu,
    // the memo's context menu, F2 and Ctrl+E.
    // The source of the analysis window and the export: the full-precision design of the last
    // Calculate or Apply, with its request and the scale plotted on, also after a Graph of its
    // listing as written; the listing's own sections (no request) after a Graph of an edited
    // listing. Absent before the first plot.
    const std::optional<ExportSource>& LastPlotted() const { return lastPlotted_; }
    // The analysis window (F2, "Анализ…"); null until first opened.
    TAnalysisWindow* AnalysisWindow() const { return analysisWindow_; }
    void ShowAnalysis();
    // The export dialog (Ctrl+E, "Экспорт коэффициентов…"); null until first opened. Throws
    // QuelbaError when nothing has been plotted yet.
    TExportDialog* ExportDialog() const { return exportDialog_; }
    void ShowExportDialog();
    // Order from a mask ("Подбор порядка…"), window-modal; null until first opened.
    // Design from a mask ("Проектирование по маске…", Ctrl+M); null until first opened.
    TMaskWindow* MaskWindow() const { return maskWindow_; }
    void ShowMaskWindow();
    // The form's values as the mask window takes them.
    MaskFormValues FormValues() const;
    // A design chosen in the mask window: the form takes what it can show of it (type, rate, edges,
    // the order where it is even, the approximation and ripple where the form has them).
    // Butterworth and Chebyshev type I go on through Calculate (so the design log records them),
    // the other families are shown at full precision, listed as biquads (or, for an odd order or
    // more biquads than the listing holds, not listed, and the memo says why).
    void ApplyMaskDesign(const MaskChoice& choice);
    // "Сохранить проект…" (Ctrl+S): the source of the chart, the analysis and the export (the exact
    // design with its request and mask, or an edited listing's sections) as a design file, written
    // through a temporary file. Throws QuelbaError when nothing has been plotted yet.
    void SaveDesign();
    void SaveDesignFile(const QString& path);
    // "Открыть проект…" (Ctrl+O): a design file read whole and checked before anything changes; the
    // form takes what it can show of its request (as Apply does), the chart, the listing, the
    // analysis window and the export show its design, and the note beside the listing names the
    // file. The design log is not written. Throws QuelbaError (the file's own message) on a file that
    // is not a design, of a later version, or inconsistent; nothing is changed then.
    void OpenDesign();
    void OpenDesignFile(const QString& path);
    // What the last plot came from in words ("эллиптический, порядок 10, по маске"), empty for a
    // plain Calculate or Graph; and the mask it was designed to, if any.
    const QString& LastOrigin() const { return lastOrigin_; }
    const std::optional<MaskRequest>& LastMask() const { return lastMask_; }
    // The red "Неустойчив" note in the chart's corner, shown after a plot of an unstable cascade
    // until the next plot; null until the first such plot.
    QLabel* UnstableNote() const { return unstableNote_; }

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildLayout();
    void BuildChart();
    void BindEvents();
    // The shortcuts and the memo's context menu of the functions beyond the listing (FormTools.cpp).
    void BindTools();
    void SetTabOrder();
    // The chart's context menu, at a global position.
    void ShowChartMenu(const QPoint& at);
    // The memo's context menu: the standard edit actions, the export, saving and opening a design.
    void ShowMemoMenu(const QPoint& at);
    void AddDesignFileActions(QMenu* menu);
    // What follows a plot: the analysis window, the export dialog and the stability note take the
    // cascade now in the tables. `design` tells a Calculate from a Graph.
    void AfterPlot(const CommandResult& result, bool design, ResponseScale scale);
    // Graph of the listing as the last Calculate or Apply wrote it: that design again, on `scale`.
    void ShowDesignAgain(ResponseScale scale);
    // Lin / Db: the chart's source swept again on the selected scale.
    void RedrawOnScale();
    // Sweeps `cascade` onto the chart and keeps it as the chart's source; a sweep that fails keeps
    // its points shown and leaves no source to redraw.
    void PlotSource(Cascade cascade, ResponseScale scale);
    void SetListingNote(const QString& origin, const QString& note);
    // The note after Calculate or Graph: by how many dB the listing changes the design's magnitude.
    QString ReadBackNote(double changeDb) const;
    QString EditedNote(double changeDb) const;
    void SetUnstableNote(bool shown);
    // Puts the analysis window where it first opens: beside this window, or over its chart.
    void PlaceAnalysisWindow();
    // Puts a window that accompanies the form where it first opens (PlaceBeside; with
    // `shrinkBeside`, PlaceInRoomBeside first).
    void PlaceBesideForm(QWidget* window, bool shrinkBeside);
    void ActivateOnce();
    void ClampToLimits();

    QWidget* client_ = nullptr;
    TResponseChart* responseChart_ = nullptr;
    bool activated_ = false;
    int activationCount_ = 0;
    bool clamping_ = false;
    QString helpFile_;
    THelpViewer* helpViewer_ = nullptr;
    std::optional<ExportSource> lastPlotted_;
    TAnalysisWindow* analysisWindow_ = nullptr;
    TExportDialog* exportDialog_ = nullptr;
    TMaskWindow* maskWindow_ = nullptr;
    QString lastOrigin_;
    std::optional<MaskRequest> lastMask_;
    double lastMaskOffsetDb_ = 0.0; // the plotted design's pass-band peak, which the mask is relative to
    std::optional<MaskRequest> pendingMask_; // for the Calculate that ApplyMaskDesign runs
    void ShowMaskDesign(const MaskChoice& choice);
    // The form takes what it can show of a request, the numbers in full.
    void SetFormFrom(const DesignRequest& request);
    // Shows a design held as a value (Apply of a mask design, Open): the design state, the tables
    // and the listing (biquads; or why not), the chart, the notes, the analysis window and the
    // export. `request` is absent for a listing's sections.
    void ShowDesignValue(const Cascade& design, const std::optional<DesignRequest>& request, const QString& origin,
                         const std::optional<MaskRequest>& mask);
    // Hands the plot's cascade to the analysis window and the export dialog, named and with its mask.
    void ShareLastPlotted();
    QLabel* unstableNote_ = nullptr;

    // What the last Calculate or Apply showed, for a Graph of its unedited listing.
    struct ShownDesign {
        ExportSource source;
        QString origin;
        std::optional<MaskRequest> mask;
        double maskOffsetDb = 0.0;
        bool unstable = false;
        Cascade chart;   // what the chart swept: the listing's sections, or the design itself
        QString listing; // the memo's text as written
        QString note;
        // The listing holds the design's biquads (a design from the mask window): an edited one
        // is read with its rows' degree, not the type button's.
        bool biquadRows = false;
    };
    std::optional<ShownDesign> shown_;
    std::optional<Cascade> chartSource_; // what the chart shows, for Lin / Db
    // The last design that became the design state (a Calculate that succeeded, Apply of a mask
    // design, Open): Graph reads a listing at its rate, and the export of the listing carries it.
    // A refused or failed Calculate leaves it as it was.
    std::optional<DesignRequest> design_;
};

extern TForm1* Form1;

// Creates the two windows (Form1 shown, AboutBox hidden) and destroys them.
void CreateForms();
// Creates Form1 alone, as the program starts: the About box, which no first paint shows, is then
// made by the first About click (a tenth of the start-up's own work, and its font and picture).
void CreateMainForm();
void DestroyForms();
