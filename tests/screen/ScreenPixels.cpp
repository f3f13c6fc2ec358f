/*
 * Turns the screen into an image with 32-bit pixels and measures rectangles of it by visiting
 * their pixels. Ink is judged row by row against that row's own commonest colour, so callers need
 * not know the background of a box or caption bar. The counting functions first clip the area to
 * the image; an area wholly outside leaves their loops nothing to visit and gives 0. No state is
 * kept between calls.
 */
#include "ScreenPixels.h"

#include <QGuiApplication>
#include <QHash>
#include <QPixmap>
#include <QScreen>

namespace {

// Closer than this in every channel counts as the same colour (anti-aliased text edges don't).
constexpr int InkDistance = 40;

// The largest difference in a single channel: (10, 10, 10) and (10, 60, 20) are 50 apart, which
// counts as ink. Exactly 40 does not.
int distance(QRgb a, QRgb b)
{
    return qMax(qAbs(qRed(a) - qRed(b)), qMax(qAbs(qGreen(a) - qGreen(b)), qAbs(qBlue(a) - qBlue(b))));
}

QRgb commonest(const QImage& image, int y, int left, int right)
{
    QHash<QRgb, int> counts;
    for (int x = left; x <= right; ++x)
        ++counts[image.pixel(x, y)];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return best;
}

int inkInRow(const QImage& image, int y, int left, int right)
{
    const QRgb background = commonest(image, y, left, right);
    int count = 0;
    for (int x = left; x <= right; ++x)
        if (distance(image.pixel(x, y), background) > InkDistance)
            ++count;
    return count;
}

}  // namespace

namespace ScreenPixels {

QImage grab()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

QRect bounds(const QImage& screen, QRgb background)
{
    QRect found;
    for (int y = 0; y < screen.height(); ++y) {
        // Reading the line as QRgb needs 32-bit pixels, which grab() ensures by its conversion.
        // The mask leaves the alpha byte out of the comparison.
        const auto* line = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
        for (int x = 0; x < screen.width(); ++x)
            if ((line[x] & RGB_MASK) != (background & RGB_MASK))
                found |= QRect(x, y, 1, 1);
    }
    return found;
}

bool same(const QImage& a, const QImage& b, const QRect& area)
{
    // copy() fills parts beyond the image with zero pixels, and takes the whole image for a null
    // rectangle.
    return a.copy(area) == b.copy(area);
}

int ink(const QImage& screen, const QRect& area)
{
    const QRect r = area.intersected(screen.rect());
    int count = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        count += inkInRow(screen, y, r.left(), r.right());
    return count;
}

int textLines(const QImage& screen, const QRect& area)
{
    const QRect r = area.intersected(screen.rect());
    int lines = 0;
    // Only a change from a blank row to an inked one counts: blank, ink, ink, blank, ink makes two
    // lines.
    bool inLine = false;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const bool inked = inkInRow(screen, y, r.left(), r.right()) > 0;
        if (inked && !inLine)
            ++lines;
        inLine = inked;
    }
    return lines;
}

int olive(const QImage& screen, const QRect& area)
{
    const QRect r = area.intersected(screen.rect());
    int count = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = screen.pixel(x, y);
            // Greys have equal channels and fail both tests; (120, 130, 60) passes.
            if (qGreen(p) > qBlue(p) + 12 && qRed(p) > qBlue(p))
                ++count;
        }
    return count;
}

}  // namespace ScreenPixels
