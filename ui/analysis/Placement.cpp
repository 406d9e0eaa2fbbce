#include "ui/analysis/Placement.h"

#include <algorithm>

namespace {

int Covered(const QRect& window, const QList<QRect>& controls) {
    return static_cast<int>(std::count_if(controls.begin(), controls.end(),
                                          [&](const QRect& c) { return window.intersects(c); }));
}

// The top of a window of height h that starts level with the main window and stays on the screen.
int Top(const QRect& screen, const QRect& mainFrame, int h) {
    return std::clamp(mainFrame.top(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - h));
}

int Left(const QRect& screen, const QRect& mainFrame, int w) {
    return std::clamp(mainFrame.left(), screen.left(), std::max(screen.left(), screen.right() + 1 - w));
}

} // namespace

QRect PlaceBeside(const QRect& screen, const QRect& mainFrame, const QList<QRect>& controls, const QSize& preferred,
                  const QSize& minimum) {
    const QSize size = preferred.expandedTo(minimum).boundedTo(screen.size());
    const int w = size.width(), h = size.height();
    const int narrowest = std::min(w, std::max(kPlacementMinWidth, minimum.width()));

    // Beside the main window, clear of it.
    const int right = mainFrame.right() + 1 + kPlacementGap;
    if (right + w <= screen.right() + 1)
        return {right, Top(screen, mainFrame, h), w, h};
    const int left = mainFrame.left() - kPlacementGap - w;
    if (left >= screen.left())
        return {left, Top(screen, mainFrame, h), w, h};
    const int below = mainFrame.bottom() + 1 + kPlacementGap;
    if (below + h <= screen.bottom() + 1)
        return {Left(screen, mainFrame, w), below, w, h};
    const int above = mainFrame.top() - kPlacementGap - h;
    if (above >= screen.top())
        return {Left(screen, mainFrame, w), above, w, h};

    // Over the main window: its left edge at the main window's or just right of a control, as wide
    // as the screen leaves, the candidate covering the fewest controls winning (the leftmost of
    // equals, which is also the widest).
    QList<int> edges{mainFrame.left()};
    for (const QRect& c : controls)
        edges.append(c.right() + 1);
    std::sort(edges.begin(), edges.end());
    QRect best;
    int bestCovered = 0;
    for (int x : edges) {
        x = std::max(x, screen.left());
        const int width = std::min(w, screen.right() + 1 - x);
        if (width < narrowest)
            continue;
        const QRect candidate(x, Top(screen, mainFrame, h), width, h);
        const int covered = Covered(candidate, controls);
        if (best.isNull() || covered < bestCovered) {
            best = candidate;
            bestCovered = covered;
        }
    }
    if (best.isNull())
        best = QRect(Left(screen, mainFrame, w), Top(screen, mainFrame, h), w, h);
    return best;
}

std::optional<QRect> PlaceInRoomBeside(const QRect& screen, const QRect& mainFrame, const QSize& preferred,
                                       const QSize& minimum) {
    // The four strips of the screen beside the main window, each as high (or as wide) as the screen.
    const int right = mainFrame.right() + 1 + kPlacementGap, left = mainFrame.left() - kPlacementGap;
    const int below = mainFrame.bottom() + 1 + kPlacementGap, above = mainFrame.top() - kPlacementGap;
    const QRect rooms[] = {QRect(QPoint(right, screen.top()), screen.bottomRight()),
                           QRect(screen.topLeft(), QPoint(left - 1, screen.bottom())),
                           QRect(QPoint(screen.left(), below), screen.bottomRight()),
                           QRect(screen.topLeft(), QPoint(screen.right(), above - 1))};
    // A strip lower or narrower than a placement may be is no room, though the window would fit.
    const QSize least = minimum.expandedTo(QSize(kPlacementMinWidth, kPlacementMinHeight).boundedTo(preferred));
    std::optional<QRect> best;
    for (int i = 0; i < 4; ++i) {
        const QRect& room = rooms[i];
        if (room.width() < least.width() || room.height() < least.height())
            continue;
        const QSize size = preferred.expandedTo(minimum).boundedTo(room.size());
        // Level with the main window where the room allows, against it on the side it lies.
        const bool beside = i < 2;
        const int x = beside ? (i == 0 ? room.left() : room.right() + 1 - size.width())
                             : std::clamp(mainFrame.left(), room.left(), room.right() + 1 - size.width());
        const int y = beside ? std::clamp(mainFrame.top(), room.top(), room.bottom() + 1 - size.height())
                             : (i == 2 ? room.top() : room.bottom() + 1 - size.height());
        const QRect place(QPoint(x, y), size);
        if (!best || place.width() * place.height() > best->width() * best->height())
            best = place;
    }
    return best;
}
