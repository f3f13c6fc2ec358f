// Leaving the fiscal type box: the current number shown, the operator kept in the box while
// no type or no company is there or the type has no row, and the errors of the look-up.
#include "TestDatabase.h"
#include "WindowFixture.h"

#include "IBCustomDataSet.h"
#include "IBDatabase.h"
#include "IBQuery.h"

#include <QFile>

namespace {

// Drives the window through real focus changes, keys and clicks against Firebird databases, and
// checks what leaving edtipofiscal does. A test builds a one-row catalogue with openWindow,
// connects through connectCompany, puts a number and a type in place, then calls leaveTypeBox. The
// outcome is read from three places: the message recorder, the focused control and the text of
// ednumeroactual. The company database is made once and shared by the test functions, so they must
// leave its rows unchanged, while window and recorder are new for each data row.
const QString Typed = QStringLiteral("999");  // what the operator typed before the look-up

// The two branches differ in the connection kind and server they pass, so the same database path
// serves both ways of reaching it.
QVariantMap Row(const QString& codigo, const QString& basedatos, bool throughServer)
{
    if (throughServer)
        return TestDatabase::catalogueRow(codigo, basedatos, QStringLiteral("R"),
                                          FirebirdTestEnv::instance().serverPrefix());
    return TestDatabase::catalogueRow(codigo, basedatos);
}

// One data row per way of reaching the company: its local path (embedded) and over TCP.
void AddLocations(const char* what, const std::function<void(const QString& row, bool throughServer)>& add)
{
    // The tag is the name of the data row, so "number" gives "number, embedded" and "number, tcp";
    // `what` must be unique within one test function.
    add(QStringLiteral("%1, embedded").arg(QLatin1String(what)), false);
    add(QStringLiteral("%1, tcp").arg(QLatin1String(what)), true);
}

}  // namespace

class FiscalTypeLookup : public QObject {
    Q_OBJECT

    QString company_;  // 01: 100, 02: NULL, 03: -42, 11 missing
    // Has to go before boxes_, as cleanup() does, so that the recorder is still there while the
    // window is torn down.
    std::unique_ptr<TFmain> window_;
    MessageRecorder* boxes_ = nullptr;

    // A fresh catalogue with company "1" at `path`, and a shown window over it.
    void openWindow(const QString& path, bool throughServer)
    {
        // The previous window goes before its catalogue file is removed, and the new one is
        // created once the new catalogue exists. On the first call the pointer is null and the
        // reset does nothing.
        window_.reset();
        QFile::remove(FirebirdTestEnv::instance().catalogueFile());
        TestDatabase::createCatalogue(FirebirdTestEnv::instance().catalogueFile(), {Row("1", path, throughServer)});
        window_ = WindowFixture::create();
        WindowFixture::show(*window_);
        // Starting up must be silent, otherwise a later count of message boxes would include one
        // that has nothing to do with the look-up.
        QCOMPARE(boxes_->texts(), QStringList{});
    }

    // Picks company "1" and leaves its box, as the operator does; the switch connects.
    void connectCompany()
    {
        // The catalogue holds one row, so index 0 is company "1". Setting the index alone is not
        // enough here: the box must get the focus and lose it again by Tab.
        window_->cbodatos->SetItemIndex(0);
        window_->cbodatos->SetFocus();
        pressTab();
        QCOMPARE(boxes_->texts(), QStringList{});
        QVERIFY(window_->beta->Connected());
    }

    // An empty `tipo` stands for no selection and becomes index -1.
    void selectType(const QString& tipo)
    {
        const int index = window_->edtipofiscal->Items()->ToStringList().indexOf(tipo);
        // Stops on a type that the box does not list, since index -1 would otherwise turn the case
        // into a "no type" case.
        QVERIFY2(index >= 0 || tipo.isEmpty(), qPrintable(tipo));
        window_->edtipofiscal->SetItemIndex(tipo.isEmpty() ? -1 : index);
        QCOMPARE(window_->edtipofiscal->Text(), tipo);
    }

    // Empties the box first, so the keys give exactly `text` and are not added to an earlier
    // number.
    void typeNumber(const QString& text)
    {
        window_->ednumeroactual->SetText(QString());
        window_->ednumeroactual->SetFocus();
        // The keys go to whichever widget has the focus, so the pending focus change has to be
        // finished before they are sent.
        WindowFixture::settle();
        QTest::keyClicks(QApplication::focusWidget(), text);
        QCOMPARE(window_->ednumeroactual->Text(), text);
    }

    void pressTab() { WindowFixture::pressKey(Qt::Key_Tab); }
    void click(TControl* control) { WindowFixture::click(control); }

    // The focus into the type box, then out of it by Tab or by a click on `target`.
    void leaveTypeBox(TControl* target = nullptr)
    {
        window_->edtipofiscal->SetFocus();
        WindowFixture::settle();
        // Without this check a Tab sent from another control would never leave the type box, and a
        // test expecting no message could pass for the wrong reason.
        QCOMPARE(window_->ActiveControl(), window_->edtipofiscal);
        if (target)
            click(target);
        else
            pressTab();
    }

    // Demands exactly one message since the last clear, so a repeated box fails too. The icon None
    // tells these messages from the look-up errors, which carry the Error icon.
    void verifyOperatorMessage(const QString& text)
    {
        QCOMPARE(boxes_->texts(), QStringList{text});
        QCOMPARE(boxes_->boxes.first().caption, WindowFixture::Title);
        QCOMPARE(boxes_->boxes.first().icon, TMsgIcon::None);
    }

private slots:
    void initTestCase()
    {
        KOLVANE_REQUIRE_FIREBIRD();
        WindowFixture::initEnvironment();
        company_ = FirebirdTestEnv::instance().scratchPath(QStringLiteral("lookup"));
        // The three rows cover a positive, a NULL and a negative number. Type "11" is left out on
        // purpose: the box lists it, but the table has no row for it.
        TestDatabase::createCompany(company_, {{"01", 100}, {"02", QVariant()}, {"03", -42}});
    }

    // Runs before each data row, so every case starts with an empty list of messages.
    void init() { boxes_ = new MessageRecorder; }
    void cleanup()
    {
        window_.reset();
        delete boxes_;
        boxes_ = nullptr;
    }

    // ---- a type with a row

    void showsTheNumber_data()
    {
        // One row a case, laid out by hand.
        // clang-format off
        QTest::addColumn<bool>("throughServer");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("shown");
        AddLocations("number", [](const QString& row, bool tcp) {
            QTest::newRow(qPrintable(row)) << tcp << "01" << "100";
        });
        AddLocations("negative", [](const QString& row, bool tcp) {
            QTest::newRow(qPrintable(row)) << tcp << "03" << "-42";
        });
        // A NULL number must empty the box, which differs from leaving it alone: the typed 999 has
        // to disappear.
        AddLocations("null", [](const QString& row, bool tcp) {
            QTest::newRow(qPrintable(row)) << tcp << "02" << "";
        });
        // clang-format on
    }

    void showsTheNumber()
    {
        QFETCH(bool, throughServer);
        QFETCH(QString, tipo);
        QFETCH(QString, shown);
        openWindow(company_, throughServer);
        connectCompany();
        // The number typed beforehand equals none of the expected results, so a look-up that did
        // nothing cannot pass.
        typeNumber(Typed);
        selectType(tipo);

        leaveTypeBox();

        QCOMPARE(boxes_->texts(), QStringList{});
        QCOMPARE(window_->ednumeroactual->Text(), shown);
        QCOMPARE(window_->edtipofiscal->Text(), tipo);
        // After a successful look-up Tab completes its move, and eddatos is the next stop.
        QCOMPARE(window_->ActiveControl(), window_->eddatos);
        // The look-up leaves its query open and its transaction running; neither is ended on
        // leaving the box.
        QVERIFY(window_->qgral->Active());
        QVERIFY(window_->ibdestino->InTransaction());
    }

    void clickMovesOnAfterTheNumber()
    {
        openWindow(company_, false);
        connectCompany();
        typeNumber(Typed);
        selectType("01");

        // The look-up runs on the way to the clicked box, so that box receives both the focus and
        // the number 100 in place of 999.
        leaveTypeBox(window_->ednumeroactual);

        QCOMPARE(boxes_->texts(), QStringList{});
        QCOMPARE(window_->ednumeroactual->Text(), QStringLiteral("100"));
        QCOMPARE(window_->ActiveControl(), window_->ednumeroactual);
    }

    // The column is found by its name whatever the letter case the server reports.
    void findsTheColumnWhateverItsCase_data()
    {
        QTest::addColumn<QString>("column");
        // Firebird folds an unquoted name to upper case and keeps a quoted one as written, so the
        // four rows give three different stored names.
        QTest::newRow("unquoted, reported upper case") << "numeroactual";
        QTest::newRow("quoted upper case") << "\"NUMEROACTUAL\"";
        QTest::newRow("quoted lower case") << "\"numeroactual\"";
        QTest::newRow("quoted mixed case") << "\"NumeroActual\"";
    }

    void findsTheColumnWhateverItsCase()
    {
        QFETCH(QString, column);
        const QString path = FirebirdTestEnv::instance().scratchPath(QStringLiteral("case"));
        // The column text is pasted in with its quotes. The number 321 occurs in no shared
        // company, so seeing it proves that this database was read.
        TestDatabase::create(path, QStringLiteral("CREATE TABLE tiposfiscales (tipo CHAR(2), %1 INTEGER);\n"
                                                  "INSERT INTO tiposfiscales VALUES ('01', 321);\n")
                                       .arg(column));
        openWindow(path, false);
        connectCompany();
        selectType("01");

        leaveTypeBox();

        QCOMPARE(boxes_->texts(), QStringList{});
        QCOMPARE(window_->ednumeroactual->Text(), QStringLiteral("321"));
        QCOMPARE(window_->ActiveControl(), window_->eddatos);
    }

    // ---- a type without a row

    void typeWithoutRowKeepsTheOperatorInTheBox_data()
    {
        QTest::addColumn<bool>("throughServer");
        QTest::addColumn<bool>("byClickOnOk");  // else by Tab
        // Two ways of leaving times two ways of connecting give four cases.
        AddLocations("Tab", [](const QString& row, bool tcp) { QTest::newRow(qPrintable(row)) << tcp << false; });
        AddLocations("click on OK",
                     [](const QString& row, bool tcp) { QTest::newRow(qPrintable(row)) << tcp << true; });
    }

    void typeWithoutRowKeepsTheOperatorInTheBox()
    {
        QFETCH(bool, throughServer);
        QFETCH(bool, byClickOnOk);
        openWindow(company_, throughServer);
        connectCompany();
        typeNumber(Typed);
        // The box offers "11" but the company has no such row, so the query succeeds and finds
        // nothing.
        selectType("11");

        leaveTypeBox(byClickOnOk ? window_->btok : nullptr);

        // The click is cancelled: OK would have said something of its own.
        verifyOperatorMessage(FmainMessages::TypeDoesNotExist);
        // The selection is dropped along with the message, while the number the operator typed
        // stays, as checked below.
        QCOMPARE(window_->edtipofiscal->ItemIndex(), -1);
        QCOMPARE(window_->edtipofiscal->Text(), QString());
        QCOMPARE(window_->ActiveControl(), window_->edtipofiscal);
        QCOMPARE(window_->ednumeroactual->Text(), Typed);
        // Read from the database and not from the window: had the click on OK gone through, 999
        // could have been written.
        QCOMPARE(TestDatabase::numeroActual(company_, "01").toInt(), 100);

        // Leaving again with the box now empty is refused.
        boxes_->clear();
        // Needs the cleared recorder above, since the next check accepts one message in all. The
        // text changes because the box is now empty, not filled with an unknown type.
        pressTab();
        verifyOperatorMessage(FmainMessages::CheckTypeAndDatabase);
        QCOMPARE(window_->ActiveControl(), window_->edtipofiscal);
    }

    // ---- refusals: no type, no company

    void refusedWithoutTypeOrCompany_data()
    {
        QTest::addColumn<bool>("companyConnected");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("move");  // "tab", "click ok", "click number"
        // Three moves times three missing inputs give nine rows. The refusal must not depend on
        // where the operator was heading.
        for (const char* move : {"tab", "click ok", "click number"}) {
            QTest::addRow("no type, %s", move) << true << QString() << move;
            QTest::addRow("no company, %s", move) << false << "01" << move;
            QTest::addRow("neither, %s", move) << false << QString() << move;
        }
    }

    void refusedWithoutTypeOrCompany()
    {
        QFETCH(bool, companyConnected);
        QFETCH(QString, tipo);
        QFETCH(QString, move);
        openWindow(company_, false);
        if (companyConnected)
            connectCompany();
        typeNumber(Typed);
        selectType(tipo);

        // Stays null for "tab", which leaveTypeBox takes as the Tab key.
        TControl* target = nullptr;
        if (move == "click ok")
            target = window_->btok;
        else if (move == "click number")
            target = window_->ednumeroactual;
        leaveTypeBox(target);

        verifyOperatorMessage(FmainMessages::CheckTypeAndDatabase);
        QCOMPARE(window_->ActiveControl(), window_->edtipofiscal);
        QCOMPARE(window_->edtipofiscal->Text(), tipo);
        QCOMPARE(window_->ednumeroactual->Text(), Typed);
        // The refusal comes before any database work: no query is opened and no transaction
        // started, even when the company is connected.
        QVERIFY(!window_->qgral->Active());
        QVERIFY(!window_->ibdestino->InTransaction());
        // The refusal neither opens a connection nor drops an existing one.
        QCOMPARE(window_->beta->Connected(), companyConnected);
    }

    // A company whose switch failed leaves no connection: the look-up refuses.
    void refusedAfterAFailedSwitch()
    {
        // The catalogue itself is good, so the window opens without a message; the path in its row
        // names a database that this test never creates.
        openWindow(FirebirdTestEnv::instance().scratchPath(QStringLiteral("nowhere")), false);
        // connectCompany() cannot be used here because it demands a silent, successful switch.
        window_->cbodatos->SetItemIndex(0);
        window_->cbodatos->SetFocus();
        pressTab();
        verifyOperatorMessage(FmainMessages::CompanyConnectionFailed);
        boxes_->clear();
        selectType("01");

        leaveTypeBox();

        verifyOperatorMessage(FmainMessages::CheckTypeAndDatabase);
        QCOMPARE(window_->ActiveControl(), window_->edtipofiscal);
    }

    // ---- errors of the look-up reach the error box; the move completes

    void errorsReachTheErrorBox_data()
    {
        QTest::addColumn<bool>("throughServer");
        QTest::addColumn<QString>("table");     // definition of tiposfiscales, or another table
        QTest::addColumn<QString>("expected");  // the whole text, or what it must contain
        QTest::addColumn<bool>("whole");
        QTest::addColumn<bool>("queryOpen");
        // The query opens and finds its row, and the failure comes when the field is asked for.
        // That is why the query is still open and the full text can be compared.
        AddLocations("missing column", [](const QString& row, bool tcp) {
            QTest::newRow(qPrintable(row)) << tcp << "tiposfiscales (tipo CHAR(2), numero INTEGER)"
                                           << "qgral: Field 'numeroactual' not found." << true << true;
        });
        // Here the server refuses the statement, so the query stays closed. Its wording is not
        // compared, only that it names the table, in the upper case Firebird gives an unquoted
        // name.
        AddLocations("missing table", [](const QString& row, bool tcp) {
            QTest::newRow(qPrintable(row)) << tcp << "otra (tipo CHAR(2), numeroactual INTEGER)"
                                           << "TIPOSFISCALES" << false << false;
        });
    }

    void errorsReachTheErrorBox()
    {
        QFETCH(bool, throughServer);
        QFETCH(QString, table);
        QFETCH(QString, expected);
        QFETCH(bool, whole);
        QFETCH(bool, queryOpen);
        const QString path = FirebirdTestEnv::instance().scratchPath(QStringLiteral("broken"));
        // The INSERT needs the bare name, so the definition is cut at its first blank: "otra (tipo
        // CHAR(2), ...)" gives "otra".
        const QString tableName = table.section(QLatin1Char(' '), 0, 0);
        TestDatabase::create(
            path, QStringLiteral("CREATE TABLE %1;\nINSERT INTO %2 VALUES ('01', 5);\n").arg(table, tableName));
        openWindow(path, throughServer);
        connectCompany();
        typeNumber(Typed);
        selectType("01");

        leaveTypeBox();

        QCOMPARE(boxes_->boxes.size(), 1);
        const TMessageBoxRequest box = boxes_->boxes.first();
        if (whole)
            QCOMPARE(box.text, expected);
        else
            QVERIFY2(box.text.contains(expected), qPrintable(box.text));
        QCOMPARE(box.icon, TMsgIcon::Error);
        QCOMPARE(box.caption, WindowFixture::Title);
        // Unlike a refusal, an error does not hold the operator back: the focus moves on, and both
        // the typed number and the chosen type stay.
        QCOMPARE(window_->ActiveControl(), window_->eddatos);
        QCOMPARE(window_->ednumeroactual->Text(), Typed);
        QCOMPARE(window_->edtipofiscal->Text(), QStringLiteral("01"));
        QCOMPARE(window_->qgral->Active(), queryOpen);
    }
};

QTEST_MAIN(FiscalTypeLookup)
#include "tst_lookup.moc"
