// The export dialog, offscreen: Ctrl+E and the memo's context menu, every format's text against the
// design command's for the same design, the report in the window's language with its verdict,
// the C name, saving (and failing to save), copying.

#include "engine/Cascade.h"
#include "engine/OrderSearch.h"
#include "engine/DesignState.h"
#include "exports/Export.h"
#include "exports/Numbers.h"
#include "ui/export/ExportDialog.h"
#include "ui/charts/FileSave.h"
#include "ui/charts/ResponseChart.h"
#include "ui/testsupport/WindowTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextLayout>
#include <QSemaphore>
#include <QThreadPool>
#include <QPushButton>
#include <QtTest>

#include <atomic>
#include <memory>

using namespace quelba_ui_test;

Q_DECLARE_METATYPE(ExportFormat)

// Every thread of the reports' pool held until Release (or 30 s, counted as given up): a measurement
// started meanwhile can only queue, so a dialog that waited for one would not come back before the
// holders gave up.
class PoolHolder {
public:
    PoolHolder() : count_(TExportDialog::ReportPool()->maxThreadCount()) {
        for (int i = 0; i < count_; ++i)
            TExportDialog::ReportPool()->start([state = state_] {
                if (!state->release.tryAcquire(1, 30000))
                    ++state->gaveUp;
            });
    }
    ~PoolHolder() { Release(); }
    // Lets the queued measurements run; true when no holder had given up.
    bool Release() {
        if (!released_)
            state_->release.release(count_);
        released_ = true;
        return state_->gaveUp == 0;
    }

private:
    struct State {
        QSemaphore release;
        std::atomic<int> gaveUp{0};
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
    const int count_;
    bool released_ = false;
};

class ExportDialogTest : public QObject {
    Q_OBJECT

    WindowSession session_;
    QString savePath_;
    QString saveFilter_;

    TForm1* w() const { return Form1; }
    TExportDialog* d() const { return w()->ExportDialog(); }

    // The request of the screenshots: order-8 Chebyshev band-pass, 500-1500 Hz, ripple 1 %.
    void DesignBandPass(const QString& order = "8", const QString& f1 = "500", const QString& f2 = "1500") {
        w()->Cheb1->setChecked(true);
        w()->FB->setChecked(true);
        w()->Order->setEditText(order);
        w()->Freq1->setText(f1);
        w()->Freq2->setText(f2);
        w()->Oscil->setText("1");
        w()->CheckInput();
        Click(w()->Start);
        QCOMPARE(SectionCount, order.toInt() / 2);
    }

    void PressCtrlE() { QTest::keyClick(w()->Memo, Qt::Key_E, Qt::ControlModifier); }

    // Chosen with the mouse; by default returns once the form's report is measured.
    void ChooseFormat(ExportFormat format, bool waitForReport = true) {
        QListWidget* list = d()->FormatList();
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->data(Qt::UserRole).toInt() == static_cast<int>(format)) {
                list->scrollToItem(list->item(row));
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
            }
        QCOMPARE(d()->Format(), format);
        if (waitForReport)
            WaitForReport();
    }

    void WaitForReport() { QTRY_VERIFY_WITH_TIMEOUT(!d()->Measuring(), 120000); }

    // The state of a form whose report is on its way: said, with nothing to save or copy.
    void ExpectMeasuring() {
        QVERIFY(d()->Measuring());
        QVERIFY(d()->MeasuringLine()->isVisible());
        QVERIFY(d()->Text().isEmpty());
        QVERIFY(d()->TextView()->toPlainText().isEmpty());
        QVERIFY(!d()->RoundingBox()->isVisible());
        QVERIFY(!d()->findChild<QPushButton*>("ExportSave")->isEnabled());
        QVERIFY(!d()->findChild<QPushButton*>("ExportCopy")->isEnabled());
    }

    // What the design command prints for the design now in the tables: the same library call on
    // the tables as the listing writer left them (CoefCount rows, SectionCount sections).
    // What `quelba-design --print <format>` prints for the cascade the window plotted last: the
    // design state's request after Calculate, the memo's listing after Graph.
    QString CommandText(ExportFormat format, bool design) const {
        auto number = [](double v) { return QString::fromStdString(ShortestText(v)).replace(u'.', u','); };
        static const char* const kTypes[] = {"lowpass", "highpass", "bandpass", "bandstop"};
        QStringList args{"--print", QString::fromLatin1(ExportFormatName(format).data(), ExportFormatName(format).size())};
        QString input;
        if (design) {
            args << "--type" << kTypes[FilterType] << "--approx" << (Approx == 1 ? "chebyshev" : "butterworth")
                 << "--order" << QString::number(FilterOrder) << "--fs" << number(SampleFreq) << "--f1"
                 << number(FreqLow) << "--f2" << number(FreqHigh) << "--ripple" << number(Ripple);
        } else {
            args << "--listing" << "-" << "--type" << kTypes[w()->SelectedType()] << "--fs" << number(SampleFreq);
            input = w()->Memo->toPlainText();
        }
        QProcess command;
        QProcessEnvironment env;
        env.insert("LANG", "ru_RU.UTF-8"); // the comma of the window's fields and memo
        command.setProcessEnvironment(env);
        command.start(QUELBA_DESIGN_PATH, args);
        command.write(input.toUtf8());
        command.closeWriteChannel();
        if (!command.waitForFinished(30000) || command.exitCode() != 0)
            return "quelba-design failed: " + QString::fromUtf8(command.readAllStandardError());
        return QString::fromUtf8(command.readAllStandardOutput());
    }

private slots:
    void init() {
        // No measurement left running by an earlier test competes for the pool.
        TExportDialog::ReportPool()->waitForDone();
        session_.Start(',');
        savePath_.clear();
        SetSaveFileNameProvider([this](const QString&, const QString& filter) {
            saveFilter_ = filter;
            return savePath_;
        });
    }

    void cleanup() {
        if (auto* popup = QApplication::activePopupWidget())
            popup->close();
        SetSaveFileNameProvider({});
        session_.Stop();
    }

    void nothingPlottedSaysSo() {
        PressCtrlE();
        QCOMPARE(session_.messages.size(), 1);
        QCOMPARE(session_.messages[0].kind, MessageKind::Error);
        QVERIFY(session_.messages[0].text.startsWith("Нечего экспортировать"));
        QVERIFY(d() == nullptr);
    }

    void everyFormatIsTheCommandsText_data() {
        QTest::addColumn<ExportFormat>("format");
        QTest::addColumn<bool>("rounded");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("sos") << ExportFormat::Sos << false << "txt";
        QTest::newRow("csv") << ExportFormat::Csv << false << "csv";
        QTest::newRow("numpy") << ExportFormat::Numpy << false << "py";
        QTest::newRow("matlab") << ExportFormat::Matlab << false << "m";
        QTest::newRow("c") << ExportFormat::C << false << "h";
        QTest::newRow("c-float") << ExportFormat::CFloat << true << "h";
        QTest::newRow("cmsis-f32") << ExportFormat::CmsisF32 << true << "c";
        QTest::newRow("cmsis-q31") << ExportFormat::CmsisQ31 << true << "c";
        QTest::newRow("cmsis-q15") << ExportFormat::CmsisQ15 << true << "c";
        QTest::newRow("json") << ExportFormat::Json << false << "json";
    }

    void everyFormatIsTheCommandsText() {
        QFETCH(ExportFormat, format);
        QFETCH(bool, rounded);
        QFETCH(QString, suffix);
        DesignBandPass();
        PressCtrlE();
        QVERIFY(d() != nullptr && d()->isVisible());
        QCOMPARE(d()->windowTitle(), QString("Экспорт коэффициентов"));
        QCOMPARE(d()->FormatList()->count(), 11);
        ChooseFormat(format);
        const QString expected = CommandText(format, true);
        QVERIFY(!expected.isEmpty());
        QCOMPARE(d()->Text(), expected);
        QCOMPARE(d()->TextView()->toPlainText(), expected);
        QCOMPARE(TExportDialog::Suffix(format), suffix);

        // The rounding report and chart, for the formats that round.
        QCOMPARE(d()->RoundingBox()->isVisible(), rounded);
        if (rounded) {
            // The report the text closes with, in the window's language: the verdict first, in
            // its colour, then the figures.
            const QString verdict = d()->VerdictLine()->text();
            const bool usable = expected.contains("// Verdict: usable\n");
            QVERIFY2(usable == (verdict == "Вердикт: пригоден"), qPrintable(verdict));
            QCOMPARE(d()->VerdictLine()->palette().color(QPalette::WindowText),
                     usable ? QColor(0, 110, 0) : expected.contains("// Verdict: unusable") ? QColor(220, 0, 0) : QColor(180, 100, 0));
            const QString report = d()->ReportView()->toPlainText();
            QVERIFY2(report.contains("звено 1: устойчиво"), qPrintable(report));
            QVERIFY(report.contains("Тестовые сигналы"));
            QCOMPARE(d()->RoundingChart()->Series()->count(), 200);
            QCOMPARE(d()->RoundedSeries()->count(), 200);
            QCOMPARE(d()->RoundedSeries()->pen().style(), Qt::DashLine);
        }

        // Saved under the format's suffix, the text exactly; copied likewise.
        QTemporaryDir dir;
        savePath_ = dir.filePath("coefficients");
        Click(d()->findChild<QPushButton*>("ExportSave"));
        QVERIFY(saveFilter_.contains("*." + suffix));
        QFile file(savePath_ + "." + suffix);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), expected.toUtf8());
        Click(d()->findChild<QPushButton*>("ExportCopy"));
        QCOMPARE(QApplication::clipboard()->text(), expected);
        QVERIFY(session_.messages.isEmpty());
    }

    void anEditedListingIsExportedAsSuch() {
        DesignBandPass();
        // Graph of the listing as written keeps the design; edited (an empty line added, which
        // the reader skips), the listing is plotted back: the same sections to six decimals, no
        // design.
        Click(w()->Grafic);
        PressCtrlE();
        ChooseFormat(ExportFormat::Matlab);
        QCOMPARE(d()->Text(), CommandText(ExportFormat::Matlab, true));
        d()->close();
        w()->Memo->setPlainText(w()->Memo->toPlainText() + "\n");
        Click(w()->Grafic);
        PressCtrlE();
        ChooseFormat(ExportFormat::Matlab);
        QCOMPARE(d()->Text(), CommandText(ExportFormat::Matlab, false));
        QVERIFY(d()->Text().contains("edited listing"));

        // The open dialog follows the next plot.
        Click(w()->Start);
        QCOMPARE(d()->Text(), CommandText(ExportFormat::Matlab, true));
    }

    // Q15 band-passes of order 8, 6 and 20 measure usable, warned (a saturation where the design's
    // own output passes full scale: an input limit) and unusable (saturating within full scale);
    // each verdict in its colour, the reason in Russian with the figure the command's English names.
    void verdictsInTheirColours_data() {
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("usable") << "8" << "Вердикт: пригоден" << QColor(0, 110, 0);
        QTest::newRow("warned") << "6" << "Вердикт: пригоден с предупреждением: выход насыщается" << QColor(180, 100, 0);
        QTest::newRow("unusable") << "20" << "Вердикт: непригоден: выход насыщается" << QColor(220, 0, 0);
    }
    void verdictsInTheirColours() {
        QFETCH(QString, order);
        QFETCH(QString, verdict);
        QFETCH(QColor, colour);
        DesignBandPass(order);
        PressCtrlE();
        ChooseFormat(ExportFormat::CmsisQ15);
        QVERIFY2(d()->VerdictLine()->text().startsWith(verdict), qPrintable(d()->VerdictLine()->text()));
        QCOMPARE(d()->VerdictLine()->palette().color(QPalette::WindowText), colour);
        // The signal-to-error ratio the command's comment gives, to one decimal, with a comma.
        const QString text = CommandText(ExportFormat::CmsisQ15, true);
        const QRegularExpressionMatch ser = QRegularExpression("on the noise (-?\\d+\\.\\d) dB").match(text);
        QVERIFY2(ser.hasMatch(), qPrintable(text.right(2000)));
        QString figure = ser.captured(1).replace(u'.', u',').replace(u'-', QChar(0x2212));
        QVERIFY2(d()->ReportView()->toPlainText().contains("отношение сигнал/ошибка на шуме " + figure + " дБ"),
                 qPrintable(d()->ReportView()->toPlainText()));
    }

    // The name field prefixes every identifier of the C forms; a name that is no C identifier is
    // refused with the core's message, and nothing can be saved.
    void nameFieldPrefixesTheCode() {
        DesignBandPass();
        PressCtrlE();
        ChooseFormat(ExportFormat::CmsisQ31);
        // A name changes identifiers only: the report kept for the form is not measured again.
        const int measured = d()->ReportsMeasured();
        d()->NameField()->setText("notch_a");
        QCOMPARE(d()->ReportsMeasured(), measured);
        QVERIFY(d()->Text().contains("#define NOTCH_A_NUM_STAGES"));
        QVERIFY(d()->Text().contains("void notch_a_init(void)"));
        QVERIFY(!d()->Text().contains("quelba"));
        d()->NameField()->setText("2nd");
        QVERIFY(!d()->Error().isEmpty());
        QVERIFY(!d()->findChild<QPushButton*>("ExportSave")->isEnabled());
        d()->NameField()->setText("quelba");
        QVERIFY(d()->Error().isEmpty());
        QCOMPARE(d()->Text(), CommandText(ExportFormat::CmsisQ31, true));
        QVERIFY(d()->RoundingBox()->isVisible());
        QCOMPARE(d()->ReportsMeasured(), measured);
    }

    // Q31 on the order-40 band-pass of 1000-1010 Hz measures for seconds: on the pool, while the
    // dialog answers every key. The switch shows that it measures (the text is not there yet, so
    // nothing can be saved); typing a name and switching forms meanwhile start no second
    // measurement; the report arrives later, and a name after it only rewrites the text.
    void aSlowReportIsMeasuredBesideTheWindow() {
        DesignBandPass("40", "1000", "1010");
        PressCtrlE();
        const int before = d()->ReportsMeasured();
        PoolHolder pool;
        ChooseFormat(ExportFormat::CmsisQ31, false);
        ExpectMeasuring();
        QCOMPARE(d()->MeasuringLine()->text(), QString("Идёт измерение отчёта…"));
        // Reached anyway, Save and Copy write nothing and say why.
        RunHandler([this] { d()->Save(); });
        RunHandler([this] { d()->Copy(); });
        QCOMPARE(Texts(session_.messages), QStringList(2, ErrorBoxText("Идёт измерение отчёта…")));
        session_.messages.clear();

        QTest::keyClicks(d()->NameField(), "_a");
        // Whatever the event loop delivers, the report cannot be there while the pool is held: it
        // is measured there, not on this thread.
        QCoreApplication::processEvents();
        ExpectMeasuring();
        ChooseFormat(ExportFormat::Csv, false);
        QVERIFY(!d()->Measuring());
        QVERIFY(d()->Text().startsWith("b0,b1,b2,a0,a1,a2"));
        ChooseFormat(ExportFormat::CmsisQ31, false);
        ExpectMeasuring();
        QVERIFY(pool.Release());
        WaitForReport();
        QCOMPARE(d()->ReportsMeasured(), before + 1);
        QVERIFY(d()->Text().contains("#define QUELBA_A_NUM_STAGES 40\n"));
        QVERIFY(d()->Text().contains("// Verdict: "));
        QVERIFY(d()->RoundingBox()->isVisible());
        QVERIFY(d()->findChild<QPushButton*>("ExportSave")->isEnabled());

        // The name after the report: the text from the kept report, nothing measured.
        d()->NameField()->clear();
        QTest::keyClicks(d()->NameField(), "quelba");
        QVERIFY(!d()->Measuring());
        QCOMPARE(d()->ReportsMeasured(), before + 1);
        QCOMPARE(d()->Text(), CommandText(ExportFormat::CmsisQ31, true));
        QVERIFY(session_.messages.isEmpty());
    }

    // A report that arrives after its design was left is kept for that design and form but never
    // shown over the one on show; the same design plotted again takes it without measuring.
    void aLateReportIsKeptForItsDesign() {
        DesignBandPass("40", "1000", "1010");
        PressCtrlE();
        const int before = d()->ReportsMeasured();
        ChooseFormat(ExportFormat::CmsisQ31, false);
        ExpectMeasuring();
        // A job still queued when its design is left is skipped, so the design changes only once
        // the measurement runs (on a loaded machine the pool may take a while to start it).
        QTRY_VERIFY_WITH_TIMEOUT(TExportDialog::ReportPool()->activeThreadCount() > 0 ||
                                     d()->ReportsMeasured() == before + 1,
                                 60000);
        QTest::qWait(100); // past the job's first lines, where a left design's job returns
        DesignBandPass("8"); // the open dialog follows the plot
        ExpectMeasuring();
        const QString eighth = CommandText(ExportFormat::CmsisQ31, true);
        // Both arrive; the one shown is the order-8 design's whichever came first.
        QTRY_COMPARE_WITH_TIMEOUT(d()->ReportsMeasured(), before + 2, 120000);
        QCOMPARE(d()->Text(), eighth);
        QVERIFY(d()->Text().contains("band-pass, order 8,"));
        DesignBandPass("40", "1000", "1010");
        QVERIFY(!d()->Measuring());
        QCOMPARE(d()->ReportsMeasured(), before + 2);
        QVERIFY(d()->Text().contains("band-pass, order 40,"));
        // The chart's scale changes the json only: the reports stay.
        Click(w()->Db->isChecked() ? w()->Lin : w()->Db);
        QVERIFY(!d()->Measuring());
        QCOMPARE(d()->ReportsMeasured(), before + 2);
    }

    // The dialog closed, and then gone with the window, while its report is measured: nothing
    // waits for the measurement and nothing is left to call back into the dialog.
    void closingWhileMeasuringIsSafe() {
        DesignBandPass("40", "1000", "1010");
        PressCtrlE();
        PoolHolder pool;
        ChooseFormat(ExportFormat::CmsisQ31, false);
        ExpectMeasuring();
        d()->close();
        QVERIFY(!d()->isVisible());
        session_.Stop();
        QVERIFY(pool.Release());
        TExportDialog::ReportPool()->waitForDone();
        QCoreApplication::processEvents();
        session_.Start(',');
    }

    // At the dialog's smallest size every visible control lies inside it, and the report wraps
    // to its pane instead of running off to the right.
    void nothingCutOffAtTheSmallestSize() {
        DesignBandPass("20");
        PressCtrlE();
        ChooseFormat(ExportFormat::CmsisQ15);
        d()->resize(d()->minimumSizeHint());
        QApplication::processEvents();
        const QRect inside = d()->rect();
        for (QWidget* child : d()->findChildren<QWidget*>()) {
            if (!child->isVisible() || child->isWindow())
                continue;
            const QRect r(child->mapTo(d(), QPoint(0, 0)), child->size());
            QVERIFY2(inside.contains(r), qPrintable(child->objectName() + " " + child->metaObject()->className()));
        }
        QCOMPARE(d()->ReportView()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QVERIFY(d()->ReportView()->document()->idealWidth() <= d()->ReportView()->viewport()->width() + 1);
        // The report's column is at least 300 pixels wide, and its lines break between words only:
        // every line but a paragraph's first starts after a blank.
        QVERIFY2(d()->ReportView()->width() >= 300, qPrintable(QString::number(d()->ReportView()->width())));
        QVERIFY(d()->width() <= 800);
        int wrapped = 0;
        for (QTextBlock block = d()->ReportView()->document()->begin(); block.isValid(); block = block.next()) {
            const QTextLayout* layout = block.layout();
            for (int i = 1; i < layout->lineCount(); ++i) {
                const int start = layout->lineAt(i).textStart();
                const QChar before = block.text().at(start - 1);
                QVERIFY2(before.isSpace() || before == u'-' || before == u'/',
                         qPrintable(block.text().left(start) + " | " + block.text().mid(start)));
                ++wrapped;
            }
        }
        QVERIFY(wrapped > 0); // the smallest size does wrap the report
        QVERIFY(d()->VerdictLine()->wordWrap());
        QVERIFY(d()->VerdictLine()->heightForWidth(d()->VerdictLine()->width()) <= d()->VerdictLine()->height());
    }

    // The dialog opens beside the main window where the screen has room for it at its smallest
    // size (shrunk to the room, at least its minimum size), and on the screen where it has not.
    void opensBesideTheMainWindow_data() {
        QTest::addColumn<QSize>("form");
        QTest::newRow("a small form: room below it") << QSize(300, 200);
        QTest::newRow("the form maximized: no room") << QSize();
    }
    void opensBesideTheMainWindow() {
        QFETCH(QSize, form);
        DesignBandPass("4");
        if (form.isValid()) {
            w()->setWindowState(Qt::WindowNoState);
            w()->resize(form);
            w()->move(0, 0);
            QTRY_COMPARE(w()->size(), form);
        }
        PressCtrlE();
        QVERIFY(d() != nullptr && d()->isVisible());
        const QRect screen = w()->screen()->availableGeometry();
        const QRect dialog = d()->frameGeometry();
        const QString where = QString("dialog %1,%2 %3x%4").arg(dialog.x()).arg(dialog.y()).arg(dialog.width()).arg(dialog.height());
        QVERIFY2(screen.contains(dialog), qPrintable(where));
        QVERIFY2(dialog.size().expandedTo(d()->minimumSizeHint()) == dialog.size(), qPrintable(where));
        if (form.isValid())
            QVERIFY2(!dialog.intersects(w()->frameGeometry()), qPrintable(where));
    }

    void aFormatThatCannotBeMadeSaysWhy() {
        DesignBandPass(); // Graph plots at the last design's rate
        w()->Memo->setPlainText("\n");
        Click(w()->Grafic); // no section
        PressCtrlE();
        ChooseFormat(ExportFormat::C);
        QCOMPARE(d()->Error(), Text(Msg::NoSections));
        QVERIFY(!d()->findChild<QPushButton*>("ExportSave")->isEnabled());
        // Reached anyway, Save and Copy say why through the error display.
        RunHandler([this] { d()->Save(); });
        RunHandler([this] { d()->Copy(); });
        QCOMPARE(Texts(session_.messages), QStringList(2, ErrorBoxText(Text(Msg::NoSections))));

        // A form with a report fails on the pool with the same message, kept for the design: a
        // return to it says so at once.
        ChooseFormat(ExportFormat::CmsisQ15);
        QCOMPARE(d()->Error(), Text(Msg::NoSections));
        QVERIFY(!d()->findChild<QPushButton*>("ExportSave")->isEnabled());
        ChooseFormat(ExportFormat::C);
        ChooseFormat(ExportFormat::CmsisQ15, false);
        QVERIFY(!d()->Measuring());
        QCOMPARE(d()->Error(), Text(Msg::NoSections));
    }

    void unwritablePathShowsTheErrorAndChangesNothing() {
        DesignBandPass();
        const QString listing = w()->Memo->toPlainText();
        const QString log = w()->Out->toPlainText();
        PressCtrlE();
        ChooseFormat(ExportFormat::Csv);
        // A folder the file cannot be renamed over (a permission would not stop root): the
        // temporary file is made, the rename fails, and what had that name stays as it was.
        QTemporaryDir dir;
        const QString path = dir.filePath("taken.csv");
        QVERIFY(QDir(dir.path()).mkdir("taken.csv"));
        savePath_ = path;
        Click(d()->findChild<QPushButton*>("ExportSave"));
        QCOMPARE(session_.messages.size(), 1);
        QCOMPARE(session_.messages[0].kind, MessageKind::Error);
        QVERIFY(session_.messages[0].text.startsWith("Не удалось записать файл " + path));
        QVERIFY(QFileInfo(path).isDir());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
        QCOMPARE(w()->Memo->toPlainText(), listing);
        QCOMPARE(w()->Out->toPlainText(), log);
        QVERIFY(d()->isVisible());
    }

    void unwritableFolderShowsTheError() {
        DesignBandPass();
        PressCtrlE();
        QTemporaryDir dir;
        savePath_ = dir.filePath("no-such-folder/coefficients.txt");
        Click(d()->findChild<QPushButton*>("ExportSave"));
        QCOMPARE(session_.messages.size(), 1);
        QVERIFY(session_.messages[0].text.startsWith("Не удалось записать файл " + savePath_));
        QVERIFY(!QFile::exists(savePath_));
    }

    void memoMenuHasTheEditActionsAndExport() {
        Click(w()->Start);
        QWidget* viewport = w()->Memo->viewport();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), viewport->mapToGlobal(QPoint(20, 20)));
        QApplication::sendEvent(viewport, &event);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        QCOMPARE(menu->objectName(), QString("MemoMenu"));
        // The standard actions of a plain text edit come first (undo, redo, cut, copy, paste,
        // delete, select all), then the export, then saving and opening the design.
        QStringList names;
        for (QAction* action : menu->actions())
            names << action->objectName();
        for (const char* standard : {"edit-undo", "edit-copy", "edit-paste", "select-all"})
            QVERIFY2(names.contains(standard), standard);
        const int exportAt = names.indexOf("actionExport");
        QVERIFY(exportAt > names.indexOf("select-all"));
        QCOMPARE(names.mid(exportAt), (QStringList{"actionExport", "actionSaveDesign", "actionOpenDesign"}));
        QAction* exportAction = menu->actions().at(exportAt);
        QCOMPARE(exportAction->text(), QString("Экспорт коэффициентов…"));
        exportAction->trigger();
        menu->close();
        QVERIFY(d() != nullptr && d()->isVisible());
        QCOMPARE(d()->Text(), CommandText(ExportFormat::Sos, true));
    }

};

QTEST_MAIN(ExportDialogTest)
#include "ExportDialogTest.moc"
