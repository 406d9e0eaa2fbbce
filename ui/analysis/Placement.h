#pragma once

#include <QList>
#include <QRect>
#include <QSize>

#include <optional>

// Where a window that accompanies the main one first opens: beside the main window where the
// screen has room for it (right, then left, then below, then above), so that it hides nothing;
// else over the main window, shrunk to the screen, at the left edge that covers the fewest of the
// main window's controls (on a screen too small for both, the form's fields stay free and the
// chart is covered). All rectangles are frame rectangles in screen coordinates; `controls` are the
// main window's controls; `minimum` is the smallest frame the window can be given (a narrower
// place would be widened by the window itself, past the screen's edge). Plain geometry, so that the
// rule has a table test of its own. Over the main window, a strip narrower than kPlacementMinWidth
// is not taken even where it would cover nothing: six tabs of charts squeezed into it show less
// than a wider window over the main window's chart, which the user is not looking at meanwhile.
inline constexpr int kPlacementGap = 8;
inline constexpr int kPlacementMinWidth = 640;
inline constexpr int kPlacementMinHeight = 360;

QRect PlaceBeside(const QRect& screen, const QRect& mainFrame, const QList<QRect>& controls, const QSize& preferred,
                  const QSize& minimum = QSize());

// Beside the main window, clear of it, in the largest of the four strips of the screen beside it
// (right, left, below, above) that holds `minimum` and kPlacementMinWidth x kPlacementMinHeight
// (or `preferred`, if smaller): the window as large as `preferred` or as the strip allows, level
// with the main window. None when no strip holds them. For a dialog that
// reads well smaller than it opens, so that it is shrunk to the room beside rather than put over
// the main window.
std::optional<QRect> PlaceInRoomBeside(const QRect& screen, const QRect& mainFrame, const QSize& preferred,
                                       const QSize& minimum);
