#include "ui/app/Application.h"

#include "platform/DecimalSeparator.h"
#include "ui/app/Language.h"
#include "platform/Error.h"
#include "platform/MessagesEnglish.h"

#include <QMessageBox>

#include <utility>

namespace {

// The context of the core's messages in the English catalogue.
constexpr const char* kMessageContext = "Messages";

MessageDisplay messageDisplay;
std::function<void()> terminationHandler;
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

// The platform's conversions and faults are written in English, as the runtime they stand for
// words them; the Russian window says them in the Russian the command prints with --lang ru.
QString TranslatedMessage(const Message& message) {
    const MessageEntry& entry = EntryOf(message.code);
    const char* russian = CurrentLanguage() == Language::Russian ? RussianPattern(message.code) : nullptr;
    const QString pattern =
        russian != nullptr ? QString::fromUtf8(russian) : QCoreApplication::translate(kMessageContext, entry.text);
    // The values go in as the core puts them into its own text: each %n once, as it stands.
    QString out;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'%' && i + 1 < pattern.size() && pattern[i + 1] >= u'1' && pattern[i + 1] <= u'9') {
            const std::size_t k = static_cast<std::size_t>(pattern[i + 1].unicode() - u'1');
            if (k < message.arguments.size()) {
                out += QString::fromStdString(message.arguments[k]);
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

QString MessageForUser(const std::exception& error) {
    if (const auto* core = dynamic_cast<const QuelbaError*>(&error))
        return TranslatedMessage(core->message());
    return QString::fromUtf8(error.what());
}

void ShowMessage(const Message& message) { ShowBox(MessageKind::Information, TranslatedMessage(message)); }

void ShowMessage(const QString& text) { ShowBox(MessageKind::Information, text); }

QString ErrorBoxText(const QString& message) {
    if (!message.isEmpty() && message.back() > QChar(u'.'))
        return message + u'.';
    return message;
}

void ShowErrorMessage(const QString& message) { ShowBox(MessageKind::Error, ErrorBoxText(message)); }

void ShowCurrentException() {
    try {
        throw;
    } catch (const std::exception& e) {
        // Other standard exceptions are shown the same way rather than ending the program.
        ShowErrorMessage(MessageForUser(e));
    } catch (...) {
        ShowErrorMessage(QCoreApplication::translate("Messages", "Unknown exception"));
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
