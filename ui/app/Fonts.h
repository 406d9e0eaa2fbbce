#pragma once

#include <QFont>
#include <QFontDatabase>
#include <QString>
#include <QStringList>

// The layout was drawn for "MS Sans Serif" and "Courier", which are rarely installed outside
// Windows. The faces tried after them are narrower sans faces with metrics close to it, so that
// captions still fit the layout's fixed sizes; failing all of them, the style hint lets
// fontconfig pick the installed sans (or monospace) face at the same pixel size.
inline QStringList SansFamilies() {
    return {QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Arial"),
            QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans Condensed")};
}

// The first of the sans faces that is installed, or an empty text when none is. Qt takes the
// first installed family of a list too, but before it moves past one that is missing it asks
// fontconfig for that family's substitutes (a sorted search over every installed face), once for
// every size, weight and script the window draws: about 5 M of its 108 M start-up instructions.
// Naming the installed face draws with the same face and skips those searches. Looked up once, in
// the font database's own list (asking it family by family would resolve each missing name
// through fontconfig again).
inline const QString& InstalledSansFamily() {
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        for (const QString& candidate : SansFamilies())
            if (installed.contains(candidate))
                return candidate;
        return QString();
    }();
    return family;
}

inline QFont SansFont(int pixelSize, bool bold = false) {
    QFont font;
    const QString& installed = InstalledSansFamily();
    font.setFamilies(installed.isEmpty() ? SansFamilies() : QStringList{installed});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

inline QFont MonoFont(int pixelSize) {
    QFont font(QStringLiteral("Courier"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(pixelSize);
    return font;
}
