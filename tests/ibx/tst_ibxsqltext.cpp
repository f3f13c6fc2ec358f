// Finding named parameters in SQL text.
#include "IBSQLText.h"

#include <QTest>

// Each case gives the SQL, the text with markers replaced by question marks, and the names in the
// order of those marks. The rest of the text must come back unchanged, blanks included.
class TestSqlText : public QObject {
    Q_OBJECT
private slots:
    void namedParameters_data();
    void namedParameters();
};

void TestSqlText::namedParameters_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("lookup") << "select * from tiposfiscales where tipo =:tp "
                            << "select * from tiposfiscales where tipo =? " << QStringList{"tp"};
    QTest::newRow("update, in order") << "update tiposfiscales set numeroactual =:na  where tipo =:tp "
                                      << "update tiposfiscales set numeroactual =?  where tipo =? "
                                      << QStringList{"na", "tp"};
    // A repeated name is listed once for each mark, so the n-th name belongs to the n-th question
    // mark. Merging equal names is left to the user of the list.
    QTest::newRow("recurring") << "select :a, :b, :a from x"
                               << "select ?, ?, ? from x" << QStringList{"a", "b", "a"};
    QTest::newRow("quoted text") << "select ':no', \":nor\" from x where y = :yes"
                                 << "select ':no', \":nor\" from x where y = ?" << QStringList{"yes"};
    // The doubled quote does not end the literal, so :no is still inside it.
    QTest::newRow("doubled quote") << "select 'it''s :no' from x where y=:p"
                                   << "select 'it''s :no' from x where y=?" << QStringList{"p"};
    // The comment ends at the line break, and the marker after it counts again.
    QTest::newRow("line comment") << "select 1 -- :no\nfrom x where :p=1"
                                  << "select 1 -- :no\nfrom x where ?=1" << QStringList{"p"};
    // Digits, underscore and dollar sign belong to a name; the equals sign ends it.
    QTest::newRow("block comment") << "select /* :no */ 1 from x where :p_1$=1"
                                   << "select /* :no */ 1 from x where ?=1" << QStringList{"p_1$"};
    // A colon followed by a blank starts no name and stays in the text.
    QTest::newRow("lone colon") << "select 1 from x where a = : b"
                                << "select 1 from x where a = : b" << QStringList{};
}

void TestSqlText::namedParameters()
{
    QFETCH(QString, sql);
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    const ParsedSQL parsed = ParseNamedParameters(sql.toStdString());
    QCOMPARE(QString::fromStdString(parsed.text), text);
    QStringList found;
    for (const std::string& name : parsed.names)
        found << QString::fromStdString(name);
    QCOMPARE(found, names);
}

QTEST_APPLESS_MAIN(TestSqlText)
#include "tst_ibxsqltext.moc"
