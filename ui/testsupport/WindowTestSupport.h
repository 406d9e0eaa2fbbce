#pragma once

// What the window's tests and benchmarks share: the session each test runs the window in, the
// clicks and keystrokes that drive it, and the paint counter.

#include "engine/DesignState.h"
#include "testsupport/DesignStateReset.h"
#include "listing/Listing.h"
#include "ui/app/Application.h"
#include "ui/form/E1.h"
#include "ui/app/HelpViewer.h"

#include <QAbstractButton>
#include <QDir>
#include <QEvent>
#include <QLineEdit>
#include <QList>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <string>
#include <vector>

namespace quelba_ui_test {

// A message of the core's catalogue as the Russian window shows it.
inline QString Text(Msg code, const std::vector<std::string>& arguments = {}) {
    return QString::fromStdString(MessageText(code, arguments));
}

struct ShownMessage {
    MessageKind kind;
    QString text;
};

inline QStringList Texts(const QList<ShownMessage>& messages) {
    QStringList texts;
    for (const ShownMessage& m : messages)
        texts << m.text;
    return texts;
}

inline QStringList ToQt(const std::vector<std::string>& lines) {
    QStringList list;
    for (const std::string& line : lines)
        list << QString::fromStdString(line);
    return list;
}

// A radio button is clicked on its indicator, which sits right of the caption.
inline void Click(QAbstractButton* button) {
    QPoint at = button->rect().center();
    if (auto* radio = qobject_cast<QRadioButton*>(button)) {
        QStyleOptionButton option;
        option.initFrom(radio);
        option.text = radio->text();
        at = radio->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, radio).center();
    }
    QTest::mouseClick(button, Qt::LeftButton, {}, at);
}

inline void TypeInto(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The world a window test starts from and leaves behind: a temporary current folder (Exit writes
// out.txt there), a clean design state, message boxes and the termination request recorded instead
// of shown, no help file anywhere, and the two windows created with the main one active.
class WindowSession {
public:
    QList<ShownMessage> messages;
    int terminations = 0;

    // Call from the test's init(); a failure fails that test. A separator other than 0 is forced
    // before the windows are made, so their first labels use it too.
    void Start(char separator = 0) {
        startDir_ = QDir::currentPath();
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        QDir::setCurrent(dir_->path());
        ResetDesignState();
        MemoLine.clear();
        OutLine.clear();
        messages.clear();
        terminations = 0;
        SetMessageDisplay([this](MessageKind kind, const QString& text) { messages.append({kind, text}); });
        SetTerminationHandler([this] { ++terminations; });
        SetHelpProgramDir(dir_->path() + "/no-such-folder");
        SetDecimalSeparatorOverride(separator);
        CreateForms();
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
    }

    // Call from the test's cleanup().
    void Stop() {
        DestroyForms();
        SetMessageDisplay({});
        SetTerminationHandler({});
        SetDecimalSeparatorOverride(0);
        SetHelpProgramDir(QString());
        QDir::setCurrent(startDir_);
        dir_.reset();
    }

    QString Dir() const { return dir_ ? dir_->path() : QString(); }

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString startDir_;
};

} // namespace quelba_ui_test
