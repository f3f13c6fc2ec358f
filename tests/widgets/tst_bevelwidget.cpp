/*
 * Paints a BevelWidget inside a window with a known palette and compares single pixels with the
 * shadow, highlight or background colour; a second test checks that the bevel stays out of the way
 * of focus and mouse. Each data row gives a shape, a style, a pixel relative to the bevel and the
 * colour expected there. The bevel gets no palette of its own, so it takes its colours from the
 * window.
 */
#include "widgets/BevelWidget.h"

#include <QImage>
#include <QtTest>

// The classic palette: button shadow 128,128,128 and highlight white.
static QPalette classicPalette()
{
    // The three colours must differ, or a sampled pixel could not tell shadow, highlight and
    // background apart.
    QPalette pal;
    pal.setColor(QPalette::Window, QColor(212, 208, 200));
    pal.setColor(QPalette::Dark, QColor(128, 128, 128));
    pal.setColor(QPalette::Light, QColor(255, 255, 255));
    return pal;
}

class TestBevelWidget : public QObject {
    Q_OBJECT
private slots:
    void paintsPixels_data();
    void paintsPixels();
    void neverTakesFocusOrMouse();
};

// Untouched means that the window's background shows through at that pixel.
enum Expect { Shadow, Highlight, Untouched };
// Test columns carry their values through Qt's metatype system, so these declarations stand ahead
// of the first addColumn that uses the types.
Q_DECLARE_METATYPE(BevelShape)
Q_DECLARE_METATYPE(BevelStyle)
Q_DECLARE_METATYPE(Expect)

void TestBevelWidget::paintsPixels_data()
{
    QTest::addColumn<BevelShape>("shape");
    QTest::addColumn<BevelStyle>("style");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<Expect>("expect");

    const auto frame = BevelShape::Frame;
    const auto box = BevelShape::Box;
    const auto raised = BevelStyle::Raised;
    const auto lowered = BevelStyle::Lowered;
    // The widget is 20 x 10: the highlight rectangle runs (0,0)-(18,8),
    // the shadow one (1,1)-(19,9) beneath it.
    QTest::newRow("raised frame, outer top-left") << frame << raised << QPoint(0, 0) << Highlight;
    QTest::newRow("raised frame, top edge") << frame << raised << QPoint(10, 0) << Highlight;
    QTest::newRow("raised frame, highlight right edge") << frame << raised << QPoint(18, 4) << Highlight;
    QTest::newRow("raised frame, highlight bottom edge") << frame << raised << QPoint(9, 8) << Highlight;
    QTest::newRow("raised frame, highlight bottom-right") << frame << raised << QPoint(18, 8) << Highlight;
    // The two outlines share only (18,1) and (1,8). The rows keep off both, so each frame sample
    // on a line belongs to one outline.
    QTest::newRow("raised frame, shadow top-left") << frame << raised << QPoint(1, 1) << Shadow;
    QTest::newRow("raised frame, shadow top edge") << frame << raised << QPoint(10, 1) << Shadow;
    QTest::newRow("raised frame, shadow left edge") << frame << raised << QPoint(1, 5) << Shadow;
    QTest::newRow("raised frame, shadow right edge") << frame << raised << QPoint(19, 5) << Shadow;
    QTest::newRow("raised frame, shadow bottom edge") << frame << raised << QPoint(10, 9) << Shadow;
    QTest::newRow("raised frame, shadow bottom-right") << frame << raised << QPoint(19, 9) << Shadow;
    // Column 19 is past the highlight rectangle and row 0 is above the shadow one, so neither
    // reaches this corner; the bottom-left corner mirrors it.
    QTest::newRow("raised frame, top-right corner free") << frame << raised << QPoint(19, 0) << Untouched;
    QTest::newRow("raised frame, bottom-left corner free") << frame << raised << QPoint(0, 9) << Untouched;
    QTest::newRow("raised frame, inside free") << frame << raised << QPoint(10, 5) << Untouched;
    // Lowered keeps the two rectangles where they are and swaps their colours.
    QTest::newRow("lowered frame, outer top-left") << frame << lowered << QPoint(0, 0) << Shadow;
    QTest::newRow("lowered frame, inner top-left") << frame << lowered << QPoint(1, 1) << Highlight;
    QTest::newRow("lowered frame, outer bottom-right") << frame << lowered << QPoint(19, 9) << Highlight;
    QTest::newRow("raised box, top-left") << box << raised << QPoint(0, 0) << Highlight;
    QTest::newRow("raised box, bottom-right") << box << raised << QPoint(19, 9) << Shadow;
    QTest::newRow("lowered box, top edge") << box << lowered << QPoint(10, 0) << Shadow;
    QTest::newRow("lowered box, right edge") << box << lowered << QPoint(19, 5) << Highlight;
}

void TestBevelWidget::paintsPixels()
{
    QFETCH(BevelShape, shape);
    QFETCH(BevelStyle, style);
    QFETCH(QPoint, pixel);
    QFETCH(Expect, expect);

    QWidget window;
    window.setPalette(classicPalette());
    window.setAutoFillBackground(true);
    window.resize(40, 30);
    // The window owns the bevel and deletes it, also when a failed check returns early.
    auto* bevel = new BevelWidget(&window);
    // The size must stay 20 x 10, because the pixels in the data rows are worked out for it.
    bevel->setGeometry(5, 5, 20, 10);
    bevel->SetShape(shape);
    bevel->SetStyle(style);

    // Grabbing the window, not the bevel, puts the real background behind the lines. Cropping to
    // the bevel's geometry makes its top-left corner pixel (0,0) of the image.
    const QImage image = window.grab(bevel->geometry()).toImage();
    QCOMPARE(image.size(), QSize(20, 10));
    // These values repeat classicPalette and have to change along with it.
    const QColor expected = expect == Shadow      ? QColor(128, 128, 128)
                            : expect == Highlight ? QColor(255, 255, 255)
                                                  : QColor(212, 208, 200);
    QCOMPARE(image.pixelColor(pixel).rgb(), expected.rgb());
}

void TestBevelWidget::neverTakesFocusOrMouse()
{
    BevelWidget bevel;
    QCOMPARE(bevel.focusPolicy(), Qt::NoFocus);
    QVERIFY(bevel.testAttribute(Qt::WA_TransparentForMouseEvents));

    // A click on the bevel reaches the window beneath it.
    QWidget window;
    window.resize(100, 100);
    auto* bevel2 = new BevelWidget(&window);
    bevel2->setGeometry(10, 10, 50, 50);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // childAt finds visible children only and passes over those transparent to the mouse. The
    // window must therefore be shown first, or null would prove nothing; (20,20) lies well inside
    // the bevel.
    QCOMPARE(window.childAt(20, 20), nullptr);
}

QTEST_MAIN(TestBevelWidget)
#include "tst_bevelwidget.moc"
