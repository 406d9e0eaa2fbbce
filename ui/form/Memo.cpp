#include "ui/form/Memo.h"

#include <QPlainTextEdit>
#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Whether toPlainText() would be empty or end with a line break, from the last character alone:
// the design log grows with every Calculate, and copying all of it out to look at its end made
// each Calculate slower than the one before. The characters are those toPlainText() turns into
// a line break.
bool EmptyOrEndsWithLineBreak(const QTextDocument* document) {
    const int count = document->characterCount(); // the text and the final paragraph separator
    if (count <= 1)
        return true;
    switch (document->characterAt(count - 2).unicode()) {
    case QChar::ParagraphSeparator:
    case QChar::LineSeparator:
    case 0xfdd0: // frame start
    case 0xfdd1: // frame end
        return true;
    default:
        return false;
    }
}

} // namespace

void MemoSink::Clear() {
    cleared_ = true;
    text_.clear();
}

void MemoSink::Append(std::string_view line) {
    text_ += QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    text_ += u'\n';
}

void MemoSink::Flush() {
    if (cleared_) {
        memo_->setPlainText(text_);
        return;
    }
    if (text_.isEmpty())
        return;
    QTextCursor cursor(memo_->document());
    cursor.movePosition(QTextCursor::End);
    // An appended line always starts a line of its own, even after text the user left without a
    // final line break.
    if (!EmptyOrEndsWithLineBreak(memo_->document()))
        cursor.insertText(QStringLiteral("\n"));
    cursor.insertText(text_);
}

std::vector<std::string> MemoTextLines(const QPlainTextEdit* memo) {
    const QString text = memo->toPlainText();
    std::vector<std::string> lines;
    if (text.isEmpty())
        return lines;
    QStringList pieces = text.split(u'\n');
    if (text.endsWith(u'\n'))
        pieces.removeLast();
    lines.reserve(static_cast<size_t>(pieces.size()));
    for (const QString& piece : pieces)
        lines.push_back(piece.toStdString());
    return lines;
}
