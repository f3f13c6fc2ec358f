// Data sets against real databases: fetching on demand, the cached rows, Locate, parameters.
#include "IbxFixture.h"
#include "TestDatabase.h"

#include "IBClient.h"
#include "IBErrors.h"

#include <QTest>

#include <memory>
#include <vector>

// initTestCase builds two databases, and their paths are kept in the members for later slots. The
// slots that open them just read; a test that needs other data or writes makes its own scratch
// database. The tests therefore do not depend on one another's order, and a new test that changes
// rows should not use the shared files.
class TestDataSet : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void fetchesOnDemand();
    void cachedRowsReadBack_data();
    void cachedRowsReadBack();
    void locate_data();
    void locate();
    void locateWithoutMatchKeepsRow();
    void parameters();
    void newTextClosesAndDropsStatement();

private:
    QString company_;
    QString locateCatalogue_;
};

void TestDataSet::initTestCase()
{
    KOLVANE_REQUIRE_FIREBIRD();
    company_ = FirebirdTestEnv::instance().scratchPath("company");
    TestDatabase::createCompany(company_, {{"01", 1500}, {"02", -27}, {"03", QVariant()}});

    locateCatalogue_ = FirebirdTestEnv::instance().scratchPath("locate");
    // The position in this list is the row number that locate_data expects, counted from 0, and
    // the table is read back without ORDER BY. Inserting a code in the middle shifts the expected
    // rows behind it, so add new ones at the end.
    const QList<QVariant> codes{"001", "ABC", "abc", " 002", "003  ", "DUP", "DUP", QVariant(), "  ", "T\t"};
    QList<QVariantMap> rows;
    // The counter makes NOMBRE name the row: the two DUP codes become row5 and row6, so a test can
    // tell which of the equal rows it landed on.
    int n = 0;
    for (const QVariant& code : codes)
        rows << QVariantMap{{"CODIGO", code}, {"NOMBRE", QString("row%1").arg(n++)}};
    TestDatabase::createCatalogue(locateCatalogue_, rows);
}

void TestDataSet::cleanupTestCase()
{
    FreeIBLibrary();
}

// In a UTF8 database: a Unicode column reads as its characters in Windows-1252 and is measured
// in characters; a NONE column keeps its bytes.
void TestDataSet::fetchesOnDemand()
{
    const QString file = FirebirdTestEnv::instance().scratchPath("big");
    // SET TERM makes ^ the terminator, so the semicolons inside the block do not end the statement
    // early. The loop stores 0 to 100000, which is 100001 rows, the last one holding n = 100000.
    TestDatabase::create(file,
                         "CREATE TABLE big (n INTEGER);\n"
                         "SET TERM ^ ;\n"
                         "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN\n"
                         "  WHILE (i < 100001) DO BEGIN INSERT INTO big VALUES (:i); i = i + 1; END\n"
                         "END^\n"
                         "SET TERM ; ^\n");
    Connection c(file);
    auto q = c.query("q", "select n from big");
    q->Open();
    // Open has read just the row it stands on, though room for 1000 is already reserved.
    QCOMPARE(q->FetchedRecordCount(), 1);
    QCOMPARE(q->RecordCacheCapacity(), 1000);
    // From row 0, a thousand steps lead to row 1000, the 1001st. That is one more than the first
    // capacity holds, so the cache has to grow to 2000.
    for (int i = 0; i < 1000; ++i)
        q->Next();
    QCOMPARE(q->FetchedRecordCount(), 1001);
    QCOMPARE(q->RecordCacheCapacity(), 2000);
    // The value is in the last row, so the search must fetch all the rest. 100001 rows need 101
    // steps of 1000, hence 101000; doubling from 2000 would have given 128000.
    QVERIFY(q->Locate("N", "100000"));
    QCOMPARE(q->FetchedRecordCount(), 100001);
    QCOMPARE(q->RecordCacheCapacity(), 101000);
    // Moving past the last row sets Eof but leaves that row current, so its field still reads
    // 100000.
    q->Next();
    QVERIFY(q->Eof());
    QCOMPARE(q->FieldByName("n")->AsInteger(), 100000LL);
}

// Every cell of every cached row reads back as fetched, whatever the row's width: rows whose
// columns fit in 32 KB, wider ones, and rows longer than the cache's blocks.
void TestDataSet::cachedRowsReadBack_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("rows");
    // The longest value is 90 letters plus four digits, 94 in all, which fits VARCHAR(100). 1500
    // rows go past the first 1000.
    QTest::newRow("narrow rows, two chunks") << "VARCHAR(100)" << 90 << 1500;
    // Two columns of 20000 declare about 40000 bytes a row, over 32 KB, while the values
    // themselves stay under ten characters.
    QTest::newRow("wide columns, short values") << "VARCHAR(20000)" << 5 << 1200;
    QTest::newRow("rows longer than a block") << "VARCHAR(20000)" << 19000 << 120;
}

void TestDataSet::cachedRowsReadBack()
{
    QFETCH(QString, type);
    QFETCH(int, length);
    QFETCH(int, rows);
    const QString file = FirebirdTestEnv::instance().scratchPath("cached");
    // Nulls and empty texts recur at different intervals, 3 and 5, so they meet in different
    // combinations. With length 5, row 4 holds "aaaaa4" and "b4", row 5 "aaaaa5" and an empty
    // text, and row 15 a null and an empty text.
    TestDatabase::create(file, QStringLiteral("CREATE TABLE cached (k INTEGER, a %1, b %1);\n"
                                              "SET TERM ^ ;\n"
                                              "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN\n"
                                              "  WHILE (i < %2) DO BEGIN\n"
                                              "    INSERT INTO cached VALUES (:i, IIF(MOD(:i, 3) = 0, NULL,\n"
                                              "      LPAD('', %3, 'a') || :i), IIF(MOD(:i, 5) = 0, '', 'b' || :i));\n"
                                              "    i = i + 1;\n"
                                              "  END\n"
                                              "END^\n"
                                              "SET TERM ; ^\n")
                                   .arg(type)
                                   .arg(rows)
                                   .arg(length));
    Connection c(file);
    auto q = c.query("q", "select k, a, b from cached order by k");
    q->Open();
    // Rows are fetched on demand, so the set is walked to its end before RecordCount can be the
    // full number. The checks below then address cached rows by index, without moving the current
    // row.
    while (!q->Eof())
        q->Next();
    QCOMPARE(q->RecordCount(), rows);
    TField* a = q->FieldByName("A");
    TField* b = q->FieldByName("B");
    for (int i = 0; i < rows; ++i) {
        QCOMPARE(q->FieldByName("K")->TextAt(i), std::to_string(i));
        // Columns are numbered as selected: 0 is k, 1 is a, 2 is b. A null reads as empty text
        // too, so this call is what tells a null in a from an empty text in b.
        QCOMPARE(q->CellIsNull(i, 1), i % 3 == 0);
        QCOMPARE(a->TextAt(i), i % 3 == 0 ? std::string() : std::string(size_t(length), 'a') + std::to_string(i));
        QCOMPARE(q->CellIsNull(i, 2), false);
        QCOMPARE(b->TextAt(i), i % 5 == 0 ? std::string() : "b" + std::to_string(i));
    }
}

void TestDataSet::locate_data()
{
    // Rows: "001", "ABC", "abc", " 002", "003  ", "DUP", "DUP", NULL, "  ", "T\t"
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("row");
    QTest::newRow("exact") << "001" << true << 0;
    QTest::newRow("case counts, upper") << "ABC" << true << 1;
    QTest::newRow("case counts, lower") << "abc" << true << 2;
    // For a failed search the expected row is 0, because the set has just been opened and must
    // stay on its first row.
    QTest::newRow("leading blank counts") << "002" << false << 0;
    QTest::newRow("leading blank matched") << " 002" << true << 3;
    QTest::newRow("stored trailing blanks cut") << "003" << true << 4;
    QTest::newRow("searched trailing blanks cut") << "ABC  " << true << 1;
    QTest::newRow("trailing control cut") << "T" << true << 9;
    QTest::newRow("first of equal rows") << "DUP" << true << 5;
    // Cutting the trailing blanks of row 8 leaves an empty text, which matches. The null in row 7
    // comes earlier and would be found first if nulls counted as empty.
    QTest::newRow("empty text: blank row, not the null") << "" << true << 8;
    QTest::newRow("no match") << "999" << false << 0;
}

void TestDataSet::locate()
{
    QFETCH(QString, value);
    QFETCH(bool, found);
    QFETCH(int, row);
    Connection c(locateCatalogue_);
    // Declared after the connection, so it is destroyed before the database it points to.
    TIBDataSet t;
    t.SetName("tempresas");
    t.SetDatabase(c.database.get());
    t.SetSelectSQL("SELECT * FROM EMPRESAS");
    // The persistent fields must exist before Open, since that is when they are bound to the
    // result columns.
    auto fields = CatalogueFields(t);
    t.Open();
    QCOMPARE(t.Locate("CODIGO", value.toStdString()), found);
    QCOMPARE(t.RecNo(), row);
    // RecNo alone could be right while the fields still show another row, so the row's own name is
    // checked as well.
    QCOMPARE(t.FieldByName("NOMBRE")->AsString(), "row" + std::to_string(row));
}

void TestDataSet::locateWithoutMatchKeepsRow()
{
    Connection c(locateCatalogue_);
    auto q = c.query("q", "SELECT * FROM EMPRESAS");
    q->Open();
    QVERIFY(q->Locate("CODIGO", "abc"));
    // The row found before, number 2, must stay current after the failure. The field name is given
    // in lower case here and is still accepted.
    QVERIFY(!q->Locate("codigo", "nothing"));
    QCOMPARE(q->RecNo(), 2);
    QVERIFY(!q->Eof());
    // An unknown field raises an error, unlike an unknown value, which just gives false.
    QCOMPARE(ErrorOf([&] { q->Locate("NOPE", "x"); }), std::string("q: Field 'NOPE' not found"));
}

void TestDataSet::parameters()
{
    const QString file = FirebirdTestEnv::instance().scratchPath("params");
    TestDatabase::createCompany(file, {{"01", 1}, {"02", 2}});
    Connection c(file);
    auto q = c.query("qgral", "select * from tiposfiscales where tipo =:tp ");
    q->ParamByName("tp")->SetAsString("02");
    q->Open();
    QCOMPARE(q->FieldByName("numeroactual")->AsString(), std::string("2"));
    q->Close();

    // A name that recurs keeps its value, also where it appears twice.
    q->SetSQL("update tiposfiscales set numeroactual =:na  where tipo =:tp or tipo = :TP");
    // The text has three markers, but tp and TP are one parameter because case does not count in
    // names.
    QCOMPARE(q->ParamCount(), 2);
    QCOMPARE(q->ParamByName("tp")->AsString(), std::string("02"));
    QVERIFY(q->ParamByName("na")->IsNull());
    // This changes row 02 from 2 to -77 and leaves row 01 at 1, the value that the next update
    // looks for.
    q->ParamByName("na")->SetAsInteger(-77);
    q->ExecSQL();
    QVERIFY(c.transaction->InTransaction());

    // Values travel with their own type; the server converts them to the columns' types.
    q->SetSQL("update tiposfiscales set numeroactual = :text where numeroactual = :number");
    // A parameter whose name is absent from the new text is gone, not kept for later.
    QVERIFY(q->FindParam("na") == nullptr);
    q->ParamByName("text")->SetAsString("12345");
    q->ParamByName("number")->SetAsInteger(1);
    q->ExecSQL();
    QCOMPARE(ErrorOf([&] { q->ParamByName("zz"); }), std::string("qgral: Parameter 'zz' not found"));

    // No row holds 1 any longer, since the two are now 12345 and -77. The error therefore comes
    // from converting the parameter, even though no row would be updated.
    q->ParamByName("text")->SetAsString("not a number");
    try {
        q->ExecSQL();
        QFAIL("the server took a text that is no number");
    } catch (const EIBInterBaseError& e) {
        QVERIFY(e.SQLCode() != 0);
    }
    // No commit is called here; both updates must be in the file once the database has been
    // closed.
    c.database->Close();
    QCOMPARE(TestDatabase::numeroActual(file, "02").toString(), QString("-77"));
    QCOMPARE(TestDatabase::numeroActual(file, "01").toString(), QString("12345"));
}

void TestDataSet::newTextClosesAndDropsStatement()
{
    Connection c(company_);
    auto q = c.query("qgral", "select * from tiposfiscales");
    q->Open();
    QVERIFY(q->Prepared());
    // Setting the text of an open query closes it and drops its prepared statement, but the
    // transaction goes on.
    q->SetSQL("select tipo from tiposfiscales");
    QVERIFY(!q->Active());
    QVERIFY(!q->Prepared());
    QVERIFY(c.transaction->InTransaction());
    // Open must succeed here with the new text; the expected message belongs to ExecSQL, which
    // refuses to run while the rows are open.
    QCOMPARE(ErrorOf([&] {
                 q->Open();
                 q->ExecSQL();
             }),
             std::string("qgral: Cannot perform this operation on an open dataset"));
}

QTEST_GUILESS_MAIN(TestDataSet)
#include "tst_ibxdataset.moc"
