// Switching the company connection: when leaving the company box switches, which catalogue
// row a code finds, and the connection string a row gives.
#include "SwitchFixture.h"

#include "IBCustomDataSet.h"
#include "IBFields.h"
#include "IBQuery.h"

namespace {

// Tests what leaving the company box does to the connection `beta`, using databases whose state
// tells whether a switch took place. The main probe is an update left uncommitted in `ibdestino`:
// a switch commits it, so the number read back from the company changes, while leaving without a
// switch keeps it pending. Other cases compare the database name with the one expected from the
// catalogue row, or ask the server about the current attachment. openWindow, select and
// leaveCompanyBox come from the base class and are called in that order; makePendingUpdate and
// readThroughBeta share the query `qgral` and need a connected company.
QList<ColumnDef> ColumnsWith(QList<ColumnDef> columns, const QString& name, const QString& type)
{
    // The list is a by-value copy, so the caller's columns keep their types. Names must match in
    // letter case, and a name that is not found changes nothing.
    for (ColumnDef& column : columns)
        if (column.name == name)
            column.type = type;
    return columns;
}

}  // namespace

class CompanySwitch : public SwitchFixture {
    Q_OBJECT

    int nextNumber_ = 1000;

    // An update left pending in the company transaction, as the OK button leaves one.
    int makePendingUpdate()
    {
        // Each call takes a new number, 1000, then 1001 and so on, so a value found in the
        // database shows which of the updates was committed.
        const int number = nextNumber_++;
        // The query may still be open from an earlier read, so it is closed before its statement
        // is replaced.
        window_->qgral->Close();
        window_->qgral->SetSQL(
            QStringLiteral("update tiposfiscales set numeroactual = %1 where tipo = '01'").arg(number).toStdString());
        // Nothing commits here; the change stays in the running transaction until something else
        // ends it.
        window_->qgral->ExecSQL();
        return number;
    }

    // One value read through the company connection.
    QString readThroughBeta(const QString& select)
    {
        // The statement must name its value "v", which Firebird reports as "V". Whatever `qgral`
        // had open is lost, and it is left closed.
        window_->qgral->Close();
        window_->qgral->SetSQL(select.toStdString());
        window_->qgral->Open();
        const QString value = QString::fromStdString(window_->qgral->FieldByName("V")->AsString());
        window_->qgral->Close();
        return value;
    }

private slots:
    // ---- when leaving the box switches

    void leavingRightAfterStartTouchesNothing()
    {
        openWindow({Row("1", companyA_)});
        // Taken before the box is left, so the test relies on no particular initial name, only on
        // its not changing.
        const std::string stored = window_->beta->DatabaseName();
        leaveCompanyBox();
        QCOMPARE(window_->ActiveControl(), window_->btok);
        // The catalogue query is not even opened when no company was picked.
        QVERIFY(!window_->tempresas->Active());
        QVERIFY(!window_->beta->Connected());
        QCOMPARE(window_->beta->DatabaseName(), stored);
        QCOMPARE(boxes_->texts(), QStringList{});
    }

    // The code is compared with "0" as text and must be greater. A blank and "!" sort before "0",
    // and "0" itself is equal, so none of them switches; "00" has the same start but is longer, so
    // it does.
    void leavingSwitchesOnlyAfterZero_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("switches");
        QTest::newRow("nothing selected") << QString() << false;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("leading blank") << " X" << false;
        QTest::newRow("!") << "!" << false;
        QTest::newRow("digit") << "1" << true;
        QTest::newRow("letter") << "a" << true;
        QTest::newRow("0 and more") << "00" << true;
    }

    void leavingSwitchesOnlyAfterZero()
    {
        QFETCH(QString, code);
        QFETCH(bool, switches);
        // Every code tried has its own catalogue row, so a missing switch cannot be put down to a
        // code that was not found. All rows but "1" lead to company B.
        openWindow({Row("1", companyA_), Row("a", companyB_), Row("00", companyB_), Row("0", companyB_),
                    Row(" X", companyB_), Row("!", companyB_)});
        select("1");
        leaveCompanyBox();
        QVERIFY(window_->beta->Connected());
        const int pending = makePendingUpdate();
        QVERIFY(window_->ibdestino->InTransaction());
        // The update is still invisible from outside, which makes a later change of this value
        // proof of a commit.
        QCOMPARE(committedNumber(companyA_), InitialNumber);

        // Tests for null, not for empty: the "nothing selected" row passes a null string.
        if (code.isNull())
            window_->cbodatos->SetItemIndex(-1);
        else
            select(code);
        leaveCompanyBox();

        QCOMPARE(boxes_->texts(), QStringList{});
        QCOMPARE(window_->ActiveControl(), window_->btok);
        QVERIFY(window_->beta->Connected());
        if (switches) {
            // Code "1" picks the company already connected, and it still counts as a switch: the
            // name stays that of A, but the pending update is committed.
            QCOMPARE(window_->beta->DatabaseName(), name(code == "1" ? companyA_ : companyB_));
            QVERIFY(!window_->ibdestino->InTransaction());
            QCOMPARE(committedNumber(companyA_), pending);
        } else {
            // Without a switch everything stays as it was, with the same database, the transaction
            // still running and the update unseen from outside.
            QCOMPARE(window_->beta->DatabaseName(), name(companyA_));
            QVERIFY(window_->ibdestino->InTransaction());
            QCOMPARE(committedNumber(companyA_), InitialNumber);
        }
    }

    void leavingTwiceReconnectsAndCommitsEachTime()
    {
        openWindow({Row("1", companyA_)});
        select("1");
        leaveCompanyBox();
        // This local name hides the fixture's select() for the rest of the function, so the
        // company has to be picked above it. The server gives each attachment its own number,
        // which shows whether the connection was really made anew.
        const QString select = QStringLiteral("select current_connection as v from rdb$database");
        const QString firstAttachment = readThroughBeta(select);
        const int first = makePendingUpdate();

        // The selection has not changed since the last time; leaving the box is enough to
        // reconnect.
        leaveCompanyBox();
        QCOMPARE(committedNumber(companyA_), first);
        const QString secondAttachment = readThroughBeta(select);
        QVERIFY(secondAttachment != firstAttachment);
        // A second number different from the first, so the check below cannot be met by the
        // earlier commit.
        const int second = makePendingUpdate();

        leaveCompanyBox();
        QCOMPARE(committedNumber(companyA_), second);
        QVERIFY(readThroughBeta(select) != secondAttachment);
        QCOMPARE(boxes_->texts(), QStringList{});
    }

    // ---- which row a code finds

    void codeFindsItsRow_data()
    {
        QTest::addColumn<QString>("codigoType");
        QTest::addColumn<QStringList>("codes");  // rows in catalogue order: company A, then B
        QTest::addColumn<QString>("picked");
        QTest::addColumn<int>("occurrence");
        QTest::addColumn<bool>("findsA");

        const QString varchar = QStringLiteral("VARCHAR(10)");
        // Codes that differ in letter case are different codes: with "ab" and "AB" listed, each
        // finds its own row.
        QTest::newRow("lower case finds its own") << varchar << QStringList{"ab", "AB"} << "ab" << 0 << true;
        QTest::newRow("upper case finds its own") << varchar << QStringList{"ab", "AB"} << "AB" << 0 << false;
        // "k  " and "k" count as equal, so both rows match and the first in the catalogue, company
        // A, wins. The next row shows the same with the two swapped.
        QTest::newRow("trailing blanks do not count") << varchar << QStringList{"k  ", "k"} << "k" << 0 << true;
        QTest::newRow("trailing blanks do not count, other way")
            << varchar << QStringList{"k", "k  "} << "k  " << 0 << true;
        // Blanks in front are part of the code, so " k" is passed over and the second row is
        // found.
        QTest::newRow("leading blank counts") << varchar << QStringList{" k", "k"} << "k" << 0 << false;
        QTest::newRow("equal codes, first entry") << varchar << QStringList{"d", "d"} << "d" << 0 << true;
        // Picking the second of two equal entries still leads to company A, because the row is
        // found by its code and not by its place in the list.
        QTest::newRow("equal codes, second entry") << varchar << QStringList{"d", "d"} << "d" << 1 << true;
        // A CHAR(10) column pads "zz" with eight blanks, and the padded text is what has to be
        // picked. "zy" comes first to show that the first row is not simply taken.
        QTest::newRow("padded fixed-width code")
            << QStringLiteral("CHAR(10)") << QStringList{"zy", "zz"} << "zz        " << 0 << false;
    }

    void codeFindsItsRow()
    {
        QFETCH(QString, codigoType);
        QFETCH(QStringList, codes);
        QFETCH(QString, picked);
        QFETCH(int, occurrence);
        QFETCH(bool, findsA);
        openWindow({Row(codes.at(0), companyA_), Row(codes.at(1), companyB_)},
                   ColumnsWith(TestDatabase::catalogueColumns(), "CODIGO", codigoType));

        // `occurrence` counts from 0 among entries with the same text, which matters for the equal
        // codes.
        select(picked, occurrence);
        leaveCompanyBox();

        QCOMPARE(boxes_->texts(), QStringList{});
        QVERIFY(window_->beta->Connected());
        QCOMPARE(window_->beta->DatabaseName(), name(findsA ? companyA_ : companyB_));
    }

    // ---- a catalogue and a company in UTF8: the code as listed finds its row

    void accentedCodeInUnicodeCatalogue_data()
    {
        QTest::addColumn<QString>("codigoType");
        QTest::addColumn<QString>("listed");
        QTest::newRow("VARCHAR code") << "VARCHAR(10)" << QString::fromUtf8("Ñandú");
        // Five letters and five blanks make ten characters. The padding counts characters,
        // although the accented letters take two bytes each in UTF8.
        QTest::newRow("CHAR code") << "CHAR(10)" << QString::fromUtf8("Ñandú     ");
    }

    void accentedCodeInUnicodeCatalogue()
    {
        QFETCH(QString, codigoType);
        QFETCH(QString, listed);
        const QString company = FirebirdTestEnv::instance().scratchPath(QStringLiteral("unicode"));
        TestDatabase::createCompany(company, {{Tipo, InitialNumber}}, QStringLiteral("CHAR(2)"),
                                    QStringLiteral("INTEGER"), QStringLiteral("UTF8"));
        openWindow({Row(QString::fromUtf8("Ábaco"), companyA_), Row(QString::fromUtf8("Ñandú"), company)},
                   ColumnsWith(TestDatabase::catalogueColumns(), "CODIGO", codigoType), QStringLiteral("UTF8"));
        // Both names have five letters, so one width fits both: 5 leaves "Ábaco" as it is, and 10
        // pads it as the CHAR column does.
        QCOMPARE(window_->cbodatos->Items()->ToStringList(),
                 (QStringList{QString::fromUtf8("Ábaco").leftJustified(listed.size()), listed}));

        select(listed);
        leaveCompanyBox();
        QCOMPARE(boxes_->texts(), QStringList{});
        QCOMPARE(window_->beta->DatabaseName(), name(company));
        window_->edtipofiscal->SetItemIndex(0);
        window_->edtipofiscal->SetFocus();
        // Leaving the type box runs the look-up, so the number shown proves that the accented code
        // led to a usable connection.
        WindowFixture::pressKey(Qt::Key_Tab);
        QCOMPARE(window_->ednumeroactual->Text(), QString::number(InitialNumber));
        window_->ednumeroactual->SetText(QStringLiteral("4321"));
        click(window_->btok);

        QCOMPARE(boxes_->texts(), QStringList{FmainMessages::UpdateDone});
        // The new number must be in the Unicode company alone; company A, which is also in the
        // catalogue, keeps its own.
        QCOMPARE(committedNumber(company), 4321);
        QCOMPARE(committedNumber(companyA_), InitialNumber);
    }

    // ---- the connection string a row gives

    void rowGivesConnectionString_data()
    {
        QTest::addColumn<QString>("fixedWidth");  // "" or the CHAR widths of CONEXION, REMOTA, BASEDATOS
        QTest::addColumn<QVariant>("conexion");
        QTest::addColumn<QVariant>("remota");
        QTest::addColumn<QVariant>("basedatos");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("protocol");  // of the attachment; null: the connect fails

        const FirebirdTestEnv& env = FirebirdTestEnv::instance();
        const QString server = env.serverPrefix();
        const QString closed = ClosedServer();
        const QString a = companyA_;
        const QString missing = env.scratchPath(QStringLiteral("missing"));
        const QVariant null;

        // With kind "R" the name is REMOTA, a colon and BASEDATOS joined together, and the
        // attachment must report TCP.
        QTest::newRow("R: server, colon, path, over TCP")
            << "" << QVariant("R") << QVariant(server) << QVariant(a) << server + ":" + a << "TCPv4";
        // Just the capital "R" means remote. For the other kinds REMOTA is ignored even when it is
        // filled, and the path is used alone.
        QTest::newRow("r is local") << "" << QVariant("r") << QVariant(server) << QVariant(a) << a << "";
        QTest::newRow("blank kind is local") << "" << QVariant(" ") << QVariant(server) << QVariant(a) << a << "";
        QTest::newRow("empty kind is local") << "" << QVariant("") << QVariant(server) << QVariant(a) << a << "";
        QTest::newRow("null kind is local") << "" << null << QVariant(server) << QVariant(a) << a << "";
        // The colon is added even with nothing before it, so an empty or NULL REMOTA gives ":" and
        // the path, and the connect fails.
        QTest::newRow("R with empty REMOTA")
            << "" << QVariant("R") << QVariant("") << QVariant(missing) << ":" + missing << QString();
        QTest::newRow("R with null REMOTA")
            << "" << QVariant("R") << null << QVariant(missing) << ":" + missing << QString();
        QTest::newRow("R with empty BASEDATOS")
            << "" << QVariant("R") << QVariant(closed) << QVariant("") << closed + ":" << QString();
        QTest::newRow("local, empty BASEDATOS") << "" << QVariant("L") << null << QVariant("") << "" << QString();
        QTest::newRow("local, null BASEDATOS") << "" << QVariant("L") << null << null << "" << QString();
        // CHAR(100) fills both parts with blanks that are not trimmed: "/x.fdb" has 6 characters
        // and is followed by 94 blanks, and the colon stands after the 100th character of the
        // server part.
        QTest::newRow("padded remote keeps its blanks")
            << "CHAR" << QVariant("R") << QVariant(closed) << QVariant(QStringLiteral("/x.fdb"))
            << closed.leftJustified(100) + ":" + QStringLiteral("/x.fdb").leftJustified(100) << QString();
        QTest::newRow("padded local keeps its blanks") << "CHAR" << QVariant("L") << QVariant(closed)
                                                       << QVariant(missing) << missing.leftJustified(100) << QString();
    }

    void rowGivesConnectionString()
    {
        QFETCH(QString, fixedWidth);
        QFETCH(QVariant, conexion);
        QFETCH(QVariant, remota);
        QFETCH(QVariant, basedatos);
        QFETCH(QString, expected);
        QFETCH(QString, protocol);

        QList<ColumnDef> columns = TestDatabase::catalogueColumns();
        if (!fixedWidth.isEmpty()) {
            // One character wide, so "R" fills the column and gets no blank that could spoil the
            // comparison.
            columns = ColumnsWith(columns, "CONEXION", "CHAR(1)");
            columns = ColumnsWith(columns, "REMOTA", "CHAR(100)");
            columns = ColumnsWith(columns, "BASEDATOS", "CHAR(100)");
        }
        openWindow({Row("1", basedatos, conexion, remota)}, columns);

        select("1");
        leaveCompanyBox();

        // Checked before the two outcomes part, since the name is set even when the connect then
        // fails.
        QCOMPARE(window_->beta->DatabaseName(), expected.toStdString());
        QCOMPARE(window_->ActiveControl(), window_->btok);
        // A null protocol marks a row whose connect must fail, while an empty one marks a local
        // attachment that succeeds; isEmpty() would mix up the two.
        if (protocol.isNull()) {
            verifyConnectionMessage();
            QVERIFY(!window_->beta->Connected());
            return;
        }
        QCOMPARE(boxes_->texts(), QStringList{});
        QVERIFY(window_->beta->Connected());
        // The server's monitoring table holds NULL as the protocol of an embedded attachment,
        // which is read as an empty string and so matches "".
        QCOMPARE(readThroughBeta("select mon$remote_protocol as v from mon$attachments "
                                 "where mon$attachment_id = current_connection"),
                 protocol);
    }
};

QTEST_MAIN(CompanySwitch)
#include "tst_switch.moc"
