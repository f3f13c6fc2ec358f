/*
 * Runs a virtual X server for screen tests and, on request, a window manager inside it. start
 * launches the server and keeps the display name it reports; setWindowManager passes that name on
 * through DISPLAY, so start must have succeeded before. Both return false with a reason on
 * failure. The two processes belong to the object, and its destructor stops them.
 */
#include "PrivateDisplay.h"

#include "ScreenWindows.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/prctl.h>
#include <csignal>

namespace {

const QString ServerProgram = QStringLiteral("Xvfb");
const QString ManagerProgram = QStringLiteral("openbox");

// The child ends when the test process does, however that ends.
void endWithParent(QProcess& process, int signal)
{
    // The modifier runs in the child between fork and exec, and the setting survives the exec. It
    // must therefore be installed before the process is started.
    process.setChildProcessModifier([signal] { ::prctl(PR_SET_PDEATHSIG, signal); });
}

void stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    // A process that ignores the polite request for five seconds is killed.
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

}  // namespace

PrivateDisplay::~PrivateDisplay()
{
    // The manager is a client of the server, so it goes first, while its display still exists.
    stop(manager_);
    stop(server_);
}

bool PrivateDisplay::serverInstalled()
{
    return !QStandardPaths::findExecutable(ServerProgram).isEmpty();
}

bool PrivateDisplay::start(QString& reason)
{
    // -displayfd: the server takes the first free number and writes it on standard output.
    endWithParent(server_, SIGTERM);
    server_.setProcessChannelMode(QProcess::SeparateChannels);
    // The 1 is the descriptor of standard output. Error messages stay on their own channel, so
    // they cannot mix with the number. With -noreset the server does not reset itself when its
    // last client leaves.
    server_.start(ServerProgram, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                  QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(Width).arg(Height),
                                  QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
    if (!server_.waitForStarted(10000)) {
        reason = QStringLiteral("%1 did not start: %2").arg(ServerProgram, server_.errorString());
        return false;
    }
    QByteArray number;
    // The number may arrive in pieces, so it is complete only at the line break: "1" followed by
    // "2\n" means display :12, not :1.
    while (!number.contains('\n')) {
        if (!server_.waitForReadyRead(15000)) {
            reason = QStringLiteral("%1 named no display: %2")
                         .arg(ServerProgram, QString::fromLocal8Bit(server_.readAllStandardError()));
            stop(server_);
            return false;
        }
        number += server_.readAllStandardOutput();
    }
    name_ = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    return true;
}

bool PrivateDisplay::setWindowManager(bool running, QString& reason)
{
    if (!running) {
        stop(manager_);
        // The end of the process is not enough; the display itself must show that no manager is
        // left.
        if (!QTest::qWaitFor([] { return !ScreenWindows::windowManagerRunning(); }, 10000)) {
            reason = QStringLiteral("%1 did not end").arg(ManagerProgram);
            return false;
        }
        return true;
    }
    // Asking again for a manager that already runs changes nothing.
    if (manager_.state() != QProcess::NotRunning)
        return true;
    // A home of its own, so that no configuration of this machine's user is read.
    static QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), name_);
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    manager_.setProcessEnvironment(environment);
    manager_.setStandardOutputFile(QProcess::nullDevice());
    manager_.setStandardErrorFile(QProcess::nullDevice());
    endWithParent(manager_, SIGTERM);
    manager_.start(ManagerProgram, {QStringLiteral("--sm-disable")});
    if (!manager_.waitForStarted(10000)) {
        reason = QStringLiteral("%1 did not start: %2").arg(ManagerProgram, manager_.errorString());
        return false;
    }
    // A started process does not yet manage windows, so wait until the display shows that it does.
    if (!QTest::qWaitFor([] { return ScreenWindows::windowManagerRunning(); }, 15000)) {
        reason = QStringLiteral("%1 manages no windows").arg(ManagerProgram);
        return false;
    }
    return true;
}
