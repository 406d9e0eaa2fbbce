#pragma once

#include <QFont>
#include <QStringList>

// The layout was drawn for "MS Sans Serif" and "Courier", which are rarely installed outside
// Windows. The faces tried after them are narrower sans faces with metrics close to it, so that
// captions still fit the layout's fixed sizes; failing all of them, the style hint lets
// fontconfig pick the installed sans (or monospace) face at the same pixel size.
inline QFont SansFont(int pixelSize, bool bold = false) {
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("DejaVu Sans Condensed")});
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
