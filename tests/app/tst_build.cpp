// Building the window: nothing connects, nothing starts, whatever the description stores.
#include "WindowFixture.h"

#include "IBCustomDataSet.h"
#include "IBDatabase.h"
#include "IBQuery.h"

class WindowBuild : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { WindowFixture::initEnvironment(); }

    void buildingConnectsNothing()
    {
        MessageRecorder boxes;
        auto window = WindowFixture::create();
        QVERIFY(!window->beta->Connected());
        QVERIFY(!window->empresas->Connected());
        QVERIFY(!window->ibdestino->InTransaction());
        QVERIFY(!window->ibempresas->InTransaction());
        QVERIFY(!window->qgral->Active());
        QVERIFY(!window->qempresas->Active());
        QVERIFY(!window->tempresas->Active());
        QVERIFY(boxes.boxes.isEmpty());
    }

    void dataAccessObjectsAreWiredAsDeclared()
    {
        auto window = WindowFixture::create();
        QCOMPARE(window->beta->DefaultTransaction(), window->ibdestino);
        QCOMPARE(window->empresas->DefaultTransaction(), window->ibempresas);
        QCOMPARE(window->qgral->Database(), window->beta);
        QCOMPARE(window->qgral->Transaction(), window->ibdestino);
        QCOMPARE(window->qcompania->Database(), window->beta);
        QCOMPARE(window->qempresas->Database(), window->empresas);
        QCOMPARE(window->qempresas->Transaction(), window->ibempresas);
        QCOMPARE(window->tempresas->Database(), window->empresas);
        QCOMPARE(window->tempresas->Transaction(), window->ibempresas);
        QCOMPARE(window->qempresas->SQLText(), std::string("SELECT *  FROM EMPRESAS"));
        QCOMPARE(window->tempresas->SelectSQL(), std::string("SELECT * FROM EMPRESAS"));
        QCOMPARE(window->qcompania->SQLText(), std::string("select * from compania"));
        QCOMPARE(window->beta->SQLDialect(), 1);
        QVERIFY(!window->beta->LoginPrompt());
        QCOMPARE(window->qempresasCODIGO->Size(), 10);
        QCOMPARE(window->tempresasBASEDATOS->Size(), 100);
        QCOMPARE(window->qempresas->BufferChunks(), 1000);
    }
};

QTEST_MAIN(WindowBuild)
#include "tst_build.moc"
