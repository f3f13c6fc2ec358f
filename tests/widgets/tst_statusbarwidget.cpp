/*
 * Checks the status bar's geometry, painting and focus policy without showing a window. Panel
 * positions come from PanelRect, and the painting is checked by grabbing the widget into an image
 * and reading its pixels. The colours are set by the test itself, so they don't depend on the
 * desktop's palette.
 */
#include "widgets/StatusBarWidget.h"

#include <QtTest>

class TestStatusBarWidget : public QObject {
    Q_OBJECT
private slots:
    void lastPanelReachesRightEdge();
    void sunkenBorderAndCentredText();
    void doesNotTakeFocusByItself();
};

void TestStatusBarWidget::lastPanelReachesRightEdge()
{
    StatusBarWidget bar;
    bar.resize(472, 19);
    bar.AddPanel({QString(), Qt::AlignCenter, 50});
    QCOMPARE(bar.PanelRect(0).left(), 0);
    // QRect::right() is left + width - 1, so 471 is the last column of a bar 472 wide. The only
    // panel is also the last one and stretches past its declared 50.
    QCOMPARE(bar.PanelRect(0).right(), 471);

    // Earlier panels keep their declared width.
    bar.AddPanel({QString(), Qt::AlignLeft, 80});
    QCOMPARE(bar.PanelRect(0).width(), 50);
    QCOMPARE(bar.PanelRect(1).right(), 471);
}

void TestStatusBarWidget::sunkenBorderAndCentredText()
{
    StatusBarWidget bar;
    QPalette pal = bar.palette();
    pal.setColor(QPalette::Button, QColor(212, 208, 200));
    pal.setColor(QPalette::Dark, QColor(128, 128, 128));
    pal.setColor(QPalette::Light, QColor(255, 255, 255));
    pal.setColor(QPalette::ButtonText, QColor(0, 0, 0));
    bar.setPalette(pal);
    bar.resize(200, 19);
    bar.AddPanel({QString(), Qt::AlignCenter, 50});

    QImage image = bar.grab().toImage();
    const QRect r = bar.PanelRect(0);
    // Dark on the left and top with light on the right and bottom makes the panel look sunken.
    QCOMPARE(image.pixelColor(r.left(), r.center().y()).rgb(), QColor(128, 128, 128).rgb());
    QCOMPARE(image.pixelColor(r.center().x(), r.top()).rgb(), QColor(128, 128, 128).rgb());
    QCOMPARE(image.pixelColor(r.right(), r.center().y()).rgb(), QColor(255, 255, 255).rgb());
    QCOMPARE(image.pixelColor(r.center().x(), r.bottom()).rgb(), QColor(255, 255, 255).rgb());

    // Text in the middle: the dark pixels are balanced around the centre.
    bar.SetPanelText(0, QStringLiteral("MMMM"));
    image = bar.grab().toImage();
    // These start values are out of order on purpose: if no text pixel is found, maxX > minX
    // fails.
    int minX = image.width(), maxX = -1;
    for (int y = r.top() + 1; y < r.bottom(); ++y)
        for (int x = r.left() + 1; x < r.right(); ++x)
            if (qGray(image.pixel(x, y)) < 100) {
                minX = qMin(minX, x);
                maxX = qMax(maxX, x);
            }
    QVERIFY(maxX > minX);
    // Compares the free space on both sides. In a panel from 0 to 199, text from 80 to 121 leaves
    // 80 and 78, a difference of 2, which passes.
    QVERIFY(qAbs((minX - r.left()) - (r.right() - maxX)) <= 3);
}

void TestStatusBarWidget::doesNotTakeFocusByItself()
{
    StatusBarWidget bar;
    QCOMPARE(bar.focusPolicy(), Qt::NoFocus);
}

QTEST_MAIN(TestStatusBarWidget)
#include "tst_statusbarwidget.moc"
