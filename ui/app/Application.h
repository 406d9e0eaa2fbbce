#pragma once

#include <QApplication>
#include <QString>
#include <QStringList>

#include "platform/Messages.h"

#include <exception>
#include <stdexcept>
#include <functional>

// The application object and the few services the two windows share with it: the message boxes,
// the display of an exception that a command did not handle, the termination request, and the
// decimal separator that numbers are shown and read with.

class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);

    // Qt gives no default handling for an exception that leaves an event handler, so the one the
    // program relies on (show the message, keep the event loop going) lives here.
    bool notify(QObject* receiver, QEvent* event) override;
};

enum class MessageKind { Information, Error };

// A modal box with an OK button that returns when the user closes it: a message of the core in
// the window's language (TranslatedMessage), or a text of the window's own, already translated.
void ShowMessage(const Message& message);
void ShowMessage(const QString& text);

// The error box for an exception: the message with a final period added when its last character
// sorts after "." (so "value" gets one and "99%" or "error." do not).
void ShowErrorMessage(const QString& message);
QString ErrorBoxText(const QString& message);

// A message of the core in the window's language: its catalogue text (platform/Messages.h, the
// "Messages" context of the English catalogue) translated, looked up by its code, and its values
// put in. While the window speaks Russian it is the core's text byte for byte.
QString TranslatedMessage(const Message& message);

// What to tell the user of an exception: a QuelbaError's message translated by its code; any
// other exception's text as it stands (the window's own errors are translated where they are made).
QString MessageForUser(const std::exception& error);

// An error of the window's own, its text already in the window's language.
class WindowError : public std::runtime_error {
public:
    explicit WindowError(const QString& text) : std::runtime_error(text.toStdString()) {}
};

// Shows the exception being handled; call only from inside a catch block.
void ShowCurrentException();

// Runs one event handler so that an exception it lets escape is shown and goes no further: Qt's own
// frames between the slot and the event loop are not built to be unwound through.
template <class Handler> void RunHandler(Handler&& handler) {
    try {
        handler();
    } catch (...) {
        ShowCurrentException();
    }
}

// Tests replace the boxes with a recorder so that nothing blocks; an empty function restores them.
using MessageDisplay = std::function<void(MessageKind, const QString&)>;
void SetMessageDisplay(MessageDisplay display);

// Ends the event loop. Tests replace it so that a test run is not ended by the Exit button.
void RequestTermination();
void SetTerminationHandler(std::function<void()> handler);

// The decimal separator of the user's locale (SystemDecimalSeparator, the command's rule too);
// SetDecimalSeparatorOverride
// forces ',' or '.' for tests, 0 goes back to the locale.
char DecimalSeparator();
void SetDecimalSeparatorOverride(char separator);
