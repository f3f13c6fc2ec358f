// Pressing OK when the database or the server fails it: a refused commit, a rejected
// statement, a second writer on the same row, a server that died between the look-up and OK.
#include "UpdateFixture.h"

#include "IBCustomDataSet.h"
#include "IBDatabase.h"
#include "IBQuery.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QUuid>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>

namespace {

// Makes one blocking connect to the loopback address and closes the socket at once. A false result
// covers a refused connection and also a socket that could not be created.
bool PortAccepts(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port and address go into the structure in network byte order: port 4660, which is 0x1234,
    // has to lie in memory as 12 34 whatever the host's own order is.
    address.sin_port = htons(port);
    const bool accepted = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return accepted;
}

// An attachment of the test's own, with its own transaction, as another program would have.
struct Attachment {
    // Wires the three components together and opens the connection last, because the name, login
    // and dialect have to be set before the attachment is made.
    explicit Attachment(const QString& databaseName, const std::string& password)
    {
        database.SetName("other");
        database.SetDefaultTransaction(&transaction);
        database.SetDatabaseName(databaseName.toStdString());
        database.Params() = {"user_name=SYSDBA", "password=" + password};
        database.SetSQLDialect(1);
        query.SetName("q");
        query.SetDatabase(&database);
        query.SetTransaction(&transaction);
        database.Open();
    }
    // Runs the statement and leaves the transaction open. The caller decides when the change
    // becomes visible or is undone, through transaction.Commit() or transaction.Rollback(); the
    // lock test relies on this to keep a row held.
    void exec(const QString& sql)
    {
        query.Close();
        query.SetSQL(sql.toStdString());
        query.ExecSQL();
    }
    // Returns the first row's column V as text, so the select must name its column v. Only the
    // query is closed here; the transaction stays open until the caller ends it.
    QString value(const QString& select)
    {
        query.Close();
        query.SetSQL(select.toStdString());
        query.Open();
        const QString result = QString::fromStdString(query.FieldByName("V")->AsString());
        query.Close();
        return result;
    }

    // Declared before the objects that point to it. Members are destroyed in reverse order, so the
    // query goes first, then the database, and the transaction last.
    TIBTransaction transaction;
    TIBDatabase database;
    TIBQuery query;
};

// A Firebird server of the test's own (scripts/firebird), so that the test may kill it.
class PrivateServer {
public:
    // Only chooses a directory name; nothing runs until start(). The eight hex digits taken from a
    // fresh UUID keep two servers in the same scratch directory apart.
    explicit PrivateServer(const QString& script) : script_(script)
    {
        root_ = FirebirdTestEnv::instance().scratchDir() + QStringLiteral("/server-") +
                QUuid::createUuid().toString(QUuid::Id128).left(8);
    }
    ~PrivateServer()
    {
        // An exception that left a destructor would end the whole test program, so a failed stop
        // becomes a warning.
        try {
            stop();
        } catch (const std::exception& error) {
            qWarning("%s", error.what());
        }
    }

    void start() { run(QStringLiteral("start")); }
    void stop()
    {
        // After kill() the flag is still true, so a later stop() or the destructor runs the
        // script's stop all the same. If that throws, the flag stays true as well.
        if (started_)
            run(QStringLiteral("stop"));
        started_ = false;
    }
    // SIGKILL, then waits until the process is gone for good: the script takes a process
    // that is not yet reaped for a running server.
    bool kill()
    {
        const pid_t id = static_cast<pid_t>(readFile(QStringLiteral("server.pid")).toLongLong());
        // A missing or empty pid file reads as 0. The check on id must come first, since kill()
        // with 0 signals the test's own process group and with -1 nearly every process.
        if (id <= 0 || ::kill(id, SIGKILL) != 0)
            return false;
        const QString entry = QStringLiteral("/proc/%1").arg(id);
        // Polls every 10 ms for up to 20 seconds; the result is false if the process entry is
        // still there after that.
        const QDeadlineTimer deadline(20000);
        while (QFile::exists(entry) && !deadline.hasExpired())
            QThread::msleep(10);
        return !QFile::exists(entry);
    }

    // Read from the file on each call, so it follows a restart; without the file it is 0.
    quint16 port() const { return static_cast<quint16>(readFile(QStringLiteral("server.port")).toUInt()); }
    QString password() const { return readFile(QStringLiteral("sysdba.password")); }
    // The host and port part of a database name; callers add a colon and the file path.
    QString prefix() const { return QStringLiteral("127.0.0.1/%1").arg(port()); }
    QString dataFile(const QString& name) const { return root_ + QStringLiteral("/data/") + name; }

private:
    void run(const QString& command)
    {
        QProcess process;
        // The script's error output joins its normal output, so the exception below carries both.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral("bash"), {script_, command, root_});
        process.waitForFinished(60000);
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            throw std::runtime_error(("scripts/firebird " + command + " failed:\n" + process.readAll()).toStdString());
        if (command == QLatin1String("start"))
            started_ = true;
    }
    // A file that cannot be opened gives an empty string, which the numeric readers turn into 0.
    // Trimming drops the line end, which would otherwise become part of the password.
    QString readFile(const QString& name) const
    {
        QFile file(root_ + QLatin1Char('/') + name);
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromLatin1(file.readAll()).trimmed();
    }

    QString script_;
    QString root_;
    bool started_ = false;
};

}  // namespace

class CurrentNumberUpdateFailures : public UpdateFixture {
    Q_OBJECT

private slots:
    // ---- the commit, the statement

    void refusedCommitKeepsTheOldNumber_data()
    {
        // This column comes first because addLocationRows supplies its value; the lambda appends
        // only the columns after it.
        QTest::addColumn<bool>("throughServer");
        addLocationRows("refused commit", [](QTestData&) {});
    }

    void refusedCommitKeepsTheOldNumber()
    {
        QFETCH(bool, throughServer);
        const QString path = FirebirdTestEnv::instance().scratchPath(QStringLiteral("refusing"));
        TestDatabase::createCompany(path, {{"01", InitialNumber}});
        TestDatabase::installCommitRefusal(path);
        openWindow(path, throughServer);
        fill("01", "77");
        // Switched on only now, so that creating the table and filling the window are not affected
        // and OK is the step that meets the refusal.
        TestDatabase::setCommitRefused(path, true);

        clickOk();

        TestDatabase::setCommitRefused(path, false);  // else the reading below is refused too
        verifyOperatorMessages({FmainMessages::UpdateFailed});
        QCOMPARE(stored(path), InitialNumber);

        // The refused change was rolled back, not left holding the row: the next OK stores.
        boxes_->clear();
        clickOk();
        verifyOperatorMessages({FmainMessages::UpdateDone});
        QCOMPARE(stored(path), 77);
    }

    void rejectedStatementChangesNothing_data()
    {
        QTest::addColumn<bool>("throughServer");
        QTest::addColumn<QString>("table");     // its definition; one row ('01', 12) goes in
        QTest::addColumn<QString>("contents");  // a select of that row as one text
        QTest::addColumn<QString>("number");
        const QString usual = QStringLiteral("SELECT tipo || '=' || numeroactual FROM tiposfiscales");
        // The first three cases name a table or column that does not exist; the others fail on the
        // value: 70000 is above the SMALLINT limit of 32767, "123" has three characters for
        // CHAR(2), and -1 breaks the check. Each number is shorter than nine characters, so the
        // window's length check lets it through to the database.
        const QList<std::tuple<const char*, QString, QString, QString>> cases{
            {"missing table", "otra (tipo CHAR(2), numeroactual INTEGER)",
             "SELECT tipo || '=' || numeroactual FROM otra", "5"},
            {"missing number column", "tiposfiscales (tipo CHAR(2), numero INTEGER)",
             "SELECT tipo || '=' || numero FROM tiposfiscales", "5"},
            {"missing type column", "tiposfiscales (clase CHAR(2), numeroactual INTEGER)",
             "SELECT clase || '=' || numeroactual FROM tiposfiscales", "5"},
            {"SMALLINT too small", "tiposfiscales (tipo CHAR(2), numeroactual SMALLINT)", usual, "70000"},
            {"CHAR(2) too short", "tiposfiscales (tipo CHAR(2), numeroactual CHAR(2))", usual, "123"},
            {"check constraint", "tiposfiscales (tipo CHAR(2), numeroactual INTEGER CHECK (numeroactual >= 0))", usual,
             "-1"},
        };
        addLocationRows(cases);
    }

    void rejectedStatementChangesNothing()
    {
        QFETCH(bool, throughServer);
        QFETCH(QString, table);
        QFETCH(QString, contents);
        QFETCH(QString, number);
        const QString path = FirebirdTestEnv::instance().scratchPath(QStringLiteral("rejecting"));
        // The table name is the definition's text up to its first blank: "otra (tipo CHAR(2),
        // ...)" gives "otra". The starting value 12 fits each of the column types used, CHAR(2)
        // included.
        TestDatabase::create(path, QStringLiteral("CREATE TABLE %1;\nINSERT INTO %2 VALUES ('01', 12);\n")
                                       .arg(table, table.section(QLatin1Char(' '), 0, 0)));
        // Proves that the select works and finds the row before OK is pressed, so the same answer
        // afterwards means that nothing changed.
        QCOMPARE(TestDatabase::queryColumn(path, contents), QStringList{"01=12"});
        openWindow(path, throughServer);
        fill("01", number);

        clickOk();

        verifyOperatorMessages({FmainMessages::UpdateFailed});
        window_.reset();  // whatever the window still holds is ended now
        QCOMPARE(TestDatabase::queryColumn(path, contents), QStringList{"01=12"});
    }

    // ---- a second writer holds the row: OK waits for it

    void secondWriterOnTheSameRow_data()
    {
        QTest::addColumn<bool>("throughServer");
        QTest::addColumn<bool>("otherCommits");
        addLocationRows("other commits", [](QTestData& row) { row << true; });
        addLocationRows("other rolls back", [](QTestData& row) { row << false; });
    }

    void secondWriterOnTheSameRow()
    {
        QFETCH(bool, throughServer);
        QFETCH(bool, otherCommits);
        const FirebirdTestEnv& env = FirebirdTestEnv::instance();
        const QString overServer = env.serverPrefix() + QLatin1Char(':') + company_;
        openWindow(company_, throughServer);
        fill("01", "77");

        Attachment writer(overServer, env.password().toStdString());
        // Not committed, so this transaction holds the row until the other thread ends it.
        writer.exec(QStringLiteral("update tiposfiscales set numeroactual = 500 where tipo = '01'"));
        // A separate attachment, because its transaction is committed on each poll; doing that on
        // the writer would release the row too early.
        Attachment watcher(overServer, env.password().toStdString());

        // OK blocks this thread on the row lock; the other side ends its transaction from its
        // own thread once it sees OK's statement waiting.
        std::atomic<bool> okReturned{false};
        std::atomic<bool> sawOkWaiting{false};
        // Needs no atomic: the main thread reads it only after wait() has returned.
        QString otherError;
        std::unique_ptr<QThread> other(QThread::create([&] {
            try {
                // If OK is not seen waiting within 30 seconds, the loop ends and the writer still
                // finishes its transaction, so OK is not left blocked; sawOkWaiting then stays
                // false and fails the test.
                const QDeadlineTimer deadline(30000);
                while (!okReturned && !deadline.hasExpired()) {
                    // The text must match the start of the window's own update, letter case
                    // included. The writer's update begins the same way and is also another
                    // attachment, so the state filter is what keeps that finished statement out of
                    // the count.
                    const QString waiting = watcher.value(
                        QStringLiteral("select count(*) as v from mon$statements "
                                       "where mon$state in (1, 2) and mon$attachment_id <> current_connection "
                                       "and mon$sql_text starting with 'update tiposfiscales set numeroactual ='"));
                    watcher.transaction.Commit();  // a fresh view of the monitoring tables
                    if (waiting != QLatin1String("0")) {
                        sawOkWaiting = true;
                        break;
                    }
                    QThread::msleep(10);
                }
                if (otherCommits)
                    writer.transaction.Commit();
                else
                    writer.transaction.Rollback();
            } catch (const std::exception& error) {
                // An exception must not leave the thread function, so its text is handed to the
                // main thread to be checked there.
                otherError = QString::fromUtf8(error.what());
            }
        }));
        other->start();

        clickOk();
        // Ends the polling early if OK came back without having waited.
        okReturned = true;
        other->wait();

        QCOMPARE(otherError, QString());
        QVERIFY(sawOkWaiting);
        if (otherCommits) {
            // The row changed while OK waited for it, so its update fails on the conflict and 500
            // stays. After a rollback there is no conflict, and the waiting update goes through
            // with 77.
            verifyOperatorMessages({FmainMessages::UpdateFailed});
            QCOMPARE(stored(company_), 500);
            // Nothing of the failed OK holds the row: pressing it again stores.
            boxes_->clear();
            clickOk();
            verifyOperatorMessages({FmainMessages::UpdateDone});
            QCOMPARE(stored(company_), 77);
        } else {
            verifyOperatorMessages({FmainMessages::UpdateDone});
            QCOMPARE(stored(company_), 77);
        }
    }

    // ---- the server dies between the look-up and OK

    void serverKilledBetweenLookupAndOk()
    {
        PrivateServer server(QFINDTESTDATA("../../scripts/firebird"));
        server.start();
        // Kept from the first start: the window logs in with it throughout, while the password
        // file may hold another one after the restart.
        const QString original = server.password();
        const quint16 port = server.port();
        const QString file = server.dataFile(QStringLiteral("company.fdb"));
        TestDatabase::runScript(QStringLiteral("CREATE DATABASE '%1:%2' USER 'SYSDBA' PASSWORD '%3' "
                                               "DEFAULT CHARACTER SET NONE;\n"
                                               "CREATE TABLE tiposfiscales (tipo CHAR(2), numeroactual INTEGER);\n"
                                               "INSERT INTO tiposfiscales VALUES ('01', %4);\nCOMMIT;\n")
                                    .arg(server.prefix(), file, original)
                                    .arg(InitialNumber));
        // Opens a new attachment for each call, so it reads committed data and works across the
        // restart, once the original password is valid again.
        auto storedThere = [&] {
            Attachment reader(server.prefix() + QLatin1Char(':') + file, original.toStdString());
            return reader.value(QStringLiteral("select numeroactual as v from tiposfiscales where tipo = '01'"));
        };

        // Has to be set before the window connects, as this server has its own SYSDBA password.
        SetCredentialsOverride(ConnectionCredentials{"SYSDBA", original.toStdString()});
        struct SharedCredentialsAgain {
            // As a destructor this also runs when a failed check returns early, so later tests get
            // the shared credentials back.
            ~SharedCredentialsAgain() { WindowFixture::initEnvironment(); }
        } sharedCredentialsAgain;
        openWindow({TestDatabase::catalogueRow("1", file, QStringLiteral("R"), server.prefix())});
        // The look-up, as the operator makes it.
        window_->cbodatos->SetItemIndex(0);
        window_->cbodatos->SetFocus();
        // Leaving the company box makes the connection; the second Tab, out of the type box,
        // fetches the number.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        WindowFixture::settle();
        window_->edtipofiscal->SetItemIndex(0);
        window_->edtipofiscal->SetFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        WindowFixture::settle();
        QCOMPARE(boxes_->texts(), QStringList{});
        QCOMPARE(window_->ednumeroactual->Text(), QString::number(InitialNumber));
        window_->ednumeroactual->SetFocus();
        WindowFixture::settle();
        // End clears any selection and puts the cursor last, so the typed 5 extends 100 to 1005
        // instead of replacing it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5"));
        QCOMPARE(window_->ednumeroactual->Text(), QStringLiteral("1005"));

        QVERIFY(server.kill());
        QVERIFY(!PortAccepts(port));

        clickOk();

        // OK goes through the company switch before it writes, so a dead server shows up as a
        // failed connection and not as a failed update.
        verifyOperatorMessages({FmainMessages::CompanyConnectionFailed});
        QVERIFY(!window_->beta->Connected());

        // Back up on the same root and port; the operator's password is put back on it.
        server.start();
        // The window's catalogue row names the old port, so it could not reconnect on a different
        // one.
        QCOMPARE(server.port(), port);
        {
            Attachment admin(server.prefix() + QLatin1Char(':') + file, server.password().toStdString());
            admin.exec(QStringLiteral("alter user sysdba password '%1' using plugin Srp").arg(original));
            // exec() leaves the transaction open, and the new password counts only once it is
            // committed.
            admin.transaction.Commit();
        }
        QCOMPARE(storedThere(), QString::number(InitialNumber));

        boxes_->clear();
        // No new look-up is made: the box still holds 1005, and OK itself reconnects and stores
        // it.
        clickOk();

        verifyOperatorMessages({FmainMessages::UpdateDone});
        QCOMPARE(storedThere(), QStringLiteral("1005"));
        // The window lets go of its connection before the server stops. Stopping here, not in the
        // destructor, lets a failure reach the test as an exception.
        window_.reset();
        server.stop();
    }
};

QTEST_MAIN(CurrentNumberUpdateFailures)
#include "tst_updatefailures.moc"
