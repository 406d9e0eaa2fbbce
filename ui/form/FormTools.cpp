#include "ui/form/E1.h"

#include "analysis/PolesZeros.h"
#include "analysis/Stability.h"
#include "engine/Cascade.h"
#include "platform/Error.h"
#include "ui/analysis/AnalysisWindow.h"
#include "ui/analysis/Placement.h"
#include "ui/app/Application.h"
#include "ui/app/Fonts.h"
#include "ui/charts/ChartActions.h"
#include "ui/charts/ChartView.h"
#include "ui/export/ExportDialog.h"
#include "ui/form/Panel.h"
#include "ui/mask/OrderDialog.h"

#include <QChartView>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

// The functions beyond the listing, reached without moving a control of the form: the chart's and
// the memo's context menus, F2 and Ctrl+E, the windows they open, and what follows every plot.

void TForm1::BindTools() {
    auto* analysis = new QShortcut(QKeySequence(Qt::Key_F2), this);
    analysis->setObjectName("ShortcutAnalysis");
    connect(analysis, &QShortcut::activated, this, [this] { RunHandler([this] { ShowAnalysis(); }); });
    auto* exporting = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_E), this);
    exporting->setObjectName("ShortcutExport");
    connect(exporting, &QShortcut::activated, this, [this] { RunHandler([this] { ShowExportDialog(); }); });
    Memo->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { ShowMemoMenu(at); });
}

void TForm1::ShowChartMenu(const QPoint& at) {
    auto* menu = new QMenu(this);
    menu->setObjectName("ChartMenu");
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* analysis = menu->addAction(tr("Анализ…"));
    analysis->setObjectName("actionAnalysis");
    analysis->setShortcut(QKeySequence(Qt::Key_F2));
    connect(analysis, &QAction::triggered, this, [this] { RunHandler([this] { ShowAnalysis(); }); });
    QAction* order = menu->addAction(tr("Подбор порядка…"));
    order->setObjectName("actionOrderFromMask");
    connect(order, &QAction::triggered, this, [this] { RunHandler([this] { ShowOrderDialog(); }); });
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
    menu->popup(Memo->viewport()->mapToGlobal(at));
}

void TForm1::ShowAnalysis() {
    if (analysisWindow_ == nullptr) {
        analysisWindow_ = new TAnalysisWindow(this);
        PlaceAnalysisWindow();
        if (lastPlotted_)
            analysisWindow_->SetCascade(lastPlotted_->cascade);
    }
    analysisWindow_->Present();
}

void TForm1::PlaceAnalysisWindow() {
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
    const QSize preferred = analysisWindow_->size().grownBy(frame);
    const QRect place = PlaceBeside(screen()->availableGeometry(), frameGeometry(), controls, preferred);
    analysisWindow_->move(place.topLeft());
    analysisWindow_->resize(place.size().shrunkBy(frame));
}

void TForm1::ShowExportDialog() {
    if (!lastPlotted_)
        throw QuelbaError(tr("Нечего экспортировать: сначала постройте график кнопкой «Расчет» или «График»").toStdString());
    if (exportDialog_ == nullptr)
        exportDialog_ = new TExportDialog(this);
    exportDialog_->SetSource(*lastPlotted_);
    exportDialog_->show();
    exportDialog_->raise();
    exportDialog_->activateWindow();
}

void TForm1::ShowOrderDialog() {
    if (orderDialog_ == nullptr)
        orderDialog_ = new TOrderDialog(this);
    orderDialog_->Prepare();
    orderDialog_->open();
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
            ExportSource source{CascadeFromTables(result.highestPower, result.sectionCount, SampleFreq), std::nullopt,
                                scale};
            try {
                unstable = !StabilityOf(CascadePolesZeros(source.cascade)).stable;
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
    if (!lastPlotted_)
        return;
    if (analysisWindow_ != nullptr)
        analysisWindow_->SetCascade(lastPlotted_->cascade);
    if (exportDialog_ != nullptr && exportDialog_->isVisible())
        exportDialog_->SetSource(*lastPlotted_);
}

