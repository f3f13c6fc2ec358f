// The password as an administrator stores it with the platform's own tool (secret-tool, with
// the attributes docs/credentials.md gives), read back through the real credential store and,
// when scripts/test runs a Firebird server, sent to it. Runs only inside
// run-in-keyring-session.sh, which provides a throw-away keyring.
#include "ConnectionSettings.h"

#include "FirebirdTestEnv.h"
#include "IBClient.h"
#include "IBDatabase.h"
#include "IBErrors.h"
#include "TestDatabase.h"

#include <QProcess>
#include <QtTest>

namespace {

const QStringList OurEntry{"xdg:schema", "org.qt.keychain", "user", "DatabasePassword",
                           "server",     "Kolvane",         "type", "plaintext"};

// secret-tool's exit code, or -1 when it did not run to its end.
int RunSecretTool(const QStringList& arguments, const QByteArray& input = QByteArray())
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tool.start("secret-tool", arguments);
    if (!tool.waitForStarted())
        return -1;
    tool.write(input);
    tool.closeWriteChannel();
    if (!tool.waitForFinished() || tool.exitStatus() != QProcess::NormalExit)
        return -1;
    return tool.exitCode();
}

int StorePassword(const QStringList& attributes, const QByteArray& password)
{
    return RunSecretTool(QStringList{"store", "--label=Kolvane database password"} + attributes, password);
}

// Exit code 1 only says there was nothing to clear.
bool Clear(const QStringList& attributes)
{
    const int exitCode = RunSecretTool(QStringList{"clear"} + attributes);
    return exitCode == 0 || exitCode == 1;
}

bool ClearOurPassword()
{
    return Clear({"user", "DatabasePassword", "server", "Kolvane"});
}

}  // namespace

class SettingsKeyring : public QObject {
    Q_OBJECT

    QString companyFile_;  // a database on the test server; empty without one

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("KOLVANE_PRIVATE_KEYRING"))
            QSKIP("needs the private keyring session of run-in-keyring-session.sh");
        // Sets the client library's environment, so it comes before any connection.
        const FirebirdTestEnv& env = FirebirdTestEnv::instance();
        if (env.available()) {
            companyFile_ = env.scratchPath("company") + ".fdb";
            TestDatabase::create(companyFile_, "create table tiposfiscales (tipo char(2), numeroactual integer);");
        }
    }

    void init() { QVERIFY(ClearOurPassword()); }
    void cleanupTestCase()
    {
        // As the program does at its very end: the client library goes before the process exits.
        FreeIBLibrary();
        QVERIFY(ClearOurPassword());
    }

    void storedPasswordIsSent_data()
    {
        QTest::addColumn<QByteArray>("stored");  // UTF-8, as secret-tool stores it
        QTest::addColumn<QByteArray>("sent");    // Windows-1252, as the connect sends it

        QTest::newRow("plain") << QByteArray("Kx9-masterkey") << QByteArray("Kx9-masterkey");
        QTest::newRow("blanks and symbols kept") << QByteArray(" p@ss w=rd ") << QByteArray(" p@ss w=rd ");
        QTest::newRow("accented") << QByteArray(
                                         "contrase\xc3\xb1"
                                         "a")
                                  << QByteArray(
                                         "contrase\xf1"
                                         "a");
    }

    void storedPasswordIsSent()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, sent);
        QCOMPARE(StorePassword(OurEntry, stored), 0);

        const ConnectionCredentials credentials = LoadConnectionCredentials();

        QCOMPARE(credentials.userName, std::string("sysdba"));
        QVERIFY(credentials.password.has_value());
        QCOMPARE(QByteArray::fromStdString(*credentials.password), sent);
        const std::vector<std::string> expected{"user_name=sysdba", "password=" + sent.toStdString()};
        QCOMPARE(ConnectionParams(credentials), expected);
    }

    void clearedPasswordIsNotSent()
    {
        QCOMPARE(StorePassword(OurEntry, "Kx9-masterkey"), 0);
        QVERIFY(ClearOurPassword());

        const ConnectionCredentials credentials = LoadConnectionCredentials();

        QVERIFY(!credentials.password.has_value());
        QCOMPARE(ConnectionParams(credentials), std::vector<std::string>{"user_name=sysdba"});
    }

    // Entries that differ from ours in one attribute belong to something else (or are not
    // found: the store is searched for the type too).
    void otherEntriesAreNotRead_data()
    {
        QTest::addColumn<QStringList>("attributes");

        QTest::newRow("another service") << QStringList{"xdg:schema", "org.qt.keychain", "user", "DatabasePassword",
                                                        "server",     "OtherProgram",    "type", "plaintext"};
        QTest::newRow("another key") << QStringList{"xdg:schema", "org.qt.keychain", "user", "OtherPassword",
                                                    "server",     "Kolvane",         "type", "plaintext"};
        QTest::newRow("no type attribute")
            << QStringList{"xdg:schema", "org.qt.keychain", "user", "DatabasePassword", "server", "Kolvane"};
    }

    void otherEntriesAreNotRead()
    {
        QFETCH(QStringList, attributes);
        QCOMPARE(StorePassword(attributes, "not-ours"), 0);

        QVERIFY(!LoadConnectionCredentials().password.has_value());

        QVERIFY(Clear(attributes));
    }

    // The whole road: what the administrator stored is what the server accepts or refuses.
    void serverConnectsWithTheStoredPassword_data()
    {
        QTest::addColumn<bool>("storeAny");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("connects");

        const QByteArray serverPassword = FirebirdTestEnv::instance().password().toUtf8();
        QTest::newRow("server's password stored") << true << serverPassword << true;
        QTest::newRow("wrong password stored") << true << serverPassword + "-wrong" << false;
        QTest::newRow("nothing stored") << false << QByteArray() << false;
    }

    void serverConnectsWithTheStoredPassword()
    {
        KOLVANE_REQUIRE_FIREBIRD();
        QFETCH(bool, storeAny);
        QFETCH(QByteArray, stored);
        QFETCH(bool, connects);
        if (storeAny)
            QCOMPARE(StorePassword(OurEntry, stored), 0);

        TIBDatabase database;
        database.SetDatabaseName((FirebirdTestEnv::instance().serverPrefix() + ':' + companyFile_).toStdString());
        database.Params() = ConnectionParams(LoadConnectionCredentials());
        database.SetLoginPrompt(false);
        database.SetSQLDialect(1);

        if (connects) {
            database.Open();
            QVERIFY(database.Connected());
            database.Close();
            return;
        }
        try {
            database.Open();
            QFAIL("the server accepted the connection");
        } catch (const EIBInterBaseError& e) {
            QVERIFY2(QString::fromStdString(e.Message()).contains("user name and password", Qt::CaseInsensitive),
                     e.what());
        }
        QVERIFY(!database.Connected());
    }
};

QTEST_GUILESS_MAIN(SettingsKeyring)
#include "tst_settings_keyring.moc"
