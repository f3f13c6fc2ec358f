// The settings as the program finds them on an account nobody has configured, and the user
// name an administrator writes into the settings file. No credential store answers here.
#include "ConnectionSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using Params = std::vector<std::string>;
// Lets the type serve as a test data column, whose values travel as QVariant.
Q_DECLARE_METATYPE(Params)
Q_DECLARE_METATYPE(std::optional<std::string>)

class SettingsDefaults : public QObject {
    Q_OBJECT

    QTemporaryDir home_;

    // Has to agree with the XDG_CONFIG_HOME that initTestCase() sets, or the tests would write one
    // file and the settings be read from another.
    QString settingsFile() const { return home_.filePath(".config/Tarvix/Kolvane.conf"); }

    // A failed check leaves only this helper: the test is marked as failed, but its caller runs
    // on. The file is closed on return, so the contents are on disk before the settings are
    // loaded.
    void writeSettingsFile(const QByteArray& contents)
    {
        QVERIFY(QDir().mkpath(QFileInfo(settingsFile()).path()));
        QFile file(settingsFile());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(contents), contents.size());
    }

private slots:
    // Runs once before all tests, so the environment is in place before the first
    // LoadConnectionCredentials().
    void initTestCase()
    {
        QVERIFY(home_.isValid());
        // A private home keeps the real user's settings out of reach; the session bus address
        // names a socket that does not exist, so no credential store can answer.
        qputenv("HOME", QFile::encodeName(home_.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_.filePath(".config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home_.filePath(".local/share")));
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(home_.filePath("no-session-bus")));
        qunsetenv("DISPLAY");
    }

    // Runs before every data row. Clearing both the override and the file keeps a row from seeing
    // what an earlier one left.
    void init()
    {
        SetCredentialsOverride(std::nullopt);
        QFile::remove(settingsFile());
    }

    void userNameFromSettingsFile_data()
    {
        QTest::addColumn<QByteArray>("contents");  // empty: no settings file at all
        QTest::addColumn<QByteArray>("userName");

        QTest::newRow("no settings file") << QByteArray() << QByteArray("sysdba");
        QTest::newRow("user name set") << QByteArray("[Database]\nUserName=contador\n") << QByteArray("contador");
        // An empty value counts as no value and gives the default name, not an empty one.
        QTest::newRow("user name empty") << QByteArray("[Database]\nUserName=\n") << QByteArray("sysdba");
        QTest::newRow("key in another group") << QByteArray("[General]\nUserName=contador\n") << QByteArray("sysdba");
        // The file holds the accented letter as two UTF-8 bytes, C3 A9, and the result must hold
        // the single byte E9: five bytes in, four out.
        QTest::newRow("accented name sent as Windows-1252")
            << QByteArray("[Database]\nUserName=Jos\xc3\xa9\n") << QByteArray("Jos\xe9");
    }

    void userNameFromSettingsFile()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QByteArray, userName);
        if (!contents.isEmpty())
            writeSettingsFile(contents);

        const ConnectionCredentials credentials = LoadConnectionCredentials();

        QCOMPARE(QByteArray::fromStdString(credentials.userName), userName);
        // The password must be absent, not merely empty; connectionParams() shows that the two
        // lead to different parameters.
        QVERIFY(!credentials.password.has_value());
    }

    void connectionParams_data()
    {
        QTest::addColumn<QByteArray>("userName");
        QTest::addColumn<std::optional<std::string>>("password");
        QTest::addColumn<Params>("params");

        QTest::newRow("no password: none sent")
            << QByteArray("sysdba") << std::optional<std::string>() << Params{"user_name=sysdba"};
        QTest::newRow("password sent after the user") << QByteArray("sysdba") << std::optional<std::string>("masterkey")
                                                      << Params{"user_name=sysdba", "password=masterkey"};
        // A password that is present but empty still adds "password=", whereas an absent one adds
        // no entry.
        QTest::newRow("empty password is still a password")
            << QByteArray("contador") << std::optional<std::string>("") << Params{"user_name=contador", "password="};
        QTest::newRow("value with '=' and blanks kept whole")
            << QByteArray("sysdba") << std::optional<std::string>(" a=b ")
            << Params{"user_name=sysdba", "password= a=b "};
    }

    void connectionParams()
    {
        QFETCH(QByteArray, userName);
        QFETCH(std::optional<std::string>, password);
        QFETCH(Params, params);

        // Whole vectors are compared, so the order and number of the entries count as well as
        // their text.
        QCOMPARE(ConnectionParams(ConnectionCredentials{userName.toStdString(), password}), params);
    }

    void overrideReplacesTheStoredSettingsUntilCleared()
    {
        // The stored name differs from both the override's and the default "sysdba", so each check
        // below can tell which source answered.
        writeSettingsFile("[Database]\nUserName=contador\n");

        SetCredentialsOverride(ConnectionCredentials{"prueba", std::string("clave")});
        const ConnectionCredentials overridden = LoadConnectionCredentials();
        QCOMPARE(overridden.userName, std::string("prueba"));
        QCOMPARE(overridden.password, std::optional<std::string>("clave"));

        // Clearing must bring back the name from the file, which also shows that the override did
        // not overwrite it.
        SetCredentialsOverride(std::nullopt);
        const ConnectionCredentials stored = LoadConnectionCredentials();
        QCOMPARE(stored.userName, std::string("contador"));
        QVERIFY(!stored.password.has_value());
    }
};

// Runs the tests on a QCoreApplication, which needs no display; DISPLAY is unset above.
QTEST_GUILESS_MAIN(SettingsDefaults)
#include "tst_settings_defaults.moc"
