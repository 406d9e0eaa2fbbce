// Drives the real main window offscreen: controls are found by their object names and worked with
// simulated clicks and keystrokes; message boxes and the termination request go to recorders.

#include "engine/DesignState.h"
#include "exports/Export.h"
#include "exports/Formats.h"
#include "engine/Request.h"
#include "listing/Listing.h"
#include "platform/Error.h"
#include "response/Response.h"
#include "ui/app/Application.h"
#include "ui/form/E1.h"
#include "ui/app/Fonts.h"
#include "ui/app/HelpViewer.h"
#include "ui/form/Panel.h"
#include "ui/form/U2.h"
#include "ui/testsupport/WindowTestSupport.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QScrollBar>
#include <QStringEncoder>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextBlock>
#include <QTextLayout>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QCategoryAxis>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

namespace {

using namespace quelba_ui_test;

// A copy of the plotted points. Tests compare these lists with ==, so two plots match only when
// every x and y is the same double.
QList<QPointF> SeriesPoints() { return Form1->Series1->points(); }

// An axis' labels with their values and the axis' start value, everything that places its grid.
QStringList AxisState(QCategoryAxis* axis) {
    // The start value comes first, written with 17 significant digits so that two states are equal
    // only when the doubles are identical. A start of 0.1 is therefore written in full and not
    // rounded to "0.1".
    QStringList state{QString::number(axis->startValue(), 'g', 17)};
    // Each label is paired with its end value, in the axis' own order. A relabel that keeps the
    // same labels but moves their boundaries still gives a different state.
    for (const QString& label : axis->categoriesLabels())
        state << label + " @ " + QString::number(axis->endValue(label), 'g', 17);
    return state;
}

// Throws from its event handler, as a command would.
class Thrower : public QObject {
public:
    // Only QEvent::User throws. Every other event goes to QObject's handler, so the object still
    // behaves normally otherwise. The test built on it expects the exception to reach the user as
    // an error box and the event loop to keep running.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User)
            throw WindowError("boom");
        return QObject::event(e);
    }
};

} // namespace

// Each slot works on a fresh window built by init and torn down by cleanup. Controls are reached
// through the global Form1, and the design's results are read straight from the global design
// state (FilterType, Approx, SampleFreq, CoefA and the others).
class UiTest : public QObject {
    Q_OBJECT

private:
    // Started with ',' as the decimal separator before each test and stopped after it. This is why
    // expected texts are written with commas, such as "1,000000".
    WindowSession session_;
    // These references can bind to session_'s members because members are initialized in
    // declaration order, so session_ already exists when they bind.
    QList<ShownMessage>& messages_ = session_.messages;
    int& terminations_ = session_.terminations;

    // Read on every use rather than cached, because DestroyForms and CreateForms replace the
    // global window in the middle of some tests.
    TForm1* w() const { return Form1; }

    // Index 0 to 3 picks FL, FH, FB or FR. This is the same numbering that calculate() compares
    // with FilterType; for example, 2 clicks FB, the band-pass button, which shows Freq2.
    void SelectType(int type) { Click(QList<QRadioButton*>{w()->FL, w()->FH, w()->FB, w()->FR}[type]); }
    // Any value other than 0 selects Cheb1, which shows the ripple field.
    void SelectApprox(int approx) { Click(approx == 0 ? w()->Bat : w()->Cheb1); }

    // Typing into Order counts once the focus leaves it.
    void SetOrder(const QString& text) {
        // Focus goes into Order first so that the later move to Sample is a real focus-out. That
        // focus-out is when the typed order is taken into account (see
        // orderCountsWhenFocusLeaves).
        w()->Order->setFocus();
        TypeInto(w()->Order->lineEdit(), text);
        w()->Sample->setFocus();
    }

    // The approximation and the type are chosen before any text is typed, so each text change runs
    // its handler with the final choices already made. freq2 and ripple are typed even when their
    // fields are hidden, since hiding keeps a field's text.
    void Fill(int type, int approx, const QString& sample, const QString& order, const QString& freq1,
              const QString& freq2, const QString& ripple) {
        SelectApprox(approx);
        SelectType(type);
        TypeInto(w()->Sample, sample);
        SetOrder(order);
        TypeInto(w()->Freq1, freq1);
        TypeInto(w()->Freq2, freq2);
        TypeInto(w()->Oscil, ripple);
    }

    // The rate is fixed at 8000 Hz. If the gate leaves Start disabled, the QVERIFY returns from
    // this helper and marks the test failed, so no click on a disabled button is mistaken for a
    // refused design.
    void Calculate(int type, int approx, const QString& order, const QString& freq1, const QString& freq2 = "1500",
                   const QString& ripple = "1") {
        Fill(type, approx, "8000", order, freq1, freq2, ripple);
        QVERIFY(w()->Start->isEnabled());
        Click(w()->Start);
    }

    // Reads out.txt from the current directory. "<missing>" stands in for an unreadable file, so a
    // comparison fails with visible text and never matches an expected empty log.
    QByteArray ReadOutTxt() {
        QFile file("out.txt");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

private slots:
    // Each test gets a newly created main window. Message boxes and termination requests are
    // recorded into messages_ and terminations_.
    void init() { session_.Start(','); }

    // Stops the session after every test, so the next init starts from a new window.
    void cleanup() { session_.Stop(); }

    // ---- start-up and the window ----

    void layout_data() {
        // A width of -1 in geometry marks a control whose size is not fixed; its size is compared
        // with its sizeHint instead.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        // The row's tag is also the control's object name, so a failing row names the control
        // directly.
        auto row = [](const char* name, const char* kind, const char* parent, QRect r, const QString& text) {
            QTest::newRow(name) << QString(name) << QString(kind) << QString(parent) << r << text;
        };
        // The object name of the form's client widget, which is the parent of the top-level
        // controls.
        const char* win = "Form1Client";
        row("GroupBox1", "QGroupBox", win, {0, 56, 297, 305}, "");
        row("GroupBox2", "QGroupBox", "GroupBox1", {168, 120, 105, 57}, "Порядок");
        row("Order", "QComboBox", "GroupBox2", {24, 16, 65, 24}, "2");
        row("GroupBox3", "QGroupBox", "GroupBox1", {8, 184, 281, 113}, "Параметры");
        // Labels size themselves: only their place is fixed.
        row("Label_fl", "QLabel", "GroupBox3", {8, 25, -1, -1}, "Частота среза");
        row("Label_love", "QLabel", "GroupBox3", {104, 25, -1, -1}, "- нижняя");
        row("Label_fh", "QLabel", "GroupBox3", {8, 57, -1, -1}, "Частота среза верхняя");
        row("Label_fluc", "QLabel", "GroupBox3", {8, 81, -1, -1}, "Неравномерность %");
        row("Freq1", "QLineEdit", "GroupBox3", {184, 17, 81, 24}, "500");
        row("Oscil", "QLineEdit", "GroupBox3", {184, 81, 81, 24}, "");
        row("Freq2", "QLineEdit", "GroupBox3", {184, 48, 81, 24}, "1500");
        row("GroupBox4", "QGroupBox", "GroupBox1", {8, 120, 153, 57}, "Частота дискрет.");
        row("Sample", "QLineEdit", "GroupBox4", {8, 20, 121, 24}, "8000");
        row("Panel1", "QFrame", "GroupBox1", {152, 8, 129, 113}, "");
        row("RadioGroup1", "QGroupBox", "Panel1", {16, 8, 105, 97}, "Тип");
        row("FL", "QRadioButton", "Panel1", {32, 32, 65, 17}, "ФНЧ");
        row("FH", "QRadioButton", "Panel1", {32, 48, 65, 17}, "ФВЧ");
        row("FB", "QRadioButton", "Panel1", {32, 64, 65, 17}, "ПФ");
        row("FR", "QRadioButton", "Panel1", {32, 80, 65, 17}, "РФ");
        row("RadioGroup2", "QGroupBox", "GroupBox1", {8, 16, 121, 97}, "Апроксимация");
        row("Bat", "QRadioButton", "GroupBox1", {16, 48, 105, 17}, "Баттерворта");
        row("Cheb1", "QRadioButton", "GroupBox1", {16, 72, 105, 17}, "Чебышева ");
        // The memos start with a single line break; MemoTextLines reads that as one empty line.
        row("Memo", "QPlainTextEdit", win, {280, 376, 497, 153}, "\n");
        row("Start", "QPushButton", win, {16, 368, 97, 33}, "Расчет");
        row("about", "QPushButton", win, {16, 16, 113, 33}, "О программе");
        row("exit", "QPushButton", win, {16, 488, 97, 33}, "Выход");
        row("Chart1", "QChartView", win, {296, 8, 481, 361}, "");
        row("Grafic", "QPushButton", win, {168, 368, 97, 33}, "График");
        row("Panel2", "QFrame", win, {160, 448, 105, 81}, "Panel2");
        row("RadioGroup3", "QGroupBox", "Panel2", {8, 8, 97, 67}, "Шкала");
        row("Lin", "QRadioButton", "Panel2", {24, 26, 65, 17}, "Lin");
        row("Db", "QRadioButton", "Panel2", {24, 50, 65, 17}, "Db");
        // Out is the design log. It sits hidden under the About button and is checked as invisible
        // in startupState.
        row("Out", "QPlainTextEdit", win, {8, 8, 41, 41}, "\n");
        row("Help", "QPushButton", win, {168, 16, 75, 33}, "Help");
    }

    void layout() {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QString, parent);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        // findChild searches all descendants by object name, so the control is found however
        // deeply it is nested. The parent is checked separately below.
        auto* control = w()->findChild<QWidget*>(name);
        QVERIFY(control != nullptr);
        // inherits() accepts the named class or any subclass of it. On failure, the message shows
        // the control's actual class name.
        QVERIFY2(control->inherits(kind.toLatin1()), control->metaObject()->className());
        // Only the direct parent is checked, so a control that is moved into another group box
        // fails here even if its position is unchanged.
        QCOMPARE(control->parentWidget()->objectName(), parent);
        QCOMPARE(control->pos(), geometry.topLeft());
        // Rows with width -1 only fix the top-left corner; for those, the size must equal what the
        // control asks for.
        if (geometry.width() >= 0)
            QCOMPARE(control->size(), geometry.size());
        else
            QCOMPARE(control->size(), control->sizeHint());

        // The shown text comes from the first cast that matches. Controls that match none of the
        // casts, such as the chart view, keep an empty string, which is what their rows expect.
        QString shown;
        if (auto* b = qobject_cast<QAbstractButton*>(control))
            shown = b->text();
        else if (auto* g = qobject_cast<QGroupBox*>(control))
            shown = g->title();
        else if (auto* l = qobject_cast<QLabel*>(control))
            shown = l->text();
        else if (auto* e = qobject_cast<QLineEdit*>(control))
            shown = e->text();
        else if (auto* c = qobject_cast<QComboBox*>(control))
            shown = c->currentText();
        else if (auto* m = qobject_cast<QPlainTextEdit*>(control))
            shown = m->toPlainText();
        else if (auto* p = dynamic_cast<TPanel*>(control))
            shown = p->Caption();
        QCOMPARE(shown, text);
    }

    // Checks the window exactly as init leaves it, before any input.
    void startupState() {
        TForm1* f = w();
        QCOMPARE(f->windowTitle(), QString("Quelba"));
        // The form's activation handler has run exactly once by the time the window is active.
        QCOMPARE(f->ActivationCount(), 1);
        // Maximized on a screen larger than the limit: the outer size is the limit.
        QTRY_COMPARE(f->frameGeometry().size(), QSize(800, 600));
        // The default choices are Butterworth, low-pass and the linear scale.
        QVERIFY(f->Bat->isChecked() && f->FL->isChecked() && f->Lin->isChecked());
        QVERIFY(!f->Cheb1->isChecked() && !f->FH->isChecked() && !f->FB->isChecked() && !f->FR->isChecked());
        QVERIFY(f->Start->isEnabled());
        // Of the "Параметры" group only the cutoff row shows.
        QVERIFY(f->Label_fl->isVisible() && f->Freq1->isVisible());
        // The band edge, the ripple, their labels and the log all start hidden.
        for (QWidget* hidden : QList<QWidget*>{f->Freq2, f->Oscil, f->Label_fluc, f->Label_fh, f->Label_love, f->Out})
            QVERIFY2(!hidden->isVisible(), qPrintable(hidden->objectName()));
        // A memo holding one line break reads as one empty line.
        QCOMPARE(ToQt(MemoTextLines(f->Memo)), QStringList{""});
        QCOMPARE(ToQt(MemoTextLines(f->Out)), QStringList{""});
        QCOMPARE(f->Series1->count(), 0);
        // The linear scale steps by 0.1. The eleven labels run from 0 to 1 and use the session's
        // comma separator.
        QCOMPARE(f->LeftAxisIncrement(), 0.1);
        QCOMPARE(f->LeftAxisStep(), 0.1);
        QCOMPARE(f->LeftAxis()->categoriesLabels(),
                 QString("0 0,1 0,2 0,3 0,4 0,5 0,6 0,7 0,8 0,9 1").split(' '));
        // Order is editable, so its text can differ from any of the items listed below.
        QVERIFY(f->Order->isEditable());
        QStringList items;
        for (int i = 0; i < f->Order->count(); ++i)
            items << f->Order->itemText(i);
        // The list holds the even orders from 2 to 20.
        QCOMPARE(items, QString("2 4 6 8 10 12 14 16 18 20").split(' '));
        // The About box already exists at start-up but is not shown.
        QCOMPARE(AboutBox->isVisible(), false);
    }

    // The window is shown maximized at once: every paint of it, the first included, is at the size
    // it keeps, none at the design size or at the screen's size before the limit applies.
    void paintedOnlyAtItsFinalSize() {
        // The forms are destroyed first so that the filter sees the window from its creation,
        // including its very first paint.
        DestroyForms();
        // The filter records the top-level window's size at each paint of Form1Client. It returns
        // false, so every event still reaches its target.
        struct PaintSizes : QObject {
            QList<QSize> sizes;
            bool eventFilter(QObject* o, QEvent* e) override {
                if (e->type() == QEvent::Paint && o->objectName() == "Form1Client")
                    sizes << static_cast<QWidget*>(o)->window()->size();
                return false;
            }
        } watch;
        // A filter on the application sees the events of every object, including widgets created
        // after it is installed.
        qApp->installEventFilter(&watch);
        CreateForms();
        w()->activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(w()));
        // This wait leaves time for any paints that follow the first exposure.
        QTest::qWait(200);
        qApp->removeEventFilter(&watch);
        // Checked so that the loop below cannot pass simply because no paint was seen.
        QVERIFY(!watch.sizes.isEmpty());
        for (const QSize& size : watch.sizes)
            QCOMPARE(size, w()->size());
        QCOMPARE(w()->frameGeometry().size(), QSize(800, 600));
    }

    // The form names its installed sans face directly instead of the whole list of faces; what
    // is drawn must be what the list gives: the same face, and the same pixels for every size and
    // weight the windows use, in Cyrillic and Latin.
    void sansFaceNamedDirectlyDrawsAsTheList() {
        // Four pixel sizes, each plain and bold: eight fonts in all.
        for (const int pixels : {11, 12, 13, 14})
            for (const bool bold : {false, true}) {
                QFont listed;
                // The reference font lists every sans family and lets Qt pick among them.
                listed.setFamilies(SansFamilies());
                listed.setStyleHint(QFont::SansSerif);
                listed.setPixelSize(pixels);
                listed.setBold(bold);
                const QFont named = SansFont(pixels, bold);
                // QFontInfo reports the face that was actually resolved, not the one that was
                // requested, so both fonts must end up on the same installed face.
                QCOMPARE(QFontInfo(named).family(), QFontInfo(listed).family());
                QCOMPARE(QFontInfo(named).styleName(), QFontInfo(listed).styleName());
                const auto draw = [](const QFont& font) {
                    // Both fonts draw the same Cyrillic and Latin text at the same origin on a
                    // white 360 by 24 image. Image equality then means pixel-for-pixel equal
                    // rendering.
                    QImage image(360, 24, QImage::Format_ARGB32_Premultiplied);
                    image.fill(Qt::white);
                    QPainter painter(&image);
                    painter.setFont(font);
                    painter.drawText(2, 18, QStringLiteral("Расчет ФНЧ Частота, Гц -40 dB 0,25 …"));
                    return image;
                };
                // QImage's == compares size, format and every pixel; the failure message names the
                // size and the weight.
                QVERIFY2(draw(named) == draw(listed), qPrintable(QStringLiteral("%1 px, bold %2").arg(pixels).arg(bold)));
            }
    }

    // Fonts, colours and chart settings as the window sets them.
    void appearance() {
        TForm1* f = w();
        QCOMPARE(f->font().pixelSize(), 13);
        QCOMPARE(f->Freq1->font().pixelSize(), 13);
        QCOMPARE(f->Memo->font().pixelSize(), 13);
        // The listing memo resolves to a fixed-pitch face, while the form itself does not.
        QVERIFY(QFontInfo(f->Memo->font()).fixedPitch());
        QVERIFY(!QFontInfo(f->font()).fixedPitch());
        QVERIFY(f->about->font().bold());
        // The About button's text is magenta and bold.
        QCOMPARE(f->about->palette().color(QPalette::ButtonText), QColor(255, 0, 255));
        QCOMPARE(f->Memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(f->Memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QVERIFY(!f->Memo->isReadOnly());
        // Right-to-left direction puts FL's indicator after its text.
        QCOMPARE(f->FL->layoutDirection(), Qt::RightToLeft);

        // The chart has no title and no legend, a 2-pixel margin and a grey background, and it has
        // exactly one series and one axis on each side.
        QChart* chart = f->Chart1->chart();
        QVERIFY(chart->title().isEmpty());
        QVERIFY(!chart->legend()->isVisible());
        QCOMPARE(chart->margins(), QMargins(2, 2, 2, 2));
        QCOMPARE(chart->backgroundBrush().color(), QColor(192, 192, 192));
        QVERIFY(!chart->isPlotAreaBackgroundVisible());
        // QList equality of pointers requires Series1 to be the only series.
        QVERIFY(chart->series() == QList<QAbstractSeries*>{f->Series1});
        QVERIFY(chart->axes(Qt::Vertical) == QList<QAbstractAxis*>{f->LeftAxis()});
        QVERIFY(chart->axes(Qt::Horizontal) == QList<QAbstractAxis*>{f->BottomAxis()});
        QCOMPARE(f->LeftAxis()->alignment(), Qt::AlignLeft);
        QCOMPARE(f->BottomAxis()->alignment(), Qt::AlignBottom);
        QCOMPARE(f->Series1->pen().color(), QColor(255, 0, 0));
        QVERIFY(!f->Series1->pointsVisible());
        QVERIFY(!f->Series1->pointLabelsVisible());
    }

    // Draws a decibel band-pass plot, which has labels on both axes, and looks for their ink in
    // the grabbed image.
    void axisLabelsAreDrawn() {
        Click(w()->Db);
        Calculate(2, 1, "4", "1000", "2000", "5");
        // Events are processed before the grab so that the chart has laid out the new labels.
        QCoreApplication::processEvents();
        const QImage image = w()->Chart1->grab().toImage();
        const QRectF plot = w()->Chart1->chart()->plotArea();
        // Text is the only dark ink left of the plot area and below it.
        auto inkIn = [&image](QRect area) {
            int ink = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    ink += qGray(image.pixel(x, y)) < 96;
            return ink;
        };
        // Strips left of and below the plot area, kept 2 pixels away from its edge so that the
        // frame is not counted. More than 20 dark pixels in each strip counts as drawn labels.
        QVERIFY(inkIn(QRect(0, 0, int(plot.left()) - 2, image.height())) > 20);
        QVERIFY(inkIn(QRect(0, int(plot.bottom()) + 2, image.width(), image.height() - int(plot.bottom()) - 2)) > 20);
    }

    // A 500 Hz low-pass sweep at 8000 Hz spans 0 to 3980 Hz: 200 points, 20 Hz apart.
    void chartZoomsAndPans() {
        Calculate(0, 0, "2", "500");
        QWidget* view = w()->Chart1->viewport();
        QCategoryAxis* x = w()->BottomAxis();
        // Press, a move to the midpoint, a move to the end and release; the view sees a drag with
        // an intermediate position.
        auto drag = [view](Qt::MouseButton button, QPoint from, QPoint to) {
            QTest::mousePress(view, button, {}, from);
            QTest::mouseMove(view, (from + to) / 2);
            QTest::mouseMove(view, to);
            QTest::mouseRelease(view, button, {}, to);
        };
        // Before any drag the axis shows the whole sweep.
        QCOMPARE(x->min(), 0.0);
        QCOMPARE(x->max(), 3980.0);

        // A left drag down and to the right zooms into the rectangle, which lies strictly inside
        // the sweep.
        drag(Qt::LeftButton, {120, 60}, {300, 250}); // down and right: zoom into the rectangle
        QVERIFY(x->min() > 0.0 && x->max() < 3980.0);
        const double width = x->max() - x->min();
        const double min = x->min();
        drag(Qt::RightButton, {300, 150}, {200, 150}); // right button: pan
        QVERIFY(x->min() > min);
        // Panning keeps the zoomed width to within a millionth of itself.
        QVERIFY(std::abs((x->max() - x->min()) - width) < 1e-6 * width);
        QVERIFY(!x->categoriesLabels().isEmpty());

        // The reverse drag restores the full range exactly, not an approximation of it.
        drag(Qt::LeftButton, {300, 250}, {120, 60}); // up and left: undo the zoom
        QCOMPARE(x->min(), 0.0);
        QCOMPARE(x->max(), 3980.0);
    }

    // Tabs through the window once and records the named control holding the focus before each
    // press.
    void tabOrderStartsAtOrder() {
        const QStringList expected = {"Order", "Freq1", "Sample", "FL", "Bat", "Memo", "Start",
                                      "about", "exit",  "Grafic", "Lin", "Help"};
        // QTRY waits, because the focus lands in Order only after the window has been activated.
        QTRY_VERIFY(w()->Order->hasFocus());
        QStringList visited;
        for (int i = 0; i < expected.size(); ++i) {
            QWidget* focus = QApplication::focusWidget();
            // The focus can sit in an unnamed inner widget, such as Order's line edit; climbing to
            // the nearest named ancestor reports it as "Order".
            while (focus != nullptr && focus->objectName().isEmpty())
                focus = focus->parentWidget();
            visited << (focus ? focus->objectName() : QString("<none>"));
            // The key goes to the widget that currently has the focus, as a real Tab would.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        // Hidden fields are skipped, and of each radio group only the selected button takes Tab.
        QCOMPARE(visited, expected);
    }

    // The outer frame may never exceed 800 by 600, whether the window is resized, moved or
    // maximized.
    void windowNeverExceedsLimits() {
        TForm1* f = w();
        auto within = [f] {
            // Events are processed before reading, so that pending resize and move events have
            // been applied.
            QCoreApplication::processEvents();
            return f->frameGeometry().width() <= 800 && f->frameGeometry().height() <= 600;
        };
        QVERIFY(within());
        f->showNormal();
        f->resize(1000, 900);
        QVERIFY(within());
        f->setGeometry(0, 0, 2000, 2000);
        QVERIFY(within());
        f->showMaximized();
        // The wait lets the maximize request take effect before the check.
        QTest::qWait(50);
        QVERIFY(within());
        QCOMPARE(f->frameGeometry().size(), QSize(800, 600)); // the offscreen screen is larger

        // Smaller than the controls' extent: the window scrolls instead of cutting them off.
        f->showNormal();
        f->resize(500, 400);
        // QTRY, since the platform may apply the resize asynchronously.
        QTRY_COMPARE(f->size(), QSize(500, 400));
        // A scroll bar maximum above 0 means the controls extend past the viewport in that
        // direction.
        QTRY_VERIFY(f->horizontalScrollBar()->maximum() > 0);
        QVERIFY(f->verticalScrollBar()->maximum() > 0);
    }

    // Edits a field and a choice, then sends a deactivation and an activation directly. The
    // activation handler must not run a second time, or it would reset the input.
    void formActivateRunsOnce() {
        TForm1* f = w();
        TypeInto(f->Freq1, "700");
        Click(f->Cheb1);
        QEvent deactivate(QEvent::WindowDeactivate);
        QEvent activate(QEvent::WindowActivate);
        // sendEvent delivers both events synchronously, so the checks below see their full effect.
        QCoreApplication::sendEvent(f, &deactivate);
        QCoreApplication::sendEvent(f, &activate);
        QCOMPARE(f->ActivationCount(), 1);
        QCOMPARE(f->Freq1->text(), QString("700"));
        QVERIFY(f->Cheb1->isChecked());
    }

    // QWidget's destructor hides the window after TForm1's destructor has run, and the focus leaves
    // the Order box then. Without sanitizers nothing shows; the ASan+UBSan stage of scripts/test.sh
    // fails here if a handler of the window still runs at that point.
    void destroyingTheWindowWithFocusInOrderRunsNoHandler() {
        // The focus goes into Order's inner line edit, the widget that will lose it during
        // destruction.
        w()->Order->lineEdit()->setFocus();
        QTRY_VERIFY(w()->Order->lineEdit()->hasFocus());
        DestroyForms();
        // After destruction, no widget holds the focus.
        QCOMPARE(QApplication::focusWidget(), nullptr);
    }

    // ---- event rules and gating ----

    void radioHandlersRunOnSelection() {
        // Handlers run whether the selection comes from the mouse, from the program or from the
        // keyboard.
        TForm1* f = w();
        Click(f->FB); // mouse
        QVERIFY(f->Freq2->isVisible() && f->Label_fh->isVisible() && f->Label_love->isVisible());
        // A programmatic setChecked runs the handler too: the band fields hide again.
        f->FL->setChecked(true); // program
        QVERIFY(!f->Freq2->isVisible() && !f->Label_fh->isVisible() && !f->Label_love->isVisible());
        // In an exclusive group, the Down arrow moves the check to the next button.
        f->Bat->setFocus(); // keyboard: the arrow selects the next button of the group
        QTest::keyClick(f->Bat, Qt::Key_Down);
        QVERIFY(f->Cheb1->isChecked());
        QVERIFY(f->Oscil->isVisible() && f->Label_fluc->isVisible());
        QVERIFY(!f->Start->isEnabled()); // the ripple is required and empty

        // Selecting the selected button raises nothing: Calculate keeps a state set behind the
        // handlers' back.
        f->Start->setEnabled(true);
        // Clicking a button that is already checked, and checking it again from code, change
        // nothing, so the Start state forced above survives.
        Click(f->Cheb1);
        f->Cheb1->setChecked(true);
        QVERIFY(f->Start->isEnabled());
    }

    // Handlers run only on an actual change of text.
    void editHandlersRunOnRealChangeOnly() {
        TForm1* f = w();
        f->Start->setEnabled(false);
        // Setting Freq1 to its own text, and Sample to the "8000" it already holds, is no change,
        // so Start stays disabled.
        f->Freq1->setText(f->Freq1->text());
        f->Sample->setText("8000");
        QVERIFY(!f->Start->isEnabled());
        // A real change reruns the gate, which enables Start because every required field is
        // filled.
        f->Freq1->setText("600");
        QVERIFY(f->Start->isEnabled());
    }

    void gating_data() {
        QTest::addColumn<int>("approx");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("sample");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("freq1");
        QTest::addColumn<QString>("freq2");
        QTest::addColumn<QString>("ripple");
        QTest::addColumn<bool>("enabled");
        // Strings of 13, 12 and 14 spaces. In the rows, only exactly 13 spaces counts as empty:
        // freq1 with 13 spaces disables Start, while 12, 14 or a single space pass.
        const QString s13(13, ' '), s12(12, ' '), s14(14, ' ');
        // Columns are approximation first, then type; both use the indices of SelectApprox and
        // SelectType.
        QTest::newRow("bw lp, others blank") << 0 << 0 << "8000" << "2" << "500" << "" << "" << true;
        // A high-pass hides Freq2, so 13 spaces there do not close the gate.
        QTest::newRow("bw hp, others blank") << 0 << 1 << "8000" << "2" << "500" << s13 << "" << true;
        QTest::newRow("bw lp, sample empty") << 0 << 0 << "" << "2" << "500" << "1" << "1" << false;
        QTest::newRow("bw lp, sample 13 spaces") << 0 << 0 << s13 << "2" << "500" << "" << "" << false;
        QTest::newRow("bw lp, order empty") << 0 << 0 << "8000" << "" << "500" << "" << "" << false;
        QTest::newRow("bw lp, order 13 spaces") << 0 << 0 << "8000" << s13 << "500" << "" << "" << false;
        QTest::newRow("bw lp, freq1 13 spaces") << 0 << 0 << "8000" << "2" << s13 << "" << "" << false;
        QTest::newRow("bw lp, freq1 12 spaces") << 0 << 0 << "8000" << "2" << s12 << "" << "" << true;
        QTest::newRow("bw lp, freq1 14 spaces") << 0 << 0 << "8000" << "2" << s14 << "" << "" << true;
        QTest::newRow("bw lp, freq1 one space") << 0 << 0 << "8000" << "2" << " " << "" << "" << true;
        // Text that is not a number passes the gate; it is refused only at Calculate (see
        // conversionErrors).
        QTest::newRow("bw lp, freq1 abc") << 0 << 0 << "8000" << "2" << "abc" << "" << "" << true;
        QTest::newRow("bw lp, freq1 ' 500'") << 0 << 0 << "8000" << "2" << " 500" << "" << "" << true;
        // The band types, 2 and 3, require Freq2.
        QTest::newRow("bw bp, freq2 empty") << 0 << 2 << "8000" << "2" << "500" << "" << "" << false;
        QTest::newRow("bw bs, freq2 13 spaces") << 0 << 3 << "8000" << "2" << "500" << s13 << "" << false;
        QTest::newRow("bw bp, freq2 filled") << 0 << 2 << "8000" << "2" << "500" << "900" << "" << true;
        // Chebyshev requires the ripple.
        QTest::newRow("cheb lp, ripple empty") << 1 << 0 << "8000" << "2" << "500" << "" << "" << false;
        QTest::newRow("cheb hp, ripple 13 spaces") << 1 << 1 << "8000" << "2" << "500" << "" << s13 << false;
        QTest::newRow("cheb lp, ripple filled") << 1 << 0 << "8000" << "2" << "500" << "" << "1" << true;
        QTest::newRow("cheb bp, freq2 empty") << 1 << 2 << "8000" << "2" << "500" << "" << "1" << false;
        QTest::newRow("cheb bs, ripple empty") << 1 << 3 << "8000" << "2" << "500" << "900" << "" << false;
        QTest::newRow("cheb bs, all filled") << 1 << 3 << "8000" << "2" << "500" << "900" << "1" << true;
    }

    void gating() {
        QFETCH(int, approx);
        QFETCH(int, type);
        QFETCH(QString, sample);
        QFETCH(QString, order);
        QFETCH(QString, freq1);
        QFETCH(QString, freq2);
        QFETCH(QString, ripple);
        QFETCH(bool, enabled);
        // The result depends on the final state of every field and choice.
        Fill(type, approx, sample, order, freq1, freq2, ripple);
        QCOMPARE(w()->Start->isEnabled(), enabled);
        QCOMPARE(w()->Oscil->isVisible(), approx == 1);
        QCOMPARE(w()->Label_fluc->isVisible(), approx == 1);
        // Only the band types show the upper edge and both band labels.
        QCOMPARE(w()->Freq2->isVisible(), type >= 2);
        QCOMPARE(w()->Label_fh->isVisible(), type >= 2);
        QCOMPARE(w()->Label_love->isVisible(), type >= 2);
        QVERIFY(w()->Label_fl->isVisible());
        // Hiding a field never touches its text.
        QCOMPARE(w()->Freq2->text(), freq2);
        QCOMPARE(w()->Oscil->text(), ripple);
    }

    // The gate is reevaluated whenever the choices change, not only when text is typed.
    void gatingFollowsChoices() {
        TForm1* f = w();
        // The ripple is emptied first, so selecting Chebyshev closes the gate at once.
        TypeInto(f->Oscil, "");
        Click(f->Cheb1);
        QVERIFY(f->Oscil->isVisible() && !f->Start->isEnabled());
        TypeInto(f->Oscil, "3");
        QVERIFY(f->Start->isEnabled());
        TypeInto(f->Oscil, "");
        Click(f->Bat);
        // Going back to Butterworth hides the empty ripple and reopens the gate, even though the
        // ripple is still empty.
        QVERIFY(!f->Oscil->isVisible() && f->Start->isEnabled());
        QCOMPARE(f->Oscil->text(), QString());

        TypeInto(f->Freq2, "");
        // A band-stop with an empty upper edge closes the gate; the high-pass, which hides that
        // edge, reopens it.
        Click(f->FR);
        QVERIFY(!f->Start->isEnabled());
        Click(f->FH);
        QVERIFY(f->Start->isEnabled());

        // The scale buttons have no handler.
        f->Start->setEnabled(false);
        Click(f->Db);
        Click(f->Lin);
        QVERIFY(!f->Start->isEnabled());
    }

    // While Order has the focus, its text has no effect on the gate; leaving the field applies it.
    void orderCountsWhenFocusLeaves() {
        TForm1* f = w();
        f->Order->setFocus();
        QTRY_VERIFY(f->Order->hasFocus());
        // Order is emptied while it still has the focus, so Start stays enabled.
        TypeInto(f->Order->lineEdit(), "");
        QCOMPARE(f->Order->currentText(), QString());
        QVERIFY(f->Start->isEnabled());
        // Moving the focus to Freq1 applies the empty order and closes the gate.
        f->Freq1->setFocus();
        QVERIFY(!f->Start->isEnabled());
        f->Order->setFocus();
        // Typing a valid order does not reopen the gate until the focus leaves, here by Tab.
        TypeInto(f->Order->lineEdit(), "6");
        QVERIFY(!f->Start->isEnabled());
        QTest::keyClick(f->Order, Qt::Key_Tab);
        QVERIFY(f->Start->isEnabled());
    }

    // A click on the disabled Calculate button, or on the window's background, is no exit from
    // Order: the focus stays there, Calculate stays disabled and nothing is designed.
    void clickOnADisabledButtonKeepsTheFocusInOrder() {
        // The empty order is applied first so that Start is disabled; then a valid order is typed
        // without leaving the field.
        TForm1* f = w();
        f->Order->setFocus();
        QTRY_VERIFY(f->Order->hasFocus());
        TypeInto(f->Order->lineEdit(), "");
        f->Freq1->setFocus();
        QVERIFY(!f->Start->isEnabled());
        f->Order->setFocus();
        TypeInto(f->Order->lineEdit(), "4");
        const QString logBefore = f->Out->toPlainText();
        // The click on Start is on a disabled button, and (150, 560) is a point on the client area
        // outside every control.
        QTest::mouseClick(f->Start, Qt::LeftButton);
        QTest::mouseClick(f->Client(), Qt::LeftButton, {}, QPoint(150, 560));
        QVERIFY(f->Order->lineEdit()->hasFocus());
        QVERIFY(!f->Start->isEnabled());
        // The log is unchanged: no design ran.
        QCOMPARE(f->Out->toPlainText(), logBefore);
        QVERIFY(messages_.isEmpty());
    }

    // ---- Calculate ----

    void calculate_data() {
        // Column order here is type, then approximation, the reverse of gating_data.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("approx");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("freq1");
        QTest::addColumn<QString>("freq2");
        QTest::addColumn<QString>("ripple");
        QTest::addColumn<bool>("decibels");
        QTest::newRow("low-pass butterworth 4") << 0 << 0 << "4" << "500" << "1500" << "" << false;
        QTest::newRow("high-pass chebyshev 4 dB") << 1 << 1 << "4" << "1000" << "1500" << "10" << true;
        QTest::newRow("band-pass chebyshev 4 dB") << 2 << 1 << "4" << "1000" << "2000" << "5" << true;
        QTest::newRow("band-stop butterworth 6") << 3 << 0 << "6" << "1000" << "2000" << "" << false;
    }

    void calculate() {
        QFETCH(int, type);
        QFETCH(int, approx);
        QFETCH(QString, order);
        QFETCH(QString, freq1);
        QFETCH(QString, freq2);
        QFETCH(QString, ripple);
        QFETCH(bool, decibels);
        TForm1* f = w();
        // The scale is chosen before the design, so Calculate plots on that scale.
        Click(decibels ? f->Db : f->Lin);
        Calculate(type, approx, order, freq1, freq2, ripple);
        QCOMPARE(Texts(messages_), QStringList());

        // The globals hold the request that was just designed.
        QCOMPARE(FilterType, type);
        QCOMPARE(Approx, approx);
        QCOMPARE(FilterOrder, order.toInt());
        // One section per two orders; order 4 gives 2 sections. Each line has 5 coefficients for
        // the band types and 3 otherwise.
        const int sections = order.toInt() / 2;
        const int coefs = type >= 2 ? 5 : 3;
        QCOMPARE(CoefCount, coefs);

        // The listing: three lines per section, values as the listing writer formats them.
        const std::vector<std::string> memo = MemoTextLines(f->Memo);
        // Three lines per section: a header, then A and B. A band-stop of order 6 gives 3 sections
        // and 9 lines.
        QCOMPARE(int(memo.size()), 3 * sections);
        QCOMPARE(QString::fromStdString(memo[0]), QString("      Секция 1"));
        // Splitting an A line on spaces gives the "A:" label plus one token per coefficient.
        QCOMPARE(QString::fromStdString(memo[1]).split(' ', Qt::SkipEmptyParts).size(), 1 + coefs);
        QVERIFY(QString::fromStdString(memo[1]).startsWith("A:  "));
        // The leading denominator coefficient is written as 1 with six decimals and the comma
        // separator.
        QVERIFY(QString::fromStdString(memo[2]).startsWith("B:  1,000000"));
        LineList listing, log;
        // The listing writer is run again on the current design state; the memo must match its
        // listing line for line.
        WriteListing(listing, log, ',');
        QCOMPARE(ToQt(memo), ToQt(listing.lines));

        // The log: its empty first line, then the block.
        const std::vector<std::string> out = MemoTextLines(f->Out);
        // The log holds an empty first line, a header of 6 lines (7 for the band types), 3 lines
        // per section and one more line. An order-4 low-pass gives 1 + 6 + 6 + 1 = 14.
        QCOMPARE(int(out.size()), 1 + (type >= 2 ? 7 : 6) + 3 * sections + 1);
        // The first, empty line is dropped before comparing with the written block.
        QCOMPARE(ToQt(out).mid(1), ToQt(log.lines));
        QVERIFY(!f->Out->isVisible());

        // The plot: the sweep at 8000 Hz, 200 points from 0 to 3980, exactly as computed.
        std::vector<ResponsePoint> expected;
        // The highest power is coefs - 1, that is 2 or 4. The same rate and scale give the
        // reference sweep.
        ComputeResponse(coefs - 1, sections, 8000.0, decibels ? ResponseScale::Decibel : ResponseScale::Linear,
                        expected);
        const QList<QPointF> points = SeriesPoints();
        QCOMPARE(points.size(), 200);
        QCOMPARE(int(expected.size()), 200);
        QCOMPARE(points.front(), QPointF(expected.front().f, expected.front().m));
        QCOMPARE(points.back(), QPointF(expected.back().f, expected.back().m));
        QCOMPARE(points.front().x(), 0.0);
        QCOMPARE(points.back().x(), 3980.0);
        // Every magnitude must be identical to the reference, not merely close to it.
        for (int i = 0; i < 200; ++i)
            QCOMPARE(points[i].y(), expected[size_t(i)].m);
        // The scale's base step is 10 on the decibel scale and 0.1 on the linear scale.
        QCOMPARE(f->LeftAxisIncrement(), decibels ? 10.0 : 0.1);
        // The labels go by the increment, or by a multiple of it where they would not fit.
        const double range = f->LeftAxis()->max() - f->LeftAxis()->min();
        // The label step is 1, 2 or 5 times the base step. It is the smallest that fits: the range
        // must span at most MaxLeftIntervals steps, and when the multiple is above 1, half the
        // step would not fit.
        const double multiple = f->LeftAxisStep() / f->LeftAxisIncrement();
        QVERIFY2(multiple == 1 || multiple == 2 || multiple == 5, qPrintable(QString::number(multiple)));
        QVERIFY(range / f->LeftAxisStep() <= f->MaxLeftIntervals());
        if (multiple > 1)
            QVERIFY(range / (f->LeftAxisStep() / 2) > f->MaxLeftIntervals());
        if (decibels) {
            // On the decibel scale, the labels run from -140 to 0.
            QCOMPARE(f->LeftAxis()->categoriesLabels().front(), QString("-140"));
            QCOMPARE(f->LeftAxis()->categoriesLabels().back(), QString("0"));
        } else {
            QCOMPARE(f->LeftAxisStep(), 0.1);
        }
        QCOMPARE(f->BottomAxis()->categoriesLabels().front(), QString("0"));

        // What the first point means: the gain at zero frequency.
        const double dc = points.front().y();
        switch (type) {
        case 0:
        case 3:
            QVERIFY2(std::abs(dc - 1.0) < 1e-9, qPrintable(QString::number(dc)));
            break;
        default:
            QVERIFY2(dc < -100.0, qPrintable(QString::number(dc)));
        }
        // Whatever the labels, the axis range must not be inverted.
        QVERIFY(f->LeftAxis()->min() <= f->LeftAxis()->max());
    }

    // Each Calculate adds its block to the log and replaces the listing.
    void eachCalculateAppendsABlock() {
        Calculate(0, 0, "2", "500");
        Calculate(0, 0, "2", "500");
        const std::vector<std::string> out = MemoTextLines(w()->Out);
        // A low-pass of order 2 writes a 10-line block (6 + 3 + 1), so two designs give 1 + 20
        // lines.
        QCOMPARE(int(out.size()), 1 + 2 * 10);
        QCOMPARE(ToQt(out).mid(1, 10), ToQt(out).mid(11, 10));
        // The listing holds only the last design's 3 lines.
        QCOMPARE(int(MemoTextLines(w()->Memo).size()), 3);
    }

    // Each block starts on a line of its own, whatever the log's text ended with before it.
    void logBlockStartsOnALineOfItsOwn_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("no text") << "" << QStringList{};
        QTest::newRow("no final line break") << "earlier" << QStringList{"earlier"};
        QTest::newRow("final line break") << "earlier\n" << QStringList{"earlier"};
        QTest::newRow("empty last line") << "earlier\n\n" << QStringList{"earlier", ""};
        // A line separator reads as a line break in the log's text.
        QTest::newRow("final line separator") << QString("earlier") + QChar(QChar::LineSeparator)
                                              << QStringList{"earlier"};
    }

    // A first design supplies the block. Then the log's text is replaced, and the second design
    // must append exactly that block after the kept lines.
    void logBlockStartsOnALineOfItsOwn() {
        QFETCH(QString, before);
        QFETCH(QStringList, kept);
        // Without this first design there would be no block to compare against.
        Calculate(0, 0, "2", "500");
        const QStringList block = ToQt(MemoTextLines(w()->Out)).mid(1);
        QCOMPARE(block.size(), 10);
        w()->Out->setPlainText(before);
        Click(w()->Start);
        QCOMPARE(ToQt(MemoTextLines(w()->Out)), kept + block);
    }

    // A plot relabels an axis only where its labels or its start change, and then exactly as a
    // fresh window would label it.
    void replotRelabelsOnlyWhatChanged() {
        // A Chebyshev band-pass of order 20, from 500 to 1500 Hz, with ripple 1.
        TForm1* f = w();
        Calculate(2, 1, "20", "500");
        const QStringList linear = AxisState(f->LeftAxis());
        const QStringList bottom = AxisState(f->BottomAxis());
        // The spies count relabels from this point on only.
        QSignalSpy leftChanges(f->LeftAxis(), &QCategoryAxis::categoriesChanged);
        QSignalSpy bottomChanges(f->BottomAxis(), &QCategoryAxis::categoriesChanged);

        // The same request with the same scale must not relabel either axis.
        Click(f->Start);
        QCOMPARE(leftChanges.count(), 0);
        QCOMPARE(bottomChanges.count(), 0);
        QCOMPARE(AxisState(f->LeftAxis()), linear);

        // Db redraws the chart by itself and the design runs again after it. The left axis
        // changes; the frequency axis does not.
        Click(f->Db);
        Click(f->Start);
        QVERIFY(leftChanges.count() > 0);
        QCOMPARE(bottomChanges.count(), 0);
        const QStringList decibels = AxisState(f->LeftAxis());
        QVERIFY(decibels != linear);
        // On the new scale, the labels start at the axis minimum.
        QVERIFY(f->LeftAxis()->startValue() == f->LeftAxis()->min());

        Click(f->Lin);
        Click(f->Start);
        // Going back to Lin restores exactly the state of the first design.
        QCOMPARE(AxisState(f->LeftAxis()), linear);
        QCOMPARE(AxisState(f->BottomAxis()), bottom);

        // The same labels over a range that starts elsewhere: the start follows the range.
        Calculate(0, 0, "2", "500");
        const QStringList labels = f->LeftAxis()->categoriesLabels();
        const double start = f->LeftAxis()->startValue();
        // A cutoff of 600 instead of 500 moves the range while keeping the same labels.
        Calculate(0, 0, "2", "600");
        QCOMPARE(f->LeftAxis()->categoriesLabels(), labels);
        QVERIFY(f->LeftAxis()->min() != start);
        QVERIFY(f->LeftAxis()->startValue() == f->LeftAxis()->min());

        // A fresh window labels the decibel plot the same way.
        DestroyForms();
        // A new window replaces the one used so far, and it must be active before it is clicked.
        CreateForms();
        w()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w()));
        Click(w()->Db);
        Calculate(2, 1, "20", "500");
        QCOMPARE(AxisState(w()->LeftAxis()), decibels);
    }

    // A plot that relabels the axes shows the new curve and the new labels in one paint of the
    // chart, not the curve against the old labels first.
    void aRelabellingPlotPaintsTheChartOnce() {
        // The form is filled without designing, and the wait lets the resulting paints finish
        // before counting starts.
        TForm1* f = w();
        Fill(2, 1, "8000", "20", "500", "1500", "1");
        QTest::qWait(50);
        // The counter sits on the chart's viewport and counts its paints in its paints member.
        auto* counter = new PaintCounter(f->Chart1->viewport());
        const QStringList before = f->LeftAxis()->categoriesLabels() + f->BottomAxis()->categoriesLabels();
        Click(f->Start);
        QVERIFY(f->LeftAxis()->categoriesLabels() + f->BottomAxis()->categoriesLabels() != before);
        // The first paint may come later than the click.
        QTRY_VERIFY(counter->paints > 0);
        // The 200 ms wait gives any second paint time to arrive before the count is checked.
        QTest::qWait(200);
        QCOMPARE(counter->paints, 1);
    }

    void refusals_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("approx");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("freq1");
        QTest::addColumn<QString>("freq2");
        QTest::addColumn<QString>("ripple");
        QTest::addColumn<QStringList>("boxes");
        // The expected boxes use the program's own message texts.
        const QString above = Text(Msg::AboveNyquist), edges = Text(Msg::EdgeOrder), ripple = Text(Msg::RippleTooBig);
        // A cutoff exactly at half the rate (4000 of 8000) is refused.
        QTest::newRow("cutoff at half the rate") << 0 << 0 << "2" << "4000" << "" << "" << QStringList{above};
        // For a high-pass, the unreadable "x" in the hidden upper edge is never read.
        QTest::newRow("cutoff above, hidden freq2 ignored") << 1 << 0 << "2" << "4001" << "x" << "" << QStringList{above};
        QTest::newRow("equal band edges") << 2 << 0 << "2" << "1000" << "1000" << "" << QStringList{edges};
        // When several checks fail, every box is shown, in a fixed order.
        QTest::newRow("edges above and reversed") << 2 << 0 << "2" << "5000" << "1000" << "" << QStringList{above, edges};
        QTest::newRow("three failures in order") << 3 << 1 << "2" << "5000" << "1000" << "120" << QStringList{above, edges, ripple};
        // A ripple of 100 is refused; 99 passes (see passingEdgeCases).
        QTest::newRow("ripple 100") << 0 << 1 << "2" << "500" << "" << "100" << QStringList{ripple};
        // An odd order is refused with the order-range message.
        QTest::newRow("odd order") << 0 << 0 << "3" << "500" << "" << "" << QStringList{Text(Msg::OrderRange)};
        QTest::newRow("negative cutoff") << 0 << 0 << "2" << "-500" << "" << "" << QStringList{Text(Msg::FrequencyPositive)};
    }

    void refusals() {
        QFETCH(int, type);
        QFETCH(int, approx);
        QFETCH(QString, order);
        QFETCH(QString, freq1);
        QFETCH(QString, freq2);
        QFETCH(QString, ripple);
        QFETCH(QStringList, boxes);
        // The request held before the click; a refused design must leave it in place.
        const DesignRequest before = RequestFromState();
        Calculate(type, approx, order, freq1, freq2, ripple);
        QCOMPARE(Texts(messages_), boxes);
        // Refusals are information boxes; conversion failures are error boxes.
        for (const ShownMessage& m : std::as_const(messages_))
            QCOMPARE(m.kind, MessageKind::Information);
        // Nothing designed, listed, logged or plotted, and the design state is the last good
        // design's: Graph and the exports keep its rate.
        QCOMPARE(w()->Memo->toPlainText(), QString("\n"));
        QCOMPARE(w()->Out->toPlainText(), QString("\n"));
        QCOMPARE(w()->Series1->count(), 0);
        // The type, the lower edge and the rate are still those of the previous request.
        QCOMPARE(FilterType, before.filterType);
        QCOMPARE(FreqLow, before.f1);
        QCOMPARE(SampleFreq, before.fs);
    }

    void passingEdgeCases_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("approx");
        QTest::addColumn<QString>("freq1");
        QTest::addColumn<QString>("freq2");
        QTest::addColumn<QString>("ripple");
        // 3999 Hz, one below half of the 8000 Hz rate.
        QTest::newRow("cutoff just below half the rate") << 0 << 0 << "3999" << "" << "";
        QTest::newRow("ripple 99") << 0 << 1 << "500" << "" << "99";
        QTest::newRow("butterworth ignores a bad hidden ripple") << 0 << 0 << "500" << "" << "zz";
        // An unreadable upper edge is ignored while it is hidden.
        QTest::newRow("low-pass ignores a bad hidden freq2") << 0 << 0 << "500" << "1.5.5" << "";
    }

    void passingEdgeCases() {
        QFETCH(int, type);
        QFETCH(int, approx);
        QFETCH(QString, freq1);
        QFETCH(QString, freq2);
        QFETCH(QString, ripple);
        Calculate(type, approx, "2", freq1, freq2, ripple);
        QCOMPARE(Texts(messages_), QStringList());
        QCOMPARE(w()->Series1->count(), 200);
        // For a non-band type, the upper edge takes the lower edge's value, not the field's text.
        QCOMPARE(FreqHigh, FreqLow);
        // Butterworth leaves the ripple at 0, whatever the hidden field holds.
        if (approx == 0)
            QCOMPARE(Ripple, 0.0);
    }

    // A number that does not read is named by its field, in the window's language.
    void conversionErrors_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("approx");
        QTest::addColumn<QString>("sample");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("ripple");
        QTest::addColumn<QString>("freq1");
        QTest::addColumn<QString>("freq2");
        QTest::addColumn<QString>("box");
        // FilterType, Approx, SampleFreq, FilterOrder, Ripple, FreqLow, FreqHigh after the click.
        QTest::addColumn<QList<double>>("state");
        // Before the click the state holds 3, 1, 1, 99, 7, 111, 222, and a request that does not
        // convert leaves all of it so.
        QTest::newRow("rate not a number") << 0 << 0 << "8 kHz" << "4" << "" << "500" << ""
                                           << "Частота дискретизации: «8 kHz» — не число."
                                           << QList<double>{3, 1, 1, 99, 7, 111, 222};
        // With ',' as the separator, "1.5" does not read as a number.
        QTest::newRow("point in the cutoff") << 0 << 0 << "8000" << "4" << "" << "1.5" << "" << "Частота среза: «1.5» — не число."
                                             << QList<double>{3, 1, 1, 99, 7, 111, 222};
        // A high-pass with an order that is not an integer names the order's field.
        QTest::newRow("order not an integer") << 1 << 0 << "8000" << "abc" << "" << "500" << ""
                                              << "Порядок: «abc» — не целое число."
                                              << QList<double>{3, 1, 1, 99, 7, 111, 222};
        QTest::newRow("ripple not a number") << 0 << 1 << "8000" << "2" << "x" << "500" << ""
                                             << "Неравномерность: «x» — не число."
                                             << QList<double>{3, 1, 1, 99, 7, 111, 222};
        // In "5OO", letters stand where digits should be. For a band type, the error names the
        // lower edge field, while a low-pass names the plain cutoff.
        QTest::newRow("lower band edge not a number") << 3 << 0 << "8000" << "2" << "" << "5OO" << "1500"
                                                      << "Частота среза нижняя: «5OO» — не число."
                                                      << QList<double>{3, 1, 1, 99, 7, 111, 222};
        // Two commas make the upper edge unreadable.
        QTest::newRow("upper edge not a number") << 2 << 0 << "8000" << "2" << "" << "500" << "1,5,0"
                                                 << "Частота среза верхняя: «1,5,0» — не число."
                                                 << QList<double>{3, 1, 1, 99, 7, 111, 222};
        // A single space passes the gate (see gating_data) but fails conversion.
        QTest::newRow("one space in the cutoff") << 0 << 0 << "8000" << "2" << "" << " " << "" << "Частота среза: « » — не число."
                                                 << QList<double>{3, 1, 1, 99, 7, 111, 222};
    }

    void conversionErrors() {
        QFETCH(int, type);
        QFETCH(int, approx);
        QFETCH(QString, sample);
        QFETCH(QString, order);
        QFETCH(QString, ripple);
        QFETCH(QString, freq1);
        QFETCH(QString, freq2);
        QFETCH(QString, box);
        QFETCH(QList<double>, state);
        // The state is seeded after Fill with values no design would leave, so any write to it
        // would show in the comparison below.
        Fill(type, approx, sample, order, freq1, freq2, ripple);
        FilterType = 3;
        Approx = 1;
        SampleFreq = 1;
        FilterOrder = 99;
        Ripple = 7;
        FreqLow = 111;
        FreqHigh = 222;
        Click(w()->Start);
        // Exactly one box appears, and it is an error: conversion stops at the first unreadable
        // field.
        QCOMPARE(messages_.size(), 1);
        QCOMPARE(messages_[0].kind, MessageKind::Error);
        QCOMPARE(messages_[0].text, box);
        // Integers are widened to double so that the whole state compares as one list.
        const QList<double> after = {double(FilterType), double(Approx), SampleFreq, double(FilterOrder),
                                     Ripple, FreqLow, FreqHigh};
        QCOMPARE(after, state);
        QCOMPARE(w()->Memo->toPlainText(), QString("\n"));
        QCOMPARE(w()->Out->toPlainText(), QString("\n"));
        QCOMPARE(w()->Series1->count(), 0);

        // The event loop goes on: the corrected request designs.
        Fill(0, 0, "8000", "2", "500", "", "");
        Click(w()->Start);
        // The corrected design adds no box, so the count stays at the earlier one.
        QCOMPARE(messages_.size(), 1);
        QCOMPARE(w()->Series1->count(), 200);
    }

    // A rate of 0 or below is named as such, not as edges above half the rate; an edge that is
    // itself not above zero is still named.
    void rateOfZeroOrBelow_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("sample");
        QTest::addColumn<QString>("freq1");
        QTest::addColumn<QStringList>("boxes");
        // Message texts for the rate and for a frequency that is not above zero.
        const QString rate = Text(Msg::RatePositive), positive = Text(Msg::FrequencyPositive);
        QTest::newRow("rate 0") << 0 << "0" << "500" << QStringList{rate};
        QTest::newRow("rate -8000") << 0 << "-8000" << "500" << QStringList{rate};
        // "-0" reads as zero and is refused for a band type too.
        QTest::newRow("rate -0, band") << 2 << "-0" << "500" << QStringList{rate};
        // Both messages appear, the rate first.
        QTest::newRow("rate and cutoff below zero") << 1 << "-8000" << "-500" << QStringList{rate, positive};
        // A valid rate with a cutoff above half of it gets the Nyquist message.
        QTest::newRow("rate 8000 keeps the Nyquist message") << 0 << "8000" << "5000"
                                                             << QStringList{Text(Msg::AboveNyquist)};
    }
    void rateOfZeroOrBelow() {
        QFETCH(int, type);
        QFETCH(QString, sample);
        QFETCH(QString, freq1);
        QFETCH(QStringList, boxes);
        // Butterworth of order 2, with the upper edge at 1500 for the band row.
        Fill(type, 0, sample, "2", freq1, "1500", "");
        Click(w()->Start);
        QCOMPARE(Texts(messages_), boxes);
        QCOMPARE(w()->Memo->toPlainText(), QString("\n"));
        QCOMPARE(w()->Series1->count(), 0);
    }

    // A refused Calculate leaves Graph the rate of the last one that succeeded.
    void rejectedRequestKeepsGraphRate() {
        // The last good design is at 8000 Hz.
        Calculate(0, 0, "2", "500");
        // At 4000 Hz, a 3000 Hz cutoff is above half the rate.
        TypeInto(w()->Sample, "4000");
        TypeInto(w()->Freq1, "3000");
        Click(w()->Start);
        QCOMPARE(Texts(messages_), QStringList{Text(Msg::AboveNyquist)});
        // The chart still ends at 3980 Hz, the 8000 Hz sweep.
        QCOMPARE(w()->Series1->points().back().x(), 3980.0);
        // Graph reads the listing at the last good rate: the sweep still ends at 3980 Hz and not
        // near 2000.
        Click(w()->Grafic);
        QCOMPARE(w()->Series1->count(), 200);
        QCOMPARE(w()->Series1->points().back().x(), 3980.0);
    }

    // ---- Graph ----

    // The type selected at the click decides how many values of each line are summed, whatever
    // the listing holds: a numerator 1 + z^-4 is 1 for the second-order types and 2 at 0 Hz for
    // the band types.
    void graphHighestPowerFollowsSelectedType_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("atZero");
        QTest::newRow("low-pass") << 0 << 1.0;
        QTest::newRow("high-pass") << 1 << 1.0;
        QTest::newRow("band-pass") << 2 << 2.0;
        QTest::newRow("band-stop") << 3 << 2.0;
    }

    void graphHighestPowerFollowsSelectedType() {
        QFETCH(int, type);
        QFETCH(double, atZero);
        // A click with the default fields designs a 500 Hz Butterworth low-pass at 8000 Hz.
        Click(w()->Start); // a design at 8000 Hz: the rate Graph reads the listing at
        // The type changes after the design and is not designed again.
        SelectType(type);
        // For the second-order types, only three values of each line are summed: A gives 1 + 0 + 0
        // = 1 over B's 1. For the band types, all five are summed: 2 over 1.
        w()->Memo->setPlainText("Секция 1\nA: 1 0 0 0 1\nB: 1 0 0 0 0\n");
        Click(w()->Grafic);
        QCOMPARE(Texts(messages_), QStringList());
        QCOMPARE(w()->Series1->count(), 200);
        QCOMPARE(SeriesPoints().front().y(), atZero);
    }

    void graphMatchesCalculate_data() {
        // The decimal separator the listing is written and read with.
        QTest::addColumn<char>("separator");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("decibels");
        QTest::newRow("comma, low-pass") << ',' << 0 << false;
        QTest::newRow("point, low-pass") << '.' << 0 << false;
        QTest::newRow("comma, band-stop dB") << ',' << 3 << true;
        QTest::newRow("point, band-pass dB") << '.' << 2 << true;
    }

    void graphMatchesCalculate() {
        QFETCH(char, separator);
        QFETCH(int, type);
        QFETCH(bool, decibels);
        // The override makes the listing's decimals use the row's separator instead of the
        // system's.
        SetDecimalSeparatorOverride(separator);
        Click(decibels ? w()->Db : w()->Lin);
        // The separator as a string, for finding "1" + separator + "000000" in the listing.
        const QString sep(QChar::fromLatin1(separator));
        Fill(type, 0, "8000", "4", "500", "1500", "");
        Click(w()->Start);
        QCOMPARE(Texts(messages_), QStringList());
        QVERIFY(w()->Memo->toPlainText().contains(QString("1") + sep + "000000"));
        const QList<QPointF> calculated = SeriesPoints();
        QCOMPARE(calculated.size(), 200);

        // The listing as written stands for the design: the same points, bit for bit; the tables
        // read it all the same, as Graph has always left them.
        for (auto& row : CoefA)
            for (double& cell : row)
                cell = 0.0;
        // The series is cleared so that the comparison cannot pass on stale points.
        w()->Series1->clear();
        Click(w()->Grafic);
        QCOMPARE(Texts(messages_), QStringList());
        // The points are identical, bit for bit, to those of Calculate.
        QCOMPARE(SeriesPoints(), calculated);
        // The table entry that was zeroed is filled again, because Graph read the listing into the
        // tables.
        QVERIFY(CoefA[0][0] != 0.0);

        // Edited (an empty line added, which the reader skips), it is read: the tables are made to
        // differ from it, so that the plot can only match by reading it.
        for (auto& row : CoefA)
            for (double& cell : row)
                cell = 0.0;
        // An appended line break is enough to make the listing count as edited.
        w()->Memo->setPlainText(w()->Memo->toPlainText() + "\n");
        w()->Series1->clear();
        Click(w()->Grafic);
        QCOMPARE(Texts(messages_), QStringList());
        const QList<QPointF> graphed = SeriesPoints();
        QCOMPARE(graphed.size(), calculated.size());
        // Six decimals in the listing: the magnitudes agree to a few units of the sixth digit
        // (compared as magnitudes, since decibels magnify any difference deep in a stop band).
        auto magnitude = [decibels](double y) { return decibels ? std::pow(10.0, y / 20.0) : y; };
        for (int i = 0; i < graphed.size(); ++i) {
            QCOMPARE(graphed[i].x(), calculated[i].x());
            // The tolerance is 1e-4 in magnitude.
            QVERIFY2(std::abs(magnitude(graphed[i].y()) - magnitude(calculated[i].y())) < 1e-4,
                     qPrintable(QString("point %1: %2 vs %3").arg(i).arg(graphed[i].y()).arg(calculated[i].y())));
        }
    }

    // An order-4 low-pass at 20 Hz and 48 kHz, whose listing's six decimals keep one digit of its
    // numerators (about 2e-6): Calculate says so beside the listing; Graph of the listing as
    // written keeps the full-precision design as the source of the chart, the analysis window and
    // the export; the same listing edited becomes the source, with a note of how far it is from
    // the design; written back as it was, it stands for the design again.
    void graphOfTheListingAsWrittenKeepsTheDesign() {
        TForm1* f = w();
        // An order-4 Butterworth low-pass at 20 Hz, with a 48000 Hz rate.
        Fill(0, 0, "48000", "4", "20", "1500", "");
        Click(f->Start);
        QCOMPARE(Texts(messages_), QStringList());
        // After Calculate, the plotted source is the design itself.
        QVERIFY(f->LastPlotted() && f->LastPlotted()->design);
        const Cascade design = f->LastPlotted()->cascade;
        // The SOS and CMSIS Q15 export texts serve as references for the rounds that follow.
        const QString sos = ExportText(ExportFormat::Sos, *f->LastPlotted()).c_str();
        const QString q15 = ExportText(ExportFormat::CmsisQ15, *f->LastPlotted()).c_str();
        const QList<QPointF> calculated = SeriesPoints();
        const QString listing = f->Memo->toPlainText();

        // The note's figure is at least the change at 0 Hz, which the test reads off the listing
        // itself: the product over sections of sum(A) / sum(B).
        double dc = 1.0;
        // For each A or B line, the values are summed. A multiplies the running product and B
        // divides it. For example, A 0,5 0 0 with B 1 0 0 gives 0.5, a change of 6.02 dB.
        for (const QString& line : listing.split('\n')) {
            if (!line.startsWith("A:") && !line.startsWith("B:"))
                continue;
            double sum = 0.0;
            for (const QString& value : line.mid(2).split(' ', Qt::SkipEmptyParts))
                sum += QString(value).replace(',', '.').toDouble();
            dc = line.startsWith("A:") ? dc * sum : dc / sum;
        }
        const double dcChangeDb = std::abs(20 * std::log10(dc));
        // A change of more than 1 dB at 0 Hz shows that rounding the listing matters for this
        // design.
        QVERIFY2(dcChangeDb > 1.0, qPrintable(QString::number(dcChangeDb)));
        const QString note = f->ListingNote->text();
        // Captures the integer part and the two decimals of the figure in the note.
        const QRegularExpressionMatch figure = QRegularExpression("до (\\d+),(\\d\\d) дБ").match(note);
        QVERIFY2(figure.hasMatch() && note.contains("анализ и экспорт хранят все знаки"), qPrintable(note));
        const double shownDb = (figure.captured(1) + "." + figure.captured(2)).toDouble();
        // The figure is at least the 0 Hz change, less 0.005 for its rounding, and below 20 dB.
        QVERIFY2(shownDb >= dcChangeDb - 0.005 && shownDb < 20, qPrintable(note));

        Click(f->Grafic);
        QCOMPARE(Texts(messages_), QStringList());
        QCOMPARE(SeriesPoints(), calculated);
        QVERIFY(f->LastPlotted() && f->LastPlotted()->design);
        // memcmp compares the coefficient arrays bit for bit.
        QVERIFY(std::memcmp(f->LastPlotted()->cascade.a, design.a, sizeof design.a) == 0);
        QVERIFY(std::memcmp(f->LastPlotted()->cascade.b, design.b, sizeof design.b) == 0);
        QCOMPARE(QString(ExportText(ExportFormat::Sos, *f->LastPlotted()).c_str()), sos);
        QCOMPARE(QString(ExportText(ExportFormat::CmsisQ15, *f->LastPlotted()).c_str()), q15);
        QCOMPARE(f->ListingNote->text(), note);
        QCOMPARE(f->Memo->toPlainText(), listing);

        // Edited: the listing is the filter, the note says how far it is from the design.
        f->Memo->setPlainText(listing + "\n");
        Click(f->Grafic);
        QCOMPARE(Texts(messages_), QStringList());
        QVERIFY(f->LastPlotted() && !f->LastPlotted()->design);
        // The six-decimal coefficients differ from those of the design.
        QVERIFY(std::memcmp(f->LastPlotted()->cascade.a, design.a, sizeof design.a) != 0);
        QVERIFY(QString(ExportText(ExportFormat::Sos, *f->LastPlotted()).c_str()) != sos);
        QVERIFY2(f->ListingNote->text().startsWith("Изменённый список расходится с расчётом до ") &&
                     f->ListingNote->text().contains("график, анализ и экспорт — по списку"),
                 qPrintable(f->ListingNote->text()));
        QVERIFY(SeriesPoints() != calculated);

        // Writing the listing back exactly as it was makes it stand for the design again.
        f->Memo->setPlainText(listing);
        Click(f->Grafic);
        QVERIFY(f->LastPlotted() && f->LastPlotted()->design);
        QCOMPARE(QString(ExportText(ExportFormat::Sos, *f->LastPlotted()).c_str()), sos);
        QCOMPARE(f->ListingNote->text(), note);
        QCOMPARE(SeriesPoints(), calculated);

        // A design whose listing reads back close to it has no note; a small edit neither.
        Calculate(0, 0, "2", "500");
        // For a 500 Hz low-pass at 8000 Hz, the listing reads back close to the design and no note
        // is shown.
        QCOMPARE(f->ListingNote->text(), QString());
        f->Memo->setPlainText(f->Memo->toPlainText() + "\n");
        Click(f->Grafic);
        // The edited listing is the source, yet no note is shown because the difference is small.
        QVERIFY(!f->LastPlotted()->design);
        QCOMPARE(f->ListingNote->text(), QString());
    }

    // Lin / Db draws the chart's source again on the other scale, as Calculate would have drawn
    // it; the listing and the design log stay as they are. After Graph of an edited listing the
    // source is that listing.
    void theScaleButtonsRedrawTheChart() {
        TForm1* f = w();
        // A Butterworth band-pass of order 4, from 500 to 1500 Hz.
        Calculate(2, 0, "4", "500");
        const QString listing = f->Memo->toPlainText();
        const QString log = f->Out->toPlainText();
        const QList<QPointF> linear = SeriesPoints();
        // Db redraws the chart at once; no design runs.
        Click(f->Db);
        const QList<QPointF> decibels = SeriesPoints();
        QCOMPARE(decibels.size(), 200);
        QVERIFY(decibels != linear);
        QCOMPARE(f->Memo->toPlainText(), listing);
        QCOMPARE(f->Out->toPlainText(), log);
        // The plotted source records the scale it was drawn on.
        QCOMPARE(f->LastPlotted()->scale, ResponseScale::Decibel);
        // Calculate on the decibel scale gives the same points as the redraw.
        Click(f->Start);
        QCOMPARE(SeriesPoints(), decibels);
        Click(f->Lin);
        QCOMPARE(SeriesPoints(), linear);

        // An edited listing: a section's numerator doubled gives twice the gain everywhere, and
        // the note says 20 log10(2) = 6.02 dB from the design (whose listing reads back within
        // 1e-4 dB of it).
        QString edited = listing;
        // The first A line; at + 2 skips the "A:" label.
        const int at = edited.indexOf("A:");
        const int end = edited.indexOf('\n', at);
        QStringList values = edited.mid(at + 2, end - at - 2).split(' ', Qt::SkipEmptyParts);
        for (QString& v : values)
            v = QString::number(2 * QString(v).replace(',', '.').toDouble(), 'f', 6).replace('.', ',');
        // The line is rebuilt with the label, two spaces after it and two spaces between values.
        edited.replace(at, end - at, "A:  " + values.join("  "));
        f->Memo->setPlainText(edited);
        Click(f->Grafic);
        QCOMPARE(Texts(messages_), QStringList());
        const QList<QPointF> editedLinear = SeriesPoints();
        Click(f->Db);
        QCOMPARE(f->Memo->toPlainText(), edited);
        const QList<QPointF> editedDecibels = SeriesPoints();
        // Where the linear gain is above 1e-3, each decibel value is 20 log10 of the linear value,
        // to within 1e-9.
        for (int i = 0; i < editedDecibels.size(); ++i)
            if (editedLinear[i].y() > 1e-3)
                QVERIFY2(std::abs(editedDecibels[i].y() - 20 * std::log10(editedLinear[i].y())) < 1e-9,
                         qPrintable(QString::number(i)));
        // The note gives the doubling as 6,02 dB, written with the comma separator.
        QVERIFY2(f->ListingNote->text().contains("6,02 дБ"), qPrintable(f->ListingNote->text()));
    }

    void graphReadsTextLines() {
        TForm1* f = w();
        // Before any Calculate there is no rate: Graph says so and plots nothing.
        Click(f->Grafic);
        // With no design yet there is no rate, and Graph shows this message.
        QCOMPARE(Texts(messages_), QStringList{Text(Msg::GraphBeforeDesign)});
        QCOMPARE(f->Series1->count(), 0);
        // Cleared so that the later checks for no boxes start from an empty list.
        messages_.clear();

        Calculate(0, 0, "2", "500");
        const QString listing = f->Memo->toPlainText();
        const QList<QPointF> calculated = SeriesPoints();

        // The memo's own lines count, not its display lines: an A line spread over several
        // display lines by long runs of blanks, with no final line break, reads back whole.
        QStringList lines = listing.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        // Each double space in the A line becomes 150 spaces, so the line wraps over several
        // display lines.
        lines[1].replace("  ", QString(150, ' '));
        // The lines are joined without a final line break.
        f->Memo->setPlainText(lines.join('\n'));
        // More than two layout lines in the second block confirms that the A line really wraps.
        QVERIFY(f->Memo->document()->findBlockByNumber(1).layout()->lineCount() > 2);
        for (auto& row : CoefA)
            for (double& cell : row)
                cell = 0.0;
        Click(f->Grafic);
        QCOMPARE(Texts(messages_), QStringList());
        const QList<QPointF> graphed = SeriesPoints();
        QCOMPARE(graphed.size(), calculated.size());
        for (int i = 0; i < graphed.size(); ++i)
            QVERIFY(std::abs(graphed[i].y() - calculated[i].y()) < 1e-4);

        // A memo with no text has no line: no section, a flat response.
        f->Memo->selectAll();
        QTest::keyClick(f->Memo, Qt::Key_Delete);
        QCOMPARE(f->Memo->toPlainText(), QString());
        Click(f->Grafic);
        QCOMPARE(Texts(messages_), QStringList());
        QCOMPARE(f->Series1->count(), 200);
        // With no section, the gain is exactly 1 at every point.
        for (const QPointF& p : SeriesPoints())
            QCOMPARE(p.y(), 1.0);
    }

    void memoTextLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("no text") << "" << QStringList{};
        QTest::newRow("one line break") << "\n" << QStringList{""};
        QTest::newRow("final line break adds no line") << "a\nb\n" << QStringList{"a", "b"};
        QTest::newRow("no final line break") << "a\nb" << QStringList{"a", "b"};
        QTest::newRow("empty line inside") << "a\n\nb\n" << QStringList{"a", "", "b"};
        QTest::newRow("two final line breaks") << "a\n\n" << QStringList{"a", ""};
    }

    void memoTextLines() {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        w()->Memo->setPlainText(text);
        QCOMPARE(ToQt(MemoTextLines(w()->Memo)), lines);
    }

    // A listing's value that does not read is named by its line and column (characters, from 1)
    // and its text up to the next blank, in the window's language.
    void listingValueNamedByLineAndColumn_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("box");
        QTest::newRow("a word") << "A:  1,000000  abc  0,000000" << "Строка 2, столбец 15: «abc» — не число.";
        // The named text is ".5" at column 6, right after the "1" at column 5.
        QTest::newRow("a point where the comma goes") << "B:  1.5  0,0  0,0" << "Строка 2, столбец 6: «.5» — не число.";
        QTest::newRow("two separators") << "A:  1,0,0" << "Строка 2, столбец 5: «1,0,0» — не число.";
        QTest::newRow("a minus alone") << "B:  1,0  -  0,0" << "Строка 2, столбец 10: «-» — не число.";
        // The Cyrillic letter counts as one column: A 1, Б 2, space 3, "1,0" 4 to 6, space 7, x 8.
        QTest::newRow("a Cyrillic label") << "AБ 1,0 x" << "Строка 2, столбец 8: «x» — не число.";
        // A tab counts as a single column: A 1, colon 2, tab 3, the letter 4.
        QTest::newRow("a tab before the value") << "A:\t\u0436" << "Строка 2, столбец 4: «ж» — не число.";
    }
    void listingValueNamedByLineAndColumn() {
        QFETCH(QString, line);
        QFETCH(QString, box);
        Calculate(0, 0, "2", "500");
        // The listing is a header, the row's line and a valid B line.
        w()->Memo->setPlainText("      Секция 1\n" + line + "\nB:  1,000000  0,000000  0,000000\n");
        Click(w()->Grafic);
        QCOMPARE(Texts(messages_), QStringList{box});
        QCOMPARE(messages_[0].kind, MessageKind::Error);
    }

    // A Calculate that fails after its design (at 1e12 Hz the 20 Hz low-pass's sweep breaks down,
    // and its listing would be all zeros over 1 -2 1) changes nothing: the listing, the design log,
    // the chart, the export's source and Graph's rate are the last good design's.
    void failedCalculateLeavesEverythingAsItWas() {
        TForm1* f = w();
        Calculate(0, 0, "4", "500");
        QCOMPARE(Texts(messages_), QStringList());
        const QString listing = f->Memo->toPlainText();
        const QString log = f->Out->toPlainText();
        const QList<QPointF> points = SeriesPoints();
        const std::string sos = ExportText(ExportFormat::Sos, *f->LastPlotted());
        const double a0 = CoefA[0][0];

        // A rate of 1e12 with an order-8 low-pass at 20 Hz.
        Fill(0, 0, "1e12", "8", "20", "1500", "");
        Click(f->Start);
        QCOMPARE(messages_.size(), 1);
        QCOMPARE(messages_[0].kind, MessageKind::Error);
        QCOMPARE(f->Memo->toPlainText(), listing);
        QCOMPARE(f->Out->toPlainText(), log);
        QCOMPARE(SeriesPoints(), points);
        QCOMPARE(ExportText(ExportFormat::Sos, *f->LastPlotted()), sos);
        // The rate, and the table entry checked below, still belong to the design before.
        QCOMPARE(SampleFreq, 8000.0);
        QCOMPARE(CoefA[0][0], a0);

        messages_.clear();
        // Graph after the failure reads the listing at the last good rate.
        Click(f->Grafic);
        QCOMPARE(Texts(messages_), QStringList());
        QCOMPARE(SeriesPoints(), points);
    }

    // Where Calculate sweeps the exact design (the listing's sections lose the 50 Hz band-pass at
    // 192 kHz), Lin / Db and Graph of the listing as written draw that design again, not the
    // listing's sections.
    void theScaleButtonsAndGraphRedrawAnExactSweep() {
        TForm1* f = w();
        // A Butterworth band-pass of order 6 from 49,75 to 50,25 Hz at 192000 Hz, written with the
        // session's comma.
        Fill(2, 0, "192000", "6", "49,75", "50,25", "");
        Click(f->Db);
        Click(f->Start);
        QCOMPARE(Texts(messages_), QStringList());
        const QList<QPointF> decibels = SeriesPoints();
        // Lin and then Db must give back exactly the decibel points of Calculate.
        Click(f->Lin);
        Click(f->Db);
        QCOMPARE(SeriesPoints(), decibels);
        Click(f->Grafic);
        QCOMPARE(Texts(messages_), QStringList());
        QCOMPARE(SeriesPoints(), decibels);
    }

    void graphFailureKeepsEarlierPoints() {
        TForm1* f = w();
        Calculate(0, 0, "2", "500");
        // Two sections whose numerators are 1E300 * (1 - z^-1): zero at f = 0, then a product far
        // beyond the double range at the second frequency.
        const QString huge = "1" + QString(300, '0');
        // The numerator is 1e300 - 1e300 z^-1; a Graph of the edited listing overflows at the
        // second frequency.
        const QString a = "A:  " + huge + "  -" + huge + "  0,000000";
        const QString b = "B:  1,000000  0,000000  0,000000";
        // Two sections, so their product overflows.
        f->Memo->setPlainText(QStringList{a, b, a, b}.join('\n') + '\n');
        Click(f->Grafic);
        QCOMPARE(Texts(messages_), QStringList{"Переполнение при вычислениях с плавающей точкой."});
        // The chart holds only the 0 Hz point, where the numerator is zero.
        QCOMPARE(SeriesPoints(), QList<QPointF>{QPointF(0.0, 0.0)});
    }

    // ---- Exit, close, About, Help ----

    void exitWritesTheLog() {
        // Exit writes the log's single empty line with a CRLF and asks once for termination.
        Click(w()->exit);
        QCOMPARE(ReadOutTxt(), QByteArray("\r\n"));
        QCOMPARE(terminations_, 1);
        QCOMPARE(Texts(messages_), QStringList());
    }

    void exitWritesEveryDesignInWindows1251() {
        Calculate(0, 0, "2", "500");
        // The second design is a Chebyshev band-pass of order 4 with ripple "0,50".
        Calculate(2, 1, "4", "500", "1500", "0,50");
        const std::vector<std::string> lines = MemoTextLines(w()->Out);
        // The first block is 10 lines; the band-pass block is 7 + 6 + 1 = 14.
        QCOMPARE(int(lines.size()), 1 + 10 + 14);
        Click(w()->exit);
        QCOMPARE(terminations_, 1);

        // Each log line is encoded to windows-1251 and ends with CRLF.
        QStringEncoder cp1251("windows-1251");
        QVERIFY(cp1251.isValid());
        QByteArray expected;
        for (const std::string& line : lines)
            expected += QByteArray(cp1251.encode(QString::fromStdString(line))) + "\r\n";
        const QByteArray bytes = ReadOutTxt();
        QCOMPARE(bytes, expected);
        // After the empty first line, the block's first line begins with two spaces.
        QVERIFY(bytes.startsWith("\r\n  "));
        QVERIFY(bytes.contains("\xD4\xE8\xEB\xFC\xF2\xF0")); // "Фильтр"
        // The ripple "0,50" is written in the file as "0,5 %".
        QVERIFY(bytes.contains("0,5 %\r\n"));
        // Equal counts of CRLF and LF mean that every line break is a CRLF.
        QCOMPARE(bytes.count("\r\n"), qsizetype(lines.size()));
        QCOMPARE(bytes.count('\n'), qsizetype(lines.size()));
    }

    void exitThatCannotWriteKeepsRunning() {
        Calculate(0, 0, "2", "500");
        // As root a read-only folder is writable, so a folder of that name is what stops the save.
        QVERIFY(QDir().mkdir("out.txt"));
        // A file inside the folder shows that the failed save leaves the folder's contents alone.
        QFile inside("out.txt/keep");
        QVERIFY(inside.open(QIODevice::WriteOnly));
        inside.write("kept");
        inside.close();
        const QString log = w()->Out->toPlainText();

        Click(w()->exit);
        // The error names out.txt. No termination is requested, and the window stays open.
        QCOMPARE(Texts(messages_), QStringList{"Не удалось создать файл out.txt."});
        QCOMPARE(messages_[0].kind, MessageKind::Error);
        QCOMPARE(terminations_, 0);
        QVERIFY(w()->isVisible());
        QCOMPARE(w()->Out->toPlainText(), log);
        QVERIFY(QFileInfo("out.txt").isDir());
        QVERIFY(inside.open(QIODevice::ReadOnly));
        QCOMPARE(inside.readAll(), QByteArray("kept"));

        // Once the way is free, Exit saves the same log.
        QVERIFY(QDir("out.txt").removeRecursively());
        Click(w()->exit);
        QCOMPARE(terminations_, 1);
        QCOMPARE(ReadOutTxt().count("\r\n"), qsizetype(11));
    }

    void closingTheWindowSavesNothing() {
        // A file from an earlier run that closing must leave untouched.
        QFile old("out.txt");
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("earlier run");
        old.close();
        Calculate(0, 0, "2", "500");
        // Closing the window neither writes the log nor requests termination.
        QVERIFY(w()->close());
        QVERIFY(!w()->isVisible());
        QCOMPARE(ReadOutTxt(), QByteArray("earlier run"));
        QCOMPARE(terminations_, 0);
    }

    void aboutBox() {
        TAboutBox* box = AboutBox;
        QCOMPARE(box->windowTitle(), QString("About"));
        QCOMPARE(box->size(), QSize(231, 190));
        // The box has a fixed size: its minimum equals its maximum.
        QCOMPARE(box->minimumSize(), box->maximumSize());
        // The box has no maximize or minimize button.
        QVERIFY(!(box->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(box->windowFlags() & Qt::WindowMinimizeButtonHint));
        QCOMPARE(box->Panel1->geometry(), QRect(16, 10, 193, 159));
        QCOMPARE(box->Panel1->OuterBevel(), TPanel::Bevel::Lowered);
        QCOMPARE(box->Panel1->InnerBevel(), TPanel::Bevel::Raised);
        QCOMPARE(box->ProgramIcon->geometry(), QRect(50, 8, 71, 33));
        QVERIFY(!box->ProgramIcon->pixmap().isNull());
        QCOMPARE(box->ProductName->text(), QString("Quelba"));
        QVERIFY(box->ProductName->font().bold());
        QCOMPARE(box->ProductName->pos(), QPoint(8, 56));
        QCOMPARE(box->Version->text(), QString("Version 1.0"));
        QCOMPARE(box->Version->pos(), QPoint(8, 88));
        QCOMPARE(box->Copyright->pos(), QPoint(8, 112));
        QVERIFY(!box->Copyright->text().isEmpty());
        QCOMPARE(box->Copyright->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    }

    void aboutLeavesInputsAsTheyWere() {
        TForm1* f = w();
        // A Chebyshev band-stop at 9000 Hz, with its upper edge emptied afterwards.
        Fill(3, 1, "9000", "6", "700", "1200", "2,5");
        // The empty upper edge disables Start, a state that About must not recompute.
        TypeInto(f->Freq2, "");
        const bool startBefore = f->Start->isEnabled();
        // The snapshot covers every choice, every field's text and visibility, the labels, the
        // order text and Start.
        auto snapshot = [f] {
            QStringList s;
            for (QRadioButton* b : {f->FL, f->FH, f->FB, f->FR, f->Bat, f->Cheb1, f->Lin, f->Db})
                s << QString::number(b->isChecked());
            for (QLineEdit* e : {f->Sample, f->Freq1, f->Freq2, f->Oscil})
                s << e->text() << QString::number(e->isVisible());
            for (QWidget* l : QList<QWidget*>{f->Label_fl, f->Label_love, f->Label_fh, f->Label_fluc})
                s << QString::number(l->isVisible());
            s << f->Order->currentText() << QString::number(f->Start->isEnabled());
            return s;
        };
        const QStringList before = snapshot();

        QPoint firstPlace;
        bool wasModal = false;
        // Runs once the box's modal loop is going. It records the place the box first opens at,
        // moves it 40 by 30 and closes it, which lets the click return.
        QTimer::singleShot(0, AboutBox, [&] {
            wasModal = AboutBox->isVisible() && QApplication::activeModalWidget() == AboutBox;
            firstPlace = AboutBox->pos();
            AboutBox->move(firstPlace + QPoint(40, 30));
            AboutBox->close();
        });
        // The click returns only after the box is closed.
        Click(f->about);
        QVERIFY(wasModal);
        QCOMPARE(snapshot(), before);
        QCOMPARE(f->Start->isEnabled(), startBefore);
        QCOMPARE(f->ActivationCount(), 1);

        QPoint secondPlace;
        // The second opening must start where the box was moved to.
        QTimer::singleShot(0, AboutBox, [&] {
            secondPlace = AboutBox->pos();
            AboutBox->close();
        });
        Click(f->about);
        QCOMPARE(secondPlace, firstPlace + QPoint(40, 30));
        QCOMPARE(snapshot(), before);
        QCOMPARE(Texts(messages_), QStringList());
    }

    void helpOpensTheContents_data() {
        // Where the file is, relative to a temporary folder; the program runs from its bin/.
        QTest::addColumn<QString>("place");
        QTest::newRow("current directory") << QString();
        QTest::newRow("beside the program") << QString("bin");
        QTest::newRow("installed data folder") << QString("share/quelba");
    }

    void helpOpensTheContents() {
        QFETCH(QString, place);
        // The help source that is copied into place for the row.
        const QString source = QStringLiteral(QUELBA_HELP_SOURCE);
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath("bin"));
        // An empty place means the current directory; otherwise the file goes under the temporary
        // root.
        const QString target = place.isEmpty() ? QString("quelba1.hlp") : root.filePath(place + "/quelba1.hlp");
        QVERIFY(QDir(root.path()).mkpath(place.isEmpty() ? QString(".") : place));
        QVERIFY(QFile::copy(source, target));
        // The program's directory becomes root/bin, so the file sits beside it or under
        // root/share/quelba.
        if (!place.isEmpty())
            SetHelpProgramDir(root.filePath("bin"));

        Click(w()->Help);
        QCOMPARE(Texts(messages_), QStringList());
        QCOMPARE(w()->HelpFile(), QString("quelba1.hlp"));
        THelpViewer* viewer = w()->HelpViewer();
        QVERIFY(viewer != nullptr && viewer->isVisible());
        // canonicalFilePath resolves links, so two paths that lead to the same file compare equal.
        QCOMPARE(QFileInfo(viewer->Browser()->source().toLocalFile()).canonicalFilePath(),
                 QFileInfo(target).canonicalFilePath());
        QCOMPARE(viewer->Browser()->documentTitle(), QString("Quelba — справка"));
        const QString text = viewer->Browser()->toPlainText();
        for (const char* topic : {"Главное окно", "Листинг коэффициентов", "Кнопка «График»", "out.txt"})
            QVERIFY2(text.contains(QString::fromUtf8(topic)), topic);

        // A second click shows the same viewer again.
        viewer->hide();
        // The second click returns the same viewer and shows it again.
        Click(w()->Help);
        QCOMPARE(w()->HelpViewer(), viewer);
        QVERIFY(viewer->isVisible());
    }

    void helpWithoutTheFileLeavesTheWindowUsable() {
        Click(w()->Help);
        // One error box naming the missing file and ending with a period; no viewer is created.
        QCOMPARE(messages_.size(), 1);
        QCOMPARE(messages_[0].kind, MessageKind::Error);
        QVERIFY(messages_[0].text.contains("quelba1.hlp"));
        QVERIFY(messages_[0].text.endsWith('.'));
        QVERIFY(w()->HelpViewer() == nullptr);
        // After the error, a design runs as usual and adds no box.
        Calculate(0, 0, "2", "500");
        QCOMPARE(messages_.size(), 1);
        QCOMPARE(w()->Series1->count(), 200);
    }

    // ---- the error display ----

    void errorBoxText_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        // A period is added when the last character sorts after '.'. Letters, the Cyrillic letter
        // and '/' get one. '%', '-' and a final '.' do not, and an empty text stays empty.
        QTest::newRow("letter") << "Range check error" << "Range check error.";
        QTest::newRow("apostrophe") << "'x' is not a valid floating point value" << "'x' is not a valid floating point value.";
        QTest::newRow("cyrillic") << "Ошибка" << "Ошибка.";
        QTest::newRow("period") << "done." << "done.";
        QTest::newRow("percent sorts before the period") << "99%" << "99%";
        QTest::newRow("hyphen sorts before the period") << "a-" << "a-";
        QTest::newRow("slash sorts after the period") << "a/" << "a/.";
        QTest::newRow("empty") << "" << "";
    }

    void errorBoxText() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(ErrorBoxText(message), shown);
    }

    void exceptionFromAnyHandlerIsShownAndTheLoopGoesOn() {
        Thrower thrower;
        QEvent event(QEvent::User);
        // sendEvent calls the handler directly; the exception's text is shown with a period added.
        QCoreApplication::sendEvent(&thrower, &event);
        QCOMPARE(Texts(messages_), QStringList{"boom."});
        QCOMPARE(messages_[0].kind, MessageKind::Error);
        // A posted event reaches the handler through the event loop; its exception adds a second
        // box.
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
        QCoreApplication::processEvents();
        QCOMPARE(messages_.size(), 2);
        Calculate(0, 0, "2", "500");
        QCOMPARE(w()->Series1->count(), 200);
    }

    void separatorFollowsTheSystemLocale() {
        // 0 clears the override, so the separator comes from the system locale.
        SetDecimalSeparatorOverride(0);
        QCOMPARE(QString(QChar::fromLatin1(DecimalSeparator())), QLocale::system().decimalPoint());
    }
};

int main(int argc, char** argv) {
    // The program's own application class, created before any widget.
    TApplication application(argc, argv);
    // Closing the window under test must not end the test run; the program keeps Qt's default.
    application.setQuitOnLastWindowClosed(false);
    // The test object is created after the application, which it needs for its widgets.
    UiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "UiTest.moc"
