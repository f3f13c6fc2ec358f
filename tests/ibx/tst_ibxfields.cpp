// Fields against real databases: persistent fields bound to result columns, string fields read
// as text by the size rule and the column's character set, fields made from result columns.
#include "IbxFixture.h"
#include "TestDatabase.h"

#include "IBClient.h"

#include <QTest>

// company_ is built once and just read. The data-driven tests create a catalogue for every data
// row instead, because the column type being tested is part of the table's definition.
class TestFields : public QObject {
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

private:
    QString company_;
};

void TestFields::initTestCase()
{
    KOLVANE_REQUIRE_FIREBIRD();
    company_ = FirebirdTestEnv::instance().scratchPath("company");
    TestDatabase::createCompany(company_, {{"01", 1500}, {"02", -27}, {"03", QVariant()}});
}

void TestFields::cleanupTestCase()
{
    FreeIBLibrary();
}

void TestFields::persistentFieldBinding_data()
{
    // One row a case, laid out by hand.
    // clang-format off
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("type");  // empty: the column is missing
    QTest::addColumn<QString>("error");
    QTest::newRow("all ten columns") << "CODIGO" << "VARCHAR(10)" << "";
    // The result then has a column without a persistent field. Open must accept it, and the field
    // count stays at ten.
    QTest::newRow("extra column ignored") << "EXTRA" << "INTEGER" << "";
    QTest::newRow("wider column: widths not compared") << "BASEDATOS" << "VARCHAR(250)" << "";
    // CHAR(12) is wider than the field's size of 10, yet binding succeeds. The size matters when a
    // value is read, as stringFieldReading shows.
    QTest::newRow("fixed-width column") << "CODIGO" << "CHAR(12)" << "";
    QTest::newRow("missing ALIAS") << "ALIAS" << "" << "qempresas: Field 'ALIAS' not found";
    // The kind of type is compared at Open, unlike the width, so this fails before a row is read.
    QTest::newRow("integer CODIGO") << "CODIGO" << "INTEGER"
                                    << "qempresas: Type mismatch for field 'CODIGO', expecting: String actual: Integer";
    // clang-format on
}

void TestFields::persistentFieldBinding()
{
    QFETCH(QString, column);
    QFETCH(QString, type);
    QFETCH(QString, error);
    const QString file = FirebirdTestEnv::instance().scratchPath("binding");
    // An empty type takes the column out of the table; otherwise the column gets that type.
    TestDatabase::createCatalogue(file,
                                  type.isEmpty() ? TestDatabase::catalogueColumnsWithout(column)
                                                 : TestDatabase::catalogueColumnsWith(column, type),
                                  {{{"NOMBRE", "uno"}}});
    Connection c(file);
    auto q = c.query("qempresas", "SELECT *  FROM EMPRESAS");
    auto fields = CatalogueFields(*q);
    // An empty expected error means that Open must succeed, and the set must be active in exactly
    // those cases.
    QCOMPARE(QString::fromStdString(ErrorOf([&] { q->Open(); })), error);
    QCOMPARE(q->Active(), error.isEmpty());
    if (q->Active()) {
        QCOMPARE(q->Fields().size(), size_t(10));
        QCOMPARE(q->FieldByName("nombre")->AsString(), std::string("uno"));
    }
}

void TestFields::stringFieldReading_data()
{
    // One row a case, laid out by hand.
    // clang-format off
    QTest::addColumn<QString>("type");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    // The size rule goes by the length of the value that arrives, not by the column's declared
    // width. CODIGO has size 10, so from a VARCHAR(40) ten characters pass and eleven fail.
    const QString sizeError = "Size Mismatch - Field CODIGO size is too small for data";
    QTest::newRow("varchar value") << "VARCHAR(10)" << QVariant("ABC") << "ABC" << "";
    QTest::newRow("varchar keeps blanks") << "VARCHAR(10)" << QVariant(" A ") << " A " << "";
    QTest::newRow("null reads empty") << "VARCHAR(10)" << QVariant() << "" << "";
    QTest::newRow("wide varchar, short value") << "VARCHAR(40)" << QVariant("0123456789") << "0123456789" << "";
    QTest::newRow("wide varchar, long value") << "VARCHAR(40)" << QVariant("0123456789X") << "" << sizeError;
    // The server pads a CHAR to its full width: "A" arrives with nine blanks, ten characters,
    // which just fits.
    QTest::newRow("char keeps its padding") << "CHAR(10)" << QVariant("A") << "A         " << "";
    // Padding makes even "A" twelve characters long, two more than the field takes, so no value of
    // this column can be read.
    QTest::newRow("wide char fails whatever the value") << "CHAR(12)" << QVariant("A") << "" << sizeError;
    // clang-format on
}

void TestFields::stringFieldReading()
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
    // Reading twice shows that a failed read does not leave a value behind that the second read
    // would return.
    for (int read = 0; read < 2; ++read) {  // the same on every read
        // Declared inside the loop, so it is empty again for the second read. When AsString
        // throws, nothing is assigned, which is why the failing cases expect an empty text.
        std::string value;
        QCOMPARE(QString::fromStdString(ErrorOf([&] { value = codigo->AsString(); })), error);
        QCOMPARE(QString::fromLatin1(value.c_str()), text);
    }
    // The search reads the field too.
    QCOMPARE(QString::fromStdString(ErrorOf([&] { t.Locate("CODIGO", "A"); })), error);
}

void TestFields::columnsReadByCharacterSet_data()
{
    // One row a case, laid out by hand.
    // clang-format off
    QTest::addColumn<QString>("column");  // CODIGO: field size 10; NOMBRE: 50
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QByteArray>("text");  // Windows-1252
    QTest::addColumn<QString>("error");
    const QString sizeError = "Size Mismatch - Field CODIGO size is too small for data";
    // Ten letters that take twenty bytes in UTF-8. They fit a field of size 10 just because the
    // length is counted in characters.
    const QString accented = QString::fromUtf8("áéíóúñÁÉÍÓ");
    const QByteArray accented1252("\xE1\xE9\xED\xF3\xFA\xF1\xC1\xC9\xCD\xD3");
    // The expected text is ten characters: the two letters and eight blanks. The literal is split
    // after \xC1 because B is a hexadecimal digit and would otherwise be taken into the escape.
    QTest::newRow("CHAR padded to its width in characters")
        << "CODIGO" << "CHAR(10)" << QString::fromUtf8("ÁB") << QByteArray("\xC1" "B        ") << "";
    QTest::newRow("CHAR full of two-byte characters") << "CODIGO" << "CHAR(10)" << accented << accented1252 << "";
    QTest::newRow("wide CHAR fails whatever the value") << "CODIGO" << "CHAR(12)" << "A" << QByteArray() << sizeError;
    QTest::newRow("VARCHAR at its field's size") << "CODIGO" << "VARCHAR(12)" << accented << accented1252 << "";
    // Eleven characters, one over the size, so this and the case before it mark the exact limit.
    QTest::newRow("VARCHAR one character over") << "CODIGO" << "VARCHAR(12)" << accented + QString::fromUtf8("é")
                                                << QByteArray() << sizeError;
    // 49 letters are 98 bytes in UTF-8, well over the size of 50 if bytes were counted.
    QTest::newRow("VARCHAR(50) of 49 accented letters")
        << "NOMBRE" << "VARCHAR(50)" << QString(49, QChar(0xF1)) << QByteArray(49, '\xF1') << "";
    // Four characters give four bytes. The euro sign exists in Windows-1252 as 0x80; the omega and
    // the emoji do not. The emoji is two units in UTF-16 but must still become a single question
    // mark.
    QTest::newRow("beyond Windows-1252: one ? a character")
        << "CODIGO" << "VARCHAR(10)" << QString::fromUtf8("€Ω😀x") << QByteArray("\x80??x") << "";
    QTest::newRow("UNICODE_FSS VARCHAR") << "CODIGO" << "VARCHAR(10) CHARACTER SET UNICODE_FSS"
                                         << QString::fromUtf8("Ñandú") << QByteArray("\xD1" "and" "\xFA") << "";
    QTest::newRow("UNICODE_FSS CHAR padded") << "CODIGO" << "CHAR(10) CHARACTER SET UNICODE_FSS"
                                             << QString::fromUtf8("ñ") << QByteArray("\xF1         ") << "";
    // Without a character set there is nothing to convert from, so the two UTF-8 bytes of the
    // letter come back as two separate bytes.
    QTest::newRow("NONE keeps its bytes") << "CODIGO" << "VARCHAR(10) CHARACTER SET NONE"
                                          << QString::fromUtf8("ñ") << QByteArray("\xC3\xB1") << "";
    // The column already stores one Windows-1252 byte for each character, so what is stored is
    // also the expected text.
    QTest::newRow("WIN1252 keeps its bytes") << "CODIGO" << "VARCHAR(10) CHARACTER SET WIN1252"
                                             << QString::fromUtf8("ñ€") << QByteArray("\xF1\x80") << "";
    QTest::newRow("WIN1252 CHAR padded") << "CODIGO" << "CHAR(10) CHARACTER SET WIN1252"
                                         << QString::fromUtf8("ñ") << QByteArray("\xF1         ") << "";
    QTest::newRow("ISO8859_1 keeps its bytes") << "CODIGO" << "VARCHAR(10) CHARACTER SET ISO8859_1"
                                               << QString::fromUtf8("Ñú") << QByteArray("\xD1\xFA") << "";
    // clang-format on
}

void TestFields::columnsReadByCharacterSet()
{
    QFETCH(QString, column);
    QFETCH(QString, type);
    QFETCH(QString, stored);
    QFETCH(QByteArray, text);
    QFETCH(QString, error);
    const QString file = FirebirdTestEnv::instance().scratchPath("unicode");
    // UTF8 is the character set of the database, so it applies to columns whose type names none of
    // its own.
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
    // The expected text serves as the search value. In the failing cases it is empty, and the
    // search must stop with the size error before it can report a match.
    QCOMPARE(QString::fromStdString(ErrorOf([&] { found = t.Locate(column.toStdString(), text.toStdString()); })),
             error);
    // A readable value must be found by its own text, including padded CHAR values, whose trailing
    // blanks do not count in the search.
    QCOMPARE(found, error.isEmpty());
}

void TestFields::resultColumnFields()
{
    Connection c(company_);
    auto q = c.query("qgral", "select * from tiposfiscales");
    q->Open();
    // No persistent fields were added, so Open makes one for each result column, named and typed
    // after it.
    QCOMPARE(q->Fields().size(), size_t(2));
    QCOMPARE(q->Fields()[0]->FieldName(), std::string("TIPO"));
    QCOMPARE(q->Fields()[1]->FieldName(), std::string("NUMEROACTUAL"));
    QCOMPARE(q->Fields()[1]->DataType(), ftInteger);
    std::vector<std::string> numbers;
    for (q->First(); !q->Eof(); q->Next())
        numbers.push_back(q->FieldByName("numeroactual")->AsString());
    QCOMPARE(numbers, (std::vector<std::string>{"1500", "-27", ""}));
    // The loop has ended at Eof, but the last row, 03, is still current. Its null showed as an
    // empty text above, and IsNull tells the two apart.
    QVERIFY(q->FieldByName("NumeroActual")->IsNull());
    // The full count is known because the loop has read to the end.
    QCOMPARE(q->RecordCount(), 3);
    QCOMPARE(ErrorOf([&] { q->FieldByName("ALIAS"); }), std::string("qgral: Field 'ALIAS' not found"));

    q->Close();
    // The fields are made anew for the new result, so a column that was there before can no longer
    // be found. The message repeats the name as the caller spelled it.
    q->SetSQL("select tipo from tiposfiscales");
    q->Open();
    QCOMPARE(ErrorOf([&] { q->FieldByName("numeroactual"); }), std::string("qgral: Field 'numeroactual' not found"));
    QVERIFY(q->Active());  // a missing field leaves the query open
}

QTEST_MAIN(TestFields)
#include "tst_ibxfields.moc"
