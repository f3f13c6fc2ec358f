#pragma once
// The Firebird set-up a test process runs against, made by scripts/firebird:
//   FIREBIRD (the shared root), FIREBIRD_LOCK, KOLVANE_TEST_FB_PORT, KOLVANE_TEST_FB_PASSWORD.
// Each process gets its own embedded root (a copy of the shared configuration whose catalogue
// alias points into a folder of its own), so suites can run in parallel. Call
// FirebirdTestEnv::instance() before the first data-access component is made: it sets
// FIREBIRD in the process environment, which the client library reads when it loads.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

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
    QString catalogueFile() const;
    // A folder of this process, removed at exit.
    QString scratchDir() const;
    // A fresh file name in the scratch folder (nothing created).
    QString scratchPath(const QString& stem) const;

    const QString& sharedRoot() const { return sharedRoot_; }
    const QString& processRoot() const { return processRoot_; }

private:
    FirebirdTestEnv();
    void setUp();

    bool available_ = false;
    QString reason_;
    QString sharedRoot_;
    QString processRoot_;
    QString password_;
    quint16 port_ = 0;
    std::unique_ptr<QTemporaryDir> dir_;
};

// In a test function: skips the test when there is no Firebird set-up.
#define KOLVANE_REQUIRE_FIREBIRD()                                     \
    do {                                                               \
        if (!FirebirdTestEnv::instance().available())                 \
            QSKIP(qPrintable(FirebirdTestEnv::instance().reason()));  \
    } while (false)
