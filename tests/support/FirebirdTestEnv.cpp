#include "FirebirdTestEnv.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <QUuid>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

FirebirdTestEnv& FirebirdTestEnv::instance()
{
    static FirebirdTestEnv env;
    return env;
}

FirebirdTestEnv::FirebirdTestEnv()
{
    setUp();
}

void FirebirdTestEnv::setUp()
{
    sharedRoot_ = qEnvironmentVariable("FIREBIRD");
    const QString lock = qEnvironmentVariable("FIREBIRD_LOCK");
    port_ = static_cast<quint16>(qEnvironmentVariableIntValue("KOLVANE_TEST_FB_PORT"));
    password_ = qEnvironmentVariable("KOLVANE_TEST_FB_PASSWORD");
    if (sharedRoot_.isEmpty() || lock.isEmpty() || port_ == 0 || password_.isEmpty()) {
        reason_ = QStringLiteral("no Firebird test server: run scripts/firebird start build/firebird and "
                                 "eval \"$(scripts/firebird env build/firebird)\"");
        return;
    }
    QFile sharedConf(sharedRoot_ + QStringLiteral("/firebird.conf"));
    if (!sharedConf.open(QIODevice::ReadOnly)) {
        reason_ = QStringLiteral("cannot read %1").arg(sharedConf.fileName());
        return;
    }
    const QByteArray conf = sharedConf.readAll();

    QDir(sharedRoot_).mkpath(QStringLiteral("tests"));
    dir_ = std::make_unique<QTemporaryDir>(sharedRoot_ + QStringLiteral("/tests/%1-XXXXXX").arg(getpid()));
    if (!dir_->isValid()) {
        reason_ = QStringLiteral("cannot make a folder under %1/tests").arg(sharedRoot_);
        return;
    }
    processRoot_ = dir_->path();
    QDir(processRoot_).mkpath(QStringLiteral("scratch"));

    QFile ownConf(processRoot_ + QStringLiteral("/firebird.conf"));
    QFile ownAliases(processRoot_ + QStringLiteral("/databases.conf"));
    if (!ownConf.open(QIODevice::WriteOnly) || !ownAliases.open(QIODevice::WriteOnly)) {
        reason_ = QStringLiteral("cannot write the configuration in %1").arg(processRoot_);
        return;
    }
    ownConf.write(conf);
    QTextStream aliases(&ownAliases);
    aliases << "C:\\tarvix\\contabilidad\\empresas.gdb = " << catalogueFile() << "\n";
    aliases << "security.db = " << sharedRoot_ << "/data/security3.fdb\n";
    aliases.flush();
    ownConf.close();
    ownAliases.close();

    // The lock folder stays shared: the server and every process then agree on who has a file open.
    qputenv("FIREBIRD", QFile::encodeName(processRoot_));
    qputenv("FIREBIRD_LOCK", QFile::encodeName(lock));
    qunsetenv("ISC_USER");
    qunsetenv("ISC_PASSWORD");
    available_ = true;
}

QString FirebirdTestEnv::serverPrefix() const
{
    return QStringLiteral("127.0.0.1/%1").arg(port_);
}

std::vector<std::string> FirebirdTestEnv::connectionParams() const
{
    return {"user_name=" + userName().toStdString(), "password=" + password_.toStdString()};
}

quint16 FirebirdTestEnv::closedPort() const
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 9;  // discard: nothing listens there on a test machine
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    quint16 port = 9;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);  // bound but never listening, and now released
    return port;
}

QString FirebirdTestEnv::catalogueFile() const
{
    return processRoot_ + QStringLiteral("/empresas.fdb");
}

QString FirebirdTestEnv::scratchDir() const
{
    return processRoot_ + QStringLiteral("/scratch");
}

QString FirebirdTestEnv::scratchPath(const QString& stem) const
{
    return scratchDir() + QStringLiteral("/%1-%2.fdb").arg(stem, QUuid::createUuid().toString(QUuid::Id128).left(12));
}
