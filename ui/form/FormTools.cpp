#include "ui/form/E1.h"

#include "analysis/PolesZeros.h"
#include "analysis/Stability.h"
#include "chain/DesignFile.h"
#include "engine/Cascade.h"
#include "engine/Design.h"
#include "engine/DesignState.h"
#include "engine/FilterKind.h"
#include "engine/MaskFit.h"
#include "listing/Listing.h"
#include "ui/form/Memo.h"
#include "platform/Conversions.h"
#include "platform/Error.h"
#include "ui/analysis/AnalysisWindow.h"
#include "ui/analysis/Placement.h"
#include "ui/app/Application.h"
#include "ui/app/Fonts.h"
#include "ui/charts/ChartActions.h"
#include "ui/charts/ChartView.h"
#include "ui/charts/FileSave.h"
#include "ui/export/ExportDialog.h"
#include "ui/form/Panel.h"
#include "ui/mask/MaskWindow.h"

#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QKeyEvent>
#include <QShortcut>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The program's own keys, wherever the focus is. A text field claims some of them before any
// shortcut is looked up (a line edit takes Ctrl+E as "end of line"), so the focused widget is not
// asked: the override request is answered "not yours" for these keys alone, and every other key,
// Ctrl+A or Ctrl+V in a field included, reaches the field as before.
class ProgramKeys : public QObject {
public:
    ProgramKeys(QObject* owner, QList<QKeySequence> keys) : QObject(owner), keys_(std::move(keys)) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride)
            return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        const QKeySequence pressed(QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
        if (!keys_.contains(pressed))
            return false;
        event->ignore();
        return true;
    }

private:
    QList<QKeySequence> keys_;
};

} // namespace

// The functions beyond the listing, reached without moving a control of the form: the chart's and
// the memo's context menus, F2 and Ctrl+E, the windows they open, and what follows every plot.

void TForm1::BindTools() {
    // The three keys work from every window of the program (the analysis window, the mask window,
    // the export dialog) as from the form: application shortcuts, which a modal box still blocks.
    const QKeySequence analysisKey(Qt::Key_F2), exportKey(Qt::CTRL | Qt::Key_E), maskKey(Qt::CTRL | Qt::Key_M);
    auto* analysis = new QShortcut(analysisKey, this);
    analysis->setObjectName("ShortcutAnalysis");
    analysis->setContext(Qt::ApplicationShortcut);
    connect(analysis, &QShortcut::activated, this, [this] { RunHandler([this] { ShowAnalysis(); }); });
    auto* exporting = new QShortcut(exportKey, this);
    exporting->setObjectName("ShortcutExport");
    exporting->setContext(Qt::ApplicationShortcut);
    connect(exporting, &QShortcut::activated, this, [this] { RunHandler([this] { ShowExportDialog(); }); });
    auto* mask = new QShortcut(maskKey, this);
    mask->setObjectName("ShortcutMaskDesign");
    mask->setContext(Qt::ApplicationShortcut);
    connect(mask, &QShortcut::activated, this, [this] { RunHandler([this] { ShowMaskWindow(); }); });
    const QKeySequence saveKey(Qt::CTRL | Qt::Key_S), openKey(Qt::CTRL | Qt::Key_O);
    auto* save = new QShortcut(saveKey, this);
    save->setObjectName("ShortcutSaveDesign");
    save->setContext(Qt::ApplicationShortcut);
    connect(save, &QShortcut::activated, this, [this] { RunHandler([this] { SaveDesign(); }); });
    auto* open = new QShortcut(openKey, this);
    open->setObjectName("ShortcutOpenDesign");
    open->setContext(Qt::ApplicationShortcut);
    connect(open, &QShortcut::activated, this, [this] { RunHandler([this] { OpenDesign(); }); });
    new ProgramKeys(this, {analysisKey, exportKey, maskKey, saveKey, openKey});
    Memo->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { ShowMemoMenu(at); });
}

// "Сохранить проект…" and "Открыть проект…", in the chart's and the listing's menus alike.
void TForm1::AddDesignFileActions(QMenu* menu) {
    QAction* save = menu->addAction(tr("Сохранить проект…"));
    save->setObjectName("actionSaveDesign");
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(save, &QAction::triggered, this, [this] { RunHandler([this] { SaveDesign(); }); });
    QAction* open = menu->addAction(tr("Открыть проект…"));
    open->setObjectName("actionOpenDesign");
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(open, &QAction::triggered, this, [this] { RunHandler([this] { OpenDesign(); }); });
}

void TForm1::ShowChartMenu(const QPoint& at) {
    auto* menu = new QMenu(this);
    menu->setObjectName("ChartMenu");
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* analysis = menu->addAction(tr("Анализ…"));
    analysis->setObjectName("actionAnalysis");
    analysis->setShortcut(QKeySequence(Qt::Key_F2));
    connect(analysis, &QAction::triggered, this, [this] { RunHandler([this] { ShowAnalysis(); }); });
    QAction* mask = menu->addAction(tr("Проектирование по маске…"));
    mask->setObjectName("actionMaskDesign");
    mask->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    connect(mask, &QAction::triggered, this, [this] { RunHandler([this] { ShowMaskWindow(); }); });
    AddDesignFileActions(menu);
    menu->addSeparator();
    AddChartActions(menu, responseChart_, Chart1);
    menu->popup(at);
}

void TForm1::ShowMemoMenu(const QPoint& at) {
    QMenu* menu = Memo->createStandardContextMenu(at);
    menu->setObjectName("MemoMenu");
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    QAction* exporting = menu->addAction(tr("Экспорт коэффициентов…"));
    exporting->setObjectName("actionExport");
    exporting->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(exporting, &QAction::triggered, this, [this] { RunHandler([this] { ShowExportDialog(); }); });
    AddDesignFileActions(menu);
    menu->popup(Memo->viewport()->mapToGlobal(at));
}

void TForm1::ShowAnalysis() {
    if (analysisWindow_ == nullptr) {
        analysisWindow_ = new TAnalysisWindow(this);
        PlaceAnalysisWindow();
        ShareLastPlotted();
    }
    analysisWindow_->Present();
}

void TForm1::PlaceAnalysisWindow() { PlaceBesideForm(analysisWindow_, false); }

void TForm1::PlaceBesideForm(QWidget* window, bool shrinkBeside) {
    if (screen() == nullptr)
        return;
    QList<QRect> controls;
    for (QWidget* control : {static_cast<QWidget*>(GroupBox1), static_cast<QWidget*>(Memo), static_cast<QWidget*>(Start),
                             static_cast<QWidget*>(about), static_cast<QWidget*>(exit), static_cast<QWidget*>(Chart1),
                             static_cast<QWidget*>(Grafic), static_cast<QWidget*>(Panel2), static_cast<QWidget*>(Help)})
        if (control->isVisible())
            controls.append(QRect(control->mapToGlobal(QPoint(0, 0)), control->size()));
    // The new window's frame is taken to be as thick as the main window's, which the window
    // manager has already drawn.
    const QMargins frame(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                         frameGeometry().right() - geometry().right(), frameGeometry().bottom() - geometry().bottom());
    const QSize preferred = window->size().grownBy(frame);
    const QSize minimum = window->minimumSizeHint().expandedTo(window->minimumSize()).grownBy(frame);
    std::optional<QRect> place;
    if (shrinkBeside)
        place = PlaceInRoomBeside(screen()->availableGeometry(), frameGeometry(), preferred, minimum);
    if (!place)
        place = PlaceBeside(screen()->availableGeometry(), frameGeometry(), controls, preferred, minimum);
    window->move(place->topLeft());
    window->resize(place->size().shrunkBy(frame));
}

void TForm1::ShowExportDialog() {
    if (!lastPlotted_)
        throw WindowError(tr("Нечего экспортировать: сначала постройте график кнопкой «Расчет» или «График»"));
    if (exportDialog_ == nullptr) {
        exportDialog_ = new TExportDialog(this);
        // Beside the form, shrunk to the room there as long as it keeps its minimum size (its
        // panes wrap); where there is no such room, where the analysis window goes: over the form,
        // covering the fewest of its controls.
        PlaceBesideForm(exportDialog_, true);
    }
    exportDialog_->SetSource(*lastPlotted_, lastOrigin_);
    exportDialog_->show();
    exportDialog_->raise();
    exportDialog_->activateWindow();
}

void TForm1::ShowMaskWindow() {
    // The window fills itself from the form when it is first made; later it keeps what the user
    // typed in it, and takes the form's values again only on its "Из формы".
    if (maskWindow_ == nullptr) {
        maskWindow_ = new TMaskWindow(this);
        maskWindow_->SetApplyHandler([this](const MaskChoice& choice) { ApplyMaskDesign(choice); });
        maskWindow_->SetFormSource([this] { return FormValues(); });
        maskWindow_->Prepare(FormValues());
    }
    maskWindow_->Present();
}

MaskFormValues TForm1::FormValues() const {
    MaskFormValues v;
    v.filterType = std::max(SelectedType(), 0);
    v.sample = Sample->text();
    v.freq1 = Freq1->text();
    v.freq2 = Freq2->text();
    if (Cheb1->isChecked())
        v.ripple = Oscil->text();
    return v;
}

void TForm1::ApplyMaskDesign(const MaskChoice& choice) {
    if (!choice.row.fit)
        return;
    const DesignRequest& r = choice.row.fit->request;
    SetFormFrom(r);
    if (!HasLogBlock(r.approx)) {
        ShowMaskDesign(choice);
        return;
    }
    // The window's own families go on through Calculate, so that the design log gets its block.
    pendingMask_ = choice.mask;
    StartClick(Start);
    pendingMask_.reset();
}

void TForm1::SetFormFrom(const DesignRequest& r) {
    // The form takes what it can show of the design, as the user would type it, the numbers in
    // full: the type, the rate and the edges always; the order where the order field takes it
    // (even); the approximation and the ripple where the form has them. So Calculate designs what
    // the form shows, and for the window's own families that is this same filter.
    const char separator = DecimalSeparator();
    const auto text = [separator](double v) { return QString::fromStdString(FloatToStr(v, separator)); };
    QRadioButton* types[] = {FL, FH, FB, FR};
    types[std::clamp(r.filterType, 0, 3)]->setChecked(true);
    if (HasLogBlock(r.approx))
        (r.approx == kChebyshev ? Cheb1 : Bat)->setChecked(true);
    Sample->setText(text(r.fs));
    if (r.order % 2 == 0)
        Order->setEditText(QString::number(r.order));
    Freq1->setText(text(r.f1));
    if (IsBandType(r.filterType))
        Freq2->setText(text(r.f2));
    if (UsesRipple(r.approx))
        Oscil->setText(text(r.ripple));
    CheckInput();
}

void TForm1::ShowMaskDesign(const MaskChoice& choice) {
    const MaskFit& fit = *choice.row.fit;
    ShowDesignValue(fit.cascade, fit.request,
                    tr("%1, порядок %2, по маске").arg(TMaskWindow::FamilyName(fit.request.approx)).arg(fit.request.order),
                    choice.mask);
}

void TForm1::ShowDesignValue(const Cascade& design, const std::optional<DesignRequest>& request, const QString& origin,
                             const std::optional<MaskRequest>& mask) {
    const ResponseScale scale = SelectedScale();
    // The design state holds the design as a Calculate leaves it, so that Graph plots at its rate.
    // A listing's sections have no request: the state takes their rate, their degree as its type's
    // and their count as its order, which is all Graph reads of it.
    if (request) {
        design_ = *request;
    } else {
        DesignRequest state = design_.value_or(DesignRequest{});
        state.filterType = design.highestPower == HighestPower(kBandPass) ? kBandPass : kLowPass;
        state.order = 2 * design.sectionCount;
        state.fs = design.fs;
        design_ = state;
    }
    WriteDesignState(*design_);
    // The memo lists its biquads (no log block: the log's format names the window's two families
    // only); an odd order, whose first-order section the listing's rows cannot hold, and more
    // biquads than the tables hold are not listed, and the memo says so in the listing's place.
    const bool odd = request && request->order % 2 != 0;
    const bool listable = !odd && design.sectionCount <= kMaxSections;
    StoreInTables(listable ? design : Cascade{});
    SectionCount = listable ? design.sectionCount : 0;
    MemoSink listing(Memo);
    if (listable) {
        WriteCascadeListing(listing, design, DecimalSeparator());
    } else {
        listing.Clear();
        const QString why =
            odd ? tr("Порядок %1 нечётный, а список хранит только чётные порядки.").arg(request->order)
                : tr("Биквадов в расчёте: %1, а список хранит не более %2 секций.")
                      .arg(design.sectionCount)
                      .arg(kMaxSections);
        for (const QString& line : {why, tr("График, анализ и экспорт содержат весь расчёт.")})
            listing.Append(line.toStdString());
    }
    listing.Flush();
    PlotSource(design, scale);

    lastPlotted_ = ExportSource{design, request, scale};
    lastOrigin_ = origin;
    lastMask_ = request ? mask : std::nullopt;
    lastMaskOffsetDb_ = 0.0;
    if (lastMask_) {
        try {
            lastMaskOffsetDb_ = 20.0 * std::log10(MeasureMask(design, *request, *lastMask_).passMax);
        } catch (const std::exception&) {
            lastMaskOffsetDb_ = 0.0;
        }
    }
    bool unstable = false;
    try {
        unstable = !DenominatorStability(design).stable;
    } catch (const std::exception&) {
        // A cascade without a stability to tell (B0 = 0); the analysis window says why.
    }
    SetUnstableNote(unstable);
    QString note;
    if (listable && design.zpk)
        if (const double change = ListingReadBackChangeDb(design, design); change > kListingNoteDb)
            note = ReadBackNote(change);
    // A band listing's fourth-order rows are read by the band type, which the form then shows.
    if (!request && design.highestPower == HighestPower(kBandPass) && !IsBandType(SelectedType()))
        FB->setChecked(true);
    shown_ = ShownDesign{*lastPlotted_, lastOrigin_, lastMask_, lastMaskOffsetDb_, unstable, design,
                         Memo->toPlainText(), note, design.highestPower == 2};
    SetListingNote(lastOrigin_, note);
    ShareLastPlotted();
}

void TForm1::SaveDesign() {
    if (!lastPlotted_)
        throw WindowError(tr("Нечего сохранять: сначала постройте график кнопкой «Расчет» или «График»"));
    const QString path = AskSaveFileName(this, tr("Сохранить проект"), tr("Проект (*.json)"), QStringLiteral("json"));
    if (path.isEmpty())
        return;
    SaveDesignFile(path);
}

void TForm1::SaveDesignFile(const QString& path) {
    if (!lastPlotted_)
        throw WindowError(tr("Нечего сохранять: сначала постройте график кнопкой «Расчет» или «График»"));
    DesignFile file;
    file.program = QCoreApplication::applicationVersion().toStdString();
    file.request = lastPlotted_->design;
    file.source = !file.request ? DesignSource::Listing : lastMask_ ? DesignSource::Mask : DesignSource::Design;
    if (file.source == DesignSource::Mask)
        file.mask = lastMask_;
    file.cascade = lastPlotted_->cascade;
    // The text is made whole before the file is touched; it is then written through a temporary
    // file, so a failure leaves an earlier file of that name as it was.
    const std::string text = DesignFileText(file);
    const QByteArray bytes = QByteArray::fromStdString(text);
    WriteFileSafely(path, [&](QIODevice& device) { return device.write(bytes) == bytes.size(); });
}

void TForm1::OpenDesign() {
    const QString path = AskOpenFileName(this, tr("Открыть проект"), tr("Проект (*.json)"));
    if (path.isEmpty())
        return;
    OpenDesignFile(path);
}

void TForm1::OpenDesignFile(const QString& path) {
    // A design file of 40 sections is some tens of kilobytes; anything far larger is no design, and
    // is not read into memory whole.
    constexpr qint64 kLargestFile = 16 << 20;
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        throw WindowError(tr("Не удалось открыть файл %1: %2").arg(path, in.errorString()));
    if (in.size() > kLargestFile)
        throw WindowError(tr("Файл %1 не проект: он больше %2 МБ").arg(path).arg(kLargestFile >> 20));
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        throw WindowError(tr("Не удалось прочитать файл %1: %2").arg(path, in.errorString()));
    // Read and checked whole before anything of the window changes.
    const DesignFile file = ReadDesignFile(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (file.request)
        SetFormFrom(*file.request);
    else
        Sample->setText(QString::fromStdString(FloatToStr(file.cascade.fs, DecimalSeparator())));
    // The note names the file and, for a design, its family and order, which the form may not show.
    const QString name = QFileInfo(path).fileName();
    QString origin = tr("открыт файл %1").arg(name);
    if (file.request)
        origin = (file.mask ? tr("открыт файл %1: %2, порядок %3, по маске") : tr("открыт файл %1: %2, порядок %3"))
                     .arg(name, TMaskWindow::FamilyName(file.request->approx))
                     .arg(file.request->order);
    ShowDesignValue(file.cascade, file.request, origin, file.mask);
}

void TForm1::ShowDesignAgain(ResponseScale scale) {
    PlotSource(shown_->chart, scale);
    lastPlotted_ = shown_->source;
    lastPlotted_->scale = scale;
    lastOrigin_ = shown_->origin;
    lastMask_ = shown_->mask;
    lastMaskOffsetDb_ = shown_->maskOffsetDb;
    SetUnstableNote(shown_->unstable);
    SetListingNote(shown_->origin, shown_->note);
    ShareLastPlotted();
}

void TForm1::PlotSource(Cascade cascade, ResponseScale scale) {
    chartSource_.reset();
    std::vector<ResponsePoint> points;
    try {
        ComputeCascadeResponse(cascade, scale, points);
    } catch (...) {
        responseChart_->PlotResponse(points, scale);
        SetUnstableNote(false);
        throw;
    }
    responseChart_->PlotResponse(points, scale);
    chartSource_ = std::move(cascade);
}

void TForm1::RedrawOnScale() {
    const ResponseScale scale = SelectedScale();
    if (!chartSource_ || scale == ResponseScale::None)
        return;
    PlotSource(*chartSource_, scale);
    // The json export carries the chart's response: it follows the scale shown.
    if (lastPlotted_) {
        lastPlotted_->scale = scale;
        if (exportDialog_ != nullptr && exportDialog_->isVisible())
            exportDialog_->SetSource(*lastPlotted_, lastOrigin_);
    }
}

namespace {

// A change in dB as the notes give it: two decimals in the window's separator.
QString DecibelText(double db) {
    if (!std::isfinite(db))
        return QStringLiteral("∞");
    return QString::number(db, 'f', 2).replace(u'.', QChar::fromLatin1(DecimalSeparator()));
}

} // namespace

QString TForm1::ReadBackNote(double changeDb) const {
    return tr("Шесть знаков списка, прочитанные обратно, меняют АЧХ до %1 дБ; анализ и экспорт хранят все знаки.")
        .arg(DecibelText(changeDb));
}

QString TForm1::EditedNote(double changeDb) const {
    return tr("Изменённый список расходится с расчётом до %1 дБ по АЧХ; график, анализ и экспорт — по списку.")
        .arg(DecibelText(changeDb));
}

void TForm1::SetListingNote(const QString& origin, const QString& note) {
    QStringList lines;
    if (!origin.isEmpty())
        lines << origin;
    if (!note.isEmpty())
        lines << note;
    ListingNote->setText(lines.join('\n'));
    ListingNote->setToolTip(ListingNote->text());
}

void TForm1::ShareLastPlotted() {
    if (!lastPlotted_)
        return;
    if (analysisWindow_ != nullptr) {
        std::optional<MaskOverlay> overlay;
        if (lastMask_)
            overlay = MaskOverlay{MaskRegions(*lastMask_), lastMaskOffsetDb_};
        // The design's edges, marked on the charts; an edited listing has none.
        std::vector<double> edges;
        if (const auto& design = lastPlotted_->design) {
            edges.push_back(design->f1);
            if (IsBandType(design->filterType))
                edges.push_back(design->f2);
        }
        analysisWindow_->SetCascade(lastPlotted_->cascade, overlay, lastOrigin_, edges);
    }
    if (exportDialog_ != nullptr && exportDialog_->isVisible())
        exportDialog_->SetSource(*lastPlotted_, lastOrigin_);
}

void TForm1::SetUnstableNote(bool shown) {
    if (unstableNote_ == nullptr) {
        if (!shown)
            return;
        unstableNote_ = new QLabel(tr("Неустойчив"), Chart1);
        unstableNote_->setObjectName("UnstableNote");
        unstableNote_->setFont(SansFont(12, true));
        unstableNote_->setStyleSheet(QStringLiteral(
            "QLabel { color: white; background-color: rgb(210, 0, 0); padding: 1px 5px; border-radius: 2px; }"));
        unstableNote_->setAttribute(Qt::WA_TransparentForMouseEvents);
        unstableNote_->adjustSize();
    }
    // The top right corner, clear of the left axis' labels.
    unstableNote_->move(Chart1->width() - unstableNote_->width() - 6, 4);
    unstableNote_->setVisible(shown);
}

void TForm1::AfterPlot(const CommandResult& result, bool design, ResponseScale scale) {
    // Whatever the new functions make of the cascade, the plot itself has happened and stays.
    bool unstable = false;
    try {
        if (design) {
            // The design step left the cascade, its request and its stability in the result.
            lastPlotted_ = ExportSource{result.cascade, result.request, scale};
            unstable = !result.stability.stable;
        } else {
            ExportSource source{CascadeFromTables(result.highestPower, result.sectionCount, design_->fs),
                                std::nullopt, scale};
            try {
                unstable = !StabilityOf(source.cascade, CascadePolesZeros(source.cascade)).stable;
            } catch (const std::exception&) {
                // A cascade without poles and zeros (B0 = 0) has no stability to tell; the analysis
                // window says why.
            }
            lastPlotted_ = std::move(source);
        }
    } catch (const std::exception&) {
        lastPlotted_.reset();
    }
    SetUnstableNote(unstable);
    // A Calculate run for the mask window names the mask it was designed to; any other plot none.
    lastOrigin_.clear();
    lastMask_.reset();
    QString note;
    if (lastPlotted_ && design && pendingMask_) {
        lastMask_ = pendingMask_;
        lastOrigin_ = tr("%1, порядок %2, по маске")
                          .arg(TMaskWindow::FamilyName(result.request.approx))
                          .arg(result.request.order);
        try {
            lastMaskOffsetDb_ = 20.0 * std::log10(MeasureMask(result.cascade, result.request, *pendingMask_).passMax);
        } catch (const std::exception&) {
            lastMaskOffsetDb_ = 0.0;
        }
    }
    if (design) {
        if (result.listingChangeDb > kListingNoteDb)
            note = ReadBackNote(result.listingChangeDb);
        if (lastPlotted_ && chartSource_)
            shown_ = ShownDesign{*lastPlotted_, lastOrigin_,        lastMask_,          lastMaskOffsetDb_, unstable,
                                 *chartSource_, Memo->toPlainText(), note,               false};
        else
            shown_.reset();
    } else if (lastPlotted_ && shown_) {
        // An edited listing against the design it was listed from.
        if (const double change = MagnitudeChangeDb(lastPlotted_->cascade, shown_->source.cascade);
            change > kListingNoteDb)
            note = EditedNote(change);
    }
    SetListingNote(lastOrigin_, note);
    ShareLastPlotted();
}

