// Reading the images of a stored icon: pixels, palettes and masks, and data that is no icon.
#include "IconImages.h"
#include "Sys.h"

#include <QtEndian>
#include <QtTest>

namespace {

QByteArray le16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// A bitmap image of an icon: header (the height counts colour and mask rows), palette, rows.
QByteArray bitmapImage(int width, int height, int bits, const QByteArray& palette, const QByteArray& colourRows,
                       const QByteArray& maskRows, quint32 compression = 0)
{
    return le32(40) + le32(quint32(width)) + le32(quint32(2 * height)) + le16(1) + le16(quint16(bits)) +
           le32(compression) + le32(quint32(colourRows.size() + maskRows.size())) + le32(0) + le32(0) + le32(0) +
           le32(0) + palette + colourRows + maskRows;
}

QByteArray iconFile(const QList<QByteArray>& images, quint8 directorySize = 8)
{
    QByteArray directory = le16(0) + le16(1) + le16(quint16(images.size()));
    quint32 offset = quint32(6 + 16 * images.size());
    QByteArray data;
    for (const QByteArray& image : images) {
        directory += QByteArray(1, char(directorySize)) + QByteArray(1, char(directorySize)) + QByteArray(2, '\0') +
                     le16(1) + le16(4) + le32(quint32(image.size())) + le32(offset);
        offset += quint32(image.size());
        data += image;
    }
    return directory + data;
}

// Palette: 0 black, 1 red, 2 green, 3 blue (blue, green, red, reserved each).
QByteArray fourColours()
{
    QByteArray p = QByteArray::fromHex(
        "00000000"
        "0000FF00"
        "00FF0000"
        "FF000000");
    return p + QByteArray(12 * 4, '\0');
}

// 8 x 2 at 4 bits: top row 1 2 3 0 1 2 3 0, bottom row all 2; rows stored bottom first.
QByteArray sixteenColourImage()
{
    const QByteArray colours = QByteArray::fromHex("22222222") + QByteArray::fromHex("12301230");
    // Mask rows of 4 bytes: the bottom row opaque, the top row's last pixel transparent.
    const QByteArray mask = QByteArray::fromHex("00000000") + QByteArray::fromHex("01000000");
    return bitmapImage(8, 2, 4, fourColours(), colours, mask);
}

}  // namespace

class TestIconImages : public QObject {
    Q_OBJECT
private slots:
    void sixteenColoursWithMask()
    {
        const QList<QImage> images = ReadIconImages(iconFile({sixteenColourImage()}));
        QCOMPARE(images.size(), 1);
        const QImage& image = images.first();
        QCOMPARE(image.size(), QSize(8, 2));
        const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0), blue = qRgb(0, 0, 255), black = qRgb(0, 0, 0);
        const QList<QRgb> top = {red, green, blue, black, red, green, blue};
        for (int x = 0; x < top.size(); ++x)
            QCOMPARE(image.pixel(x, 0), top[x]);
        QCOMPARE(qAlpha(image.pixel(7, 0)), 0);
        for (int x = 0; x < 8; ++x)
            QCOMPARE(image.pixel(x, 1), green);
    }

    // The directory says 0 for a 256-pixel image; its size comes from the image itself.
    void sizeFromTheImageNotTheDirectory()
    {
        const int side = 256;
        const QByteArray colours(side * side * 4, char(0x80));
        const QByteArray mask(side * side / 8, '\0');
        const QList<QImage> images = ReadIconImages(iconFile({bitmapImage(side, side, 32, {}, colours, mask)}, 0));
        QCOMPARE(images.size(), 1);
        QCOMPARE(images.first().size(), QSize(side, side));
        QCOMPARE(images.first().pixel(5, 5), qRgba(0x80, 0x80, 0x80, 0x80));
    }

    void notAnIcon_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("a cursor") << QByteArray(le16(0) + le16(2) + le16(1));
        QTest::newRow("no images") << QByteArray(le16(0) + le16(1) + le16(0));
        QTest::newRow("image past the end") << iconFile({sixteenColourImage()}).chopped(10);
        QTest::newRow("compressed") << iconFile(
            {bitmapImage(8, 2, 4, fourColours(), QByteArray(8, '\0'), QByteArray(8, '\0'), 2)});
        QTest::newRow("5 bits per pixel")
            << iconFile({bitmapImage(8, 2, 5, {}, QByteArray(16, '\0'), QByteArray(8, '\0'))});
    }

    void notAnIcon()
    {
        QFETCH(QByteArray, data);
        QVERIFY_THROWS_EXCEPTION(EReadError, ReadIconImages(data));
    }
};

QTEST_MAIN(TestIconImages)
#include "tst_iconimages.moc"
