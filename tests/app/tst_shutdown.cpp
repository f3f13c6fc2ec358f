// Closing the window and tearing it down: both ways of closing end the loop, and destroying
// the window commits the update still pending in the company transaction, or rolls it back
// without a word when the server refuses the commit.
#include "WindowFixture.h"

#include "IBClient.h"
#include "IBDatabase.h"
#include "IBQuery.h"
#include "TestDatabase.h"

#include <QProcess>
#include <QTimer>

namespace {

const char* const ChildVariable = "KOLVANE_SHUTDOWN_CHILD";

bool inChild()
{
    return qEnvironmentVariableIsSet(ChildVariable);
}

// A catalogue with one company, "001", whose type "01" stands at 10.
QString makeCompany()
{
    FirebirdTestEnv& env = FirebirdTestEnv::instance();
    const QString company = env.scratchPath(QStringLiteral("company"));
    TestDatabase::createCompany(company, {{QStringLiteral("01"), 10}, {QStringLiteral("02"), 20}});
    QFile::remove(env.catalogueFile());
    TestDatabase::createCatalogue(env.catalogueFile(), {TestDatabase::catalogueRow(QStringLiteral("001"), company)});
    return company;
}

// Leaves an update of type "01" to `value` pending in ibdestino, as no handler of the window
// leaves one any more (OK commits at once).
void runUpdate(TFmain& window, int value)
{
    window.qgral->Close();
    window.qgral->SetSQL("update tiposfiscales set numeroactual = " + std::to_string(value) + " where tipo = '01'");
    window.qgral->ExecSQL();
}

void makePendingUpdate(TFmain& window, int value)
{
    window.ConectarEmpresa(QStringLiteral("001"));
    runUpdate(window, value);
}

}  // namespace

class Shutdown : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        KOLVANE_REQUIRE_FIREBIRD();
        WindowFixture::initEnvironment();
    }

    // Each way of closing runs in a process of its own: the application ends only once.
    void closingEndsTheLoop_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("btcancelar") << QStringLiteral("btcancelar");
        QTest::newRow("close box") << QStringLiteral("close box");
    }

    void closingEndsTheLoop()
    {
        QFETCH(QString, way);
        if (!inChild()) {
            runSelfInChild(QStringLiteral("closingEndsTheLoop:") + QString::fromLatin1(QTest::currentDataTag()));
            return;
        }
        const QString company = makeCompany();
        MessageRecorder boxes;
        Application->CreateForm(Fmain);
        QCOMPARE(Application->MainForm(), Fmain);
        QTimer::singleShot(0, [way] {
            if (way == QLatin1String("btcancelar"))
                QTest::mouseClick(Fmain->btcancelar->Widget(), Qt::LeftButton);
            else
                Fmain->Widget()->close();
        });
        // Should the loop not end, the parent ends this process.
        Application->Run();
        QVERIFY(Application->Terminated());
        // The window stays on the screen until it is destroyed, and nothing was asked.
        QVERIFY(Fmain->Widget()->isVisible());
        QVERIFY(boxes.boxes.isEmpty());
        makePendingUpdate(*Fmain, 31);
        TApplication::Destroy();
        Fmain = nullptr;
        QCOMPARE(TestDatabase::numeroActual(company, QStringLiteral("01")).toInt(), 31);
        QVERIFY(boxes.boxes.isEmpty());
    }

    void destroyingCommitsThePendingUpdate()
    {
        if (inChild())
            QSKIP("runs in the parent");
        const QString company = makeCompany();
        MessageRecorder boxes;
        auto window = WindowFixture::create();
        WindowFixture::show(*window);
        // A look-up first, as the operator does; the update follows in the same transaction.
        window->ConectarEmpresa(QStringLiteral("001"));
        window->edtipofiscal->SetItemIndex(0);
        window->edtipofiscalExit(window->edtipofiscal);
        QCOMPARE(window->ednumeroactual->Text(), QStringLiteral("10"));
        runUpdate(*window, 4321);
        QVERIFY(window->ibdestino->InTransaction());
        // Not durable yet: another attachment still reads the committed value.
        QCOMPARE(TestDatabase::numeroActual(company, QStringLiteral("01")).toInt(), 10);
        window.reset();
        QVERIFY(IBLibraryLoaded());
        QCOMPARE(TestDatabase::numeroActual(company, QStringLiteral("01")).toInt(), 4321);
        QCOMPARE(TestDatabase::numeroActual(company, QStringLiteral("02")).toInt(), 20);
        QVERIFY(boxes.boxes.isEmpty());
    }

    void refusedCommitIsRolledBackSilently()
    {
        if (inChild())
            QSKIP("runs in the parent");
        const QString company = makeCompany();
        TestDatabase::installCommitRefusal(company);
        MessageRecorder boxes;
        auto window = WindowFixture::create();
        WindowFixture::show(*window);
        // Refused before the transaction starts: its snapshot is what the commit trigger reads.
        TestDatabase::setCommitRefused(company, true);
        makePendingUpdate(*window, 999);
        window.reset();  // no exception leaves the teardown
        QVERIFY(boxes.boxes.isEmpty());
        TestDatabase::setCommitRefused(company, false);
        // Rolled back, and nothing holds the row: another attachment can change it.
        QCOMPARE(TestDatabase::numeroActual(company, QStringLiteral("01")).toInt(), 10);
        TestDatabase::execute(company, QStringLiteral("update tiposfiscales set numeroactual = 11 where tipo = '01';"));
        QCOMPARE(TestDatabase::numeroActual(company, QStringLiteral("01")).toInt(), 11);
    }

    void controlsGoBeforeTheDataAccessObjects()
    {
        if (inChild())
            QSKIP("runs in the parent");
        const QString company = makeCompany();
        MessageRecorder boxes;
        auto window = WindowFixture::create();
        WindowFixture::show(*window);
        makePendingUpdate(*window, 55);
        // What another attachment reads while each control's widget goes: the controls are
        // freed while the update is still pending, the connection commits after them.
        QStringList gone;
        for (TComponent* component :
             {static_cast<TComponent*>(window->ListBox1), static_cast<TComponent*>(window->btok)})
            QObject::connect(static_cast<TControl*>(component)->Widget(), &QObject::destroyed,
                             [&gone, company, name = component->Name()] {
                                 gone << name + QLatin1Char('=') +
                                             TestDatabase::numeroActual(company, QStringLiteral("01")).toString();
                             });
        window.reset();
        QCOMPARE(gone, (QStringList{QStringLiteral("ListBox1=10"), QStringLiteral("btok=10")}));
        QCOMPARE(TestDatabase::numeroActual(company, QStringLiteral("01")).toInt(), 55);
    }

private:
    void runSelfInChild(const QString& testFunction)
    {
        FirebirdTestEnv& env = FirebirdTestEnv::instance();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(ChildVariable), QStringLiteral("1"));
        environment.insert(QStringLiteral("FIREBIRD"), env.sharedRoot());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {testFunction});
        QVERIFY(child.waitForStarted(30000));
        if (!child.waitForFinished(60000)) {
            // The client library takes SIGTERM for itself; only SIGKILL ends a hung child.
            child.kill();
            child.waitForFinished(10000);
            QFAIL("the loop did not end");
        }
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, child.readAll().constData());
    }
};

QTEST_MAIN(Shutdown)
#include "tst_shutdown.moc"
