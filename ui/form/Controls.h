#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QWidget>

// Controls made the way the window's layout describes them: a name, a parent and a position in
// pixels relative to the parent's client area, and the layout's settings for each kind.

template <class Widget> Widget* Place(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

inline QGroupBox* Frame(QWidget* parent, const char* name, int left, int top, int width, int height,
                 const QString& caption) {
    auto* box = Place<QGroupBox>(parent, name, left, top, width, height);
    box->setTitle(caption);
    // Group boxes and radio groups are opaque, so a caption behind one (Panel2's) stays hidden.
    box->setAutoFillBackground(true);
    return box;
}

inline QLabel* Caption(QWidget* parent, const char* name, int left, int top, const QString& text) {
    auto* label = Place<QLabel>(parent, name, left, top, 0, 16);
    label->setText(text);
    label->adjustSize(); // labels size themselves to their text
    return label;
}

inline QRadioButton* Radio(QWidget* parent, const char* name, int left, int top, int width, const QString& text) {
    auto* button = Place<QRadioButton>(parent, name, left, top, width, 17);
    button->setText(text);
    // The layout puts the caption left of the button.
    button->setLayoutDirection(Qt::RightToLeft);
    return button;
}

inline QPushButton* Button(QWidget* parent, const char* name, int left, int top, int width, int height,
                    const QString& text) {
    auto* button = Place<QPushButton>(parent, name, left, top, width, height);
    button->setText(text);
    button->setAutoDefault(false);
    return button;
}

inline QPlainTextEdit* MemoControl(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* memo = Place<QPlainTextEdit>(parent, name, left, top, width, height);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Tab moves on to the next control rather than into the text.
    memo->setTabChangesFocus(true);
    // One empty line: the text is a single line break.
    memo->setPlainText(QStringLiteral("\n"));
    return memo;
}
