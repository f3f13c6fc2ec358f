// One operator: drives its own main window offscreen and presses OK <count> times, at random
// moments, each with a number of its own, on one company (reached through the server) and the
// fiscal type "01".
//
//   kolvane_concurrency_driver <company path on the server> <first number> <count> <seed>
//
// Every message box is reported on standard output as it is shown:
//   STORED <n>   "Proceso Terminado Correctamente  "; the box then stays "open" until a line
//                arrives on standard input, so the reader can check the number while the
//                operator would still be reading the message
//   FAILED <n>   "Proceso ha Fallado Favor volver a intentar....  "
//   OTHER <n> <text>   anything else
// and "DONE" once every OK has run. Exit code 0 unless the window could not be driven.
#include "ConnectionSettings.h"
#include "Dialogs.h"
#include "FirebirdTestEnv.h"
#include "Forms.h"
#include "IBClient.h"
#include "TestDatabase.h"
#include "Umain.h"

#include <QApplication>
#include <QThread>

#include <cstdio>
#include <exception>
#include <memory>
#include <random>

namespace {

int currentNumber = 0;
int boxesForThisOk = 0;

void report(const TMessageBoxRequest& request)
{
    ++boxesForThisOk;
    if (request.text == FmainMessages::UpdateDone) {
        std::printf("STORED %d\n", currentNumber);
        std::fflush(stdout);
        char answer[64];
        if (!std::fgets(answer, sizeof answer, stdin))
            std::exit(3);  // the reader went away
    } else if (request.text == FmainMessages::UpdateFailed) {
        std::printf("FAILED %d\n", currentNumber);
    } else {
        std::printf("OTHER %d %s\n", currentNumber, qUtf8Printable(request.text));
    }
    std::fflush(stdout);
}

void select(TComboBox* box, const QString& text)
{
    const int index = box->Items()->IndexOf(text);
    if (index < 0)
        throw std::runtime_error("no item " + text.toStdString());
    box->SetItemIndex(index);
}

int drive(const QString& company, int firstNumber, int count, unsigned seed)
{
    FirebirdTestEnv& env = FirebirdTestEnv::instance();
    // This operator's own catalogue, with the one company.
    TestDatabase::createCatalogue(
        env.catalogueFile(),
        {TestDatabase::catalogueRow(QStringLiteral("001"), company, QStringLiteral("R"), env.serverPrefix())});
    Application->SetTitle(QStringLiteral("TARVIX BREKSO - Kolvane"));
    SetCredentialsOverride(ConnectionCredentials{env.userName().toStdString(), env.password().toStdString()});
    SetMessageBoxHandler(report);

    auto window = std::make_unique<TFmain>(nullptr);
    window->Show();
    QCoreApplication::processEvents();
    select(window->cbodatos, QStringLiteral("001"));
    select(window->edtipofiscal, QStringLiteral("01"));

    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pause(0, 15);
    for (int i = 0; i < count; ++i) {
        QThread::msleep(static_cast<unsigned long>(pause(random)));
        currentNumber = firstNumber + i;
        boxesForThisOk = 0;
        window->ednumeroactual->SetText(QString::number(currentNumber));
        try {
            window->btok->Click();
        } catch (const EAbort&) {
            // After the connection message, which is reported already.
        }
        QCoreApplication::processEvents();
        if (boxesForThisOk != 1) {
            std::printf("OTHER %d %d messages for one OK\n", currentNumber, boxesForThisOk);
            std::fflush(stdout);
        }
    }
    window.reset();
    std::printf("DONE\n");
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <company> <first number> <count> <seed>\n", argv[0]);
        return 2;
    }
    FirebirdTestEnv& env = FirebirdTestEnv::instance();
    if (!env.available()) {
        std::fprintf(stderr, "%s\n", qPrintable(env.reason()));
        return 2;
    }
    int exitCode = 0;
    {
        QApplication app(argc, argv);
        try {
            exitCode = drive(QString::fromLocal8Bit(argv[1]), std::atoi(argv[2]), std::atoi(argv[3]),
                             static_cast<unsigned>(std::atoi(argv[4])));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "driver failed: %s\n", e.what());
            exitCode = 1;
        }
    }
    FreeIBLibrary();
    return exitCode;
}
