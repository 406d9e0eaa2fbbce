#pragma once

#include "listing/Listing.h"

#include <QString>

#include <string>
#include <string_view>
#include <vector>

class QPlainTextEdit;

// Collects the lines that the listing writer sends to a memo and hands them over in one edit:
// the memo repaints once per command instead of once per line.
class MemoSink : public LineSink {
public:
    explicit MemoSink(QPlainTextEdit* memo) : memo_(memo) {}

    void Clear() override;
    void Append(std::string_view line) override;
    // Replaces the memo's text (after a Clear) or appends to it; does nothing when nothing came.
    void Flush();

private:
    QPlainTextEdit* memo_;
    QString text_;
    bool cleared_ = false;
};

// A memo's own text lines (not its wrapped display lines): a final line break adds no line, and a
// memo without text has none.
std::vector<std::string> MemoTextLines(const QPlainTextEdit* memo);
