/*
 * Tests GlyphButton by what it paints and by the rectangles it reports. The painting and layout
 * tests give it a strip of two images and compare grabs of the button with grabs of one that has
 * no glyph or caption, so they do not depend on how the current style draws a button face. The
 * last test covers the access key, which the button reports but does not act on.
 */
#include "widgets/GlyphButton.h"

#include <QtTest>

// The two marks differ in colour, so a painted pixel shows which image of the strip was used.
static const QRgb Olive = qRgb(128, 128, 0);
static const QRgb Enabled = qRgb(255, 0, 0);
static const QRgb Disabled = qRgb(0, 0, 255);

// 36 x 18, two images: a filled square in the middle of each, olive around it.
static QImage twoGlyphStrip()
{
    // This format has no alpha, so anything see-through on the button comes from the colour olive
    // and not from the strip itself.
    QImage strip(36, 18, QImage::Format_RGB32);
    strip.fill(Olive);
    for (int y = 5; y < 13; ++y)
        for (int x = 5; x < 13; ++x) {
            strip.setPixel(x, y, Enabled);
            strip.setPixel(18 + x, y, Disabled);
        }
    return strip;
}

// The bounds match the square drawn in twoGlyphStrip, columns and rows 5 to 12, and must change
// with it.
static bool insideSquare(int x, int y)
{
    return x >= 5 && x < 13 && y >= 5 && y < 13;
}

class TestGlyphButton : public QObject {
    Q_OBJECT
private slots:
    void transparentColourShowsButtonFace_data();
    void transparentColourShowsButtonFace();
    void layout_data();
    void layout();
    void accessKeyWithoutShortcut();
};

void TestGlyphButton::transparentColourShowsButtonFace_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QRgb>("markColour");
    QTest::newRow("enabled shows the first image") << true << Enabled;
    QTest::newRow("disabled shows the second image") << false << Disabled;
}

void TestGlyphButton::transparentColourShowsButtonFace()
{
    QFETCH(bool, enabled);
    QFETCH(QRgb, markColour);

    GlyphButton button;
    button.resize(121, 34);
    button.setEnabled(enabled);
    // The bare face is taken before SetGlyph but after the size and enabled state are set, since
    // both can change how the face is drawn.
    const QImage face = button.grab().toImage();

    // Two images in a 36-pixel strip make each 18 wide, which the GlyphRect check below confirms.
    button.SetGlyph(twoGlyphStrip(), 2);
    const QImage shown = button.grab().toImage();
    const QRect g = button.GlyphRect();
    QCOMPARE(g.size(), QSize(18, 18));

    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 18; ++x) {
            const QPoint p = g.topLeft() + QPoint(x, y);
            // Outside the square the face must show at the very same position, so leftover olive
            // fails the test.
            const QRgb expected = insideSquare(x, y) ? markColour : face.pixel(p);
            if (shown.pixel(p) != expected)
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 of the glyph").arg(x).arg(y)));
        }
}

void TestGlyphButton::layout_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("width");
    QTest::newRow("OK") << "OK"
                        << "OK" << 121;
    QTest::newRow("access key") << "&Cancelar"
                                << "Cancelar" << 121;
    // With the same caption, widths 121 and 120 leave free space of opposite parity. One of them
    // cannot be split evenly, which is why layout() accepts a pixel of difference.
    QTest::newRow("odd width") << "&Cancelar"
                               << "Cancelar" << 120;
    QTest::newRow("escaped ampersand") << "A&&B"
                                       << "A&B" << 121;
}

void TestGlyphButton::layout()
{
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    QFETCH(int, width);

    GlyphButton button;
    button.resize(width, 34);
    button.SetGlyph(twoGlyphStrip(), 2);
    button.SetCaption(caption);
    QCOMPARE(button.DisplayCaption(), shown);

    const QRect g = button.GlyphRect();
    const QRect t = button.CaptionRect();
    // The width is that of the text as shown, so the ampersand marking the access key takes no
    // room.
    QCOMPARE(t.width(), button.fontMetrics().horizontalAdvance(shown));
    // Glyph left of the caption, 4 pixels between them.
    QCOMPARE(t.left() - (g.right() + 1), 4);
    // Centred together: equal margins left and right, give or take a pixel.
    const int leftMargin = g.left();
    // right() is the last column covered: at width 121, a caption ending in column 100 leaves 121
    // - 1 - 100 = 20 columns free.
    const int rightMargin = width - 1 - t.right();
    QVERIFY2(qAbs(leftMargin - rightMargin) <= 1,
             qPrintable(QStringLiteral("%1 vs %2").arg(leftMargin).arg(rightMargin)));
    // Each centred vertically.
    QVERIFY(qAbs(g.top() - (34 - 1 - g.bottom())) <= 1);
    QVERIFY(qAbs(t.top() - (34 - 1 - t.bottom())) <= 1);

    // The caption is painted inside its rectangle: it differs from a bare face there.
    GlyphButton bare;
    // The same size makes pixels at equal positions comparable; the search stops at the first one
    // that differs.
    bare.resize(width, 34);
    const QImage face = bare.grab().toImage();
    const QImage painted = button.grab().toImage();
    bool differs = false;
    for (int y = t.top(); y <= t.bottom() && !differs; ++y)
        for (int x = t.left(); x <= t.right() && !differs; ++x)
            differs = face.pixel(x, y) != painted.pixel(x, y);
    QVERIFY(differs);
}

void TestGlyphButton::accessKeyWithoutShortcut()
{
    QWidget window;
    auto* button = new GlyphButton(&window);
    button->SetCaption(QStringLiteral("&Cancelar"));
    QCOMPARE(button->AccessKey(), QChar('C'));
    // QPushButton makes a shortcut from an ampersand in its own text, so that text stays empty and
    // the caption is kept apart from it.
    QVERIFY(button->text().isEmpty());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Alt+C is the owner's business: the button itself does not react.
    QSignalSpy clicked(button, &QPushButton::clicked);
    QTest::keyClick(&window, Qt::Key_C, Qt::AltModifier);
    QCOMPARE(clicked.count(), 0);

    GlyphButton plain;
    plain.SetCaption(QStringLiteral("A&&B"));
    // A doubled ampersand is a literal one and names no key, so the result is a null QChar.
    QCOMPARE(plain.AccessKey(), QChar());
}

QTEST_MAIN(TestGlyphButton)
#include "tst_glyphbutton.moc"
