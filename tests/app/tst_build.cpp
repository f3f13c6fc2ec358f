// Building the window: nothing connects, nothing starts, whatever the description stores.
#include "WindowFixture.h"

#include "IbxStreaming.h"

#include "FormReader.h"
#include "IBCustomDataSet.h"
#include "IBDatabase.h"
#include "IBQuery.h"

namespace {

// A form read from the given description text.
class DescribedForm : public TForm {
public:
    // The data-access classes are registered before the text is read, because the text names them.
    // An EReadError leaves the constructor, so a faulty description yields no form at all.
    explicit DescribedForm(const QByteArray& text) : TForm(nullptr)
    {
        RegisterDataAccessClasses();
        ReadComponent(this, text);
    }
};

}  // namespace

// The windows and forms here are built but not shown. The catalogue is opened on the first show,
// so these tests need no database.
class WindowBuild : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { WindowFixture::initEnvironment(); }

    void buildingConnectsNothing()
    {
        // Installed before the window is built, so that a box raised during construction is caught
        // and makes the last check fail.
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
        // These comparisons are between pointers: a reference in the description must lead to the
        // very object the window holds, not to one with the same settings.
        QCOMPARE(window->beta->DefaultTransaction(), window->ibdestino);
        QCOMPARE(window->empresas->DefaultTransaction(), window->ibempresas);
        QCOMPARE(window->qgral->Database(), window->beta);
        QCOMPARE(window->qgral->Transaction(), window->ibdestino);
        QCOMPARE(window->qcompania->Database(), window->beta);
        QCOMPARE(window->qempresas->Database(), window->empresas);
        QCOMPARE(window->qempresas->Transaction(), window->ibempresas);
        QCOMPARE(window->tempresas->Database(), window->empresas);
        QCOMPARE(window->tempresas->Transaction(), window->ibempresas);
        // The statement is compared to the letter, including the two blanks before FROM.
        QCOMPARE(window->qempresas->SQLText(), std::string("SELECT *  FROM EMPRESAS"));
        QCOMPARE(window->tempresas->SelectSQL(), std::string("SELECT * FROM EMPRESAS"));
        QCOMPARE(window->qcompania->SQLText(), std::string("select * from compania"));
        QCOMPARE(window->beta->SQLDialect(), 1);
        QVERIFY(!window->beta->LoginPrompt());
        // Field sizes are the limits that fetched values are held to: with CODIGO at 10, a longer
        // code ends the filling of the company list with a size mismatch.
        QCOMPARE(window->qempresasCODIGO->Size(), 10);
        QCOMPARE(window->tempresasBASEDATOS->Size(), 100);
        QCOMPARE(window->qempresas->BufferChunks(), 1000);
    }

    // Property names of data-access objects match without regard to case, as those of the
    // controls do, and a declared property that changes nothing is accepted.
    void dataAccessPropertyNamesIgnoreCase()
    {
        // The values differ from those in the window's own description (3 against dialect 1, True
        // against False, 7 against 1000), so a result carried over from there would show.
        // cachedupdates has no check below; it only has to be accepted.
        DescribedForm form(
            "object F: TForm\n"
            "  object db: TIBDatabase\n"
            "    sqldialect = 3\n"
            "    LOGINPROMPT = True\n"
            "  end\n"
            "  object q: TIBQuery\n"
            "    database = db\n"
            "    bufferchunks = 7\n"
            "    cachedupdates = True\n"
            "    sql.strings = (\n"
            "      'select 1 from rdb$database')\n"
            "  end\n"
            "end\n");
        auto* database = DataAccessObject<TIBDatabase>(&form, "db");
        auto* query = DataAccessObject<TIBQuery>(&form, "q");
        QCOMPARE(database->SQLDialect(), 3);
        QVERIFY(database->LoginPrompt());
        QCOMPARE(query->Database(), database);
        QCOMPARE(query->BufferChunks(), 7);
        QCOMPARE(query->SQLText(), std::string("select 1 from rdb$database"));
    }

    void dataAccessUnknownPropertyFails_data()
    {
        // The object text stops before its closing end, which the test adds together with the
        // surrounding form.
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<QString>("expected");
        QTest::newRow("statement a data set never runs")
            << QByteArray("object t: TIBDataSet\n    InsertSQL.Strings = (\n      'insert')\n")
            << "Error reading t.InsertSQL.Strings: Property InsertSQL.Strings does not exist";
        QTest::newRow("data set setting nothing reads")
            << QByteArray("object t: TIBDataSet\n    UniDirectional = True\n")
            << "Error reading t.UniDirectional: Property UniDirectional does not exist";
        // TIBQuery accepts CachedUpdates in the test above, but TIBDatabase has to refuse it, even
        // with the value False.
        QTest::newRow("ignored only where declared")
            << QByteArray("object db: TIBDatabase\n    CachedUpdates = False\n")
            << "Error reading db.CachedUpdates: Property CachedUpdates does not exist";
    }

    void dataAccessUnknownPropertyFails()
    {
        QFETCH(QByteArray, object);
        QFETCH(QString, expected);
        try {
            // For the last row the text becomes form F holding db with the one line CachedUpdates
            // = False, then two closing ends.
            DescribedForm form("object F: TForm\n  " + object + "  end\nend\n");
            QFAIL("the description was read");
        } catch (const EReadError& e) {
            // The whole message is compared, so the object's name and the property's spelling both
            // count.
            QCOMPARE(e.Message(), expected);
        }
    }
};

QTEST_MAIN(WindowBuild)
#include "tst_build.moc"
