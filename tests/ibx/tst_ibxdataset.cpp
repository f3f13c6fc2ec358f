// Data sets against real databases: field binding, reading as text, fetching, Locate, parameters.
#include "IbxFixture.h"
#include "TestDatabase.h"

#include "IBClient.h"
#include "IBErrors.h"

#include <QTest>

#include <memory>
#include <vector>

namespace {

// The ten catalogue fields as the form declares them on a data set.
std::vector<std::unique_ptr<TIBStringField>> CatalogueFields(TIBCustomDataSet& dataSet)
{
    static const struct {
        const char* name;
        int size;
    } layout[] = {{"CODIGO", 10},  {"NOMBRE", 50},  {"ALIAS", 20}, {"BASEDATOS", 100}, {"ESTATUS", 1},
                  {"CONEXION", 1}, {"REMOTA", 100}, {"TIPO", 3},   {"CLAVE", 10},      {"SYSOPERATIVO", 1}};
    std::vector<std::unique_ptr<TIBStringField>> fields;
    for (const auto& f : layout) {
        auto field = std::make_unique<TIBStringField>();
        field->SetName(dataSet.Name() + f.name);
        field->SetFieldName(f.name);
        field->SetOrigin(std::string("EMPRESAS.") + f.name);
        field->SetSize(f.size);
        field->SetDataSet(&dataSet);
        fields.push_back(std::move(field));
    }
    return fields;
}

// The catalogue data set with its ten fields, open on a file.
struct OpenCatalogue {
    explicit OpenCatalogue(const QString& file) : connection(file)
    {
        dataSet.SetName("tempresas");
        dataSet.SetDatabase(connection.database.get());
        dataSet.SetTransaction(connection.transaction.get());
        dataSet.SetSelectSQL("SELECT * FROM EMPRESAS");
        fields = CatalogueFields(dataSet);
        dataSet.Open();
    }
    Connection connection;
    TIBDataSet dataSet;
    std::vector<std::unique_ptr<TIBStringField>> fields;
};

std::string ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EDatabaseError& e) {
        return e.Message();
    }
    return std::string();
}

}  // namespace

class TestDataSet : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void persistentFieldBinding_data();
    void persistentFieldBinding();
    void stringFieldReading_data();
    void stringFieldReading();
    void columnsReadByCharacterSet_data();
    void columnsReadByCharacterSet();
    void resultColumnFields();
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
    const QList<QVariant> codes{"001", "ABC", "abc", " 002", "003  ", "DUP", "DUP", QVariant(), "  ", "T\t"};
    QList<QVariantMap> rows;
    int n = 0;
    for (const QVariant& code : codes)
        rows << QVariantMap{{"CODIGO", code}, {"NOMBRE", QString("row%1").arg(n++)}};
    TestDatabase::createCatalogue(locateCatalogue_, rows);
}

void TestDataSet::cleanupTestCase()
{
    FreeIBLibrary();
}

void TestDataSet::persistentFieldBinding_data()
{
    // One row a case, laid out by hand.
    // clang-format off
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("type");  // empty: the column is missing
    QTest::addColumn<QString>("error");
    QTest::newRow("all ten columns") << "CODIGO" << "VARCHAR(10)" << "";
    QTest::newRow("extra column ignored") << "EXTRA" << "INTEGER" << "";
    QTest::newRow("wider column: widths not compared") << "BASEDATOS" << "VARCHAR(250)" << "";
    QTest::newRow("fixed-width column") << "CODIGO" << "CHAR(12)" << "";
    QTest::newRow("missing ALIAS") << "ALIAS" << "" << "qempresas: Field 'ALIAS' not found";
    QTest::newRow("integer CODIGO") << "CODIGO" << "INTEGER"
                                    << "qempresas: Type mismatch for field 'CODIGO', expecting: String actual: Integer";
    // clang-format on
}

void TestDataSet::persistentFieldBinding()
{
    QFETCH(QString, column);
    QFETCH(QString, type);
    QFETCH(QString, error);
    const QString file = FirebirdTestEnv::instance().scratchPath("binding");
    TestDatabase::createCatalogue(file,
                                  type.isEmpty() ? TestDatabase::catalogueColumnsWithout(column)
                                                 : TestDatabase::catalogueColumnsWith(column, type),
                                  {{{"NOMBRE", "uno"}}});
    Connection c(file);
    auto q = c.query("qempresas", "SELECT *  FROM EMPRESAS");
    auto fields = CatalogueFields(*q);
    QCOMPARE(QString::fromStdString(ErrorOf([&] { q->Open(); })), error);
    QCOMPARE(q->Active(), error.isEmpty());
    if (q->Active()) {
        QCOMPARE(q->Fields().size(), size_t(10));
        QCOMPARE(q->FieldByName("nombre")->AsString(), std::string("uno"));
    }
}

void TestDataSet::stringFieldReading_data()
{
    // One row a case, laid out by hand.
    // clang-format off
    QTest::addColumn<QString>("type");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    const QString sizeError = "Size Mismatch - Field CODIGO size is too small for data";
    QTest::newRow("varchar value") << "VARCHAR(10)" << QVariant("ABC") << "ABC" << "";
    QTest::newRow("varchar keeps blanks") << "VARCHAR(10)" << QVariant(" A ") << " A " << "";
    QTest::newRow("null reads empty") << "VARCHAR(10)" << QVariant() << "" << "";
    QTest::newRow("wide varchar, short value") << "VARCHAR(40)" << QVariant("0123456789") << "0123456789" << "";
    QTest::newRow("wide varchar, long value") << "VARCHAR(40)" << QVariant("0123456789X") << "" << sizeError;
    QTest::newRow("char keeps its padding") << "CHAR(10)" << QVariant("A") << "A         " << "";
    QTest::newRow("wide char fails whatever the value") << "CHAR(12)" << QVariant("A") << "" << sizeError;
    // clang-format on
}

void TestDataSet::stringFieldReading()
{
    QFETCH(QString, type);
    QFETCH(QVariant, stored);
    QFETCH(QString, text);
    QFETCH(QString, error);
    const QString file = FirebirdTestEnv::instance().scratchPath("reading");
    TestDatabase::createCatalogue(file, TestDatabase::catalogueColumnsWith("CODIGO", type),
                                  {{{"CODIGO", stored}, {"NOMBRE", "x"}}});
    OpenCatalogue catalogue(file);
    TIBDataSet& t = catalogue.dataSet;
    TField* codigo = t.FieldByName("CODIGO");
    for (int read = 0; read < 2; ++read) {  // the same on every read
        std::string value;
        QCOMPARE(QString::fromStdString(ErrorOf([&] { value = codigo->AsString(); })), error);
        QCOMPARE(QString::fromLatin1(value.c_str()), text);
    }
    // The search reads the field too.
    QCOMPARE(QString::fromStdString(ErrorOf([&] { t.Locate("CODIGO", "A"); })), error);
}

// In a UTF8 database: a Unicode column reads as its characters in Windows-1252 and is measured
// in characters; a NONE column keeps its bytes.
void TestDataSet::columnsReadByCharacterSet_data()
{
    // One row a case, laid out by hand.
    // clang-format off
    QTest::addColumn<QString>("column");  // CODIGO: field size 10; NOMBRE: 50
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QByteArray>("text");  // Windows-1252
    QTest::addColumn<QString>("error");
    const QString sizeError = "Size Mismatch - Field CODIGO size is too small for data";
    const QString accented = QString::fromUtf8("áéíóúñÁÉÍÓ");
    const QByteArray accented1252("\xE1\xE9\xED\xF3\xFA\xF1\xC1\xC9\xCD\xD3");
    QTest::newRow("CHAR padded to its width in characters")
        << "CODIGO" << "CHAR(10)" << QString::fromUtf8("ÁB") << QByteArray("\xC1" "B        ") << "";
    QTest::newRow("CHAR full of two-byte characters") << "CODIGO" << "CHAR(10)" << accented << accented1252 << "";
    QTest::newRow("wide CHAR fails whatever the value") << "CODIGO" << "CHAR(12)" << "A" << QByteArray() << sizeError;
    QTest::newRow("VARCHAR at its field's size") << "CODIGO" << "VARCHAR(12)" << accented << accented1252 << "";
    QTest::newRow("VARCHAR one character over") << "CODIGO" << "VARCHAR(12)" << accented + QString::fromUtf8("é")
                                                << QByteArray() << sizeError;
    QTest::newRow("VARCHAR(50) of 49 accented letters")
        << "NOMBRE" << "VARCHAR(50)" << QString(49, QChar(0xF1)) << QByteArray(49, '\xF1') << "";
    QTest::newRow("beyond Windows-1252: one ? a character")
        << "CODIGO" << "VARCHAR(10)" << QString::fromUtf8("€Ω😀x") << QByteArray("\x80??x") << "";
    QTest::newRow("UNICODE_FSS VARCHAR") << "CODIGO" << "VARCHAR(10) CHARACTER SET UNICODE_FSS"
                                         << QString::fromUtf8("Ñandú") << QByteArray("\xD1" "and" "\xFA") << "";
    QTest::newRow("UNICODE_FSS CHAR padded") << "CODIGO" << "CHAR(10) CHARACTER SET UNICODE_FSS"
                                             << QString::fromUtf8("ñ") << QByteArray("\xF1         ") << "";
    QTest::newRow("NONE keeps its bytes") << "CODIGO" << "VARCHAR(10) CHARACTER SET NONE"
                                          << QString::fromUtf8("ñ") << QByteArray("\xC3\xB1") << "";
    QTest::newRow("WIN1252 keeps its bytes") << "CODIGO" << "VARCHAR(10) CHARACTER SET WIN1252"
                                             << QString::fromUtf8("ñ€") << QByteArray("\xF1\x80") << "";
    QTest::newRow("WIN1252 CHAR padded") << "CODIGO" << "CHAR(10) CHARACTER SET WIN1252"
                                         << QString::fromUtf8("ñ") << QByteArray("\xF1         ") << "";
    QTest::newRow("ISO8859_1 keeps its bytes") << "CODIGO" << "VARCHAR(10) CHARACTER SET ISO8859_1"
                                               << QString::fromUtf8("Ñú") << QByteArray("\xD1\xFA") << "";
    // clang-format on
}

void TestDataSet::columnsReadByCharacterSet()
{
    QFETCH(QString, column);
    QFETCH(QString, type);
    QFETCH(QString, stored);
    QFETCH(QByteArray, text);
    QFETCH(QString, error);
    const QString file = FirebirdTestEnv::instance().scratchPath("unicode");
    TestDatabase::createCatalogue(file, TestDatabase::catalogueColumnsWith(column, type),
                                  {{{column, stored}, {"CLAVE", "x"}}}, "UTF8");
    OpenCatalogue catalogue(file);
    TIBDataSet& t = catalogue.dataSet;
    TField* field = t.FieldByName(column.toStdString());
    std::string value;
    QCOMPARE(QString::fromStdString(ErrorOf([&] { value = field->AsString(); })), error);
    QCOMPARE(QByteArray::fromStdString(value), text);
    // The search compares that text.
    bool found = false;
    QCOMPARE(QString::fromStdString(ErrorOf([&] { found = t.Locate(column.toStdString(), text.toStdString()); })),
             error);
    QCOMPARE(found, error.isEmpty());
}

void TestDataSet::resultColumnFields()
{
    Connection c(company_);
    auto q = c.query("qgral", "select * from tiposfiscales");
    q->Open();
    QCOMPARE(q->Fields().size(), size_t(2));
    QCOMPARE(q->Fields()[0]->FieldName(), std::string("TIPO"));
    QCOMPARE(q->Fields()[1]->FieldName(), std::string("NUMEROACTUAL"));
    QCOMPARE(q->Fields()[1]->DataType(), ftInteger);
    std::vector<std::string> numbers;
    for (q->First(); !q->Eof(); q->Next())
        numbers.push_back(q->FieldByName("numeroactual")->AsString());
    QCOMPARE(numbers, (std::vector<std::string>{"1500", "-27", ""}));
    QVERIFY(q->FieldByName("NumeroActual")->IsNull());
    QCOMPARE(q->RecordCount(), 3);
    QCOMPARE(ErrorOf([&] { q->FieldByName("ALIAS"); }), std::string("qgral: Field 'ALIAS' not found"));

    q->Close();
    q->SetSQL("select tipo from tiposfiscales");
    q->Open();
    QCOMPARE(ErrorOf([&] { q->FieldByName("numeroactual"); }), std::string("qgral: Field 'numeroactual' not found"));
    QVERIFY(q->Active());  // a missing field leaves the query open
}

void TestDataSet::fetchesOnDemand()
{
    const QString file = FirebirdTestEnv::instance().scratchPath("big");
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
    QCOMPARE(q->FetchedRecordCount(), 1);
    QCOMPARE(q->RecordCacheCapacity(), 1000);
    for (int i = 0; i < 1000; ++i)
        q->Next();
    QCOMPARE(q->FetchedRecordCount(), 1001);
    QCOMPARE(q->RecordCacheCapacity(), 2000);
    QVERIFY(q->Locate("N", "100000"));
    QCOMPARE(q->FetchedRecordCount(), 100001);
    QCOMPARE(q->RecordCacheCapacity(), 101000);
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
    QTest::newRow("narrow rows, two chunks") << "VARCHAR(100)" << 90 << 1500;
    QTest::newRow("wide columns, short values") << "VARCHAR(20000)" << 5 << 1200;
    QTest::newRow("rows longer than a block") << "VARCHAR(20000)" << 19000 << 120;
}

void TestDataSet::cachedRowsReadBack()
{
    QFETCH(QString, type);
    QFETCH(int, length);
    QFETCH(int, rows);
    const QString file = FirebirdTestEnv::instance().scratchPath("cached");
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
    while (!q->Eof())
        q->Next();
    QCOMPARE(q->RecordCount(), rows);
    TField* a = q->FieldByName("A");
    TField* b = q->FieldByName("B");
    for (int i = 0; i < rows; ++i) {
        QCOMPARE(q->FieldByName("K")->TextAt(i), std::to_string(i));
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
    QTest::newRow("leading blank counts") << "002" << false << 0;
    QTest::newRow("leading blank matched") << " 002" << true << 3;
    QTest::newRow("stored trailing blanks cut") << "003" << true << 4;
    QTest::newRow("searched trailing blanks cut") << "ABC  " << true << 1;
    QTest::newRow("trailing control cut") << "T" << true << 9;
    QTest::newRow("first of equal rows") << "DUP" << true << 5;
    QTest::newRow("empty text: blank row, not the null") << "" << true << 8;
    QTest::newRow("no match") << "999" << false << 0;
}

void TestDataSet::locate()
{
    QFETCH(QString, value);
    QFETCH(bool, found);
    QFETCH(int, row);
    Connection c(locateCatalogue_);
    TIBDataSet t;
    t.SetName("tempresas");
    t.SetDatabase(c.database.get());
    t.SetSelectSQL("SELECT * FROM EMPRESAS");
    auto fields = CatalogueFields(t);
    t.Open();
    QCOMPARE(t.Locate("CODIGO", value.toStdString()), found);
    QCOMPARE(t.RecNo(), row);
    QCOMPARE(t.FieldByName("NOMBRE")->AsString(), "row" + std::to_string(row));
}

void TestDataSet::locateWithoutMatchKeepsRow()
{
    Connection c(locateCatalogue_);
    auto q = c.query("q", "SELECT * FROM EMPRESAS");
    q->Open();
    QVERIFY(q->Locate("CODIGO", "abc"));
    QVERIFY(!q->Locate("codigo", "nothing"));
    QCOMPARE(q->RecNo(), 2);
    QVERIFY(!q->Eof());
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
    QCOMPARE(q->ParamCount(), 2);
    QCOMPARE(q->ParamByName("tp")->AsString(), std::string("02"));
    QVERIFY(q->ParamByName("na")->IsNull());
    q->ParamByName("na")->SetAsInteger(-77);
    q->ExecSQL();
    QVERIFY(c.transaction->InTransaction());

    // Values travel with their own type; the server converts them to the columns' types.
    q->SetSQL("update tiposfiscales set numeroactual = :text where numeroactual = :number");
    QVERIFY(q->FindParam("na") == nullptr);
    q->ParamByName("text")->SetAsString("12345");
    q->ParamByName("number")->SetAsInteger(1);
    q->ExecSQL();
    QCOMPARE(ErrorOf([&] { q->ParamByName("zz"); }), std::string("qgral: Parameter 'zz' not found"));

    q->ParamByName("text")->SetAsString("not a number");
    try {
        q->ExecSQL();
        QFAIL("the server took a text that is no number");
    } catch (const EIBInterBaseError& e) {
        QVERIFY(e.SQLCode() != 0);
    }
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
    q->SetSQL("select tipo from tiposfiscales");
    QVERIFY(!q->Active());
    QVERIFY(!q->Prepared());
    QVERIFY(c.transaction->InTransaction());
    QCOMPARE(ErrorOf([&] {
                 q->Open();
                 q->ExecSQL();
             }),
             std::string("qgral: Cannot perform this operation on an open dataset"));
}

QTEST_GUILESS_MAIN(TestDataSet)
#include "tst_ibxdataset.moc"
