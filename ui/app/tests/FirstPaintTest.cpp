// The start-up measurement hook: the variable's reading, the moment the watch reports, and the
// built program's behaviour with and without the variable.

#include "ui/app/FirstPaint.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QWidget>
#include <QtTest>

namespace {

// Counts its own paints, so a test can tell whether the report came before or after one.
class PaintCounter : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

} // namespace

class FirstPaintTest : public QObject {
    Q_OBJECT

private slots:
    void parse_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("on");
        QTest::addColumn<int>("ms");
        QTest::newRow("zero") << QByteArray("0") << true << 0;
        QTest::newRow("one") << QByteArray("1") << true << 1;
        QTest::newRow("largest") << QByteArray("600000") << true << 600000;
        QTest::newRow("empty") << QByteArray("") << false << 0;
        QTest::newRow("negative") << QByteArray("-1") << false << 0;
        QTest::newRow("beyond ten minutes") << QByteArray("600001") << false << 0;
        QTest::newRow("beyond int") << QByteArray("99999999999") << false << 0;
        QTest::newRow("fraction") << QByteArray("1.5") << false << 0;
        QTest::newRow("word") << QByteArray("yes") << false << 0;
        QTest::newRow("leading blank") << QByteArray(" 5") << false << 0;
        QTest::newRow("trailing blank") << QByteArray("5 ") << false << 0;
        QTest::newRow("plus sign") << QByteArray("+5") << false << 0;
    }

    void parse() {
        QFETCH(QByteArray, value);
        QFETCH(bool, on);
        QFETCH(int, ms);
        const std::optional<int> delay = ParseExitAfterFirstPaint(value.constData());
        QCOMPARE(delay.has_value(), on);
        if (on)
            QCOMPARE(*delay, ms);
    }

    void absentVariableIsOff() { QVERIFY(!ParseExitAfterFirstPaint(nullptr).has_value()); }

    void line() {
        QCOMPARE(QString::fromStdString(FirstPaintLine(123456789012345, 45678901)),
                 QString("first-paint monotonic-ns=123456789012345 since-main-us=45678\n"));
    }

    // The report comes once, after the first paint has been delivered, and not for later paints.
    void watchReportsOnceAfterThePaint() {
        PaintCounter widget;
        widget.resize(100, 80);
        int reports = 0;
        int paintsAtReport = -1;
        new FirstPaintWatch(&widget, [&] {
            ++reports;
            paintsAtReport = widget.paints;
        });
        widget.show();
        QCOMPARE(reports, 0);
        QTRY_COMPARE(reports, 1);
        QCOMPARE(paintsAtReport, 1);

        widget.update();
        QTRY_COMPARE(widget.paints, 2);
        widget.repaint();
        QCoreApplication::processEvents();
        QCOMPARE(widget.paints, 3);
        QCOMPARE(reports, 1);
    }

    // A widget that is never shown is never painted: no report.
    void hiddenWidgetGivesNoReport() {
        PaintCounter widget;
        int reports = 0;
        new FirstPaintWatch(&widget, [&] { ++reports; });
        QTest::qWait(100);
        QCOMPARE(widget.paints, 0);
        QCOMPARE(reports, 0);
    }

    // The real program: the line comes between the launch and the end, and the program ends by
    // itself with success.
    void programReportsAndEnds() {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert(kExitAfterFirstPaintVariable, "0");
        program.setProcessEnvironment(env);
        const std::int64_t before = MonotonicNs();
        program.start(QUELBA_PROGRAM, {});
        QVERIFY(program.waitForStarted());
        QVERIFY2(program.waitForFinished(30000), "the program did not end after its first paint");
        const std::int64_t after = MonotonicNs();
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);

        const QString out = QString::fromLatin1(program.readAllStandardOutput());
        const QRegularExpression form("^first-paint monotonic-ns=(\\d+) since-main-us=(\\d+)\n$");
        const QRegularExpressionMatch match = form.match(out);
        QVERIFY2(match.hasMatch(), qPrintable(out));
        const qint64 at = match.captured(1).toLongLong();
        const qint64 sinceMainUs = match.captured(2).toLongLong();
        QVERIFY(at > before);
        QVERIFY(at < after);
        QVERIFY(sinceMainUs > 0);
        QVERIFY(sinceMainUs * 1000 < at - before);
    }

    // Without the variable the program writes nothing and stays open.
    void programWithoutVariableStays() {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.remove(kExitAfterFirstPaintVariable);
        program.setProcessEnvironment(env);
        program.start(QUELBA_PROGRAM, {});
        QVERIFY(program.waitForStarted());
        QVERIFY(!program.waitForFinished(1500));
        QCOMPARE(program.readAllStandardOutput(), QByteArray());
        program.kill();
        QVERIFY(program.waitForFinished(10000));
    }
};

QTEST_MAIN(FirstPaintTest)
#include "FirstPaintTest.moc"
