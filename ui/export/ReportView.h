#pragma once

#include "exports/TargetReport.h"

#include <QColor>
#include <QString>

// The target report in the window's language, made from the report's data (its codes and
// numbers), never from its English texts: the verdict as one coloured line, then the figures.
struct RenderedReport {
    QString verdict;  // "Вердикт: пригоден", "... с предупреждением: ПРИЧИНА", "Вердикт: непригоден: ПРИЧИНА"
    QColor colour;    // green, amber or red, as the analysis window's stability line
    QString figures;  // HTML: the other reasons, what was measured, the stages, the bound, the choices, the signals
};

RenderedReport RenderReport(const TargetReport& report, char decimalSeparator);

// One reason of the verdict in the window's language.
QString ReasonLine(const Reason& reason, TargetFormat format, char decimalSeparator);

// The verdict's colour.
QColor VerdictColour(Verdict verdict);
