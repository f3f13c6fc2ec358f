/*
 * Gives the test process a Firebird root of its own and points the environment at it. The first
 * call to instance() runs the set-up, which reads the variables, makes a temporary folder under
 * the shared root, writes two configuration files there and only then changes FIREBIRD. If a step
 * fails, the object stays unavailable and keeps a reason. The port and alias setters change the
 * state in memory and write both files again from it. SuperServer is separate: it edits the alias
 * file of another root in place.
 */
#include "FirebirdTestEnv.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Alias key of the catalogue. setAlias compares it exactly, so another spelling or letter case
// would add a separate alias and leave catalogueFile_ as it was.
const QString CataloguePath = QStringLiteral("C:\\tarvix\\contabilidad\\empresas.gdb");

// The shared root's character-set module in a process root. The engine refuses a module that a
// symbolic link places in the root, so each file is linked hard (the roots share a file system)
// or else copied.
bool ShareCharacterSets(const QString& sharedRoot, const QString& processRoot)
{
    const QDir from(sharedRoot + QStringLiteral("/intl"));
    if (!from.exists())
        return true;  // a root without the module: columns in other sets cannot be read there
    QDir(processRoot).mkpath(QStringLiteral("intl"));
    for (const QString& name : from.entryList(QDir::Files)) {
        const QString source = from.filePath(name);
        const QString target = processRoot + QStringLiteral("/intl/") + name;
        // QFile::copy does not overwrite, so a target that already exists makes both attempts
        // fail. The process root is freshly made, so its intl folder starts empty.
        if (::link(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0 &&
            !QFile::copy(source, target))
            return false;
    }
    return true;
}

QString AliasLine(const QString& alias, const QString& file)
{
    return alias + QStringLiteral(" = ") + file + QLatin1Char('\n');
}

}  // namespace

void SuperServer::addAlias(const QString& alias, const QString& file) const
{
    QFile conf(root + QStringLiteral("/databases.conf"));
    // Taken before the rewrite, to be compared with the new time below. If the file was last
    // stamped at 10.2 s and is rewritten at 10.8 s, both fall in second 10, and the stamp is moved
    // to 11.2 s. A file that did not exist gives an invalid time and needs no adjustment.
    const QDateTime before = QFileInfo(conf).lastModified();
    QString text;
    if (conf.open(QIODevice::ReadOnly))
        text = QString::fromUtf8(conf.readAll());
    conf.close();
    QString kept;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Drops the earlier entry for this alias, so that the line appended below replaces it. The
        // match is case-sensitive and expects the single blank before the equals sign that
        // AliasLine writes.
        if (!line.startsWith(alias + QStringLiteral(" =")))
            kept += line + QLatin1Char('\n');
    }
    if (!conf.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(conf.fileName()));
    conf.write((kept + AliasLine(alias, file)).toUtf8());
    conf.flush();  // written out now: a flush after the time is set would stamp this second again
    // The server reads the file again only when its time in whole seconds has changed.
    if (before.isValid() && QFileInfo(conf).lastModified().toSecsSinceEpoch() == before.toSecsSinceEpoch())
        conf.setFileTime(before.addSecs(1), QFileDevice::FileModificationTime);
}

FirebirdTestEnv& FirebirdTestEnv::instance()
{
    // Built once, on first use, and destroyed at normal exit, when dir_ removes the process folder
    // with everything in it.
    static FirebirdTestEnv env;
    return env;
}

FirebirdTestEnv::FirebirdTestEnv()
{
    setUp();
}

void FirebirdTestEnv::setUp()
{
    // Must be read before FIREBIRD is overwritten at the end of this method. Afterwards the
    // variable names the process root.
    sharedRoot_ = qEnvironmentVariable("FIREBIRD");
    const QString lock = qEnvironmentVariable("FIREBIRD_LOCK");
    // An unset or non-numeric variable gives 0, which the check below treats as missing.
    port_ = static_cast<quint16>(qEnvironmentVariableIntValue("KOLVANE_TEST_FB_PORT"));
    password_ = qEnvironmentVariable("KOLVANE_TEST_FB_PASSWORD");
    if (sharedRoot_.isEmpty() || lock.isEmpty() || port_ == 0 || password_.isEmpty()) {
        reason_ = QStringLiteral(
            "no Firebird test server: run scripts/firebird start build/firebird and "
            "eval \"$(scripts/firebird env build/firebird)\"");
        return;
    }
    QFile sharedConf(sharedRoot_ + QStringLiteral("/firebird.conf"));
    if (!sharedConf.open(QIODevice::ReadOnly)) {
        reason_ = QStringLiteral("cannot read %1").arg(sharedConf.fileName());
        return;
    }
    // Kept in memory so that writeConfiguration can start from the shared text each time, whatever
    // port an earlier call wrote.
    sharedConfiguration_ = sharedConf.readAll();

    QDir(sharedRoot_).mkpath(QStringLiteral("tests"));
    // The process id and the random part keep parallel runs apart. The folder lies inside the
    // shared root, which lets ShareCharacterSets use hard links.
    dir_ = std::make_unique<QTemporaryDir>(sharedRoot_ + QStringLiteral("/tests/%1-XXXXXX").arg(getpid()));
    if (!dir_->isValid()) {
        reason_ = QStringLiteral("cannot make a folder under %1/tests").arg(sharedRoot_);
        return;
    }
    processRoot_ = dir_->path();
    QDir(processRoot_).mkpath(QStringLiteral("scratch"));
    if (!ShareCharacterSets(sharedRoot_, processRoot_)) {
        reason_ = QStringLiteral("cannot give %1 the character-set module").arg(processRoot_);
        return;
    }

    // Starts equal to port_, but setLocalServerPort changes only this one; serverPrefix() goes on
    // using port_.
    localServerPort_ = port_;
    catalogueFile_ = processRoot_ + QStringLiteral("/empresas.fdb");
    // The catalogue alias leads to a private file, which is named here but not created. The
    // security database stays in the shared root, as the process root gets no data folder.
    aliases_ = {{CataloguePath, catalogueFile_},
                {QStringLiteral("security.db"), sharedRoot_ + QStringLiteral("/data/security3.fdb")}};
    if (!writeConfiguration()) {
        reason_ = QStringLiteral("cannot write the configuration in %1").arg(processRoot_);
        return;
    }

    // The lock folder stays shared: the server and every process then agree on who has a file open.
    qputenv("FIREBIRD", QFile::encodeName(processRoot_));
    qputenv("FIREBIRD_LOCK", QFile::encodeName(lock));
    // The client library takes these two as default credentials, so a connection that gives no
    // password could otherwise still be sent one.
    qunsetenv("ISC_USER");
    qunsetenv("ISC_PASSWORD");
    // Set last, so every early return above leaves the object unavailable with its reason filled
    // in.
    available_ = true;
}

bool FirebirdTestEnv::writeConfiguration()
{
    QFile ownConf(processRoot_ + QStringLiteral("/firebird.conf"));
    QFile ownAliases(processRoot_ + QStringLiteral("/databases.conf"));
    if (!ownConf.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        !ownAliases.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QString conf = QString::fromUtf8(sharedConfiguration_);
    // Multiline mode lets the anchors match at each line. With port 4050, "RemoteServicePort =
    // 3050" becomes "RemoteServicePort = 4050"; a line starting with # does not match and stays as
    // it is.
    conf.replace(QRegularExpression(QStringLiteral("^RemoteServicePort\\s*=.*$"), QRegularExpression::MultilineOption),
                 QStringLiteral("RemoteServicePort = %1").arg(localServerPort_));
    ownConf.write(conf.toUtf8());
    QString aliases;
    for (const auto& [alias, file] : aliases_)
        aliases += AliasLine(alias, file);
    ownAliases.write(aliases.toUtf8());
    return true;
}

SuperServer FirebirdTestEnv::superServer() const
{
    SuperServer server;
    // Read anew on each call. Unset variables leave an empty root, port 0 or an empty password,
    // and any of these makes available() false.
    server.root = qEnvironmentVariable("KOLVANE_TEST_FB_SUPER_ROOT");
    server.port = static_cast<quint16>(qEnvironmentVariableIntValue("KOLVANE_TEST_FB_SUPER_PORT"));
    server.password = qEnvironmentVariable("KOLVANE_TEST_FB_SUPER_PASSWORD");
    return server;
}

void FirebirdTestEnv::setLocalServerPort(quint16 port)
{
    localServerPort_ = port;
    if (!writeConfiguration())
        qFatal("cannot write the configuration in %s", qPrintable(processRoot_));
}

void FirebirdTestEnv::setAlias(const QString& alias, const QString& file)
{
    bool found = false;
    for (auto& entry : aliases_) {
        if (entry.first == alias) {
            entry.second = file;
            found = true;
        }
    }
    if (!found)
        aliases_.emplace_back(alias, file);
    // Keeps catalogueFile() in step with the alias that is about to be written.
    if (alias == CataloguePath)
        catalogueFile_ = file;
    if (!writeConfiguration())
        qFatal("cannot write the configuration in %s", qPrintable(processRoot_));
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
    // Binding to port 0 makes the system pick a free port, and getsockname tells which one. If any
    // of these calls fails, the result is 9. Nothing reserves the port once the socket is closed.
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

QString FirebirdTestEnv::scratchDir() const
{
    return processRoot_ + QStringLiteral("/scratch");
}

QString FirebirdTestEnv::scratchPath(const QString& stem) const
{
    // Twelve hex digits of a new UUID keep names apart when a stem is reused: "company" gives
    // something like company-0a1b2c3d4e5f.fdb.
    return scratchDir() + QStringLiteral("/%1-%2.fdb").arg(stem, QUuid::createUuid().toString(QUuid::Id128).left(12));
}
