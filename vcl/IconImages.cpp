/*
 * Decodes the bytes of an icon into a list of images. ReadIconImages checks the file header, walks
 * the directory entries and wraps the bytes each entry points to in a ByteReader. That reader then
 * goes to Qt's PNG decoder or to readBitmap, depending on its first bytes. Rejected input ends in
 * invalid(), which throws, so a caller gets the images of every entry or none at all.
 */
#include "IconImages.h"

#include "Sys.h"

namespace {

constexpr int DirectoryHeaderSize = 6;
constexpr int DirectoryEntrySize = 16;
constexpr quint32 InfoHeaderSize = 40;
constexpr quint32 UncompressedRgb = 0;

[[noreturn]] void invalid(const QString& why)
{
    throw EReadError(QStringLiteral("Invalid icon data: %1").arg(why));
}

// Reads little-endian values inside one range of the data, refusing to run past its end.
class ByteReader {
public:
    // The reader keeps a reference, so the data must outlive it. Offsets passed to the read
    // methods count from the start of the range, not of the data.
    ByteReader(const QByteArray& data, qsizetype offset, qsizetype size) : data_(data), begin_(offset), size_(size)
    {
        if (offset < 0 || size < 0 || offset + size > data.size())
            invalid(QStringLiteral("an image lies outside the data"));
    }
    quint32 u8(qsizetype at) const { return quint8(byte(at)); }
    // Low byte first: the bytes 34 12 give 0x1234.
    quint32 u16(qsizetype at) const { return u8(at) | u8(at + 1) << 8; }
    quint32 u32(qsizetype at) const { return u16(at) | u16(at + 2) << 16; }
    qint32 i32(qsizetype at) const { return qint32(u32(at)); }
    qsizetype size() const { return size_; }
    QByteArray bytes() const { return data_.mid(begin_, size_); }

private:
    char byte(qsizetype at) const
    {
        if (at < 0 || at >= size_)
            invalid(QStringLiteral("an image is cut short"));
        return data_[begin_ + at];
    }

    const QByteArray& data_;
    qsizetype begin_, size_;
};

qsizetype rowStride(int width, int bits)
{
    // Rows are padded to a multiple of four bytes. A 24-bit row of 5 pixels has 120 bits, so (120
    // + 31) / 32 = 4 words, or 16 bytes: 15 of colour and one of padding.
    return ((qsizetype(width) * bits + 31) / 32) * 4;
}

// One bitmap image: header, palette, colour rows and mask rows, each bottom row first.
QImage readBitmap(const ByteReader& in)
{
    if (in.u32(0) < InfoHeaderSize)
        invalid(QStringLiteral("unknown bitmap header"));
    const int width = in.i32(4);
    const int height = in.i32(8) / 2;  // the height counts the colour rows and the mask rows
    const int bits = int(in.u16(14));
    if (width <= 0 || height <= 0 || width > 1024 || height > 1024)
        invalid(QStringLiteral("image size %1 x %2").arg(width).arg(height));
    if (in.u32(16) != UncompressedRgb)
        invalid(QStringLiteral("compressed bitmap"));
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        invalid(QStringLiteral("%1 bits per pixel").arg(bits));

    // The header states its own length and the palette follows it, so headers longer than 40 bytes
    // are read as well.
    const qsizetype paletteAt = in.u32(0);
    const quint32 usedColours = in.u32(32);
    // A count of 0 stands for the full palette, for example 16 colours at 4 bits. Deeper images
    // get no palette, and their colour rows start right after the header.
    const int colours = bits <= 8 ? int(usedColours ? usedColours : 1u << bits) : 0;
    QList<QRgb> palette;
    for (int i = 0; i < colours; ++i) {
        const qsizetype at = paletteAt + 4 * i;
        palette.append(qRgb(int(in.u8(at + 2)), int(in.u8(at + 1)), int(in.u8(at))));
    }
    const qsizetype colourAt = paletteAt + 4 * colours;
    const qsizetype colourStride = rowStride(width, bits);
    const qsizetype maskAt = colourAt + colourStride * height;
    const qsizetype maskStride = rowStride(width, 1);

    QImage image(width, height, QImage::Format_ARGB32);
    bool anyAlpha = false;
    for (int y = 0; y < height; ++y) {
        // With a height of 16, the top row (y = 0) is the stored row 15.
        const qsizetype row = colourAt + colourStride * (height - 1 - y);
        for (int x = 0; x < width; ++x) {
            QRgb pixel;
            if (bits <= 8) {
                const qsizetype bit = qsizetype(x) * bits;
                // The leftmost pixel sits in the highest bits of a byte. At 4 bits, x = 3 starts
                // at bit 12: byte 1, shift 8 - 4 - 4 = 0, so its low half.
                const quint32 index = (in.u8(row + bit / 8) >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                // A short palette does not fail the image: an index past its end gives black.
                pixel = index < quint32(palette.size()) ? palette[index] : qRgb(0, 0, 0);
            } else {
                const qsizetype at = row + qsizetype(x) * (bits / 8);
                const int alpha = bits == 32 ? int(in.u8(at + 3)) : 255;
                // One pixel with a non-zero alpha is enough to make the whole image keep its own
                // alpha and ignore the mask.
                anyAlpha = anyAlpha || (bits == 32 && alpha != 0);
                pixel = qRgba(int(in.u8(at + 2)), int(in.u8(at + 1)), int(in.u8(at)), alpha);
            }
            image.setPixel(x, y, pixel);
        }
    }
    // A 32-bit image carries its own transparency; the others (and a 32-bit one whose alpha is
    // all zero, as old tools write them) take it from the mask.
    const bool useMask = bits != 32 || !anyAlpha;
    for (int y = 0; useMask && y < height; ++y) {
        const qsizetype row = maskAt + maskStride * (height - 1 - y);
        for (int x = 0; x < width; ++x) {
            // A set bit means transparent, and the highest bit is the leftmost pixel: x = 10 is
            // bit 5 of byte 1.
            const bool transparent = (in.u8(row + x / 8) >> (7 - x % 8)) & 1;
            const QRgb pixel = image.pixel(x, y);
            // Opaque pixels get alpha 255 explicitly, because a 32-bit image that reaches this
            // point has alpha 0 everywhere and would otherwise stay invisible.
            image.setPixel(x, y,
                           transparent ? qRgba(0, 0, 0, 0) : qRgba(qRed(pixel), qGreen(pixel), qBlue(pixel), 255));
        }
    }
    return image;
}

bool isPng(const ByteReader& in)
{
    return in.size() >= 8 && in.bytes().startsWith("\x89PNG\r\n\x1a\n");
}

}  // namespace

QList<QImage> ReadIconImages(const QByteArray& data)
{
    // The range is clipped to the data, so that input shorter than the header is reported as "not
    // an icon" and not as an image outside the data.
    const ByteReader directory(data, 0, qMin<qsizetype>(data.size(), DirectoryHeaderSize));
    if (directory.size() < DirectoryHeaderSize || directory.u16(0) != 0 || directory.u16(2) != 1)
        invalid(QStringLiteral("not an icon"));
    const int count = int(directory.u16(4));
    if (count == 0)
        invalid(QStringLiteral("no images"));
    QList<QImage> images;
    for (int i = 0; i < count; ++i) {
        // Entries follow the header without gaps: entry 1 starts at 6 + 16 = 22.
        const ByteReader entry(data, DirectoryHeaderSize + qsizetype(DirectoryEntrySize) * i, DirectoryEntrySize);
        // An entry holds the image's length at 8 and its position at 12; the reader takes the
        // position first.
        const ByteReader image(data, entry.u32(12), entry.u32(8));
        if (isPng(image)) {
            const QImage png = QImage::fromData(image.bytes(), "PNG");
            if (png.isNull())
                invalid(QStringLiteral("unreadable PNG image"));
            images.append(png);
        } else {
            images.append(readBitmap(image));
        }
    }
    return images;
}
