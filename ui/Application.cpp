/*
 * Sends messages, termination and the decimal separator through replaceable hooks, each with a
 * default. Messages go to the display set by SetMessageDisplay, or else to a modal box over the
 * active window. RequestTermination calls the handler set by SetTerminationHandler, or else exits
 * the event loop with code 0. notify catches any exception escaping an event and shows it as an
 * error.
 */
#include "ui/Application.h"

#include "platform/DecimalSeparator.h"

#include <QMessageBox>

#include <utility>

namespace {

MessageDisplay messageDisplay;
std::function<void()> terminationHandler;
// Zero means no override.
char separatorOverride = 0;

void ShowBox(MessageKind kind, const QString& text) {
    if (messageDisplay) {
        messageDisplay(kind, text);
        return;
    }
    QMessageBox box(kind == MessageKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
                    QGuiApplication::applicationDisplayName(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName("quelba");
    setApplicationDisplayName("Quelba");
    setApplicationVersion("1.0");
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowCurrentException();
        return false;
    }
}

void ShowMessage(const QString& text) { ShowBox(MessageKind::Information, text); }

QString ErrorBoxText(const QString& message) {
    // Appends a period after any character above '.', so "File not found" gains one while endings
    // such as '.', '!', ',' or a space stay.
    if (!message.isEmpty() && message.back() > QChar(u'.'))
        return message + u'.';
    return message;
}

void ShowErrorMessage(const QString& message) { ShowBox(MessageKind::Error, ErrorBoxText(message)); }

void ShowCurrentException() {
    // Must run inside a catch block; a bare throw with no active exception calls std::terminate.
    try {
        throw;
    } catch (const std::exception& e) {
        // QuelbaError carries the user's text already; other standard exceptions are shown the
        // same way rather than ending the program.
        ShowErrorMessage(QString::fromUtf8(e.what()));
    } catch (...) {
        ShowErrorMessage(QStringLiteral("Unknown exception"));
    }
}

void SetMessageDisplay(MessageDisplay display) { messageDisplay = std::move(display); }

void RequestTermination() {
    if (terminationHandler)
        terminationHandler();
    else
        QCoreApplication::exit(0);
}

void SetTerminationHandler(std::function<void()> handler) { terminationHandler = std::move(handler); }

char DecimalSeparator() {
    if (separatorOverride != 0)
        return separatorOverride;
    return SystemDecimalSeparator();
}

void SetDecimalSeparatorOverride(char separator) { separatorOverride = separator; }
