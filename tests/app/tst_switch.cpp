// Switching the company connection: when leaving the company box switches, which catalogue
// row a code finds, the connection string a row gives, and what the operator sees when the
// company's database cannot be reached.
#include "TestDatabase.h"
#include "WindowFixture.h"

#include "IBCustomDataSet.h"
#include "IBDatabase.h"
#include "IBFields.h"
#include "IBQuery.h"
#include "Sys.h"

#include <QFile>

namespace {

const QString Tipo = QStringLiteral("01");
constexpr int InitialNumber = 100;

QVariantMap Row(const QVariant& codigo, const QVariant& basedatos, const QVariant& conexion = QStringLiteral("L"),
                const QVariant& remota = QVariant())
{
    return QVariantMap{{"CODIGO", codigo}, {"BASEDATOS", basedatos}, {"CONEXION", conexion}, {"REMOTA", remota}};
}

QList<ColumnDef> ColumnsWith(QList<ColumnDef> columns, const QString& name, const QString& type)
{
    for (ColumnDef& column : columns)
        if (column.name == name)
            column.type = type;
    return columns;
}

// "127.0.0.1/<port>" of a loopback port nothing listens on.
QString ClosedServer()
{
    return QStringLiteral("127.0.0.1/%1").arg(FirebirdTestEnv::instance().closedPort());
}

}  // namespace

class CompanySwitch : public QObject {
    Q_OBJECT

    QString companyA_;
    QString companyB_;
    std::unique_ptr<TFmain> window_;
    MessageRecorder* boxes_ = nullptr;
    int nextNumber_ = 1000;

    // A fresh catalogue and a shown window over it, the fill's boxes (none) already checked.
    void openWindow(const QList<QVariantMap>& rows, const QList<ColumnDef>& columns = TestDatabase::catalogueColumns(),
                    const QString& characterSet = QStringLiteral("NONE"))
    {
        window_.reset();
        QFile::remove(FirebirdTestEnv::instance().catalogueFile());
        TestDatabase::createCatalogue(FirebirdTestEnv::instance().catalogueFile(), columns, rows, characterSet);
        window_ = WindowFixture::create();
        WindowFixture::show(*window_);
        QCOMPARE(boxes_->texts(), QStringList{});
    }

    // Selects the entry whose text is exactly `code` (the box's own search ignores case);
    // `occurrence` picks among equal entries.
    void select(const QString& code, int occurrence = 0)
    {
        const QStringList items = window_->cbodatos->Items()->ToStringList();
        int index = -1;
        for (int i = 0; i < items.size() && index < 0; ++i)
            if (items.at(i) == code && occurrence-- == 0)
                index = i;
        QVERIFY2(index >= 0, qPrintable(code));
        window_->cbodatos->SetItemIndex(index);
        QCOMPARE(window_->cbodatos->Text(), code);
    }

    // The focus into the company box and out of it again by Tab, as the operator does.
    void leaveCompanyBox()
    {
        window_->cbodatos->SetFocus();
        QCOMPARE(window_->ActiveControl(), window_->cbodatos);
        WindowFixture::pressKey(Qt::Key_Tab);
    }

    void click(TControl* control) { WindowFixture::click(control); }

    // An update left pending in the company transaction, as the OK button leaves one.
    int makePendingUpdate()
    {
        const int number = nextNumber_++;
        window_->qgral->Close();
        window_->qgral->SetSQL(
            QStringLiteral("update tiposfiscales set numeroactual = %1 where tipo = '01'").arg(number).toStdString());
        window_->qgral->ExecSQL();
        return number;
    }

    // One value read through the company connection.
    QString readThroughBeta(const QString& select)
    {
        window_->qgral->Close();
        window_->qgral->SetSQL(select.toStdString());
        window_->qgral->Open();
        const QString value = QString::fromStdString(window_->qgral->FieldByName("V")->AsString());
        window_->qgral->Close();
        return value;
    }

    // The committed number, read by a second attachment.
    static int committedNumber(const QString& path) { return TestDatabase::numeroActual(path, Tipo).toInt(); }

    std::string name(const QString& path) const { return path.toStdString(); }

    void verifyConnectionMessage(int count = 1)
    {
        QCOMPARE(boxes_->texts(), QStringList(count, FmainMessages::CompanyConnectionFailed));
        for (const TMessageBoxRequest& box : boxes_->boxes) {
            QCOMPARE(box.caption, WindowFixture::Title);
            QCOMPARE(box.icon, TMsgIcon::None);
        }
    }

private slots:
    void initTestCase()
    {
        KOLVANE_REQUIRE_FIREBIRD();
        WindowFixture::initEnvironment();
        companyA_ = FirebirdTestEnv::instance().scratchPath(QStringLiteral("company-a"));
        companyB_ = FirebirdTestEnv::instance().scratchPath(QStringLiteral("company-b"));
        TestDatabase::createCompany(companyA_, {{Tipo, InitialNumber}, {"02", 7}});
        TestDatabase::createCompany(companyB_, {{Tipo, InitialNumber}, {"02", 7}});
    }

    void init() { boxes_ = new MessageRecorder; }
    void cleanup()
    {
        window_.reset();  // commits what a test left pending, and lets go of the files
        delete boxes_;
        boxes_ = nullptr;
        TestDatabase::execute(companyA_,
                              QStringLiteral("update tiposfiscales set numeroactual = %1;").arg(InitialNumber));
        TestDatabase::execute(companyB_,
                              QStringLiteral("update tiposfiscales set numeroactual = %1;").arg(InitialNumber));
    }

    // ---- when leaving the box switches

    void leavingRightAfterStartTouchesNothing()
    {
        openWindow({Row("1", companyA_)});
        const std::string stored = window_->beta->DatabaseName();
        leaveCompanyBox();
        QCOMPARE(window_->ActiveControl(), window_->btok);
        QVERIFY(!window_->tempresas->Active());
        QVERIFY(!window_->beta->Connected());
        QCOMPARE(window_->beta->DatabaseName(), stored);
        QCOMPARE(boxes_->texts(), QStringList{});
    }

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
        openWindow({Row("1", companyA_), Row("a", companyB_), Row("00", companyB_), Row("0", companyB_),
                    Row(" X", companyB_), Row("!", companyB_)});
        select("1");
        leaveCompanyBox();
        QVERIFY(window_->beta->Connected());
        const int pending = makePendingUpdate();
        QVERIFY(window_->ibdestino->InTransaction());
        QCOMPARE(committedNumber(companyA_), InitialNumber);

        if (code.isNull())
            window_->cbodatos->SetItemIndex(-1);
        else
            select(code);
        leaveCompanyBox();

        QCOMPARE(boxes_->texts(), QStringList{});
        QCOMPARE(window_->ActiveControl(), window_->btok);
        QVERIFY(window_->beta->Connected());
        if (switches) {
            QCOMPARE(window_->beta->DatabaseName(), name(code == "1" ? companyA_ : companyB_));
            QVERIFY(!window_->ibdestino->InTransaction());
            QCOMPARE(committedNumber(companyA_), pending);
        } else {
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
        const QString select = QStringLiteral("select current_connection as v from rdb$database");
        const QString firstAttachment = readThroughBeta(select);
        const int first = makePendingUpdate();

        leaveCompanyBox();
        QCOMPARE(committedNumber(companyA_), first);
        const QString secondAttachment = readThroughBeta(select);
        QVERIFY(secondAttachment != firstAttachment);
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
        QTest::newRow("lower case finds its own") << varchar << QStringList{"ab", "AB"} << "ab" << 0 << true;
        QTest::newRow("upper case finds its own") << varchar << QStringList{"ab", "AB"} << "AB" << 0 << false;
        QTest::newRow("trailing blanks do not count") << varchar << QStringList{"k  ", "k"} << "k" << 0 << true;
        QTest::newRow("trailing blanks do not count, other way")
            << varchar << QStringList{"k", "k  "} << "k  " << 0 << true;
        QTest::newRow("leading blank counts") << varchar << QStringList{" k", "k"} << "k" << 0 << false;
        QTest::newRow("equal codes, first entry") << varchar << QStringList{"d", "d"} << "d" << 0 << true;
        QTest::newRow("equal codes, second entry") << varchar << QStringList{"d", "d"} << "d" << 1 << true;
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
        QCOMPARE(window_->cbodatos->Items()->ToStringList(),
                 (QStringList{QString::fromUtf8("Ábaco").leftJustified(listed.size()), listed}));

        select(listed);
        leaveCompanyBox();
        QCOMPARE(boxes_->texts(), QStringList{});
        QCOMPARE(window_->beta->DatabaseName(), name(company));
        window_->edtipofiscal->SetItemIndex(0);
        window_->edtipofiscal->SetFocus();
        WindowFixture::pressKey(Qt::Key_Tab);
        QCOMPARE(window_->ednumeroactual->Text(), QString::number(InitialNumber));
        window_->ednumeroactual->SetText(QStringLiteral("4321"));
        click(window_->btok);

        QCOMPARE(boxes_->texts(), QStringList{FmainMessages::UpdateDone});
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

        QTest::newRow("R: server, colon, path, over TCP")
            << "" << QVariant("R") << QVariant(server) << QVariant(a) << server + ":" + a << "TCPv4";
        QTest::newRow("r is local") << "" << QVariant("r") << QVariant(server) << QVariant(a) << a << "";
        QTest::newRow("blank kind is local") << "" << QVariant(" ") << QVariant(server) << QVariant(a) << a << "";
        QTest::newRow("empty kind is local") << "" << QVariant("") << QVariant(server) << QVariant(a) << a << "";
        QTest::newRow("null kind is local") << "" << null << QVariant(server) << QVariant(a) << a << "";
        QTest::newRow("R with empty REMOTA")
            << "" << QVariant("R") << QVariant("") << QVariant(missing) << ":" + missing << QString();
        QTest::newRow("R with null REMOTA")
            << "" << QVariant("R") << null << QVariant(missing) << ":" + missing << QString();
        QTest::newRow("R with empty BASEDATOS")
            << "" << QVariant("R") << QVariant(closed) << QVariant("") << closed + ":" << QString();
        QTest::newRow("local, empty BASEDATOS") << "" << QVariant("L") << null << QVariant("") << "" << QString();
        QTest::newRow("local, null BASEDATOS") << "" << QVariant("L") << null << null << "" << QString();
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
            columns = ColumnsWith(columns, "CONEXION", "CHAR(1)");
            columns = ColumnsWith(columns, "REMOTA", "CHAR(100)");
            columns = ColumnsWith(columns, "BASEDATOS", "CHAR(100)");
        }
        openWindow({Row("1", basedatos, conexion, remota)}, columns);

        select("1");
        leaveCompanyBox();

        QCOMPARE(window_->beta->DatabaseName(), expected.toStdString());
        QCOMPARE(window_->ActiveControl(), window_->btok);
        if (protocol.isNull()) {
            verifyConnectionMessage();
            QVERIFY(!window_->beta->Connected());
            return;
        }
        QCOMPARE(boxes_->texts(), QStringList{});
        QVERIFY(window_->beta->Connected());
        QCOMPARE(readThroughBeta("select mon$remote_protocol as v from mon$attachments "
                                 "where mon$attachment_id = current_connection"),
                 protocol);
    }

    // ---- a company that cannot be reached

    void unreachableCompany_data()
    {
        QTest::addColumn<bool>("missingFile");  // else a closed loopback port
        QTest::addColumn<QString>("move");      // how the focus leaves the box
        QTest::addColumn<QString>("focusAfter");

        for (bool missingFile : {false, true}) {
            const char* kind = missingFile ? "missing file" : "closed port";
            QTest::addRow("%s, Tab", kind) << missingFile << "tab"
                                           << "btok";
            QTest::addRow("%s, click on the number box", kind) << missingFile << "click edit"
                                                               << "ednumeroactual";
            QTest::addRow("%s, click on OK", kind) << missingFile << "click ok"
                                                   << "btok";
        }
    }

    void unreachableCompany()
    {
        QFETCH(bool, missingFile);
        QFETCH(QString, move);
        QFETCH(QString, focusAfter);

        const QString missing = FirebirdTestEnv::instance().scratchPath(QStringLiteral("later"));
        const QString closed = ClosedServer();
        const QString target = missingFile ? missing : closed + ":" + companyA_;
        openWindow({missingFile ? Row("1", missing) : Row("1", companyA_, "R", closed)});
        // What OK would need to write, so that a click that went on would show its own message.
        window_->edtipofiscal->SetItemIndex(0);
        window_->ednumeroactual->SetText("55");

        select("1");
        if (move == "tab") {
            leaveCompanyBox();
        } else {
            window_->cbodatos->SetFocus();
            click(move == "click ok" ? static_cast<TControl*>(window_->btok) : window_->ednumeroactual);
        }

        verifyConnectionMessage();
        QCOMPARE(window_->ActiveControl()->Name(), focusAfter);
        QVERIFY(!window_->beta->Connected());
        QCOMPARE(window_->beta->DatabaseName(), name(target));
        QCOMPARE(committedNumber(companyA_), InitialNumber);

        // The next exit tries again; it connects once the database is there.
        if (missingFile)
            TestDatabase::createCompany(missing, {{Tipo, 3}});
        leaveCompanyBox();
        if (missingFile) {
            verifyConnectionMessage(1);
            QVERIFY(window_->beta->Connected());
            QCOMPARE(window_->beta->DatabaseName(), name(missing));
        } else {
            verifyConnectionMessage(2);
            QVERIFY(!window_->beta->Connected());
        }
    }

    // ---- a code that no row has

    void okWithoutMatchingRowWritesNowhere_data()
    {
        QTest::addColumn<bool>("nullCodeFirst");  // else no entry is picked
        QTest::newRow("nothing picked") << false;
        QTest::newRow("entry of a null code") << true;
    }

    void okWithoutMatchingRowWritesNowhere()
    {
        QFETCH(bool, nullCodeFirst);
        openWindow({Row(nullCodeFirst ? QVariant() : QVariant("1"), companyA_), Row("2", companyB_)});
        if (nullCodeFirst)
            window_->cbodatos->SetItemIndex(0);
        QCOMPARE(window_->cbodatos->Text(), QString());
        window_->edtipofiscal->SetItemIndex(0);
        window_->ednumeroactual->SetText("77");

        click(window_->btok);

        verifyConnectionMessage();
        QVERIFY(!window_->beta->Connected());
        QCOMPARE(committedNumber(companyA_), InitialNumber);
        QCOMPARE(committedNumber(companyB_), InitialNumber);
    }

    void unknownCodeConnectsNothing()
    {
        openWindow({Row("1", companyA_)});
        QVERIFY_THROWS_EXCEPTION(EAbort, window_->ConectarEmpresa("9"));
        verifyConnectionMessage();
        QVERIFY(!window_->beta->Connected());
    }

    void emptyCodeRowMatchesEmptyText_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
    }

    void emptyCodeRowMatchesEmptyText()
    {
        QFETCH(QString, code);
        // The null code comes first and matches nothing; the empty one is found.
        openWindow({Row(QVariant(), companyA_), Row(code, companyB_)});
        window_->edtipofiscal->SetItemIndex(0);
        window_->ednumeroactual->SetText("77");

        click(window_->btok);

        QCOMPARE(boxes_->texts(), QStringList{FmainMessages::UpdateDone});
        QCOMPARE(window_->beta->DatabaseName(), name(companyB_));
        QCOMPARE(committedNumber(companyB_), 77);
        QCOMPARE(committedNumber(companyA_), InitialNumber);
    }

    // ---- Cancel clicked while the company box has the focus

    void cancelClickSwitchesFirst_data()
    {
        QTest::addColumn<bool>("reachable");
        QTest::newRow("reachable: the window closes") << true;
        QTest::newRow("unreachable: the click has no effect") << false;
    }

    void cancelClickSwitchesFirst()
    {
        QFETCH(bool, reachable);
        const QString path = reachable ? companyA_ : FirebirdTestEnv::instance().scratchPath(QStringLiteral("none"));
        openWindow({Row("1", path)});
        select("1");
        window_->cbodatos->SetFocus();

        click(window_->btcancelar);

        QCOMPARE(window_->beta->DatabaseName(), name(path));
        if (reachable) {
            QCOMPARE(boxes_->texts(), QStringList{});
            QVERIFY(window_->beta->Connected());
            QVERIFY(!window_->Visible());
        } else {
            verifyConnectionMessage();
            QVERIFY(window_->Visible());
            QVERIFY(window_->Widget()->isVisible());
        }
    }
};

QTEST_MAIN(CompanySwitch)
#include "tst_switch.moc"
