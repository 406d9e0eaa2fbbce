// F2, Ctrl+E, Ctrl+M, Ctrl+S and Ctrl+O, offscreen, in both languages: pressed with the focus in every field of the
// form and in every window of the program, each opens its window (or asks for its file), and the field the key was
// pressed in keeps its text and is not given the key.

#include "ui/analysis/AnalysisWindow.h"
#include "ui/charts/FileSave.h"
#include "ui/app/Language.h"
#include "ui/export/ExportDialog.h"
#include "ui/mask/MaskWindow.h"
#include "ui/testsupport/WindowTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <functional>

using namespace quelba_ui_test;

namespace {

enum class Target { Analysis, Export, Mask, SaveDesign, OpenDesign };

QWidget* TargetWindow(Target target) {
    switch (target) {
    case Target::Analysis: return Form1->AnalysisWindow();
    case Target::Export: return Form1->ExportDialog();
    case Target::Mask: return Form1->MaskWindow();
    case Target::SaveDesign:
    case Target::OpenDesign: return nullptr;
    }
    return nullptr;
}

// Where the key is pressed: a window of the program, opened first when it is not the form, and the
// field in it that has the focus.
struct Place {
    const char* name;
    std::function<QWidget*()> open;
};

// A field that claims every key before shortcuts are looked up, as a line edit does with Ctrl+E
// under the X11 key bindings (end of line); the offscreen platform binds it to nothing, so this one
// stands for them.
class GreedyField : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::ShortcutOverride) {
            e->accept();
            return true;
        }
        return QLineEdit::event(e);
    }
};

QList<Place> Places() {
    return {
        {"form: order", [] { return static_cast<QWidget*>(Form1->Order->lineEdit()); }},
        {"form: cutoff", [] { return static_cast<QWidget*>(Form1->Freq1); }},
        {"form: upper cutoff", [] {
             Form1->FB->setChecked(true);
             return static_cast<QWidget*>(Form1->Freq2);
         }},
        {"form: ripple", [] {
             Form1->Cheb1->setChecked(true);
             return static_cast<QWidget*>(Form1->Oscil);
         }},
        {"form: rate", [] { return static_cast<QWidget*>(Form1->Sample); }},
        {"form: listing", [] { return static_cast<QWidget*>(Form1->Memo); }},
        {"form: Calculate", [] { return static_cast<QWidget*>(Form1->Start); }},
        {"form: a field that claims every key", [] {
             auto* field = new GreedyField(QStringLiteral("123"), Form1->Client());
             field->setGeometry(300, 540, 80, 24);
             field->show();
             return static_cast<QWidget*>(field);
         }},
        {"analysis window", [] {
             Form1->ShowAnalysis();
             return static_cast<QWidget*>(Form1->AnalysisWindow()->Tabs());
         }},
        {"mask window: rate", [] {
             Form1->ShowMaskWindow();
             return static_cast<QWidget*>(Form1->MaskWindow()->Sample());
         }},
        {"mask window: table", [] {
             Form1->ShowMaskWindow();
             return static_cast<QWidget*>(Form1->MaskWindow()->Table());
         }},
        {"export dialog: name", [] {
             Form1->ShowExportDialog();
             return static_cast<QWidget*>(Form1->ExportDialog()->NameField());
         }},
        {"export dialog: text", [] {
             Form1->ShowExportDialog();
             return static_cast<QWidget*>(Form1->ExportDialog()->TextView());
         }},
    };
}

// The cursor at the start, where a field's own Ctrl+E (end of line) would move it away from.
void CursorToStart(QWidget* field) {
    if (auto* line = qobject_cast<QLineEdit*>(field))
        line->setCursorPosition(0);
    if (auto* text = qobject_cast<QPlainTextEdit*>(field))
        text->moveCursor(QTextCursor::Start);
}

QString TextOf(QWidget* field) {
    if (auto* line = qobject_cast<QLineEdit*>(field))
        return line->text() + QString::number(line->cursorPosition());
    if (auto* text = qobject_cast<QPlainTextEdit*>(field))
        return text->toPlainText() + QString::number(text->textCursor().position());
    return {};
}

} // namespace

class ShortcutTest : public QObject {
    Q_OBJECT

    WindowSession session_;

private slots:
    void cleanup() {
        session_.Stop();
        ApplyLanguage(Language::Russian);
    }

    void keysOpenTheirWindowFromEveryFieldAndWindow_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<int>("place");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("target");
        const QList<Place> places = Places();
        const struct {
            const char* name;
            QKeyCombination key;
            Target target;
        } keys[] = {{"F2", Qt::Key_F2, Target::Analysis},
                    {"Ctrl+E", Qt::CTRL | Qt::Key_E, Target::Export},
                    {"Ctrl+M", Qt::CTRL | Qt::Key_M, Target::Mask},
                    {"Ctrl+S", Qt::CTRL | Qt::Key_S, Target::SaveDesign},
                    {"Ctrl+O", Qt::CTRL | Qt::Key_O, Target::OpenDesign}};
        for (const bool english : {false, true})
            for (int place = 0; place < places.size(); ++place)
                for (const auto& k : keys)
                    QTest::addRow("%s, %s, %s", english ? "en" : "ru", places[place].name, k.name)
                        << english << place << k.key.toCombined() << static_cast<int>(k.target);
    }
    void keysOpenTheirWindowFromEveryFieldAndWindow() {
        QFETCH(bool, english);
        QFETCH(int, place);
        QFETCH(int, key);
        QFETCH(int, target);
        QVERIFY(ApplyLanguage(english ? Language::English : Language::Russian));
        session_.Start(',');
        // A plot, so that the export dialog has something to show.
        Form1->CheckInput();
        Form1->StartClick(Form1->Start);
        QVERIFY(Form1->LastPlotted().has_value());

        QWidget* field = Places()[place].open();
        QVERIFY(field != nullptr);
        QWidget* from = field->window();
        // The window the key opens is closed first, unless the key is pressed in it.
        const Target wanted = static_cast<Target>(target);
        if (QWidget* opened = TargetWindow(wanted); opened != nullptr && opened != from)
            opened->close();
        from->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(from));
        field->setFocus();
        QTRY_VERIFY2(field->hasFocus(), qPrintable(QString("focus in %1, active window %2")
                                                   .arg(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "none",
                                                        QApplication::activeWindow() ? QApplication::activeWindow()->objectName() : "none")));
        CursorToStart(field);
        const QString before = TextOf(field);

        // Saving and opening ask for a file: the dialog answered "cancelled" stands for it.
        int saveAsked = 0, openAsked = 0;
        SetSaveFileNameProvider([&](const QString&, const QString&) { ++saveAsked; return QString(); });
        SetOpenFileNameProvider([&](const QString&, const QString&) { ++openAsked; return QString(); });
        const QKeyCombination pressed = QKeyCombination::fromCombined(key);
        QTest::keyClick(field, pressed.key(), pressed.keyboardModifiers());
        SetSaveFileNameProvider({});
        SetOpenFileNameProvider({});
        if (wanted == Target::SaveDesign || wanted == Target::OpenDesign) {
            QCOMPARE(saveAsked, wanted == Target::SaveDesign ? 1 : 0);
            QCOMPARE(openAsked, wanted == Target::OpenDesign ? 1 : 0);
            QCOMPARE(TextOf(field), before);
            QVERIFY(session_.messages.isEmpty());
            return;
        }

        QWidget* opened = TargetWindow(wanted);
        QVERIFY2(opened != nullptr && opened->isVisible(), "the key did not open its window");
        QTRY_COMPARE(QApplication::activeWindow(), opened);
        // The field did not take the key (Ctrl+E would have moved a line edit's cursor to its end).
        QCOMPARE(TextOf(field), before);
        QVERIFY(session_.messages.isEmpty());
    }
};

QTEST_MAIN(ShortcutTest)
#include "ShortcutTest.moc"
