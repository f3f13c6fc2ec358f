// The real window once shown: where it is placed on the screen, the instruction lines, a few
// drawn pixels and the open fiscal type list.
#include "WindowFixture.h"

#include "widgets/GlyphButton.h"
#include "widgets/PrefixComboBox.h"

#include <QAbstractItemView>
#include <QListWidget>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>

namespace {

// Colours compared as 8-bit RGB: the palette's may carry finer channels than the screen.
QRgb pixel(const QImage& image, int x, int y)
{
    // The mask drops the alpha byte, so a grabbed pixel compares with the result of rgb() on red,
    // green and blue alone.
    return image.pixel(x, y) & RGB_MASK;
}

QRgb rgb(const QColor& color)
{
    return color.rgb() & RGB_MASK;
}

}  // namespace

// Each test that shows a window declares a MessageRecorder before it. The catalogue is absent, so
// showing the window raises a box, which the recorder takes instead of an operator. Locals are
// destroyed in reverse order, so the recorder outlives the window.
class WindowAppearance : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { WindowFixture::initEnvironment(); }

    void centredOnThePrimaryScreen()
    {
        MessageRecorder boxes;  // the catalogue is not there: its message is recorded
        auto window = WindowFixture::create();
        WindowFixture::show(*window);
        QWidget* widget = window->Widget();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QRect frame = widget->frameGeometry();
        // Half the space left over on each axis, measured with the frame and not just the client
        // area. On an 800 by 800 screen a frame of 472 by 421 goes to (164, 189). On 400 by 300
        // the halves are -36 and -60, which qMax lifts to 0.
        const QPoint expected(screen.x() + qMax(0, (screen.width() - frame.width()) / 2),
                              screen.y() + qMax(0, (screen.height() - frame.height()) / 2));
        QCOMPARE(frame.topLeft(), expected);
        QCOMPARE(widget->size(), QSize(472, 421));

        // On a screen smaller than the window the negative places become 0: run this suite's
        // own check again on such a screen.
        if (qEnvironmentVariableIsSet("KOLVANE_LAYOUT_SMALL_SCREEN"))
            return;
        QTemporaryDir dir;
        QFile config(dir.filePath(QStringLiteral("screen.json")));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 400, "height": 300,
                         "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        // Closing writes out the buffered text, which the child process needs complete when it
        // opens the file by name.
        config.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The platform plugin takes its screens when the application object is created, so another
        // screen size needs a new process.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                           QStringLiteral("offscreen:configfile=") + config.fileName());
        environment.insert(QStringLiteral("KOLVANE_LAYOUT_SMALL_SCREEN"), QStringLiteral("1"));
        QProcess child;
        child.setProcessEnvironment(environment);
        // Naming the test function makes Qt Test run that one alone, so the child does not start a
        // child of its own.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("placedAtTheOriginOfASmallScreen")});
        QVERIFY(child.waitForStarted(30000));
        if (!child.waitForFinished(60000)) {
            child.kill();
            child.waitForFinished(10000);
            QFAIL("the small-screen check did not end");
        }
        // Qt Test's exit code is the number of failed tests, so zero means that the child's check
        // held. Otherwise its report becomes the failure message here.
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 child.readAllStandardOutput().constData());
    }

    void placedAtTheOriginOfASmallScreen()
    {
        if (!qEnvironmentVariableIsSet("KOLVANE_LAYOUT_SMALL_SCREEN"))
            QSKIP("runs on the small screen that centredOnThePrimaryScreen sets up");
        // Proves that the configuration file took effect, so that the position below is judged on
        // a screen too small for the window.
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 400, 300));
        MessageRecorder boxes;
        auto window = WindowFixture::create();
        WindowFixture::show(*window);
        QCOMPARE(window->Widget()->frameGeometry().topLeft(), QPoint(0, 0));
    }

    void instructionLinesFitWithoutScrollBar()
    {
        MessageRecorder boxes;
        auto window = WindowFixture::create();
        WindowFixture::show(*window);
        QListWidget* list = window->ListBox1->ListWidget();
        QCOMPARE(list->count(), 9);
        int empty = 0;
        for (int i = 0; i < list->count(); ++i)
            empty += list->item(i)->text().isEmpty() ? 1 : 0;
        QCOMPARE(empty, 4);
        // The fifth line ends in a blank, which has to survive the reading of the description.
        QVERIFY(list->item(4)->text().endsWith(QLatin1Char(' ')));
        QVERIFY(list->item(6)->text().contains(QStringLiteral("N\u00famero")));
        QVERIFY(list->selectedItems().isEmpty());
        QVERIFY(!list->verticalScrollBar()->isVisible());
        QVERIFY(!list->horizontalScrollBar()->isVisible());
        const QRect viewport = list->viewport()->rect();
        for (int i = 0; i < list->count(); ++i) {
            const QRect row = list->visualItemRect(list->item(i));
            // Nine rows of 16 pixels need a viewport 144 high. contains() also rejects a row that
            // is cut at an edge, which hidden scroll bars alone would not reveal.
            QCOMPARE(row.height(), 16);
            QVERIFY2(viewport.contains(row), qPrintable(QStringLiteral("line %1 is cut").arg(i + 1)));
        }
    }

    void drawing()
    {
        MessageRecorder boxes;
        auto window = WindowFixture::create();
        WindowFixture::show(*window);
        const QImage image = window->Widget()->grab().toImage();
        QCOMPARE(image.size(), QSize(472, 421));

        // Bevel2's raised frame: the shadow rectangle from (1,1) to (w-1,h-1), then the
        // highlight one from (0,0) to (w-2,h-2) over it.
        const QColor shadow = ColorToQColor(clBtnShadow);
        const QColor highlight = ColorToQColor(clBtnHighlight);
        // Bevel2's place in the window; the points below are offsets from its top left corner. The
        // two rectangles are shifted by one pixel, so (w-1,0) and (0,h-1) belong to neither and
        // keep the button face, while (w-2,h-2) is the highlight's own corner just inside the
        // shadow's.
        const int x = 7, y = 196, w = 460, h = 124;
        const struct {
            int dx, dy;
            QColor color;
        } frame[] = {
            {0, 50, highlight},
            {1, 50, shadow},
            {w - 2, 50, highlight},
            {w - 1, 50, shadow},
            {200, 0, highlight},
            {200, 1, shadow},
            {200, h - 2, highlight},
            {200, h - 1, shadow},
            {0, 0, highlight},
            {w - 1, 0, ColorToQColor(clBtnFace)},
            {w - 1, h - 1, shadow},
            {w - 2, h - 2, highlight},
            {0, h - 1, ColorToQColor(clBtnFace)},
            {2, 50, ColorToQColor(clBtnFace)},
        };
        for (const auto& point : frame)
            QVERIFY2(pixel(image, x + point.dx, y + point.dy) == rgb(point.color),
                     qPrintable(QStringLiteral("Bevel2 (%1,%2) is %3")
                                    .arg(point.dx)
                                    .arg(point.dy)
                                    .arg(QColor(pixel(image, x + point.dx, y + point.dy)).name())));

        // The glyphs' olive is transparent: the button face beside the glyph goes on beneath it.
        for (TBitBtn* button : {window->btok, window->btcancelar}) {
            // GlyphRect() counts from the button's corner, so it is moved by the button's place to
            // match the coordinates of the window image.
            const QRect glyph = button->Button()->GlyphRect().translated(button->Left(), button->Top());
            QCOMPARE(glyph.size(), QSize(18, 18));
            // The bottom left pixel serves as the background sample: it must equal the pixel just
            // left of the glyph, and the loop below measures the drawing against it.
            const QRgb corner = pixel(image, glyph.left(), glyph.bottom());
            QCOMPARE(corner, pixel(image, glyph.left() - 1, glyph.bottom()));
            bool drawn = false;
            for (int gy = glyph.top(); gy <= glyph.bottom(); ++gy)
                for (int gx = glyph.left(); gx <= glyph.right(); ++gx) {
                    QVERIFY(pixel(image, gx, gy) != (qRgb(128, 128, 0) & RGB_MASK));
                    drawn = drawn || pixel(image, gx, gy) != corner;
                }
            // A glyph that was missing or wholly transparent would pass the checks above; at least
            // one pixel has to differ from the background.
            QVERIFY(drawn);
        }
        // The check mark's dark green and the cross's dark red are on the screen.
        auto contains = [&image](const QRect& area, QRgb color) {
            for (int gy = area.top(); gy <= area.bottom(); ++gy)
                for (int gx = area.left(); gx <= area.right(); ++gx)
                    if (pixel(image, gx, gy) == (color & RGB_MASK))
                        return true;
            return false;
        };
        QVERIFY(contains(window->btok->Button()->GlyphRect().translated(25, 346), qRgb(0, 128, 0)));
        QVERIFY(contains(window->btcancelar->Button()->GlyphRect().translated(318, 346), qRgb(128, 0, 0)));
        // The labels' navy.
        QVERIFY(contains(QRect(18, 212, 100, 13), qRgb(0, 0, 128)));
    }

    void openFiscalTypeListShowsEight()
    {
        MessageRecorder boxes;
        auto window = WindowFixture::create();
        WindowFixture::show(*window);
        window->edtipofiscal->SetFocus();
        window->edtipofiscal->SetDroppedDown(true);
        WindowFixture::settle();
        QVERIFY(window->edtipofiscal->DroppedDown());
        QAbstractItemView* view = window->edtipofiscal->ComboWidget()->view();
        // The list may open a little after the call, so this polls until it is visible before any
        // row is measured.
        QTRY_VERIFY(view->isVisible());
        const QRect viewport = view->viewport()->rect();
        const QAbstractItemModel* model = view->model();
        int shown = 0;
        // Counts the rows that lie wholly inside the viewport; a row cut at the bottom adds
        // nothing.
        for (int row = 0; row < model->rowCount(); ++row)
            shown += viewport.contains(view->visualRect(model->index(row, 0))) ? 1 : 0;
        QCOMPARE(shown, 8);
        QVERIFY(!viewport.intersects(view->visualRect(model->index(8, 0))));
        // With rows 13 pixels high, the eight visible ones take 104 pixels.
        QCOMPARE(view->visualRect(model->index(0, 0)).height(), 13);
        // Below the box.
        const QPoint boxBottom = window->edtipofiscal->Widget()->mapToGlobal(QPoint(0, window->edtipofiscal->Height()));
        // The one pixel of tolerance lets the list's frame overlap the bottom edge of the box.
        QVERIFY(view->window()->geometry().top() >= boxBottom.y() - 1);
        // The list is closed and seen to vanish before the window goes out of scope.
        window->edtipofiscal->SetDroppedDown(false);
        QTRY_VERIFY(!view->isVisible());
    }
};

QTEST_MAIN(WindowAppearance)
#include "tst_appearance.moc"
