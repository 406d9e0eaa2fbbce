#include "ui/app/Application.h"

#include "platform/DecimalSeparator.h"

#include <QMessageBox>
#include <QRegularExpression>

#include <utility>

namespace {

MessageDisplay messageDisplay;
std::function<void()> terminationHandler;
char separatorOverride = 0;

// lupdate reads literals only, so the core's messages are repeated here; the window's tests check
// that every message constant of the core is among them.
constexpr const char* kMessageContext = "Messages";
const char* const kFixedMessages[] = {
    QT_TRANSLATE_NOOP("Messages", "Floating point division by zero"),
    QT_TRANSLATE_NOOP("Messages", "Invalid floating point operation"),
    QT_TRANSLATE_NOOP("Messages", "Floating point overflow"),
    QT_TRANSLATE_NOOP("Messages", "Range check error"),
    QT_TRANSLATE_NOOP("Messages", "Частоты не могут быть больше половины частоты дискретизации"),
    QT_TRANSLATE_NOOP("Messages", "Нижняя частота не может быть больше верхней"),
    QT_TRANSLATE_NOOP("Messages", "Пульсации не могут быть больше 99%"),
    QT_TRANSLATE_NOOP("Messages", "Порядок фильтра должен быть чётным числом от 2 до 40"),
    QT_TRANSLATE_NOOP("Messages", "Частоты должны быть больше нуля"),
    QT_TRANSLATE_NOOP("Messages", "Пульсации должны быть больше 0%"),
    QT_TRANSLATE_NOOP("Messages", "В листинге больше 20 секций"),
    QT_TRANSLATE_NOOP("Messages", "Cannot convert text to Windows-1251"),
    QT_TRANSLATE_NOOP("Messages", "Stream write error"),
    QT_TRANSLATE_NOOP("Messages", "Unknown exception"),
    QT_TRANSLATE_NOOP("Messages", "Границы полосы задерживания должны лежать вне полосы пропускания"),
    QT_TRANSLATE_NOOP("Messages", "Границы полосы задерживания должны лежать внутри полосы заграждения"),
    QT_TRANSLATE_NOOP("Messages", "Затухание должно быть больше 0 дБ"),
    QT_TRANSLATE_NOOP("Messages", "Нет ни одной секции: экспортировать нечего"),
};
const char* const kMessagePatterns[] = {
    QT_TRANSLATE_NOOP("Messages", "'%1' is not a valid floating point value"),
    QT_TRANSLATE_NOOP("Messages", "'%1' is not a valid integer value"),
    QT_TRANSLATE_NOOP("Messages", "Строка %1: больше пяти коэффициентов"),
    QT_TRANSLATE_NOOP("Messages", "Cannot create file %1"),
    QT_TRANSLATE_NOOP("Messages", "Порядок 40 не обеспечивает затухание %1 дБ на границах полосы задерживания"),
    QT_TRANSLATE_NOOP("Messages", "Секция %1: коэффициент B0 равен нулю, секция нереализуема"),
    QT_TRANSLATE_NOOP("Messages", "%1: коэффициенты биквадов не помещаются в формат ни при каком допустимом сдвиге postShift"),
};

// The pattern as a whole-text expression: the text around %1 literally, %1 any characters.
QRegularExpression PatternExpression(const QString& pattern) {
    const qsizetype at = pattern.indexOf(QLatin1String("%1"));
    return QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(pattern.left(at)) + QStringLiteral("(.*)") +
                                  QRegularExpression::escape(pattern.mid(at + 2)) + QLatin1Char('$'),
                              QRegularExpression::DotMatchesEverythingOption);
}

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

QString TranslateMessage(const QString& message) {
    const QByteArray source = message.toUtf8();
    const QString fixed = QCoreApplication::translate(kMessageContext, source.constData());
    if (fixed != message)
        return fixed;
    for (const char* pattern : kMessagePatterns) {
        const QString sourcePattern = QString::fromUtf8(pattern);
        const QString translated = QCoreApplication::translate(kMessageContext, pattern);
        if (translated == sourcePattern)
            continue; // nothing to do, and the message stays byte for byte as it came
        const QRegularExpressionMatch match = PatternExpression(sourcePattern).match(message);
        if (match.hasMatch())
            return QString(translated).replace(QLatin1String("%1"), match.captured(1));
    }
    return message;
}

QStringList TranslatableMessages() {
    QStringList all;
    for (const char* text : kFixedMessages)
        all << QString::fromUtf8(text);
    for (const char* text : kMessagePatterns)
        all << QString::fromUtf8(text);
    return all;
}

void ShowMessage(const QString& text) { ShowBox(MessageKind::Information, TranslateMessage(text)); }

QString ErrorBoxText(const QString& message) {
    if (!message.isEmpty() && message.back() > QChar(u'.'))
        return message + u'.';
    return message;
}

void ShowErrorMessage(const QString& message) {
    ShowBox(MessageKind::Error, ErrorBoxText(TranslateMessage(message)));
}

void ShowCurrentException() {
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
