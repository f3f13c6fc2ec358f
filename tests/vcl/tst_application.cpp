// The application object's error display, the program's last-resort report and the
// window's scaling to the screen font.
#include "ComCtrls.h"
#include "Dialogs.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "LastResort.h"
#include "StdCtrls.h"

#include <QRegularExpression>
#include <QtTest>
#include <stdexcept>

namespace ibx {
// The last-resort report is expected to name this class as plain EIBClientError, so the namespace
// is part of the case: the ibx:: qualifier must not show up in the text.
class EIBClientError : public Exception {
public:
    using Exception::Exception;
};
}  // namespace ibx

namespace {

// Number of counted forms that exist at this moment. Nothing resets it, so a form that leaks fails
// the cleanup() of its own test and of the tests after it.
int formsAlive = 0;

// A member, so it is counted down also when the form's constructor throws.
struct AliveCounter {
    AliveCounter() { ++formsAlive; }
    ~AliveCounter() { --formsAlive; }
    // A copy made by the implicit constructor would not count up but would still count down when
    // destroyed, so copying is ruled out.
    AliveCounter(const AliveCounter&) = delete;
    AliveCounter& operator=(const AliveCounter&) = delete;
};

// A form that fails in the middle of its construction. When the body throws, the member and the
// TForm base are already complete and are unwound, but this class's own destructor does not run.
// The tests use it to check that nothing of such a form survives.
class FailingForm : public TForm {
public:
    explicit FailingForm(TComponent* owner) : TForm(owner)
    {
        // Made before the throw so that the TForm base, while it is being unwound, already has a
        // component created with this form as its owner.
        new TEdit(this);
        throw ibx::EIBClientError(
            "InterBase library gds32.dll not found in the path. Please install InterBase to use this functionality");
    }

private:
    AliveCounter alive;
};

class PlainForm : public TForm {
public:
    explicit PlainForm(TComponent* owner) : TForm(owner) {}

private:
    AliveCounter alive;
};

// The design size against which scaling is checked. TextHeight = 13 is the divisor, so a measured
// height of 13 changes nothing and 16 enlarges by 16/13. The list box has its own font (ParentFont
// = False), while the edit sets none and follows the form. The bar ends exactly at the client
// bottom, 402 + 19 = 421, and must still do so after scaling: 495 + 23 = 518.
const QByteArray scaledForm = R"(object F: TScaledForm
  BorderIcons = [biSystemMenu]
  BorderStyle = bsSingle
  ClientHeight = 421
  ClientWidth = 472
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  PixelsPerInch = 96
  TextHeight = 13
  object Bevel2: TBevel
    Left = 7
    Top = 196
    Width = 460
    Height = 124
  end
  object ed: TEdit
    Left = 131
    Top = 284
    Width = 153
    Height = 21
  end
  object bar1: TStatusBar
    Left = 0
    Top = 402
    Width = 472
    Height = 19
  end
  object ListBox1: TListBox
    Left = 8
    Top = 7
    Width = 459
    Height = 178
    Font.Height = -13
    Font.Name = 'MS Sans Serif'
    ParentFont = False
  end
end
)";

// The description is read inside the constructor, so a text height measure has to be installed
// before the object is created to have an effect on it.
class TScaledForm : public TForm {
public:
    explicit TScaledForm(TComponent* owner) : TForm(owner) { ReadComponent(this, scaledForm); }
};

}  // namespace

// Every test runs between init(), which diverts message boxes into a list, and cleanup(), which
// destroys the application and checks that no counted form is left. The tests provoke an error or
// a close and then look at the diverted boxes, the exit code or the termination flag.
class ApplicationTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void handleException_data();
    void handleException();
    void lastResortReport_data();
    void lastResortReport();
    void normalEndGivesZero();
    void closingMainFormTerminates();
    void closeBoxEndsTheLoop();
    void scalesToScreenFont_data();
    void scalesToScreenFont();

private:
    QList<TMessageBoxRequest> boxes;
};

void ApplicationTest::init()
{
    boxes.clear();
    // The handler records the request and returns at once, so no test waits for an operator. It
    // captures this object, and cleanup() takes it out again.
    SetMessageBoxHandler([this](const TMessageBoxRequest& r) { boxes << r; });
    Application->SetTitle("TARVIX BREKSO - Kolvane");
}

void ApplicationTest::cleanup()
{
    // Forms made through Application->CreateForm are not deleted by the tests, so the application
    // has to go before formsAlive is compared. The next init() uses Application again, which must
    // therefore be available after being destroyed.
    TApplication::Destroy();
    SetMessageBoxHandler(nullptr);
    SetTextHeightMeasure(nullptr);
    QCOMPARE(formsAlive, 0);
}

void ApplicationTest::handleException_data()
{
    // One row a case, laid out by hand.
    // clang-format off
    QTest::addColumn<int>("kind");
    // Kind 0 is Abort(), 1 an EInvalidOperation, 2 a std::runtime_error. A dot is added only if
    // the last character sorts after the dot (0x2E): "7" (0x37) gets one, a blank (0x20) or a dot
    // does not, and an empty message stays empty.
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("silent abort") << 0 << "" << QString();
    QTest::newRow("dot appended") << 1 << "Cannot connect" << "Cannot connect.";
    QTest::newRow("dot kept") << 1 << "Cannot connect." << "Cannot connect.";
    QTest::newRow("blank sorts before dot") << 1 << "Proceso  " << "Proceso  ";
    QTest::newRow("digit sorts after dot") << 1 << "Code 7" << "Code 7.";
    QTest::newRow("empty message") << 1 << "" << "";
    QTest::newRow("std exception") << 2 << "bad thing" << "bad thing.";
    // clang-format on
}

void ApplicationTest::handleException()
{
    QFETCH(int, kind);
    QFETCH(QString, message);
    QFETCH(QString, shown);
    try {
        // Abort() leaves by throwing, so control does not reach the throw at the end of the block
        // for this kind.
        if (kind == 0)
            Abort();
        if (kind == 1)
            throw EInvalidOperation(message);
        throw std::runtime_error(message.toStdString());
    } catch (...) {
        // The call passes only a null sender and no exception, so it has to be made inside the
        // catch block, where the exception is still the current one.
        Application->HandleException(nullptr);
    }
    if (kind == 0) {
        QVERIFY(boxes.isEmpty());
        return;
    }
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].caption, QStringLiteral("TARVIX BREKSO - Kolvane"));
    QCOMPARE(int(boxes[0].icon), int(TMsgIcon::Error));
    QCOMPARE(boxes[0].text, shown);
}

void ApplicationTest::lastResortReport_data()
{
    // One row a case, laid out by hand.
    // clang-format off
    QTest::addColumn<int>("kind");
    // The kind picks the throw in lastResortReport(), and tail is how the text must end after its
    // first line. A message that already has its dot must not get a second: "not found..\r\n"
    // would fail the endsWith check. EAbort, silent in HandleException(), is reported here.
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("tail");
    QTest::newRow("half-built window") << 0 << "EIBClientError"
                                       << "InterBase library gds32.dll not found in the path. Please install "
                                          "InterBase to use this functionality.\r\n";
    QTest::newRow("message with dot") << 1 << "EReadError" << "Class TX not found.\r\n";
    QTest::newRow("empty message") << 2 << "EAbort" << "\r\n";
    QTest::newRow("foreign exception") << 3 << "runtime_error" << "boom.\r\n";
    // clang-format on
}

void ApplicationTest::lastResortReport()
{
    QFETCH(int, kind);
    QFETCH(QString, className);
    QFETCH(QString, tail);
    FailingForm* form = nullptr;
    // RunProgram is expected to catch whatever leaves the lambda, show it in one box and turn it
    // into exit code 1, so no exception reaches the test itself.
    const int exitCode = RunProgram([&] {
        Application->Initialize();
        switch (kind) {
        case 0: Application->CreateForm(form); break;
        case 1: throw EReadError("Class TX not found.");
        case 2: throw EAbort("");
        default: throw std::runtime_error("boom");
        }
    });
    QCOMPARE(exitCode, 1);
    // CreateForm takes the pointer by reference, and it must not be left pointing at a form whose
    // constructor threw. The other kinds do not touch it.
    QVERIFY(!form);
    QCOMPARE(formsAlive, 0);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].caption, QStringLiteral("Application Error"));
    QCOMPARE(int(boxes[0].icon), int(TMsgIcon::Stop));
    // The address changes from run to run, so only its shape is checked: eight upper-case hex
    // digits. Class and module names are escaped so that a character such as a dot in them matches
    // only itself.
    const QRegularExpression format(
        QStringLiteral("^Exception %1 in module %2 at [0-9A-F]{8}\\.\\r\\n")
            .arg(QRegularExpression::escape(className), QRegularExpression::escape(ProgramFileName())));
    QVERIFY2(format.match(boxes[0].text).hasMatch(), qPrintable(boxes[0].text));
    QVERIFY2(boxes[0].text.endsWith(tail), qPrintable(boxes[0].text));
    // The pattern above takes its module name from the same function the test could be wrong
    // about, so the actual value is pinned here.
    QCOMPARE(ProgramFileName(), QStringLiteral("vcl_application"));
}

void ApplicationTest::normalEndGivesZero()
{
    PlainForm* form = nullptr;
    const int exitCode = RunProgram([&] {
        Application->Initialize();
        Application->CreateForm(form);
        // The first form created becomes the main form. A failing QCOMPARE returns only from the
        // lambda, but the test is still recorded as failed.
        QCOMPARE(Application->MainForm(), form);
        QCOMPARE(formsAlive, 1);
    });
    QCOMPARE(exitCode, 0);
    // The application took its main form with it.
    QCOMPARE(formsAlive, 0);
    QVERIFY(boxes.isEmpty());
}

void ApplicationTest::closingMainFormTerminates()
{
    PlainForm* main = nullptr;
    PlainForm* second = nullptr;
    Application->CreateForm(main);
    Application->CreateForm(second);
    // Closing a form that is not the main one must leave the program running. No event loop is
    // needed here, since only the termination flag is looked at.
    second->Close();
    QVERIFY(!Application->Terminated());
    main->Close();
    QVERIFY(Application->Terminated());
}

void ApplicationTest::closeBoxEndsTheLoop()
{
    PlainForm* main = nullptr;
    Application->CreateForm(main);
    bool stuck = false;
    // The window's close box, as the window system delivers it, once the loop runs.
    QTimer::singleShot(0, main->Widget(), [main] { main->Widget()->close(); });
    // A safety net so a regression fails instead of hanging the suite.
    QTimer safety;
    // Both ways out end Run() alike, so the flag tells a regular close from the ten-second
    // timeout.
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [&] {
        stuck = true;
        QCoreApplication::exit(0);
    });
    safety.start(10000);
    Application->Run();
    QVERIFY(!stuck);
    QVERIFY(Application->Terminated());
    // The window stays until the application is destroyed.
    QVERIFY(main->Widget()->isVisible());
}

void ApplicationTest::scalesToScreenFont_data()
{
    QTest::addColumn<int>("measured");
    QTest::addColumn<QRect>("client");
    QTest::addColumn<QRect>("bevel");
    QTest::addColumn<QRect>("edit");
    QTest::addColumn<QRect>("bar");
    QTest::addColumn<int>("listFontSize");
    // Edges are scaled and rounded, and sizes are their differences. The edit at 16: left
    // 131*16/13 = 161.2 → 161, right 284*16/13 = 349.5 → 350, so its width is 189, where scaling
    // 153 directly would give 188. The list font goes from height 13 to 16, which at 96 dots per
    // inch is 13*72/96 = 9.75 → 10 and 16*72/96 = 12 points.
    QTest::newRow("design font") << 13 << QRect(0, 0, 472, 421) << QRect(7, 196, 460, 124) << QRect(131, 284, 153, 21)
                                 << QRect(0, 402, 472, 19) << 10;
    // 7*16/13 = 8.6 → 9, (7+460)*16/13 = 574.8 → 575, and so on, each rounded to nearest.
    QTest::newRow("zero measures 16") << 16 << QRect(0, 0, 581, 518) << QRect(9, 241, 566, 153)
                                      << QRect(161, 350, 189, 24) << QRect(0, 495, 581, 23) << 12;
}

void ApplicationTest::scalesToScreenFont()
{
    QFETCH(int, measured);
    QFETCH(QRect, client);
    QFETCH(QRect, bevel);
    QFETCH(QRect, edit);
    QFETCH(QRect, bar);
    QFETCH(int, listFontSize);
    // Set before the form is built, because reading the description in the constructor is what
    // scales it. The fixed answer makes the result independent of the fonts installed.
    SetTextHeightMeasure([measured](const QFont&) { return measured; });
    TScaledForm form(nullptr);
    auto rectOf = [](TControl* c) { return QRect(c->Left(), c->Top(), c->Width(), c->Height()); };
    QCOMPARE(QRect(0, 0, form.ClientWidth(), form.ClientHeight()), client);
    QCOMPARE(form.Widget()->size(), client.size());
    QCOMPARE(rectOf(form.FindComponentAs<TBevel>("Bevel2")), bevel);
    QCOMPARE(rectOf(form.FindComponentAs<TEdit>("ed")), edit);
    QCOMPARE(rectOf(form.FindComponentAs<TStatusBar>("bar1")), bar);
    QCOMPARE(form.FindComponentAs<TListBox>("ListBox1")->Font()->Size(), listFontSize);
    // The window's own font is not scaled; controls that follow it keep following it.
    QCOMPARE(form.Font()->Height(), -11);
    QVERIFY(form.FindComponentAs<TEdit>("ed")->ParentFont());
}

// Supplies main() with a QApplication, which the widgets need. The .moc include below it is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(ApplicationTest)
#include "tst_application.moc"
