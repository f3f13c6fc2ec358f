/*
 * Compares the stored button bitmaps, the icon and their hex text copies with the layout and
 * colours expected of them. Storage details such as bit depth and compression are read from the
 * raw little-endian bytes, because a decoded QImage no longer shows them all; colours are then
 * checked on the decoded image. The hex tests turn the text back into bytes and compare it with
 * the binary file, so a change to one copy has to be made in the other as well.
 */
#include <QFile>
#include <QImage>
#include <QtEndian>
#include <QtTest>

#include <set>

// KOLVANE_ART_DIR has to be defined by the build as a string literal, since it is joined to the
// slash at compile time.
static QString artFile(const char *name)
{
    return QStringLiteral(KOLVANE_ART_DIR "/") + QLatin1String(name);
}

// QRect's bottom() and right() are the last row and column inside the area, hence <= in both
// loops.
static bool hasColour(const QImage &image, const QRect &area, QRgb colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) == colour)
                return true;
    return false;
}

class TestArt : public QObject
{
    Q_OBJECT
private slots:
    void glyph_data();
    void glyph();
    void glyphDescriptionHex_data();
    void glyphDescriptionHex();
    void icon();
};

void TestArt::glyph_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QList<QRgb>>("enabledColours");
    QTest::addColumn<QList<QRgb>>("disabledColours");
    QTest::newRow("ok") << artFile("bbok.bmp")
                        << QList<QRgb>{qRgb(0, 128, 0), qRgb(0, 255, 0), qRgb(0, 0, 128)}
                        << QList<QRgb>{qRgb(128, 128, 128), qRgb(255, 255, 255)};
    QTest::newRow("cancel") << artFile("bbcancel.bmp")
                            << QList<QRgb>{qRgb(128, 0, 0), qRgb(255, 0, 0), qRgb(128, 128, 128)}
                            << QList<QRgb>{qRgb(128, 128, 128), qRgb(255, 255, 255)};
}

void TestArt::glyph()
{
    QFETCH(QString, file);
    QFETCH(QList<QRgb>, enabledColours);
    QFETCH(QList<QRgb>, disabledColours);

    QFile f(file);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(file));
    const QByteArray bytes = f.readAll();
    // Offsets count from the start of the file: a 14-byte file header, then 14 and 16 bytes into
    // the bitmap header. The icon test reads the same fields at 14 and 16, as an image in an icon
    // has no file header.
    QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 28), quint16(4));   // bits per pixel
    QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 30), quint32(0));   // uncompressed

    const QImage image = QImage::fromData(bytes, "BMP");
    QCOMPARE(image.size(), QSize(36, 18));
    QCOMPARE(image.colorCount(), 16);
    const QRgb olive = qRgb(128, 128, 0);
    // QImage counts rows from the top, so row 17 is the last and this is the bottom-left pixel.
    QCOMPARE(image.pixel(0, 17), olive);
    // The strip holds two 18 x 18 images side by side, enabled on the left and disabled on the
    // right.
    const QRect left(0, 0, 18, 18), right(18, 0, 18, 18);
    for (QRgb c : enabledColours)
        QVERIFY2(hasColour(image, left, c), qPrintable(QString::number(c, 16)));
    for (QRgb c : disabledColours)
        QVERIFY2(hasColour(image, right, c), qPrintable(QString::number(c, 16)));
    // The disabled image is only grey and white on olive.
    for (int y = 0; y < 18; ++y)
        for (int x = 18; x < 36; ++x) {
            const QRgb c = image.pixel(x, y);
            QVERIFY(c == olive || disabledColours.contains(c));
        }
}

void TestArt::glyphDescriptionHex_data()
{
    QTest::addColumn<QString>("bmp");
    QTest::addColumn<QString>("hex");
    QTest::newRow("ok") << artFile("bbok.bmp") << artFile("bbok.dfmhex");
    QTest::newRow("cancel") << artFile("bbcancel.bmp") << artFile("bbcancel.dfmhex");
}

void TestArt::glyphDescriptionHex()
{
    QFETCH(QString, bmp);
    QFETCH(QString, hex);
    QFile b(bmp), h(hex);
    QVERIFY(b.open(QIODevice::ReadOnly));
    QVERIFY(h.open(QIODevice::ReadOnly));
    const QByteArray bytes = b.readAll();
    const QByteArray decoded = QByteArray::fromHex(h.readAll().replace('\n', ""));
    // The bitmap's hex starts with its length as four little-endian bytes, and the file follows.
    // The icon's hex has no such prefix.
    QCOMPARE(qFromLittleEndian<quint32>(decoded.constData()), quint32(bytes.size()));
    QCOMPARE(decoded.mid(4), bytes);
}

void TestArt::icon()
{
    QFile f(artFile("kolvane.ico"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray ico = f.readAll();
    const char *d = ico.constData();
    QCOMPARE(qFromLittleEndian<quint16>(d + 2), quint16(1));
    QCOMPARE(qFromLittleEndian<quint16>(d + 4), quint16(15));

    std::set<std::pair<int, int>> seen;
    for (int i = 0; i < 15; ++i) {
        // A 6-byte header comes before the 16-byte directory entries, so entry 2 starts at 6 + 32
        // = 38.
        const char *e = d + 6 + 16 * i;
        // One byte cannot hold 256, so the directory writes 0 for it; uchar keeps sizes from 128
        // up from turning negative.
        const int size = uchar(e[0]) == 0 ? 256 : uchar(e[0]);
        const int bits = qFromLittleEndian<quint16>(e + 6);
        const quint32 length = qFromLittleEndian<quint32>(e + 8);
        const quint32 offset = qFromLittleEndian<quint32>(e + 12);
        QCOMPARE(uchar(e[1]), uchar(e[0]));
        QVERIFY(offset + length <= quint32(ico.size()));
        seen.insert({size, bits});

        // A plain device-independent bitmap (no PNG): header, colours, mask.
        const char *dib = d + offset;
        QCOMPARE(qFromLittleEndian<quint32>(dib), quint32(40));
        QCOMPARE(qFromLittleEndian<qint32>(dib + 4), qint32(size));
        // The height counts the colour rows and the mask rows together.
        QCOMPARE(qFromLittleEndian<qint32>(dib + 8), qint32(2 * size));
        QCOMPARE(int(qFromLittleEndian<quint16>(dib + 14)), bits);
        QCOMPARE(qFromLittleEndian<quint32>(dib + 16), quint32(0));
        // Rows are padded to whole 32-bit units. For 48 pixels at 4 bits, 192 bits make 24 bytes
        // of colour and 48 bits make 8 bytes of mask, so the image is 40 + 64 + 48 * 32 = 1640
        // bytes long.
        const int colourStride = ((size * bits + 31) / 32) * 4;
        const int maskStride = ((size + 31) / 32) * 4;
        // At 4 bits there are 16 palette entries of 4 bytes; 24 and 32 bits hold the colours in
        // the pixels.
        const int palette = bits == 4 ? 64 : 0;
        QCOMPARE(length, quint32(40 + palette + size * (colourStride + maskStride)));
    }
    // Five sizes by three depths make 15 pairs. With 15 directory entries, equal sets also mean
    // that no pair occurs twice, since a repeat would leave another one out.
    std::set<std::pair<int, int>> expected;
    for (int size : {16, 32, 48, 64, 256})
        for (int bits : {4, 24, 32})
            expected.insert({size, bits});
    QVERIFY(seen == expected);

    // Qt reads it as an icon too, and the description's hex is the file itself.
    QCOMPARE(QImage::fromData(ico, "ICO").isNull(), false);
    QFile h(artFile("kolvane.dfmhex"));
    QVERIFY(h.open(QIODevice::ReadOnly));
    QCOMPARE(QByteArray::fromHex(h.readAll().replace('\n', "")), ico);
}

QTEST_MAIN(TestArt)
#include "tst_art.moc"
