// Draws the program's artwork and writes it as Windows files:
//   makeart <output folder>
// bbok.bmp, bbcancel.bmp   button glyphs, 16 colours, enabled and disabled image side by side
// kolvane.ico              the program icon, 15 uncompressed images
// embedart puts them into the form description.

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The standard Windows 16-colour palette, in its usual order.
const QRgb kPalette16[16] = {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
};

// The values are indices into kPalette16, so the two orders must match: Lime is 10, and entry 10
// there is (0, 255, 0).
enum Colour : uint8_t {
    Black = 0,
    Maroon = 1,
    Green = 2,
    Olive = 3,
    Navy = 4,
    Purple = 5,
    Teal = 6,
    Silver = 7,
    Grey = 8,
    Red = 9,
    Lime = 10,
    Yellow = 11,
    Blue = 12,
    Fuchsia = 13,
    Aqua = 14,
    White = 15,
};

// Little-endian writer.
struct Bytes {
    QByteArray data;
    void u8(unsigned v) { data.append(char(v & 0xFF)); }
    void u16(unsigned v)
    {
        // Low byte first, so u16(0x1234) appends 34 12; u32 builds on this by sending its low half
        // first.
        u8(v);
        u8(v >> 8);
    }
    void u32(uint32_t v)
    {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    void i32(int32_t v) { u32(uint32_t(v)); }
    void append(const QByteArray& more) { data.append(more); }
};

// ---------------------------------------------------------------- glyphs

constexpr int G = 18;  // one glyph image is G x G

using Mask = std::vector<bool>;  // G x G, row 0 at the top

// Projects the point onto the segment as the fraction t of its length, then clamps t to 0..1. Past
// an end the distance is thus measured to that end point, which gives the strokes round caps. For
// (3, 9) to (7, 13) the point (5, 11) gives t = 16 / 32 = 0.5 and distance 0.
double segmentDistance(double px, double py, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay;
    double t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
    t = std::fmax(0.0, std::fmin(1.0, t));
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// Points are taken in pairs, each pair a separate segment, so a corner has to be given twice to
// join two strokes. A pixel belongs to the mask when its integer coordinates lie within halfWidth
// of at least one segment.
Mask strokeMask(const std::vector<QPointF>& segments, double halfWidth)
{
    Mask m(G * G, false);
    for (int y = 0; y < G; ++y)
        for (int x = 0; x < G; ++x)
            for (size_t i = 0; i + 1 < segments.size(); i += 2)
                if (segmentDistance(x, y, segments[i].x(), segments[i].y(), segments[i + 1].x(), segments[i + 1].y()) <=
                    halfWidth)
                    m[y * G + x] = true;
    return m;
}

bool inMask(const Mask& m, int x, int y)
{
    // Positions outside the grid count as unmarked, so callers may ask for neighbours of edge
    // pixels. The range tests must stand before the lookup, which they guard.
    return x >= 0 && y >= 0 && x < G && y < G && m[y * G + x];
}

// A 36 x 18 strip of palette indices: enabled image left, disabled right.
struct Strip {
    // Pixels start as Olive, so whatever the glyph functions leave untouched is background in both
    // images.
    std::vector<uint8_t> pixels = std::vector<uint8_t>(2 * G * G, Olive);
    // A row is 36 indices long, with image 1 starting at column 18: set(1, 0, 2, c) writes index 2
    // * 36 + 18 = 90. The caller keeps x and y below G.
    void set(int image, int x, int y, uint8_t c) { pixels[y * 2 * G + image * G + x] = c; }
};

// The disabled image: the mark in grey, white one pixel down and right of it.
void drawEmbossed(Strip& strip, const Mask& mark)
{
    // The x + 1 < G test matters beyond the image edge: column 18 of the right image would land in
    // column 0 of the left image, one row down.
    for (int y = 0; y < G; ++y)
        for (int x = 0; x < G; ++x)
            if (inMask(mark, x, y) && x + 1 < G && y + 1 < G && !inMask(mark, x + 1, y + 1))
                strip.set(1, x + 1, y + 1, White);
    // White was set just where the mark is absent, so this pass overwrites none of it.
    for (int y = 0; y < G; ++y)
        for (int x = 0; x < G; ++x)
            if (inMask(mark, x, y))
                strip.set(1, x, y, Grey);
}

Strip okGlyph()
{
    // A check mark: a short stroke down to the right, a long one up to the right.
    const Mask mark = strokeMask({{3, 9}, {7, 13}, {7, 13}, {14, 4}}, 1.5);
    Strip strip;
    for (int y = 0; y < G; ++y)
        for (int x = 0; x < G; ++x) {
            if (!inMask(mark, x, y))
                continue;
            // Lit marks pixels open above or to the left, shaded those open below or to the right.
            // Lit is tested first below, so a pixel with both kinds of edge becomes Lime.
            const bool lit = !inMask(mark, x, y - 1) || !inMask(mark, x - 1, y);
            const bool shaded = !inMask(mark, x, y + 1) || !inMask(mark, x + 1, y);
            strip.set(0, x, y, lit ? Lime : shaded ? Navy : Green);
        }
    drawEmbossed(strip, mark);
    return strip;
}

Strip cancelGlyph()
{
    // A diagonal cross, lit on its upper-left edges, with a grey drop shadow.
    const Mask mark = strokeMask({{4, 4}, {13, 13}, {13, 4}, {4, 13}}, 1.2);
    Strip strip;
    // The shadow is the mark moved one pixel down and right, less the part the mark itself covers.
    for (int y = 0; y < G; ++y)
        for (int x = 0; x < G; ++x)
            if (!inMask(mark, x, y) && inMask(mark, x - 1, y - 1))
                strip.set(0, x, y, Grey);
    for (int y = 0; y < G; ++y)
        for (int x = 0; x < G; ++x) {
            if (!inMask(mark, x, y))
                continue;
            // Stricter than in okGlyph: both the pixel above and the one diagonally up-left must
            // be free, and the left neighbour is not asked.
            const bool lit = !inMask(mark, x, y - 1) && !inMask(mark, x - 1, y - 1);
            strip.set(0, x, y, lit ? Red : Maroon);
        }
    drawEmbossed(strip, mark);
    return strip;
}

void palette16(Bytes& out)
{
    // Windows palette entries run blue, green, red and a zero byte, the reverse of qRgb's
    // arguments; Navy is written as 80 00 00 00. The table takes 64 bytes, which bmp4 counts in
    // its offset.
    for (QRgb c : kPalette16) {
        out.u8(qBlue(c));
        out.u8(qGreen(c));
        out.u8(qRed(c));
        out.u8(0);
    }
}

// Rows of 4-bit indices, bottom row first, each padded to 4 bytes.
void pixels4(Bytes& out, const std::vector<uint8_t>& px, int w, int h)
{
    // Rounds the row's bits up to whole 32-bit words: 36 pixels are 144 bits, hence 5 words or 20
    // bytes, of which 18 hold pixels.
    const int stride = ((w * 4 + 31) / 32) * 4;
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(stride, '\0');
        for (int x = 0; x < w; ++x) {
            const uint8_t v = px[y * w + x] & 0x0F;
            // The even pixel takes the high half of the byte and the odd one the low half, so
            // indices 3 and 15 become 3F. The cast to uchar keeps a byte of 80 or more from being
            // sign-extended.
            row[x / 2] = char(uchar(row[x / 2]) | (x % 2 == 0 ? v << 4 : v));
        }
        out.append(row);
    }
}

// Writes the 40-byte BITMAPINFOHEADER shared by the bitmaps and the icon images. A positive height
// declares the rows bottom-up, which is the order the pixel writers use.
void infoHeader(Bytes& out, int w, int h, int bits, uint32_t imageSize)
{
    out.u32(40);
    out.i32(w);
    out.i32(h);
    out.u16(1);
    out.u16(bits);
    out.u32(0);  // BI_RGB
    out.u32(imageSize);
    out.i32(0);
    out.i32(0);
    // Zero colours used means the full palette for the bit depth, 16 entries at 4 bits.
    out.u32(0);
    out.u32(0);
}

QByteArray bmp4(const Strip& strip)
{
    const int w = 2 * G, h = G;
    Bytes pixels;
    // The pixels are built first because both headers state their size.
    pixels4(pixels, strip.pixels, w, h);
    // File header, info header and palette come to 118 bytes. With 18 rows of 20 bytes the whole
    // file is 118 + 360 = 478 bytes.
    const uint32_t offset = 14 + 40 + 16 * 4;
    Bytes out;
    out.u8('B');
    out.u8('M');
    out.u32(offset + uint32_t(pixels.data.size()));
    out.u16(0);
    out.u16(0);
    out.u32(offset);
    infoHeader(out, w, h, 4, uint32_t(pixels.data.size()));
    palette16(out);
    out.append(pixels.data);
    return out.data;
}

// ---------------------------------------------------------------- icon

// A receipt with a torn lower edge, a few printed lines and a large "#":
// a current number on a fiscal receipt.
QImage emblem(int s, bool smooth)
{
    QImage img(s, s, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, smooth);
    // The drawing is laid out on a 16-unit grid and scaled by u, so size 48 gives u = 3. Widths
    // below are held to at least one pixel, since 0.7 or 0.8 of a unit would be thinner than that
    // at size 16.
    const double u = s / 16.0;

    QPainterPath paper;
    const double left = 2.5 * u, right = 13.5 * u, top = 0.5 * u, bottom = 14.5 * u;
    paper.moveTo(left, top);
    paper.lineTo(right, top);
    paper.lineTo(right, bottom);
    const int teeth = 4;
    const double tooth = (right - left) / teeth;
    // Follows the lower edge from right to left. Each tooth is 2.75 units wide: up 1.2 units at
    // its middle, then back down to the bottom line, the last one ending at the left edge.
    for (int i = 0; i < teeth; ++i) {
        paper.lineTo(right - (i + 0.5) * tooth, bottom - 1.2 * u);
        paper.lineTo(right - (i + 1) * tooth, bottom);
    }
    paper.closeSubpath();
    QPen outline(QColor(0, 0, 128), std::fmax(1.0, 0.7 * u));
    outline.setJoinStyle(Qt::MiterJoin);
    p.setPen(outline);
    p.setBrush(QColor(255, 255, 255));
    p.drawPath(paper);

    // Printed lines.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(128, 128, 128));
    const double lineH = std::fmax(1.0, 0.8 * u);
    // The lines start at 2.5, 4.3 and 6.1 units; the last is 4 units wide instead of 7.
    for (int i = 0; i < 3; ++i)
        p.drawRect(QRectF(4.5 * u, (2.5 + 1.8 * i) * u, (i == 2 ? 4.0 : 7.0) * u, lineH));

    // The number sign, in dark red.
    p.setBrush(QColor(128, 0, 0));
    const double bar = std::fmax(1.0, 1.1 * u);
    const double x0 = 5.5 * u, x1 = 10.5 * u, y0 = 8.0 * u, y1 = 12.5 * u;
    // Two upright bars, then two level ones. At size 16 the uprights cover x 6.7 to 7.8 and 8.2 to
    // 9.3, the level bars y 9.0 to 10.1 and 10.4 to 11.5.
    p.drawRect(QRectF(x0 + 1.2 * u, y0, bar, y1 - y0));
    p.drawRect(QRectF(x1 - 1.2 * u - bar, y0, bar, y1 - y0));
    p.drawRect(QRectF(x0, y0 + 1.0 * u, x1 - x0, bar));
    p.drawRect(QRectF(x0, y1 - 1.0 * u - bar, x1 - x0, bar));
    p.end();
    return img;
}

// Picks the palette entry with the smallest squared RGB distance; -1 means none has been compared
// yet. On a tie the lower index wins, so (160, 160, 160), equally far from Silver and Grey, gives
// Silver. Alpha is ignored, so iconImage tests it beforehand.
uint8_t nearest16(QRgb c)
{
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < 16; ++i) {
        const long dr = qRed(c) - qRed(kPalette16[i]);
        const long dg = qGreen(c) - qGreen(kPalette16[i]);
        const long db = qBlue(c) - qBlue(kPalette16[i]);
        const long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return uint8_t(best);
}

// One threshold serves both the mask and the 4-bit and 24-bit colour data, so a pixel masked out
// is also black there.
bool opaque(QRgb c)
{
    return qAlpha(c) >= 128;
}

// AND mask: 1 bit per pixel, set where transparent; bottom row first.
void andMask(Bytes& out, const QImage& img)
{
    const int s = img.width();
    // One bit per pixel, rounded up to 4 bytes: 16 pixels take 4 bytes a row, 48 take 8. The
    // leftmost pixel is the top bit of its byte.
    const int stride = ((s + 31) / 32) * 4;
    for (int y = s - 1; y >= 0; --y) {
        QByteArray row(stride, '\0');
        for (int x = 0; x < s; ++x)
            if (!opaque(img.pixel(x, y)))
                row[x / 8] = char(uchar(row[x / 8]) | (0x80 >> (x % 8)));
        out.append(row);
    }
}

QByteArray iconImage(int s, int bits)
{
    // At 4 bits the edges are drawn without smoothing, so no blended shades have to be forced into
    // 16 colours.
    const QImage img = emblem(s, bits != 4);
    Bytes xorBits;
    if (bits == 4) {
        std::vector<uint8_t> px(size_t(s) * s);
        for (int y = 0; y < s; ++y)
            for (int x = 0; x < s; ++x) {
                const QRgb c = img.pixel(x, y);
                // Black under a set mask bit leaves the background as it is, because the colour is
                // combined by XOR.
                px[size_t(y) * s + x] = opaque(c) ? nearest16(c) : uint8_t(Black);
            }
        pixels4(xorBits, px, s, s);
    } else {
        const int bytesPerPixel = bits / 8;
        const int stride = ((s * bits + 31) / 32) * 4;
        for (int y = s - 1; y >= 0; --y) {
            QByteArray row(stride, '\0');
            for (int x = 0; x < s; ++x) {
                QRgb c = img.pixel(x, y);
                if (bits == 24) {
                    // Colour over nothing: the mask makes the rest transparent.
                    c = opaque(c) ? qRgb(qRed(c), qGreen(c), qBlue(c)) : qRgb(0, 0, 0);
                } else if (qAlpha(c) == 0) {
                    // Partly transparent pixels keep their colour and alpha at 32 bits; fully
                    // transparent ones are written as four zero bytes.
                    c = qRgba(0, 0, 0, 0);
                }
                char* p = row.data() + x * bytesPerPixel;
                p[0] = char(qBlue(c));
                p[1] = char(qGreen(c));
                p[2] = char(qRed(c));
                if (bits == 32)
                    p[3] = char(qAlpha(c));
            }
            xorBits.append(row);
        }
    }
    Bytes mask;
    andMask(mask, img);

    Bytes out;
    // The height counts the colour rows and the mask rows.
    infoHeader(out, s, 2 * s, bits, uint32_t(xorBits.data.size() + mask.data.size()));
    if (bits == 4)
        palette16(out);
    // The order is fixed by the format: header, palette if there is one, colours, mask. At size 16
    // and 4 bits this gives 40 + 64 + 128 + 64 = 296 bytes.
    out.append(xorBits.data);
    out.append(mask.data);
    return out.data;
}

QByteArray icoFile()
{
    struct Image {
        int size;
        int bits;
        QByteArray data;
    };
    // The images are made before the directory, whose entries need their sizes.
    std::vector<Image> images;
    for (int size : {16, 32, 48, 64, 256})
        for (int bits : {4, 24, 32})
            images.push_back({size, bits, iconImage(size, bits)});

    Bytes out;
    out.u16(0);
    out.u16(1);  // icon
    out.u16(uint32_t(images.size()));
    // Image data begins after the 6-byte header and 15 entries of 16 bytes, at 246. The first
    // image has 296 bytes, so the second starts at 542.
    uint32_t offset = 6 + 16 * uint32_t(images.size());
    for (const Image& im : images) {
        // The size field is one byte, and 0 stands for 256.
        out.u8(im.size >= 256 ? 0 : im.size);
        out.u8(im.size >= 256 ? 0 : im.size);
        out.u8(im.bits == 4 ? 16 : 0);
        out.u8(0);
        out.u16(1);
        out.u16(im.bits);
        out.u32(uint32_t(im.data.size()));
        out.u32(offset);
        offset += uint32_t(im.data.size());
    }
    // Must keep the order of the directory loop, or the offsets written there point to the wrong
    // images.
    for (const Image& im : images)
        out.append(im.data);
    return out.data;
}

// ---------------------------------------------------------------- output

bool write(const QDir& dir, const QString& name, const QByteArray& bytes)
{
    QFile f(dir.filePath(name));
    // Opening for writing replaces an existing file, and a short write counts as a failure too.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "makeart: cannot write %s\n", qPrintable(f.fileName()));
        return false;
    }
    return true;
}

}  // namespace

// No application object is created: painting shapes on a QImage works without one, whereas drawing
// text would need it. Returns 2 for wrong usage and 1 for a folder or file that cannot be written.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: makeart <output folder>\n");
        return 2;
    }
    QDir dir(QString::fromLocal8Bit(argv[1]));
    // Creates the folder with its missing parents and succeeds if it is already there.
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "makeart: cannot create %s\n", argv[1]);
        return 1;
    }
    const QByteArray ok = bmp4(okGlyph());
    const QByteArray cancel = bmp4(cancelGlyph());
    const QByteArray icon = icoFile();
    // Stops at the first failure; files written before it stay.
    const bool written =
        write(dir, "bbok.bmp", ok) && write(dir, "bbcancel.bmp", cancel) && write(dir, "kolvane.ico", icon);
    return written ? 0 : 1;
}
