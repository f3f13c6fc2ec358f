// The real program (build/kolvane) on the real platform: a private X server that this suite
// starts itself, without a window manager and under openbox. The program runs as a child on
// real databases and is driven with real key presses; the suite reads the screen back and
// checks what the operator sees: where the window and the message boxes land, the focus mark
// that a Tab walk shows on each button and drop-down box, and the text of the boxes and of the
// open lists.
#include "FirebirdTestEnv.h"
#include "PrivateDisplay.h"
#include "ProgramEnvironment.h"
#include "ScreenPixels.h"
#include "ScreenWindows.h"
#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>

#include <sys/prctl.h>
#include <csignal>
#include <functional>
#include <memory>

namespace {

PrivateDisplay* display = nullptr;  // set by main() once the server runs
QString displayProblem;

const QString WindowTitle = QStringLiteral("Tarvix Brekso - Cambiar Secuencia actual NCF");
const QString BoxTitle = QStringLiteral("TARVIX BREKSO - Kolvane");
const QRgb Background = qRgb(0, 0, 0);  // the bare root window
constexpr int Timeout = 20000;

// Controls in the window's client area, as the layout places them.
struct Control {
    const char* name;
    QRect bounds;
};
const Control Cbodatos{"cbodatos", QRect(131, 208, 297, 21)};
const Control Btok{"btok", QRect(25, 346, 121, 34)};
const Control Btcancelar{"btcancelar", QRect(318, 346, 121, 34)};
const Control Edtipofiscal{"edtipofiscal", QRect(132, 246, 61, 21)};
const Control Ednumeroactual{"ednumeroactual", QRect(131, 284, 153, 21)};
const Control Marked[] = {Cbodatos, Btok, Btcancelar, Edtipofiscal};

// The operator's keyboard and mouse: xdotool sends them to the window that has the input focus.
void operate(const QStringList& arguments)
{
    QProcess::execute(QStringLiteral("xdotool"), arguments);
}

void press(const QStringList& keys)
{
    operate(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")} + keys);
}

// Polls every 50 ms until `condition` holds; false at the time limit.
bool waitUntil(const std::function<bool()>& condition, int timeout = Timeout)
{
    QDeadlineTimer deadline(timeout);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(50);
    }
    return true;
}

QPoint centredCorner(const QSize& outer)
{
    return QPoint(qMax(0, (PrivateDisplay::Width - outer.width()) / 2),
                  qMax(0, (PrivateDisplay::Height - outer.height()) / 2));
}

bool flat(const QImage& screen, const QRect& area)
{
    return ScreenPixels::bounds(screen.copy(area), screen.pixel(area.topLeft())).isEmpty();
}

// The window of that title once it is on the screen and drawn: its pixels, not all one
// colour, no longer change.
std::optional<ScreenWindow> shown(const QString& title)
{
    std::optional<ScreenWindow> window;
    QImage last;
    const bool settled = waitUntil([&] {
        window = ScreenWindows::find(title);
        if (!window)
            return false;
        const QImage now = ScreenPixels::grab();
        const bool steady =
            !last.isNull() && ScreenPixels::same(now, last, window->frame) && !flat(now, window->client);
        last = now;
        return steady;
    });
    return settled ? window : std::nullopt;
}

bool gone(const QString& title)
{
    return waitUntil([&] { return !ScreenWindows::find(title); });
}

// The caption bar that a window manager draws above the client.
QRect captionBar(const ScreenWindow& window)
{
    return QRect(window.frame.left(), window.frame.top(), window.frame.width(),
                 window.client.top() - window.frame.top());
}

// The program as the operator starts it, on this suite's display.
class Program {
public:
    Program()
    {
        FirebirdTestEnv& env = FirebirdTestEnv::instance();
        QProcessEnvironment environment = ProgramEnvironment(env);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), display->name());
        const QString runtime = env.scratchDir() + QStringLiteral("/runtime");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The client library takes SIGTERM for itself; a child left behind is killed.
        process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        process_.start(QStringLiteral(KOLVANE_PROGRAM), QStringList());
        process_.waitForStarted(10000);
    }
    ~Program()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(10000);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Escape clicks Cancelar, which ends the program: its exit code, -1 when it does not end.
    int endByEscape()
    {
        press({QStringLiteral("Escape")});
        if (!process_.waitForFinished(Timeout))
            return -1;
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }

private:
    QProcess process_;
};

}  // namespace

class OnScreen : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup() { program.reset(); }

    void tabShowsWhereTheFocusIs_data() { windowManagerRows(); }
    void tabShowsWhereTheFocusIs();
    void openListsShowTheirItems_data() { windowManagerRows(); }
    void openListsShowTheirItems();
    void messageBeforeTheWindow_data() { windowManagerRows(); }
    void messageBeforeTheWindow();
    void messagesOnTheWayToANewNumber_data() { windowManagerRows(); }
    void messagesOnTheWayToANewNumber();

private:
    static void windowManagerRows();
    // The window alone on the screen, centred by its outer size; its client area's corner.
    QPoint checkWindowShownCentred();
    // A message box on the screen: centred by its final size, with text and a plain OK button.
    ScreenWindow checkMessageBox();
    // The control's pixels differ from those it had without the focus.
    bool showsMark(const Control& control, const QImage& without);

    // Starts the program and checks its window; false when it is not shown as it should be.
    bool startShowingWindow();

    QString company;  // the reachable company database
    QString missing;  // a company database that is not there
    std::unique_ptr<Program> program;
    QPoint origin;     // the corner of the window's client area
    QImage unfocused;  // the screen as the window first shows: the focus where nothing shows it
};

void OnScreen::windowManagerRows()
{
    QTest::addColumn<bool>("windowManager");
    QTest::newRow("no window manager") << false;
    QTest::newRow("openbox") << true;
}

void OnScreen::initTestCase()
{
    if (!display) {
        // Only a machine without an X server binary skips; CI installs one (scripts/setup).
        if (qEnvironmentVariableIsSet("CI") || PrivateDisplay::serverInstalled())
            QFAIL(qPrintable(displayProblem));
        QSKIP(qPrintable(displayProblem));
    }
    KOLVANE_REQUIRE_FIREBIRD();
    FirebirdTestEnv& env = FirebirdTestEnv::instance();
    company = env.scratchPath(QStringLiteral("company"));
    missing = env.scratchPath(QStringLiteral("missing"));
    TestDatabase::createCompany(company, {{QStringLiteral("01"), 10}});
    TestDatabase::createCatalogue(env.catalogueFile(), {TestDatabase::catalogueRow(QStringLiteral("001"), missing),
                                                        TestDatabase::catalogueRow(QStringLiteral("002"), company)});
    // The pointer stays off the window, so no control is drawn as hovered.
    operate({QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0")});
}

void OnScreen::init()
{
    QFETCH(bool, windowManager);
    QString reason;
    QVERIFY2(display->setWindowManager(windowManager, reason), qPrintable(reason));
    QVERIFY2(waitUntil([] { return ScreenPixels::bounds(ScreenPixels::grab(), Background).isEmpty(); }),
             "the screen is not empty before the program starts");
}

QPoint OnScreen::checkWindowShownCentred()
{
    QFETCH(bool, windowManager);
    const auto window = shown(WindowTitle);
    if (!window) {
        QTest::qFail("the window is not shown", __FILE__, __LINE__);
        return {};
    }
    [&] {
        QCOMPARE(window->client.size(), QSize(472, 421));
        if (windowManager)
            QVERIFY2(window->frame.height() > window->client.height(), "no caption bar");
        else
            QCOMPARE(window->frame, window->client);
        QCOMPARE(window->frame.topLeft(), centredCorner(window->frame.size()));
        // Alone on the screen, the window is drawn where the server says it is.
        QCOMPARE(ScreenPixels::bounds(ScreenPixels::grab(), Background), window->frame);
    }();
    return window->client.topLeft();
}

ScreenWindow OnScreen::checkMessageBox()
{
    const auto box = shown(BoxTitle);
    if (!box) {
        QTest::qFail("no message box is shown", __FILE__, __LINE__);
        return {};
    }
    [&] {
        const QImage screen = ScreenPixels::grab();
        QCOMPARE(box->frame.topLeft(), centredCorner(box->frame.size()));
        // The text starts on the left; the OK button stands on the right.
        const QRect text(box->client.left() + 4, box->client.top() + 4, box->client.width() / 2 - 4,
                         box->client.height() - 8);
        QVERIFY2(ScreenPixels::textLines(screen, text) >= 1, "no text in the box");
        QCOMPARE(ScreenPixels::olive(screen, box->client), 0);
    }();
    return *box;
}

bool OnScreen::startShowingWindow()
{
    program = std::make_unique<Program>();
    origin = checkWindowShownCentred();
    unfocused = ScreenPixels::grab();
    return !QTest::currentTestFailed();
}

bool OnScreen::showsMark(const Control& control, const QImage& without)
{
    return waitUntil(
        [&] { return !ScreenPixels::same(ScreenPixels::grab(), without, control.bounds.translated(origin)); });
}

void OnScreen::tabShowsWhereTheFocusIs()
{
    if (!startShowingWindow())
        return;
    press({QStringLiteral("Tab"), QStringLiteral("Tab")});  // the instruction list, the number box
    for (const Control& control : Marked) {
        press({QStringLiteral("Tab")});
        QVERIFY2(showsMark(control, unfocused), qPrintable(QStringLiteral("no focus mark on %1").arg(control.name)));
        const QImage now = ScreenPixels::grab();
        for (const Control& other : Marked)
            if (other.name != control.name)
                QVERIFY2(ScreenPixels::same(now, unfocused, other.bounds.translated(origin)),
                         qPrintable(QStringLiteral("%1 looks focused beside %2").arg(other.name, control.name)));
    }
    QCOMPARE(program->endByEscape(), 0);
}

void OnScreen::openListsShowTheirItems()
{
    if (!startShowingWindow())
        return;
    struct OpenList {
        Control box;
        QStringList keysTo;
        int lines;
    } lists[] = {
        {Cbodatos, {"Tab", "Tab", "Tab"}, 2},                // the two company codes
        {Edtipofiscal, {"Escape", "Tab", "Tab", "Tab"}, 8},  // eight of the nine types
    };
    for (const OpenList& list : lists) {
        press(list.keysTo);
        QVERIFY2(showsMark(list.box, unfocused), list.box.name);
        press({QStringLiteral("F4")});
        QRect popup;
        QImage last;
        QVERIFY2(waitUntil([&] {
                     const QList<QRect> open = ScreenWindows::popups();
                     if (open.isEmpty())
                         return false;
                     const QImage now = ScreenPixels::grab();
                     const bool steady =
                         popup == open.first() && ScreenPixels::same(now, last, popup) && !flat(now, popup);
                     popup = open.first();
                     last = now;
                     return steady;
                 }),
                 qPrintable(QStringLiteral("the list of %1 is not shown").arg(list.box.name)));
        QVERIFY2(popup.top() >= list.box.bounds.translated(origin).top(), "the list opens above its box");
        // The left part of the rows: the items' text, clear of the frame and of a scroll bar.
        const QRect rows(popup.left() + 3, popup.top() + 3, popup.width() / 2 - 3, popup.height() - 6);
        QCOMPARE(ScreenPixels::textLines(last, rows), list.lines);
    }
    press({QStringLiteral("Escape")});
    QVERIFY(waitUntil([] { return ScreenWindows::popups().isEmpty(); }));
    QCOMPARE(program->endByEscape(), 0);
}

void OnScreen::messageBeforeTheWindow()
{
    // The catalogue is away: its message comes before the window.
    const QString catalogue = FirebirdTestEnv::instance().catalogueFile();
    const QString away = catalogue + QStringLiteral(".away");
    QVERIFY(QFile::rename(catalogue, away));
    struct Restore {
        QString from, to;
        ~Restore() { QFile::rename(from, to); }
    } restore{away, catalogue};

    program = std::make_unique<Program>();
    const ScreenWindow box = checkMessageBox();
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(!ScreenWindows::find(WindowTitle), "the window came before its message");
    QCOMPARE(ScreenPixels::bounds(ScreenPixels::grab(), Background), box.frame);
    press({QStringLiteral("Return")});
    QVERIFY(gone(BoxTitle));
    checkWindowShownCentred();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(program->endByEscape(), 0);
}

// The operator picks a company whose database is not there, then the right one, a fiscal type,
// types a number and presses OK, walking with the keys alone; a box answers twice.
void OnScreen::messagesOnTheWayToANewNumber()
{
    QFETCH(bool, windowManager);
    TestDatabase::execute(company, QStringLiteral("UPDATE tiposfiscales SET numeroactual = 10;"));
    if (!startShowingWindow())
        return;
    QImage before = unfocused;
    press({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab")});
    QVERIFY(showsMark(Cbodatos, before));

    // Down picks "001" and leaves the box: its database cannot be reached.
    press({QStringLiteral("Down")});
    const ScreenWindow failed = checkMessageBox();
    if (QTest::currentTestFailed())
        return;
    const int wholeCaption = ScreenPixels::ink(ScreenPixels::grab(), captionBar(failed));
    press({QStringLiteral("Return")});
    QVERIFY(gone(BoxTitle));

    // Back to the company box ("001" shown, the focus on OK), then "002".
    before = ScreenPixels::grab();
    press({QStringLiteral("shift+Tab")});
    QVERIFY(showsMark(Cbodatos, before));
    before = ScreenPixels::grab();
    press({QStringLiteral("Down")});
    QVERIFY(showsMark(Btok, before));
    QVERIFY2(!ScreenWindows::find(BoxTitle), "the second company did not connect");

    // The fiscal type: Down picks "01" and the look-up shows its number.
    before = ScreenPixels::grab();
    press({QStringLiteral("Tab"), QStringLiteral("Tab")});
    QVERIFY(showsMark(Edtipofiscal, before));
    before = ScreenPixels::grab();
    press({QStringLiteral("Down")});
    QVERIFY2(showsMark(Ednumeroactual, before), "no number shown");

    // The new number, then Enter to the company box, to OK, and on OK.
    before = ScreenPixels::grab();
    press({QStringLiteral("Tab"), QStringLiteral("Tab")});
    QVERIFY(showsMark(Ednumeroactual, before));
    press({QStringLiteral("7"), QStringLiteral("7")});
    before = ScreenPixels::grab();
    press({QStringLiteral("Return")});
    QVERIFY(showsMark(Cbodatos, before));
    press({QStringLiteral("Return")});
    QVERIFY(showsMark(Btok, before));
    press({QStringLiteral("Return")});

    const ScreenWindow done = checkMessageBox();
    if (QTest::currentTestFailed())
        return;
    if (windowManager) {
        // The caption bar shows the same caption as the wide box did, not a shortened one.
        const int caption = ScreenPixels::ink(ScreenPixels::grab(), captionBar(done));
        QVERIFY2(
            qAbs(caption - wholeCaption) * 50 <= wholeCaption,
            qPrintable(QStringLiteral("caption drawn with %1 pixels, whole it has %2").arg(caption).arg(wholeCaption)));
    }
    press({QStringLiteral("Return")});
    QVERIFY(gone(BoxTitle));
    QCOMPARE(program->endByEscape(), 0);
    QCOMPARE(TestDatabase::numeroActual(company, QStringLiteral("01")), QVariant(77));
}

int main(int argc, char** argv)
{
    // The server comes first: the suite's own connection to it is made with the application.
    PrivateDisplay privateDisplay;
    if (!PrivateDisplay::serverInstalled())
        displayProblem = QStringLiteral("no X server binary (Xvfb) on this machine: scripts/setup installs it");
    else if (privateDisplay.start(displayProblem))
        display = &privateDisplay;
    if (display) {
        qputenv("DISPLAY", display->name().toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    OnScreen suite;
    return QTest::qExec(&suite, argc, argv);
}

#include "tst_onscreen.moc"
