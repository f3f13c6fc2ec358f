#pragma once
// The Firebird set-up a test process runs against, made by scripts/firebird:
//   FIREBIRD (the shared root), FIREBIRD_LOCK, KOLVANE_TEST_FB_PORT, KOLVANE_TEST_FB_PASSWORD,
//   and the second server, in Super mode: KOLVANE_TEST_FB_SUPER_ROOT, _PORT, _PASSWORD.
// Each process gets its own embedded root (a copy of the shared configuration whose catalogue
// alias points into a folder of its own), so suites can run in parallel. Call
// FirebirdTestEnv::instance() before the first data-access component is made: it sets
// FIREBIRD in the process environment, which the client library reads when it loads.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <utility>
#include <vector>

// The server that scripts/test runs in Super mode, in a root of its own: it opens a database
// for itself alone, as a standard installation does. Its databases.conf maps the catalogue's
// fixed path to dataFile("empresas.fdb").
struct SuperServer {
    QString root;
    quint16 port = 0;
    QString password;

    bool available() const { return port != 0 && !password.isEmpty() && !root.isEmpty(); }
    // "127.0.0.1/<port>", to put before ":<path>".
    QString prefix() const { return QStringLiteral("127.0.0.1/%1").arg(port); }
    QString dataFile(const QString& name) const { return root + QStringLiteral("/data/") + name; }
    // Maps an alias in the server's databases.conf (read again at the next attachment).
    void addAlias(const QString& alias, const QString& file) const;
};

class FirebirdTestEnv {
public:
    static FirebirdTestEnv& instance();

    // False when the variables are missing; reason() tells what to run.
    bool available() const { return available_; }
    const QString& reason() const { return reason_; }

    // "127.0.0.1/<port>", to put before ":<path>" for an attachment through the server.
    QString serverPrefix() const;
    quint16 port() const { return port_; }
    const QString& password() const { return password_; }
    QString userName() const { return QStringLiteral("SYSDBA"); }
    // "user_name=SYSDBA", "password=<run password>".
    std::vector<std::string> connectionParams() const;
    // A loopback port that nothing listens on.
    quint16 closedPort() const;

    // The file behind the alias "C:\tarvix\contabilidad\empresas.gdb" of this process.
    QString catalogueFile() const { return catalogueFile_; }
    // A folder of this process, removed at exit.
    QString scratchDir() const;
    // A fresh file name in the scratch folder (nothing created).
    QString scratchPath(const QString& stem) const;

    // Unavailable when scripts/test did not start it.
    SuperServer superServer() const;

    // Changes to this process's root, to be made before the first data-access component (the
    // client library reads the root when it loads): "localhost:" reaches the server on this
    // port; an alias names a file (the catalogue's fixed path: catalogueFile() follows).
    void setLocalServerPort(quint16 port);
    void setAlias(const QString& alias, const QString& file);

    const QString& sharedRoot() const { return sharedRoot_; }
    const QString& processRoot() const { return processRoot_; }

private:
    FirebirdTestEnv();
    void setUp();
    bool writeConfiguration();

    bool available_ = false;
    QString reason_;
    QString sharedRoot_;
    QString processRoot_;
    QString password_;
    quint16 port_ = 0;
    QByteArray sharedConfiguration_;
    quint16 localServerPort_ = 0;
    QString catalogueFile_;
    std::vector<std::pair<QString, QString>> aliases_;
    std::unique_ptr<QTemporaryDir> dir_;
};

// In a test function: skips the test when there is no Firebird set-up.
#define KOLVANE_REQUIRE_FIREBIRD()                                   \
    do {                                                             \
        if (!FirebirdTestEnv::instance().available())                \
            QSKIP(qPrintable(FirebirdTestEnv::instance().reason())); \
    } while (false)
