/*
 * Checks the button glyphs and the program icon both as files in the art directory and as the
 * bytes held in the form description compiled into the program. The files are examined by raw
 * header fields, and the glyphs by decoded pixels too; the stored copies are then compared with
 * the files byte for byte. The icon is finally decoded from the stored copy through
 * ReadIconImages, the way a window would receive it. The tests share no state and do not depend on
 * their order.
 */
#include "Dfm.h"
#include "IconImages.h"

#include <QFile>
#include <QImage>
#include <QtEndian>
#include <QtTest>

#include <set>

static QString artFile(const char* name)
{
    // The directory macro has to be a string literal, since the compiler joins it with the slash.
    return QStringLiteral(KOLVANE_ART_DIR "/") + QLatin1String(name);
}

// A property of a component of the description compiled into the program.
static DfmValue formProperty(const QString& component, const QString& property)
{
    QFile f(QStringLiteral(":/forms/Umain.dfm"));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("the form description is not compiled in");
    const DfmObject form = ParseDfm(f.readAll());
    const DfmObject* object = &form;
    // The form itself is matched by name first, then its direct children; components nested deeper
    // are not searched. Names are compared with regard to case.
    if (component != form.name) {
        object = nullptr;
        for (const DfmObject& child : form.children)
            if (child.name == component)
                object = &child;
    }
    if (object)
        for (const auto& p : object->properties)
            if (p.first == property)
                return p.second;
    // qFatal ends the process, so no value is returned for an unknown component or property and a
    // misspelt name cannot pass as empty data.
    qFatal("%s.%s is not in the form description", qPrintable(component), qPrintable(property));
}

// Compares whole QRgb values, alpha included, so the colour has to be opaque as qRgb() makes it.
// QRect's bottom() and right() are the last pixels inside, hence the <= in both loops.
static bool hasColour(const QImage& image, const QRect& area, QRgb colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) == colour)
                return true;
    return false;
}

class TestArt : public QObject {
    Q_OBJECT
private slots:
    void glyph_data();
    void glyph();
    void formHoldsTheArt_data();
    void formHoldsTheArt();
    void icon();
    void iconImages();
};

// The enabled colours must each occur in the left half. The disabled ones must occur in the right
// half and are also, with olive, the complete set allowed there.
void TestArt::glyph_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QList<QRgb>>("enabledColours");
    QTest::addColumn<QList<QRgb>>("disabledColours");
    QTest::newRow("ok") << artFile("bbok.bmp") << QList<QRgb>{qRgb(0, 128, 0), qRgb(0, 255, 0), qRgb(0, 0, 128)}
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
    // The file header takes 14 bytes, so offsets 28 and 30 are bytes 14 and 16 of the information
    // header that follows.
    QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 28), quint16(4));  // bits per pixel
    QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 30), quint32(0));  // uncompressed

    const QImage image = QImage::fromData(bytes, "BMP");
    // Two pictures of 18 by 18 lie side by side: enabled on the left, disabled on the right.
    QCOMPARE(image.size(), QSize(36, 18));
    QCOMPARE(image.colorCount(), 16);
    const QRgb olive = qRgb(128, 128, 0);
    // Row 17 is the last one, so this is the bottom left pixel, the corner that has to carry the
    // transparent colour.
    QCOMPARE(image.pixel(0, 17), olive);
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

// The description compiled into the program holds exactly the art the generator drew.
void TestArt::formHoldsTheArt_data()
{
    // lengthFirst tells the two storage forms apart: a glyph's bytes follow a four-byte
    // little-endian length, while the icon's are stored bare.
    QTest::addColumn<QString>("component");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("lengthFirst");
    QTest::newRow("icon") << QStringLiteral("Fmain") << QStringLiteral("Icon.Data") << artFile("kolvane.ico") << false;
    QTest::newRow("ok") << QStringLiteral("btok") << QStringLiteral("Glyph.Data") << artFile("bbok.bmp") << true;
    QTest::newRow("cancel") << QStringLiteral("btcancelar") << QStringLiteral("Glyph.Data") << artFile("bbcancel.bmp")
                            << true;
}

void TestArt::formHoldsTheArt()
{
    QFETCH(QString, component);
    QFETCH(QString, property);
    QFETCH(QString, file);
    QFETCH(bool, lengthFirst);

    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const QByteArray stored = formProperty(component, property).binary();
    if (lengthFirst) {
        QCOMPARE(qFromLittleEndian<quint32>(stored.constData()), quint32(bytes.size()));
        QCOMPARE(stored.mid(4), bytes);
    } else {
        QCOMPARE(stored, bytes);
    }
}

void TestArt::icon()
{
    QFile f(artFile("kolvane.ico"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray ico = f.readAll();
    const char* d = ico.constData();
    // The icon's header is six bytes: the type at offset 2, where 1 means icon, and the number of
    // images at offset 4.
    QCOMPARE(qFromLittleEndian<quint16>(d + 2), quint16(1));
    QCOMPARE(qFromLittleEndian<quint16>(d + 4), quint16(15));

    std::set<std::pair<int, int>> seen;
    for (int i = 0; i < 15; ++i) {
        // Directory entries of 16 bytes follow the header, so the third one (i = 2) starts at byte
        // 38.
        const char* e = d + 6 + 16 * i;
        // One byte cannot hold 256, so the format writes that size as 0.
        const int size = uchar(e[0]) == 0 ? 256 : uchar(e[0]);
        const int bits = qFromLittleEndian<quint16>(e + 6);
        const quint32 length = qFromLittleEndian<quint32>(e + 8);
        const quint32 offset = qFromLittleEndian<quint32>(e + 12);
        QCOMPARE(uchar(e[1]), uchar(e[0]));
        // Checked before the bitmap header is read, so that an offset past the end fails here.
        QVERIFY(offset + length <= quint32(ico.size()));
        seen.insert({size, bits});

        // A plain device-independent bitmap (no PNG): header, colours, mask.
        const char* dib = d + offset;
        QCOMPARE(qFromLittleEndian<quint32>(dib), quint32(40));
        QCOMPARE(qFromLittleEndian<qint32>(dib + 4), qint32(size));
        // The height in the header counts the colour rows and the mask rows together: 32 for a 16
        // pixel image.
        QCOMPARE(qFromLittleEndian<qint32>(dib + 8), qint32(2 * size));
        QCOMPARE(int(qFromLittleEndian<quint16>(dib + 14)), bits);
        QCOMPARE(qFromLittleEndian<quint32>(dib + 16), quint32(0));
        // Rows are padded to a multiple of four bytes. At 48 pixels and 4 bits a colour row takes
        // 24 bytes and a mask row 8 (6 padded); with 40 of header and 64 of palette the length is
        // 104 + 48 * 32 = 1640.
        const int colourStride = ((size * bits + 31) / 32) * 4;
        const int maskStride = ((size + 31) / 32) * 4;
        const int palette = bits == 4 ? 64 : 0;
        QCOMPARE(length, quint32(40 + palette + size * (colourStride + maskStride)));
    }
    std::set<std::pair<int, int>> expected;
    for (int size : {16, 32, 48, 64, 256})
        for (int bits : {4, 24, 32})
            expected.insert({size, bits});
    // Five sizes by three depths make 15 pairs, as many as there are entries, so equality also
    // rules out a duplicate.
    QVERIFY(seen == expected);
}

// What the window offers the window manager: every image, transparent around the emblem.
void TestArt::iconImages()
{
    const QList<QImage> images = ReadIconImages(formProperty("Fmain", "Icon.Data").binary());
    QCOMPARE(images.size(), 15);
    for (const QImage& image : images) {
        QVERIFY(image.width() == image.height());
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        const QPoint middle(image.width() / 2, image.height() / 2);
        QCOMPARE(qAlpha(image.pixel(middle)), 255);
    }
    // The largest image is expected at the end of the list.
    QCOMPARE(images.last().size(), QSize(256, 256));
}

QTEST_MAIN(TestArt)
#include "tst_art.moc"
