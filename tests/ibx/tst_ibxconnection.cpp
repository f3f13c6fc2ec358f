// Connections and transactions against real databases: how they open, refuse, and end.
#include "IbxFixture.h"
#include "TestDatabase.h"

#include "IBAttach.h"
#include "IBClient.h"
#include "IBErrors.h"

#include <QFile>
#include <QTest>

// Each test builds its own Connection and drives it through opening, querying and ending, then
// checks the state of the database, transaction and queries. The tests share what initTestCase
// sets up once: the company file, the catalogue and an alias that leads to no file. Tests that
// update data create a scratch file of their own and read it back through TestDatabase instead of
// the connection under test. The shared company is therefore only read, and its rows must stay 01
// = 10 and 02 = 20.
class TestConnection : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void attaches_data();
    void attaches();
    void refusedAttachments_data();
    void refusedAttachments();
    void localAccessRefusals_data();
    void localAccessRefusals();
    void driveRefusalWithoutServer();
    void nameRules();
    void streamedStateDiscarded();

    void disconnectCommitsPendingWork_data();
    void disconnectCommitsPendingWork();
    void refusedCommitAtDisconnectRollsBack();
    void explicitCommitRefusedKeepsTransaction();
    void disconnectClosesDataSets();
    void disconnectAfterAttachmentEndedFromOutside();
    void transactionStartsImplicitlyAndStays();
    void openingReconnectsWithCurrentName();
    void serverErrorsNameTheirCall_data();
    void serverErrorsNameTheirCall();

private:
    QString company_;  // a small company database, local file
    // Nothing is created at this path; driveRefusalWithoutServer checks that a refused attachment
    // leaves it absent.
    QString missing_;  // behind a drive path's alias
};

namespace {

// Registered as an alias in initTestCase and opened in driveRefusalWithoutServer; one constant
// keeps the two spellings identical.
const char* const MissingDrivePath = "C:\\tarvix\\falta\\datos.gdb";

}  // namespace

void TestConnection::initTestCase()
{
    KOLVANE_REQUIRE_FIREBIRD();
    FirebirdTestEnv& env = FirebirdTestEnv::instance();
    // No local server here: a drive path goes to the embedded engine and, after a local-access
    // refusal, to a closed port.
    env.setLocalServerPort(env.closedPort());
    // The alias resolves, but no database is made at its target, so opening the drive path gets as
    // far as a file that does not exist.
    missing_ = env.scratchPath("missing");
    env.setAlias(MissingDrivePath, missing_);
    company_ = FirebirdTestEnv::instance().scratchPath("company");
    // Later tests rely on these rows: disconnectClosesDataSets reads 20 for type 02, and
    // openingReconnectsWithCurrentName expects 01 to come first.
    TestDatabase::createCompany(company_, {{"01", 10}, {"02", 20}});
    // The catalogue needs at least one row, because attaches counts EMPRESAS and expects 1 or
    // more.
    TestDatabase::createCatalogue(FirebirdTestEnv::instance().catalogueFile(),
                                  {TestDatabase::catalogueRow("001", company_)});
}

void TestConnection::cleanupTestCase()
{
    // The connections are locals of their tests, so all of them are gone before the library is
    // unloaded.
    FreeIBLibrary();
}

void TestConnection::attaches_data()
{
    // One row a case, laid out by hand.
    // clang-format off
    QTest::addColumn<QString>("databaseName");
    QTest::addColumn<QString>("table");
    KOLVANE_REQUIRE_FIREBIRD();
    QTest::newRow("local path, embedded") << company_ << "tiposfiscales";
    QTest::newRow("server:path over TCP") << ServerPath(company_) << "tiposfiscales";
    QTest::newRow("drive path through its alias") << "C:\\tarvix\\contabilidad\\empresas.gdb" << "EMPRESAS";
    // clang-format on
}

void TestConnection::attaches()
{
    QFETCH(QString, databaseName);
    QFETCH(QString, table);
    Connection c(databaseName);
    c.database->Open();
    QVERIFY(c.database->Connected());
    QCOMPARE(c.database->SQLDialect(), 1);
    auto q = c.query("q", "select count(*) from " + table.toStdString());
    q->Open();
    // A count yields exactly one row with one field, so the first field is the number of rows in
    // the table.
    QVERIFY(q->Fields().front()->AsInteger() >= 1);
    // The query is still open here, so this also checks that closing the database closes the data
    // sets attached to it.
    c.database->Close();
    QVERIFY(!c.database->Connected());
    QVERIFY(!q->Active());
}

void TestConnection::refusedAttachments_data()
{
    // One row a case, laid out by hand.
    // clang-format off
    QTest::addColumn<QString>("databaseName");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("textPart");
    KOLVANE_REQUIRE_FIREBIRD();
    const FirebirdTestEnv& env = FirebirdTestEnv::instance();
    const QString notADatabase = env.scratchDir() + "/not-a-database.fdb";
    // The file exists and can be read but holds 8192 letters x, so the refusal comes from its
    // content and not from a missing file.
    QFile file(notADatabase);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(8192, 'x'));
    file.close();

    QTest::newRow("missing file") << env.scratchDir() + "/missing.fdb" << env.password() << "No such file";
    QTest::newRow("missing file via server") << ServerPath(env.scratchDir() + "/missing.fdb") << env.password()
                                             << "No such file";
    QTest::newRow("not a database") << notADatabase << env.password() << "not a valid database";
    // An embedded attachment does not check the password, so this case has to go through the
    // server.
    QTest::newRow("wrong password") << ServerPath(company_) << "wrong" << "user name and password";
    // The host/port:path form sends the attachment to a port where nobody listens; the company
    // file itself is a good one.
    QTest::newRow("server down") << QString("127.0.0.1/%1:%2").arg(env.closedPort()).arg(company_) << env.password()
                                 << "127.0.0.1";
    // No alias: the engine refuses it; the letter is never looked up as a host.
    QTest::newRow("drive path without alias") << "C:\\tarvix\\nothere\\x.gdb" << env.password() << "";
    // clang-format on
}

void TestConnection::refusedAttachments()
{
    QFETCH(QString, databaseName);
    QFETCH(QString, password);
    QFETCH(QString, textPart);
    Connection c(databaseName);
    // Replaces the parameters the fixture set, so the password of the row is the one sent.
    c.database->Params() = {"user_name=SYSDBA", "password=" + password.toStdString()};
    // An attachment that succeeds ends in QFAIL, and an exception of another type is not caught
    // here, so either one fails the row.
    try {
        c.database->Open();
        QFAIL("attached");
    } catch (const EIBInterBaseError& e) {
        const QString text = QString::fromStdString(e.Message());
        QVERIFY2(!text.isEmpty(), "no server text");
        QVERIFY2(text.contains(textPart, Qt::CaseInsensitive), qPrintable(text));
        QVERIFY2(!text.endsWith('.'), qPrintable(text));
        QVERIFY(e.IBErrorCode() != 0);
        // This is an implication: it can fail only for names beginning with C:, where a mention of
        // a host would show that the drive letter was taken for a server name.
        QVERIFY2(!text.contains("host", Qt::CaseInsensitive) || !databaseName.startsWith("C:"), qPrintable(text));
    }
    QVERIFY(!c.database->Connected());
}

// Which embedded refusals of a drive path go on to the local server: those another engine
// may not meet. Permission and lock-folder errors cannot be brought about here (the tests run
// as root), so the table holds them.
void TestConnection::localAccessRefusals_data()
{
    // Carried as qlonglong, which the test table can hold without registering a type, and cast
    // back to ISC_STATUS in the test.
    QTest::addColumn<qlonglong>("code");
    QTest::addColumn<bool>("throughServer");
    QTest::newRow("I/O error: held by a Super server, no permission") << qlonglong(isc_io_error) << true;
    QTest::newRow("open in another engine instance") << qlonglong(isc_already_opened) << true;
    QTest::newRow("lock folder") << qlonglong(isc_lock_dir_access) << true;
    QTest::newRow("no privilege") << qlonglong(isc_no_priv) << true;
    QTest::newRow("no embedded engine") << qlonglong(isc_unavailable) << true;
    QTest::newRow("not a database") << qlonglong(isc_bad_db_format) << false;
    QTest::newRow("wrong password") << qlonglong(isc_login) << false;
    QTest::newRow("database shut down") << qlonglong(isc_shutdown) << false;
    QTest::newRow("no error") << qlonglong(0) << false;
}

void TestConnection::localAccessRefusals()
{
    QFETCH(qlonglong, code);
    QFETCH(bool, throughServer);
    // The smallest status vector of the form the client library fills in: a tag, the code, the
    // terminator. The lock folder row gives {isc_arg_gds, isc_lock_dir_access, isc_arg_end} and
    // expects true.
    const ISC_STATUS status[] = {isc_arg_gds, static_cast<ISC_STATUS>(code), isc_arg_end};
    QCOMPARE(IsLocalAccessRefusal(status), throughServer);
}

// With no server answering, the embedded engine's refusal is the one raised.
void TestConnection::driveRefusalWithoutServer()
{
    Connection c(QString::fromLatin1(MissingDrivePath));
    try {
        c.database->Open();
        QFAIL("attached");
    } catch (const EIBInterBaseError& e) {
        // This code is one that localAccessRefusals lists as going on to the server. The closed
        // port then fails as well, and the first refusal must survive instead of being replaced by
        // the network error.
        QCOMPARE(e.IBErrorCode(), long(isc_io_error));
        QVERIFY2(QString::fromStdString(e.Message()).contains("No such file"), e.what());
    }
    QVERIFY(!c.database->Connected());
    // The attempt must not create the file as a side effect.
    QVERIFY(!QFile::exists(missing_));
}

void TestConnection::nameRules()
{
    // The braces matter: with parentheses this line would declare a function named c instead of a
    // connection.
    Connection c{QString()};
    try {
        c.database->Open();
        QFAIL("opened without a name");
    } catch (const EIBClientError& e) {
        QCOMPARE(e.Message(), std::string("Database name is missing"));
    }
    QVERIFY(!c.database->Connected());

    // The refusal above leaves the object usable, so the same connection now gets a name and
    // opens.
    c.database->SetDatabaseName(company_.toStdString());
    c.database->Open();
    c.database->Open();                                   // connected already: nothing happens
    c.database->SetDatabaseName(company_.toStdString());  // the same name: nothing happens
    try {
        // This leads to the same file, but names are compared as text, so the server prefix makes
        // it a rename.
        c.database->SetDatabaseName(ServerPath(company_).toStdString());
        QFAIL("renamed while connected");
    } catch (const EIBClientError& e) {
        QCOMPARE(e.Message(), std::string("Cannot perform operation -- DB is currently open"));
    }
    // The refused rename has changed neither the name nor the connection.
    QCOMPARE(c.database->DatabaseName(), company_.toStdString());
    QVERIFY(c.database->Connected());
    c.database->Close();
    c.database->Close();  // closed already: nothing happens
}

void TestConnection::streamedStateDiscarded()
{
    Connection c(company_);
    // With this off, a connected state read while a form loads must not open the database.
    c.database->SetAllowStreamedConnected(false);
    c.database->SetStreamedConnected(true);
    c.transaction->SetStreamedActive(true);
    // Loaded is where streamed state would take effect, so the checks wait until both components
    // have had the call.
    c.database->Loaded();
    c.transaction->Loaded();
    QVERIFY(!c.database->Connected());
    QVERIFY(!c.transaction->InTransaction());
}

void TestConnection::disconnectCommitsPendingWork_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("close") << "close";
    QTest::newRow("database destroyed first") << "destroy database";
    QTest::newRow("transaction destroyed first") << "destroy transaction";
}

// ExecSQL leaves the update pending, and each row then ends the connection in another way. Reading
// back 4242 instead of the initial 1 shows that the work was committed although nobody called
// Commit.
void TestConnection::disconnectCommitsPendingWork()
{
    QFETCH(QString, how);
    const QString file = FirebirdTestEnv::instance().scratchPath("commit");
    TestDatabase::createCompany(file, {{"01", 1}});
    {
        // The connection lives in this block so that everything a row leaves alive is destroyed
        // before the value is read back.
        Connection c(ServerPath(file));
        auto q = c.query("qgral", "update tiposfiscales set numeroactual =:na  where tipo =:tp ");
        q->ParamByName("na")->SetAsInteger(4242);
        q->ParamByName("tp")->SetAsString("01");
        q->ExecSQL();
        QVERIFY(c.transaction->InTransaction());
        if (how == "close") {
            c.database->Close();
            QVERIFY(!c.transaction->InTransaction());
        } else if (how == "destroy database") {
            // The query and the transaction outlive the database here, and both are destroyed
            // afterwards without it.
            c.database.reset();
        } else {
            // The reverse of the fixture's usual order, in which the database goes first; the
            // pending update has to be committed here too.
            c.transaction.reset();
        }
    }
    QCOMPARE(TestDatabase::numeroActual(ServerPath(file), "01").toString(), QString("4242"));
}

// The counterpart of disconnectCommitsPendingWork: when the commit made by Close is refused, Close
// rolls back and returns normally, since an exception from it would fail the test.
void TestConnection::refusedCommitAtDisconnectRollsBack()
{
    const QString file = FirebirdTestEnv::instance().scratchPath("refused");
    TestDatabase::createCompany(file, {{"01", 1}});
    TestDatabase::installCommitRefusal(file);
    TestDatabase::setCommitRefused(file, true);

    Connection c(ServerPath(file));
    auto q = c.query("qgral", "update tiposfiscales set numeroactual = 99 where tipo = '01'");
    q->ExecSQL();
    c.database->Close();  // nothing reported
    QVERIFY(!c.database->Connected());
    QVERIFY(!c.transaction->InTransaction());

    // Switched off first, so that the read below is not subject to the refusal.
    TestDatabase::setCommitRefused(file, false);
    // The value is the one the file was created with, so the 99 was undone.
    QCOMPARE(TestDatabase::numeroActual(ServerPath(file), "01").toString(), QString("1"));
}

// Unlike a disconnect, an explicit Commit passes the refusal to its caller and leaves the
// transaction running, so the caller has to end it with Rollback.
void TestConnection::explicitCommitRefusedKeepsTransaction()
{
    const QString file = FirebirdTestEnv::instance().scratchPath("refused-explicit");
    TestDatabase::createCompany(file, {{"01", 1}});
    TestDatabase::installCommitRefusal(file);
    TestDatabase::setCommitRefused(file, true);

    Connection c(ServerPath(file));
    // The query is a temporary and is gone after this statement, yet its update stays pending
    // because it belongs to the transaction.
    c.query("qgral", "update tiposfiscales set numeroactual = 5 where tipo = '01'")->ExecSQL();
    try {
        c.transaction->Commit();
        QFAIL("commit went through");
    } catch (const EIBInterBaseError& e) {
        QVERIFY2(QString::fromStdString(e.Message()).contains("commit refused"), e.what());
    }
    QVERIFY(c.transaction->InTransaction());
    c.transaction->Rollback();
    QVERIFY(!c.transaction->InTransaction());
    // The transaction has ended already, so Close has nothing to commit and does not meet the
    // refusal, which is still on.
    c.database->Close();
    TestDatabase::setCommitRefused(file, false);
}

void TestConnection::disconnectAfterAttachmentEndedFromOutside()
{
    const QString file = FirebirdTestEnv::instance().scratchPath("shutdown");
    TestDatabase::createCompany(file, {{"01", 1}});
    Connection c(ServerPath(file));
    c.query("qgral", "update tiposfiscales set numeroactual = 2 where tipo = '01'")->ExecSQL();
    // An open data set beside the pending update, so that Close has both to deal with on a dead
    // attachment.
    auto q = c.query("q", "select * from tiposfiscales");
    q->Open();
    // Deleting rows from this monitoring table makes the server end those attachments. The
    // condition spares only the one running the statement, so the connection under test is cut
    // off.
    TestDatabase::execute(ServerPath(file),
                          "DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION;");
    // Commit and rollback both fail now: nothing is reported and the transaction counts as ended.
    c.database->Close();
    QVERIFY(!c.database->Connected());
    QVERIFY(!c.transaction->InTransaction());
    QVERIFY(!q->Active());
    c.database.reset();  // and going away reports nothing
    // The server undoes the open transaction of an attachment it ends, so the 2 is lost and the
    // initial 1 remains.
    QCOMPARE(TestDatabase::numeroActual(ServerPath(file), "01").toString(), QString("1"));
}

void TestConnection::disconnectClosesDataSets()
{
    Connection c(company_);
    auto q = c.query("qgral", "select * from tiposfiscales where tipo =:tp ");
    q->ParamByName("tp")->SetAsString("02");
    q->Open();
    // Field names are found whatever their case: capitals here, small letters after reopening.
    QCOMPARE(q->FieldByName("NUMEROACTUAL")->AsString(), std::string("20"));
    c.database->Close();
    QVERIFY(!q->Active());
    QVERIFY(!q->Prepared());
    QCOMPARE(q->RecordCount(), 0);
    // The fields went with the statement, and FindField answers null for a name it cannot find.
    QVERIFY(q->FindField("numeroactual") == nullptr);
    // The parameter keeps its value; opening again reconnects.
    q->Open();
    // Getting 20 again depends on the parameter still being 02, because type 01 would give 10.
    QCOMPARE(q->FieldByName("numeroactual")->AsString(), std::string("20"));
}

void TestConnection::transactionStartsImplicitlyAndStays()
{
    Connection c(company_);
    auto q = c.query("q", "select * from tiposfiscales");
    // Creating the connection and giving the query its SQL start nothing; the Open below connects
    // and starts the transaction.
    QVERIFY(!c.transaction->InTransaction());
    q->Open();
    QVERIFY(c.database->Connected());
    QVERIFY(c.transaction->InTransaction());
    q->Close();  // closing a data set never ends the transaction
    QVERIFY(c.transaction->InTransaction());
    QVERIFY(q->Prepared());  // nor drops its statement
    q->Open();
    q->Open();  // open already: not read again
    // The table has two rows, so a count of 1 shows that Open fetches just the first and that the
    // repeated Open did not fetch further.
    QCOMPARE(q->FetchedRecordCount(), 1);
    // Ending the transaction does what closing the data set did not: it closes the query and drops
    // its statement.
    c.transaction->Commit();
    QVERIFY(!q->Active());
    QVERIFY(!q->Prepared());
}

void TestConnection::openingReconnectsWithCurrentName()
{
    Connection c(FirebirdTestEnv::instance().scratchDir() + "/missing.fdb");
    // The failed attempt has to leave the database closed, or the change of name below would be
    // refused as in nameRules.
    QVERIFY_THROWS_EXCEPTION(EIBInterBaseError, c.database->Open());
    c.database->SetDatabaseName(company_.toStdString());
    auto q = c.query("q", "select tipo from tiposfiscales");
    // Opening the query opens the database by itself, under the name set last.
    q->Open();
    QVERIFY(c.database->Connected());
    QCOMPARE(q->Fields().front()->AsString(), std::string("01"));
}

// A refusal keeps the name of the client call that failed beside the server's text, and the
// text the operator is shown is the server's alone.
void TestConnection::serverErrorsNameTheirCall_data()
{
    // One row a case, laid out by hand.
    // clang-format off
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("callName");
    QTest::addColumn<QString>("text");  // %1: the database's file
    // The texts are compared whole, so they depend on the server's wording and line breaks.
    QTest::newRow("attach") << "attach" << "isc_attach_database"
                            << "I/O error during \"open\" operation for file \"%1\"\n"
                               "Error while trying to open file\nNo such file or directory";
    QTest::newRow("prepare") << "prepare" << "isc_dsql_prepare"
                             << "Dynamic SQL Error\nSQL error code = -104\nToken unknown - line 1, column 1\nselec";
    QTest::newRow("execute") << "execute" << "isc_dsql_execute"
                             << "Dynamic SQL Error\nSQL error code = -303\nconversion error from string \"not a number\"";
    // The exception number and the trigger's line and column come from what installCommitRefusal
    // creates; changing that trigger means changing this text.
    QTest::newRow("commit") << "commit" << "isc_commit_transaction"
                            << "exception 1\nCOMMIT_REFUSED\ncommit refused\nAt trigger 'REFUSE_COMMIT' line: 4, col: 5";
    // clang-format on
}

void TestConnection::serverErrorsNameTheirCall()
{
    QFETCH(QString, step);
    QFETCH(QString, callName);
    QFETCH(QString, text);
    const QString scratch = FirebirdTestEnv::instance().scratchPath("errors-" + step);
    // The attach step needs a file that is not there, so its name gets a suffix and nothing is
    // created under it.
    const QString file = step == "attach" ? scratch + ".missing" : scratch;
    if (step != "attach") {
        TestDatabase::createCompany(file, {{"01", 1}});
        TestDatabase::installCommitRefusal(file);
        // On for every step that has a file, but only the commit step gets as far as a commit.
        TestDatabase::setCommitRefused(file, true);
    }
    Connection c(file);
    try {
        if (step == "prepare") {
            c.query("qgral", "selec * from tiposfiscales")->Open();
        } else if (step == "execute") {
            // The statement itself is valid, so it prepares; the text fails to convert to a number
            // only when it is executed.
            auto q = c.query("qgral", "update tiposfiscales set numeroactual =:na ");
            q->ParamByName("na")->SetAsString("not a number");
            q->ExecSQL();
        } else if (step == "commit") {
            c.query("qgral", "update tiposfiscales set numeroactual = 5")->ExecSQL();
            c.transaction->Commit();
        } else {
            c.database->Open();
        }
        QFAIL("the server took it");
    } catch (const EIBInterBaseError& e) {
        QCOMPARE(QString::fromStdString(e.CallName()), callName);
        // Only the attach text contains %1; the others come through arg() unchanged.
        QCOMPARE(QString::fromStdString(e.Message()), text.arg(file));
        // Both Message and what() must lack the call name, which is available from CallName alone.
        QCOMPARE(QString::fromStdString(e.what()), text.arg(file));
    }
    // A step that fails after its transaction has started leaves it running. Rolling back here
    // keeps the destruction of the connection from trying to commit.
    if (c.transaction->InTransaction())
        c.transaction->Rollback();
}

QTEST_GUILESS_MAIN(TestConnection)
#include "tst_ibxconnection.moc"
