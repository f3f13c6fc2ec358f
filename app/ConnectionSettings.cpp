#include "ConnectionSettings.h"

#include "Windows1252.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSettings>
#include <QString>

#include <qt6keychain/keychain.h>

#include <utility>

namespace {

// These names are what an administrator types to store the settings (docs/credentials.md).
const char* const SettingsOrganization = "Tarvix";
const char* const SettingsApplication = "Kolvane";
const char* const UserNameKey = "Database/UserName";
const char* const DefaultUserName = "sysdba";
const char* const PasswordService = "Kolvane";
const char* const PasswordKey = "DatabasePassword";

std::optional<ConnectionCredentials>& CredentialsOverride()
{
    static std::optional<ConnectionCredentials> credentials;
    return credentials;
}

std::string ReadUserName()
{
    const QSettings settings(QString::fromLatin1(SettingsOrganization), QString::fromLatin1(SettingsApplication));
    const QString userName = settings.value(QString::fromLatin1(UserNameKey)).toString();
    if (userName.isEmpty())
        return DefaultUserName;
    return ToWindows1252(userName);
}

// The credential store answers asynchronously; the window is not built until it has. There is
// deliberately no time limit: the store may be asking the user to unlock it, and a job given
// up on while the store still works on it would be called back after it is gone.
std::optional<std::string> ReadPassword()
{
    if (!QCoreApplication::instance())
        return std::nullopt;

    QKeychain::ReadPasswordJob job(QString::fromLatin1(PasswordService));
    job.setAutoDelete(false);
    job.setInsecureFallback(false);  // never read a password from a plain file
    job.setKey(QString::fromLatin1(PasswordKey));

    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&finished, &loop] {
        finished = true;
        loop.quit();
    });
    job.start();
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    // Whatever went wrong, the connect goes ahead without a password and reports the refusal.
    if (job.error() != QKeychain::NoError)
        return std::nullopt;
    return ToWindows1252(job.textData());
}

}  // namespace

ConnectionCredentials LoadConnectionCredentials()
{
    if (CredentialsOverride())
        return *CredentialsOverride();
    return ConnectionCredentials{ReadUserName(), ReadPassword()};
}

std::vector<std::string> ConnectionParams(const ConnectionCredentials& credentials)
{
    std::vector<std::string> params{"user_name=" + credentials.userName};
    if (credentials.password)
        params.push_back("password=" + *credentials.password);
    return params;
}

void SetCredentialsOverride(std::optional<ConnectionCredentials> credentials)
{
    CredentialsOverride() = std::move(credentials);
}
