// The real program's entry, run as a process: a normal end by Cancelar, the start-up failures
// when the client library is missing or lacks its entry points, and a number stored in the
// embedded demo databases with no server at all.
#include "FirebirdTestEnv.h"
#include "ProgramEnvironment.h"
#include "TestDatabase.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {

struct ProbeRun {
    int exitCode = -1;
    bool finished = false;
    QStringList boxes;    // "caption|icon|text", the text with real CR LF
    QStringList windows;  // titles of the windows shown
    QString stderrText;
};

QString unescaped(QString text)
{
    return text.replace(QLatin1String("\\r"), QLatin1String("\r")).replace(QLatin1String("\\n"), QLatin1String("\n"));
}

// Run with the test's own Firebird root unless another is given.
ProbeRun runProbe(const QString& program, const QString& firebirdRoot = QString())
{
    FirebirdTestEnv& env = FirebirdTestEnv::instance();
    QProcessEnvironment environment = ProgramEnvironment(env);
    if (!firebirdRoot.isEmpty()) {
        environment.insert(QStringLiteral("FIREBIRD"), firebirdRoot);
        environment.insert(QStringLiteral("FIREBIRD_LOCK"), firebirdRoot + QStringLiteral("/lock"));
    }

    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProgram(program);
    process.start();
    ProbeRun run;
    if (!process.waitForStarted(30000))
        return run;
    run.finished = process.waitForFinished(60000);
    if (!run.finished) {
        // The client library takes SIGTERM for itself; only SIGKILL ends a hung child.
        process.kill();
        process.waitForFinished(10000);
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.stderrText = QString::fromUtf8(process.readAllStandardError());
    for (const QString& line : run.stderrText.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("BOX|")))
            run.boxes << unescaped(line.mid(4));
        else if (line.startsWith(QLatin1String("SHOWN|")))
            run.windows << line.mid(6);
    }
    return run;
}

const QString Address = QStringLiteral("[0-9A-F]{8}");

}  // namespace

class Program : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        KOLVANE_REQUIRE_FIREBIRD();
        // A reachable catalogue, so that showing the window raises no message.
        const QString company = FirebirdTestEnv::instance().scratchPath(QStringLiteral("company"));
        TestDatabase::createCompany(company, {{QStringLiteral("01"), 10}});
        TestDatabase::createCatalogue(FirebirdTestEnv::instance().catalogueFile(),
                                      {TestDatabase::catalogueRow(QStringLiteral("001"), company)});
    }

    void endsAsExpected_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("boxPattern");  // empty: no box at all
        QTest::addColumn<bool>("windowShown");

        QTest::newRow("Cancelar ends normally") << QStringLiteral(PROBE_CANCEL) << 0 << QString() << true;

        QTest::newRow("client library missing")
            << QStringLiteral(PROBE_NOLIB) << 1
            << QStringLiteral(
                   "Application Error\\|stop\\|Exception EIBClientError in module kolvane_probe_nolib at %1\\.\r\n"
                   "InterBase library gds32\\.dll not found in the path\\. Please install InterBase to use "
                   "this functionality\\.\r\n")
                   .arg(Address)
            << false;

        const QString missingEntry =
            QStringLiteral("%1: undefined symbol: isc_attach_database").arg(PROBE_NOENTRY_CLIENT);
        QTest::newRow("client library without entry points")
            << QStringLiteral(PROBE_NOENTRY) << 1
            << QStringLiteral(
                   "Application Error\\|stop\\|Exception EOSError in module kolvane_probe_noentry at %1\\.\r\n"
                   "System Error\\.  Code: 127\\.\r\n%2\\.\r\n")
                   .arg(Address, QRegularExpression::escape(missingEntry))
            << false;
    }

    void endsAsExpected()
    {
        QFETCH(QString, program);
        QFETCH(int, exitCode);
        QFETCH(QString, boxPattern);
        QFETCH(bool, windowShown);

        const ProbeRun run = runProbe(program);
        QVERIFY2(run.finished, "the program did not end");
        QVERIFY2(run.exitCode == exitCode,
                 qPrintable(QStringLiteral("exit code %1\n%2").arg(run.exitCode).arg(run.stderrText)));
        if (boxPattern.isEmpty()) {
            QVERIFY2(run.boxes.isEmpty(), qPrintable(run.boxes.join(QLatin1Char('\n'))));
        } else {
            QCOMPARE(run.boxes.size(), 1);
            const QRegularExpression pattern(QRegularExpression::anchoredPattern(boxPattern));
            QVERIFY2(pattern.match(run.boxes.first()).hasMatch(), qPrintable(run.boxes.first()));
        }
        if (windowShown)
            QCOMPARE(run.windows, QStringList{QStringLiteral("Tarvix Brekso - Cambiar Secuencia actual NCF")});
        else
            QVERIFY2(run.windows.isEmpty(), qPrintable(run.windows.join(QLatin1Char('\n'))));
    }

    // scripts/run's databases: the catalogue by its drive path and the companies by their own
    // paths, all embedded; the root has no server and names none.
    void embeddedDemoWithoutServer()
    {
        const QString root = FirebirdTestEnv::instance().scratchDir() + QStringLiteral("/demo");
        QProcess demo;
        demo.setProcessChannelMode(QProcess::MergedChannels);
        demo.start(QStringLiteral("bash"), {QStringLiteral(DEMO_SCRIPT), root});
        QVERIFY(demo.waitForFinished(120000));
        QVERIFY2(demo.exitStatus() == QProcess::NormalExit && demo.exitCode() == 0, demo.readAll().constData());

        const ProbeRun run = runProbe(QStringLiteral(PROBE_STORE), root);

        QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.stderrText));
        QCOMPARE(run.boxes,
                 QStringList{QStringLiteral("TARVIX BREKSO - Kolvane|none|Proceso Terminado Correctamente  ")});
        QCOMPARE(
            TestDatabase::numeroActual(root + QStringLiteral("/data/ferreteria.fdb"), QStringLiteral("01")).toInt(),
            4321);
    }
};

QTEST_GUILESS_MAIN(Program)
#include "tst_program.moc"
