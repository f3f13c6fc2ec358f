// Eight operators at once, each a process driving its own window, a hundred OKs each with
// numbers of their own on the same company and fiscal type, through the server. A reader
// attached on its own checks that every success is durable when its message is shown, that a
// failure stored nothing, and that nothing but reported numbers is ever stored.
#include "FirebirdTestEnv.h"
#include "TestDatabase.h"

#include "IBDatabase.h"
#include "IBQuery.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

constexpr int Operators = 8;
constexpr int OksEach = 100;
constexpr int InitialNumber = 0;

// Number n of operator k: (k + 1) * 1000 + i + 1, so no two OKs store the same number.
int firstNumberOf(int op)
{
    return (op + 1) * 1000 + 1;
}

// A separate attachment; every read runs in a fresh transaction.
class Reader {
public:
    explicit Reader(const QString& company)
    {
        database_.SetDefaultTransaction(&transaction_);
        database_.SetDatabaseName(company.toStdString());
        database_.Params() = FirebirdTestEnv::instance().connectionParams();
        database_.SetSQLDialect(1);
        query_.SetDatabase(&database_);
        query_.SetTransaction(&transaction_);
        database_.Open();
    }

    // Whether a committed update ever stored the number (the history trigger logs each one).
    bool everStored(int number) { return value("select count(*) from historial where numero = :n", number) > 0; }
    int current() { return value("select numeroactual from tiposfiscales where tipo = :n", 1); }

private:
    int value(const char* select, int parameter)
    {
        transaction_.StartTransaction();
        query_.SetSQL(select);
        if (std::string(select).find("tipo") != std::string::npos)
            query_.ParamByName("n")->SetAsString("01");
        else
            query_.ParamByName("n")->SetAsInteger(parameter);
        query_.Open();
        const int result = static_cast<int>(query_.Fields().at(0)->AsInteger());
        query_.Close();
        transaction_.Commit();
        return result;
    }

    TIBTransaction transaction_;
    TIBDatabase database_;
    TIBQuery query_;
};

struct Operator {
    std::unique_ptr<QProcess> process;
    QByteArray pending;  // output not yet split into lines
    QList<int> stored;
    QList<int> failed;
    QStringList other;
    bool done = false;
};

}  // namespace

class ManyOperators : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { KOLVANE_REQUIRE_FIREBIRD(); }

    void everySuccessIsDurableAndOnlyReportedNumbersAreStored()
    {
        FirebirdTestEnv& env = FirebirdTestEnv::instance();
        const QString file = env.scratchPath(QStringLiteral("shared"));
        const QString company = env.serverPrefix() + QLatin1Char(':') + file;
        TestDatabase::createCompany(company, {{QStringLiteral("01"), InitialNumber}});
        // Each committed update leaves its number behind, in the same transaction.
        TestDatabase::execute(company, QStringLiteral("CREATE TABLE historial (numero INTEGER);\n"
                                                      "COMMIT;\n"
                                                      "SET TERM ^ ;\n"
                                                      "CREATE TRIGGER tiposfiscales_historial FOR tiposfiscales\n"
                                                      "AFTER UPDATE AS BEGIN\n"
                                                      "  INSERT INTO historial (numero) VALUES (NEW.numeroactual);\n"
                                                      "END^\n"
                                                      "SET TERM ; ^\n"));
        Reader reader(company);

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("FIREBIRD"), env.sharedRoot());  // each driver makes its own root
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

        QList<int> notDurable;
        QSet<int> seen;
        Operator operators[Operators];
        for (int k = 0; k < Operators; ++k) {
            Operator& op = operators[k];
            op.process = std::make_unique<QProcess>();
            op.process->setProcessEnvironment(environment);
            op.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            QObject::connect(op.process.get(), &QProcess::readyReadStandardOutput, [&, k] {
                Operator& o = operators[k];
                o.pending += o.process->readAllStandardOutput();
                int end;
                while ((end = o.pending.indexOf('\n')) >= 0) {
                    const QByteArray line = o.pending.left(end);
                    o.pending.remove(0, end + 1);
                    const QList<QByteArray> words = line.split(' ');
                    if (words[0] == "STORED") {
                        const int number = words.value(1).toInt();
                        o.stored << number;
                        // The box is still open: the number must be committed by now.
                        if (!reader.everStored(number))
                            notDurable << number;
                        o.process->write("ok\n");
                    } else if (words[0] == "FAILED") {
                        o.failed << words.value(1).toInt();
                    } else if (words[0] == "DONE") {
                        o.done = true;
                    } else {
                        o.other << QString::fromUtf8(line);
                    }
                }
            });
            op.process->start(QStringLiteral(OK_DRIVER), {file, QString::number(firstNumberOf(k)),
                                                          QString::number(OksEach), QString::number(1234 + k)});
        }

        // Meanwhile the reader looks at the number now and then.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] { seen << reader.current(); });
        poll.start(3);

        const QDeadlineTimer deadline(120000);
        auto allEnded = [&] {
            for (const Operator& op : operators) {
                if (op.process->state() != QProcess::NotRunning)
                    return false;
            }
            return true;
        };
        while (!allEnded() && !deadline.hasExpired())
            QTest::qWait(20);
        poll.stop();
        for (int k = 0; k < Operators; ++k) {
            QProcess& p = *operators[k].process;
            if (p.state() != QProcess::NotRunning) {
                p.kill();  // the client library takes SIGTERM for itself
                p.waitForFinished(10000);
                QFAIL(qPrintable(QStringLiteral("operator %1 hung").arg(k)));
            }
        }

        QSet<int> reported;
        QSet<int> failedNumbers;
        int successes = 0;
        for (int k = 0; k < Operators; ++k) {
            const Operator& op = operators[k];
            QVERIFY2(op.process->exitStatus() == QProcess::NormalExit && op.process->exitCode() == 0,
                     qPrintable(QStringLiteral("operator %1 ended with %2").arg(k).arg(op.process->exitCode())));
            QVERIFY2(op.done, qPrintable(QStringLiteral("operator %1 did not finish").arg(k)));
            QVERIFY2(op.other.isEmpty(), qPrintable(op.other.join(QLatin1Char('\n'))));
            QCOMPARE(op.stored.size() + op.failed.size(), OksEach);
            successes += op.stored.size();
            for (int n : op.stored)
                reported << n;
            for (int n : op.failed)
                failedNumbers << n;
        }
        QVERIFY2(notDurable.isEmpty(), qPrintable(QStringLiteral("%1 successes not durable when shown, first %2")
                                                      .arg(notDurable.size())
                                                      .arg(notDurable.value(0))));
        QVERIFY(successes > 0);
        qInfo("%d successes, %d failures (lock conflicts), %d values seen by the reader", successes,
              Operators * OksEach - successes, int(seen.size()));

        // A failure stored nothing; nothing that was not reported as stored was ever stored.
        const QStringList history = TestDatabase::queryColumn(company, QStringLiteral("SELECT numero FROM historial"));
        QCOMPARE(history.size(), successes);
        for (const QString& value : history) {
            const int n = value.toInt();
            QVERIFY2(reported.contains(n), qPrintable(QStringLiteral("%1 stored but not reported").arg(n)));
            QVERIFY2(!failedNumbers.contains(n), qPrintable(QStringLiteral("%1 reported failed but stored").arg(n)));
        }
        seen << reader.current();
        for (int n : seen)
            QVERIFY2(n == InitialNumber || reported.contains(n),
                     qPrintable(QStringLiteral("the reader saw %1, never reported").arg(n)));
        QVERIFY(reported.contains(reader.current()));
    }
};

QTEST_GUILESS_MAIN(ManyOperators)
#include "tst_manyoperators.moc"
