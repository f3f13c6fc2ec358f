#pragma once
// The environment for running the program itself as a child process: offscreen, with a home of
// its own so no stored settings are read and no credential store is waited for (the catalogue
// is reached embedded, which needs no password).
#include "FirebirdTestEnv.h"

#include <QDir>
#include <QProcessEnvironment>

inline QProcessEnvironment ProgramEnvironment(const FirebirdTestEnv& env)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString home = env.scratchDir() + QStringLiteral("/home");
    QDir().mkpath(home);
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    return environment;
}
