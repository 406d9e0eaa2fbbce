// The response chart's context menu, offscreen: how it opens, and what each of its chart actions
// does (save PNG or SVG, copy the points, reset the zoom).

#include "platform/Error.h"
#include "ui/charts/ChartActions.h"
#include "ui/charts/FileSave.h"
#include "ui/testsupport/WindowTestSupport.h"

#include <QApplication>
#include <QCategoryAxis>
#include <QChartView>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QLineSeries>
#include <QMenu>
#include <QPushButton>
#include <QSvgRenderer>
#include <QtTest>

using namespace quelba_ui_test;

class ChartMenuTest : public QObject {
    Q_OBJECT

    WindowSession session_;
    QString savePath_;

    TForm1* w() const { return Form1; }

    // A right click on the plot that does not move (or moves by `by`).
    void RightClick(QPoint at, QPoint by = {}) {
        QWidget* view = w()->Chart1->viewport();
        QTest::mousePress(view, Qt::RightButton, {}, at);
        if (!by.isNull())
            QTest::mouseMove(view, at + by);
        QTest::mouseRelease(view, Qt::RightButton, {}, at + by);
    }

    QMenu* OpenMenu() {
        RightClick({240, 180});
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }

    void Trigger(const char* action) {
        QMenu* menu = OpenMenu();
        QVERIFY(menu != nullptr);
        auto* found = menu->findChild<QAction*>(action);
        QVERIFY2(found != nullptr, action);
        found->trigger();
        menu->close();
    }

private slots:
    void init() {
        session_.Start(',');
        SetSaveFileNameProvider([this](const QString&, const QString&) { return savePath_; });
        Click(w()->Start); // the start-up request: Butterworth low-pass, order 2, 500 Hz at 8000 Hz
        QCOMPARE(w()->Series1->count(), 200);
    }

    void cleanup() {
        if (auto* popup = QApplication::activePopupWidget())
            popup->close();
        SetSaveFileNameProvider({});
        session_.Stop();
    }

    void stillRightClickOpensTheMenuAndADragPans() {
        QCategoryAxis* x = w()->BottomAxis();
        RightClick({240, 180}, {-60, 0});
        QVERIFY(QApplication::activePopupWidget() == nullptr);
        QVERIFY(x->min() > 0.0); // panned to the right

        QMenu* menu = OpenMenu();
        QVERIFY(menu != nullptr);
        QCOMPARE(menu->objectName(), QString("ChartMenu"));
        QStringList texts;
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                texts << a->text();
        for (const char* expected : {"Сохранить график…", "Копировать точки", "Сбросить масштаб"})
            QVERIFY2(texts.contains(QString::fromUtf8(expected)), expected);
        menu->close();

        Trigger("actionResetZoom");
        QCOMPARE(x->min(), 0.0);
        QCOMPARE(x->max(), 3980.0);
    }

    void copiesThePointsWithTheLocaleSeparator() {
        Trigger("actionCopyPoints");
        const QStringList lines = QApplication::clipboard()->text().split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 200);
        // The first point is the unit gain at DC, to the design's last digit.
        QVERIFY2(lines.front() == "0\t1" || lines.front().startsWith("0\t0,99999999999999"), qPrintable(lines.front()));
        QVERIFY(lines[1].startsWith("20\t0,99"));
        QVERIFY(lines.back().startsWith("3980\t"));
    }

    void savesPngAndSvgThatLoadBack() {
        QTemporaryDir dir;
        savePath_ = dir.filePath("chart.png");
        Trigger("actionSaveChart");
        QImage png(savePath_);
        QVERIFY(!png.isNull());
        QCOMPARE(png.size(), w()->Chart1->grab().size());

        savePath_ = dir.filePath("chart.SVG");
        Trigger("actionSaveChart");
        QSvgRenderer svg(savePath_);
        QVERIFY(svg.isValid());
        QVERIFY(svg.defaultSize().width() > 100);
        QVERIFY(session_.messages.isEmpty());
    }

    void unwritablePathShowsTheErrorAndKeepsTheEarlierFile() {
        QTemporaryDir dir;
        savePath_ = dir.filePath("no-such-folder/chart.png");
        Trigger("actionSaveChart");
        QCOMPARE(session_.messages.size(), 1);
        QCOMPARE(session_.messages[0].kind, MessageKind::Error);
        QVERIFY(session_.messages[0].text.startsWith("Не удалось записать файл " + savePath_));

        // A folder the file cannot be renamed over: the temporary file is made, the rename fails,
        // and the earlier entry of that name stays as it was.
        session_.messages.clear();
        savePath_ = dir.filePath("taken.png");
        QVERIFY(QDir(dir.path()).mkdir("taken.png"));
        Trigger("actionSaveChart");
        QCOMPARE(session_.messages.size(), 1);
        QVERIFY(QFileInfo(savePath_).isDir());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }
};

QTEST_MAIN(ChartMenuTest)
#include "ChartMenuTest.moc"
