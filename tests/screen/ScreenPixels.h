#pragma once
// The screen as the operator sees it, read back from the X server, and what its pixels show.
#include <QImage>
#include <QRect>

namespace ScreenPixels {

// The whole screen, as the server holds it (the root window's contents).
QImage grab();
// The smallest rectangle that holds every pixel of another colour than `background`.
QRect bounds(const QImage& screen, QRgb background);
// The same pixels in both images within `area`.
bool same(const QImage& a, const QImage& b, const QRect& area);
// Pixels of text and lines: far from the commonest colour of their row within `area`.
int ink(const QImage& screen, const QRect& area);
// The runs of rows within `area` that hold ink: the lines of text one above the other.
int textLines(const QImage& screen, const QRect& area);
// Olive and green pixels, the colours of the style's icons for dialog buttons.
int olive(const QImage& screen, const QRect& area);

}  // namespace ScreenPixels
