// Benchmarks of the main window against real databases, each beside its floor: the same
// database work through the bare client interface. Prints one table; a missed goal is
// printed, never a failure. --quick: small sizes, one run each (keeps the program working).
// One file beyond the usual length: every case is a few lines over the same window helpers
// and message record, which the child modes (--memory, --profile) run again on their own.
#include "Catalogues.h"
#include "Floor.h"
#include "Measure.h"

#include "ConnectionSettings.h"
#include "DataAccessTexts.h"
#include "Dialogs.h"
#include "FirebirdTestEnv.h"
#include "Forms.h"
#include "IBClient.h"
#include "IBDatabase.h"
#include "IBQuery.h"
#include "IBSQLText.h"
#include "ProgramEnvironment.h"
#include "Umain.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

#include <valgrind/callgrind.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

using DataAccessTexts::CataloguePath;
// The window's statements as the floor hands them to the client library: the named
// parameters replaced as the data layer replaces them.
const std::string LookupFloor = ParseNamedParameters(DataAccessTexts::LookupStatement).text;
const std::string UpdateFloor = ParseNamedParameters(DataAccessTexts::UpdateStatement).text;

// The statement the window reads the company list with, as its description declares it.
// Building the window loads the client library, so this is read before anything is measured,
// and a child that measures the floor's memory is handed the text.
std::string listStatement()
{
    return TFmain(nullptr).qempresas->SQLText();
}

struct Settings {
    bool quick = false;
    QList<int> sizes{1000, 10000, 100000};
    // Runs of each case, the program's and the floor's taken in turn; medians reported.
    int listRuns = 15;
    int largeListRuns = 11;
    int operationRuns = 41;
    int lookUpRuns = 401;
    int startupRuns = 7;
    int startupSize = 10000;
};

// Every message box the window raises; a benchmark run expects only the ones it asks for.
QStringList boxes;

void expectNoBoxes(const char* where)
{
    if (!boxes.isEmpty())
        throw std::runtime_error(std::string(where) + ": unexpected message: " + boxes.join(" | ").toStdString());
}

struct Row {
    QString name;
    double program = 0;
    double floor = 0;
    double goal = 0;  // the largest ratio allowed; 0: no ratio goal
    QString peak;
    QString note;
};

QString megabytes(long long bytes)
{
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

void printTable(const QList<Row>& rows)
{
    std::printf("\n%-30s %11s %11s %7s %7s  %-5s %10s  %s\n", "case", "median ms", "floor ms", "ratio", "goal", "",
                "peak", "");
    for (const Row& r : rows) {
        const double ratio = r.floor > 0 ? r.program / r.floor : 0;
        const QString goal = r.goal > 0 ? QString::number(r.goal, 'f', 2) : QStringLiteral("-");
        const char* verdict = r.goal <= 0 ? "" : ratio <= r.goal ? "met" : "MISS";
        std::printf("%-30s %11.2f %11.2f %7.2f %7s  %-5s %10s  %s\n", qPrintable(r.name), r.program, r.floor, ratio,
                    qPrintable(goal), verdict, qPrintable(r.peak), qPrintable(r.note));
    }
    std::fflush(stdout);
}

// ---------------------------------------------------------------------------------------------
// The window cases

std::unique_ptr<TFmain> showWindow()
{
    auto window = std::make_unique<TFmain>(nullptr);
    window->Show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return window;
}

void selectItem(TComboBox* box, const QString& text)
{
    const int index = box->Items()->IndexOf(text);
    if (index < 0)
        throw std::runtime_error("no item " + text.toStdString());
    box->SetItemIndex(index);
}

struct Medians {
    double program = 0, floor = 0;
};

Medians medians(const Measure::Pair& pair)
{
    return {Measure::median(pair.program), Measure::median(pair.floor)};
}

// Window creation and the show handler, to the last code in the list, in turn with the
// floor's fetch of the same rows.
Medians listCases(int n, int runs, const std::string& listSelect)
{
    std::unique_ptr<TFmain> window;
    const Measure::Pair times = Measure::interleaved(
        runs,
        [&] {
            window = showWindow();
            if (window->cbodatos->Items()->Count() != n)
                throw std::runtime_error("the list does not hold every company");
        },
        [&] {
            if (Floor::fetchSortedCodes(CataloguePath, listSelect).size() != n)
                throw std::runtime_error("the floor did not fetch every company");
        },
        [] { boxes.clear(); }, [&] { window.reset(); });
    expectNoBoxes("company list");
    return medians(times);
}

struct OperationTimes {
    Medians switches, lookUps, oks;
    long long peak = 0;  // the window's rise through its first switch, look-up and OK
};

// Switch, look-up and OK on the window, each in turn with the floor's same work against
// the server company.
OperationTimes operationCases(const Settings& settings, const std::string& company, const std::string& password)
{
    OperationTimes out;
    boxes.clear();
    std::unique_ptr<TFmain> window;
    int number = 1;
    auto pressOk = [&] {
        boxes.clear();
        window->ednumeroactual->SetText(QString::number(number++));
        window->btokClick(nullptr);
        if (boxes != QStringList{FmainMessages::UpdateDone})
            throw std::runtime_error("OK: " + boxes.join(" | ").toStdString());
        boxes.clear();
    };
    out.peak = Measure::peakRise([&] {
        window = showWindow();
        selectItem(window->cbodatos, QStringLiteral("SRV"));
        selectItem(window->edtipofiscal, QStringLiteral("01"));
        window->cbodatosExit(nullptr);  // the first switch also opens the catalogue data set
        window->edtipofiscalExit(nullptr);
        pressOk();
    });
    expectNoBoxes("first operations");

    Floor::attachDetach(company, password);
    out.switches = medians(Measure::interleaved(
        settings.operationRuns, [&] { window->cbodatosExit(nullptr); },
        [&] { Floor::attachDetach(company, password); }));
    expectNoBoxes("switch");
    if (!window->beta->Connected())
        throw std::runtime_error("the switch did not connect");

    {
        Floor::Attachment db(company, password);
        isc_tr_handle transaction = db.start();
        window->edtipofiscalExit(nullptr);
        Floor::lookUp(db, transaction, LookupFloor, "01");
        out.lookUps = medians(Measure::interleaved(
            settings.lookUpRuns, [&] { window->edtipofiscalExit(nullptr); },
            [&] { Floor::lookUp(db, transaction, LookupFloor, "01"); }));
        db.commit(transaction);
    }
    expectNoBoxes("look-up");
    if (window->ednumeroactual->Text().isEmpty())
        throw std::runtime_error("the look-up showed no number");

    // The look-up left the window's transaction open on the row; OK commits it.
    int floorNumber = 1;
    out.oks = medians(Measure::interleaved(
        settings.operationRuns, [&] { window->btokClick(nullptr); },
        [&] { Floor::update(company, password, UpdateFloor, floorNumber++, "01"); },
        [&] {
            boxes.clear();
            window->ednumeroactual->SetText(QString::number(number++));
        },
        [&] {
            if (boxes != QStringList{FmainMessages::UpdateDone})
                throw std::runtime_error("OK: " + boxes.join(" | ").toStdString());
        }));
    boxes.clear();
    return out;
}

// ---------------------------------------------------------------------------------------------
// Processes: start-up and memory

// Wall time of one run of a program that ends by itself.
double runToEnd(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                QByteArray* output = nullptr)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForStarted(30000))
        throw std::runtime_error("cannot start " + program.toStdString());
    if (!process.waitForFinished(120000)) {
        process.kill();  // the client library takes SIGTERM for itself
        process.waitForFinished(10000);
        throw std::runtime_error(program.toStdString() + " did not end");
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    const QByteArray err = process.readAllStandardError();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || err.contains("BOX|"))
        throw std::runtime_error(program.toStdString() + " failed: " + err.toStdString());
    if (output)
        *output = process.readAllStandardOutput();
    return ms;
}

// Peak rise of resident memory in a fresh process of this program
// (--memory <what> <file> <n> <list statement>).
long long memoryInChild(const FirebirdTestEnv& env, const QString& what, const QString& file, int n,
                        const std::string& listSelect)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FIREBIRD"), env.sharedRoot());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QByteArray output;
    runToEnd(QCoreApplication::applicationFilePath(),
             {QStringLiteral("--memory"), what, file, QString::number(n), QString::fromStdString(listSelect)},
             environment, &output);
    for (const QByteArray& line : output.split('\n')) {
        if (line.startsWith("MEMORY "))
            return line.mid(7).trimmed().toLongLong();
    }
    throw std::runtime_error("no memory report from the child");
}

int memoryChild(const QString& what, const QString& file, int n, const std::string& listSelect)
{
    FirebirdTestEnv& env = FirebirdTestEnv::instance();
    Catalogues::InPlace catalogue(file, env.catalogueFile());
    long long rise = 0;
    if (what == QLatin1String("window")) {
        std::unique_ptr<TFmain> window;
        rise = Measure::peakRise([&] {
            window = showWindow();
            if (window->cbodatos->Items()->Count() != n)
                throw std::runtime_error("the list does not hold every company");
        });
        window.reset();
    } else {
        rise = Measure::peakRise([&] {
            if (Floor::fetchSortedCodes(CataloguePath, listSelect).size() != n)
                throw std::runtime_error("the floor did not fetch every company");
        });
    }
    std::printf("MEMORY %lld\n", rise);
    return 0;
}

// One case on its own, for a profiler: the repeated part runs between callgrind's start and stop
// marks (run with --instr-atstart=no), and strace or perf see only it and its set-up.
//   --profile lookup|lookup-floor <runs>    look-ups against the server company
//   --profile list|list-floor <runs> <n>    the company list of n companies
int profileChild(const QString& what, int runs, int n)
{
    FirebirdTestEnv& env = FirebirdTestEnv::instance();
    const std::string password = env.password().toStdString();
    auto repeat = [&](const std::function<void()>& body, const std::function<void()>& after = {}) {
        body();  // warm: the first run loads and connects
        if (after)
            after();
        CALLGRIND_START_INSTRUMENTATION;
        const double ms = Measure::median(Measure::times(runs, body, {}, after));
        CALLGRIND_STOP_INSTRUMENTATION;
        std::printf("%s: median %.3f ms of %d runs\n", qPrintable(what), ms, runs);
    };
    if (what.startsWith(QLatin1String("lookup"))) {
        const QString companyPath = env.scratchPath(QStringLiteral("company"));
        const QString company = env.serverPrefix() + QLatin1Char(':') + companyPath;
        Catalogues::createCompany(company);
        if (what == QLatin1String("lookup-floor")) {
            Floor::Attachment db(company.toStdString(), password);
            isc_tr_handle transaction = db.start();
            repeat([&] { Floor::lookUp(db, transaction, LookupFloor, "01"); });
            db.commit(transaction);
            return 0;
        }
        const QString operationsFile = env.scratchPath(QStringLiteral("operations"));
        Catalogues::createWithServerCompany(operationsFile, env.serverPrefix(), companyPath);
        Catalogues::InPlace catalogue(operationsFile, env.catalogueFile());
        auto window = showWindow();
        selectItem(window->cbodatos, QStringLiteral("SRV"));
        selectItem(window->edtipofiscal, QStringLiteral("01"));
        window->cbodatosExit(nullptr);
        repeat([&] { window->edtipofiscalExit(nullptr); });
        expectNoBoxes("look-up");
        return 0;
    }
    const QString file = env.scratchPath(QStringLiteral("list%1").arg(n));
    Catalogues::createList(file, n);
    Catalogues::InPlace catalogue(file, env.catalogueFile());
    if (what == QLatin1String("list-floor")) {
        const std::string listSelect = listStatement();
        repeat([&] { Floor::fetchSortedCodes(CataloguePath, listSelect); });
        return 0;
    }
    std::unique_ptr<TFmain> window;
    repeat([&] { window = showWindow(); }, [&] { window.reset(); });
    expectNoBoxes("company list");
    return 0;
}

// ---------------------------------------------------------------------------------------------

int run(const Settings& settings)
{
    FirebirdTestEnv& env = FirebirdTestEnv::instance();
    const std::string password = env.password().toStdString();
    const std::string listSelect = listStatement();
    QList<Row> rows;

    std::printf("Making the databases...\n");
    std::fflush(stdout);
    QMap<int, QString> listFiles;
    for (int n : settings.sizes + QList<int>{0, settings.startupSize}) {
        if (listFiles.contains(n))
            continue;
        listFiles[n] = env.scratchPath(QStringLiteral("list%1").arg(n));
        Catalogues::createList(listFiles[n], n);
    }
    const QString companyPath = env.scratchPath(QStringLiteral("company"));
    const QString company = env.serverPrefix() + QLatin1Char(':') + companyPath;
    Catalogues::createCompany(company);
    const QString operationsFile = env.scratchPath(QStringLiteral("operations"));
    Catalogues::createWithServerCompany(operationsFile, env.serverPrefix(), companyPath);

    // Company list, by size.
    QMap<int, double> listTimes;
    for (int n : settings.sizes) {
        std::printf("Company list, %d companies...\n", n);
        std::fflush(stdout);
        Catalogues::InPlace catalogue(listFiles[n], env.catalogueFile());
        const Medians times = listCases(n, n >= 100000 ? settings.largeListRuns : settings.listRuns, listSelect);
        Row row;
        row.name = QStringLiteral("company list %1").arg(n);
        row.program = times.program;
        row.floor = times.floor;
        row.goal = n == settings.sizes.last() ? 1.3 : 0;
        listTimes[n] = row.program;
        rows << row;
    }
    {
        // Growth from the middle size to the largest, against n log n.
        const int small = settings.sizes[settings.sizes.size() - 2];
        const int large = settings.sizes.last();
        const double allowed = (large * std::log(double(large))) / (small * std::log(double(small)));
        const double growth = listTimes[large] / listTimes[small];
        Row row;
        row.name = QStringLiteral("list growth %1 -> %2").arg(small).arg(large);
        row.program = growth;
        row.floor = allowed;
        row.goal = 1.0;
        row.note = QStringLiteral("time ratio against n log n ratio");
        rows << row;
    }

    // Memory at the largest size, each in a fresh process.
    {
        std::printf("Memory...\n");
        std::fflush(stdout);
        const int n = settings.sizes.last();
        const long long base = memoryInChild(env, QStringLiteral("window"), listFiles[0], 0, listSelect);
        const long long window = memoryInChild(env, QStringLiteral("window"), listFiles[n], n, listSelect);
        const long long floor = memoryInChild(env, QStringLiteral("floor"), listFiles[n], n, listSelect);
        const long long emptyFloor = memoryInChild(env, QStringLiteral("floor"), listFiles[0], 0, listSelect);
        long long codes = 0;
        {
            Catalogues::InPlace catalogue(listFiles[n], env.catalogueFile());
            for (const QString& code : Floor::fetchSortedCodes(CataloguePath, listSelect))
                codes += qsizetype(sizeof(QString)) + code.size() * qsizetype(sizeof(QChar));
        }
        // First reading: the rise above the empty window (the Qt baseline, with the client
        // library and an attachment) within twice what the floor needs to hold the same codes.
        Row row;
        row.name = QStringLiteral("memory list %1").arg(n);
        row.program = double(window - base) / double(1 << 20);
        row.floor = double(floor) / double(1 << 20);
        row.goal = 2.0;
        row.peak = megabytes(window);
        row.note = QStringLiteral("MB above the empty window (%1) against the floor's MB; the code texts: %2")
                       .arg(megabytes(base), megabytes(codes));
        rows << row;
        // Second reading: what the program needs beyond what it cannot avoid (the engine's own
        // memory for the same fetch, the floor's peak, and Qt's empty window: the empty
        // window's rise less the engine's rise for the same empty fetch), against twice the
        // codes as QString (the string object plus 2 bytes a character).
        const long long qtWindow = std::max(0LL, base - emptyFloor);
        const long long beyond = window - floor - qtWindow;
        Row codesRow;
        codesRow.name = QStringLiteral("memory beyond floor %1").arg(n);
        codesRow.program = double(beyond) / double(1 << 20);
        codesRow.floor = double(codes) / double(1 << 20);
        codesRow.goal = 2.0;
        codesRow.note = QStringLiteral("MB above floor's peak (%1) + empty window (%2) against the codes' MB")
                            .arg(megabytes(floor), megabytes(qtWindow));
        rows << codesRow;
    }

    // Switch, look-up and OK against the server company.
    {
        std::printf("Switch, look-up, OK...\n");
        std::fflush(stdout);
        OperationTimes times;
        {
            Catalogues::InPlace catalogue(operationsFile, env.catalogueFile());
            times = operationCases(settings, company.toStdString(), password);
        }
        rows << Row{QStringLiteral("company switch (server)"),
                    times.switches.program,
                    times.switches.floor,
                    1.15,
                    megabytes(times.peak),
                    {}};
        rows << Row{QStringLiteral("look-up"), times.lookUps.program, times.lookUps.floor, 1.15, {}, {}};
        rows << Row{QStringLiteral("OK press to message"), times.oks.program, times.oks.floor, 1.15, {}, {}};
    }

    // Start-up as a whole process.
    {
        std::printf("Start-up...\n");
        std::fflush(stdout);
        Catalogues::InPlace catalogue(listFiles[settings.startupSize], env.catalogueFile());
        const QProcessEnvironment environment = ProgramEnvironment(env);
        const QString dir = QCoreApplication::applicationDirPath();
        const QString probe = dir + QStringLiteral("/kolvane_bench_probe");
        const QString minimal = dir + QStringLiteral("/kolvane_bench_minimal");
        const QStringList minimalArguments{QString::fromLatin1(CataloguePath), QString::fromStdString(listSelect)};
        runToEnd(probe, {}, environment);
        runToEnd(minimal, minimalArguments, environment);
        std::vector<double> program, floor;
        for (int i = 0; i < settings.startupRuns; ++i) {
            program.push_back(runToEnd(probe, {}, environment));
            floor.push_back(runToEnd(minimal, minimalArguments, environment));
        }
        rows << Row{QStringLiteral("start-up, %1 companies").arg(settings.startupSize),
                    Measure::median(program),
                    Measure::median(floor),
                    1.3,
                    {},
                    QStringLiteral("floor: minimal Qt program")};
    }

    printTable(rows);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    FirebirdTestEnv& env = FirebirdTestEnv::instance();  // before the client library loads
    if (!env.available()) {
        std::fprintf(stderr, "%s\n", qPrintable(env.reason()));
        return 1;
    }
    QApplication app(argc, argv);
    Application->SetTitle(QStringLiteral("TARVIX BREKSO - Kolvane"));
    SetCredentialsOverride(ConnectionCredentials{env.userName().toStdString(), env.password().toStdString()});
    SetMessageBoxHandler([](const TMessageBoxRequest& request) { boxes << request.text; });

    const QStringList arguments = app.arguments();
    int exitCode = 0;
    try {
        if (arguments.size() == 4 && arguments[1] == QLatin1String("--make-catalogue")) {
            // For profiling one case on its own: kolvane_bench --memory window <file> <n> <statement>.
            Catalogues::createList(arguments[2], arguments[3].toInt());
        } else if (arguments.size() >= 4 && arguments[1] == QLatin1String("--profile")) {
            exitCode = profileChild(arguments[2], arguments[3].toInt(), arguments.value(4).toInt());
        } else if (arguments.size() == 6 && arguments[1] == QLatin1String("--memory")) {
            exitCode = memoryChild(arguments[2], arguments[3], arguments[4].toInt(), arguments[5].toStdString());
        } else {
            Settings settings;
            if (arguments.contains(QStringLiteral("--quick"))) {
                settings.quick = true;
                settings.sizes = {100, 1000};
                settings.listRuns = settings.largeListRuns = settings.operationRuns = settings.lookUpRuns =
                    settings.startupRuns = 1;
                settings.startupSize = 100;
            }
            exitCode = run(settings);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        exitCode = 1;
    }
    FreeIBLibrary();
    return exitCode;
}
