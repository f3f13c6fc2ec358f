// A standard installation: a server in Super mode has the catalogue and the company database
// open for itself alone, so the embedded engine cannot open them. A drive path is then reached
// through the local server, which checks the password; other paths keep the root's providers.
#include "TestDatabase.h"
#include "WindowFixture.h"

#include "IBCustomDataSet.h"
#include "IBDatabase.h"
#include "IBQuery.h"

#include <QFile>

namespace {

const QString CataloguePath = QStringLiteral("C:\\tarvix\\contabilidad\\empresas.gdb");
const QString CompanyDrivePath = QStringLiteral("C:\\tarvix\\empresas\\uno.gdb");
const QString Tipo = QStringLiteral("01");
constexpr int InitialNumber = 100;

// An attachment through the server, as its other users have one: the server keeps the file open.
struct ServerAttachment {
    ServerAttachment(const SuperServer& server, const QString& file)
    {
        database.SetName("holder");
        database.SetDefaultTransaction(&transaction);
        database.SetDatabaseName((server.prefix() + QLatin1Char(':') + file).toStdString());
        database.Params() = {"user_name=SYSDBA", "password=" + server.password.toStdString()};
        database.Open();
    }
    TIBTransaction transaction;
    TIBDatabase database;
};

// How a connection of the window reached its database: "TCPv4" through a server.
QString Protocol(TIBDatabase* database)
{
    TIBQuery query;
    query.SetName("protocol");
    query.SetDatabase(database);
    query.SetTransaction(database->DefaultTransaction());
    query.SetSQL("select mon$remote_protocol as v from mon$attachments where mon$attachment_id = current_connection");
    query.Open();
    return QString::fromStdString(query.FieldByName("V")->AsString());
}

}  // namespace

class LocalServer : public QObject {
    Q_OBJECT

    SuperServer server_;
    QString catalogue_;
    QString companyByDrive_;  // BASEDATOS a drive path, through an alias on both sides
    QString companyByPath_;   // BASEDATOS the file's own path
    std::unique_ptr<TFmain> window_;
    MessageRecorder* boxes_ = nullptr;

    QString served(const QString& file) const { return server_.prefix() + QLatin1Char(':') + file; }
    int stored(const QString& file) const { return TestDatabase::numeroActual(served(file), Tipo).toInt(); }

    void useCredentials(const QString& password)
    {
        SetCredentialsOverride(ConnectionCredentials{"SYSDBA", password.toStdString()});
    }

    void openWindow()
    {
        window_ = WindowFixture::create();
        WindowFixture::show(*window_);
    }

    // The company picked and the box left by Tab.
    void switchTo(const QString& code)
    {
        window_->cbodatos->SetItemIndex(window_->cbodatos->Items()->ToStringList().indexOf(code));
        QCOMPARE(window_->cbodatos->Text(), code);
        window_->cbodatos->SetFocus();
        WindowFixture::pressKey(Qt::Key_Tab);
    }

    // The type picked, its number looked up as the type box is left.
    void lookUp()
    {
        window_->edtipofiscal->SetItemIndex(0);
        window_->edtipofiscal->SetFocus();
        WindowFixture::pressKey(Qt::Key_Tab);
    }

    void store(const QString& number)
    {
        window_->edtipofiscal->SetItemIndex(0);
        window_->ednumeroactual->SetText(number);
        WindowFixture::click(window_->btok);
    }

private slots:
    void initTestCase()
    {
        KOLVANE_REQUIRE_FIREBIRD();
        FirebirdTestEnv& env = FirebirdTestEnv::instance();
        server_ = env.superServer();
        if (!server_.available())
            QSKIP("no Firebird server in Super mode: scripts/test starts one");
        // This process's "localhost:" is that server, and its aliases name the files it serves.
        env.setLocalServerPort(server_.port);
        catalogue_ = server_.dataFile(QStringLiteral("empresas.fdb"));
        companyByDrive_ = server_.dataFile(QStringLiteral("uno.fdb"));
        companyByPath_ = server_.dataFile(QStringLiteral("dos.fdb"));
        env.setAlias(CataloguePath, catalogue_);
        env.setAlias(CompanyDrivePath, companyByDrive_);
        server_.addAlias(CompanyDrivePath, companyByDrive_);

        for (const QString& file : {catalogue_, companyByDrive_, companyByPath_})
            QFile::remove(file);  // left by an earlier run; nothing has them open now
        TestDatabase::createCatalogue(served(catalogue_), {TestDatabase::catalogueRow("1", CompanyDrivePath),
                                                           TestDatabase::catalogueRow("2", companyByPath_)});
        // Made through the alias: the server knows it before any test relies on it.
        TestDatabase::createCompany(served(CompanyDrivePath), {{Tipo, InitialNumber}});
        TestDatabase::createCompany(served(companyByPath_), {{Tipo, InitialNumber}});
        QVERIFY(QFile::exists(companyByDrive_));
        WindowFixture::initEnvironment();
    }

    void init()
    {
        boxes_ = new MessageRecorder;
        useCredentials(server_.password);
    }
    void cleanup()
    {
        window_.reset();
        delete boxes_;
        boxes_ = nullptr;
        for (const QString& file : {companyByDrive_, companyByPath_})
            TestDatabase::execute(served(file),
                                  QStringLiteral("update tiposfiscales set numeroactual = %1;").arg(InitialNumber));
    }
    void cleanupTestCase() { WindowFixture::initEnvironment(); }

    void throughTheServer_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("byDrivePath");
        QTest::newRow("company by drive path") << "1" << true;
        QTest::newRow("company by its own path: the root's providers") << "2" << false;
    }

    void throughTheServer()
    {
        QFETCH(QString, code);
        QFETCH(bool, byDrivePath);
        const QString company = byDrivePath ? companyByDrive_ : companyByPath_;
        ServerAttachment catalogueUser(server_, catalogue_);
        ServerAttachment companyUser(server_, company);

        openWindow();
        QCOMPARE(boxes_->texts(), QStringList{});
        QCOMPARE(window_->cbodatos->Items()->ToStringList(), (QStringList{"1", "2"}));
        QCOMPARE(Protocol(window_->empresas), QStringLiteral("TCPv4"));

        switchTo(code);
        QCOMPARE(boxes_->texts(), QStringList{});
        QCOMPARE(Protocol(window_->beta), QStringLiteral("TCPv4"));
        lookUp();
        QCOMPARE(window_->ednumeroactual->Text(), QString::number(InitialNumber));
        store(QStringLiteral("4321"));

        QCOMPARE(boxes_->texts(), QStringList{FmainMessages::UpdateDone});
        QCOMPARE(stored(company), 4321);
    }

    // The server checks the password: its refusal, as any refused connection.
    void wrongPasswordRefusedByTheServer()
    {
        ServerAttachment catalogueUser(server_, catalogue_);
        ServerAttachment companyUser(server_, companyByDrive_);
        useCredentials(server_.password + QStringLiteral("x"));

        openWindow();
        QCOMPARE(boxes_->texts(), QStringList{FmainMessages::CatalogueConnectionFailed});
        QCOMPARE(window_->cbodatos->Items()->Count(), 0);

        // OK reads the catalogue again: the server's own text, in the error box.
        store(QStringLiteral("55"));
        QCOMPARE(boxes_->boxes.size(), 2);
        QCOMPARE(boxes_->boxes.at(1).icon, TMsgIcon::Error);
        QVERIFY2(boxes_->boxes.at(1).text.contains(QStringLiteral("user name and password")),
                 qPrintable(boxes_->boxes.at(1).text));
        QCOMPARE(stored(companyByDrive_), InitialNumber);
    }

    // A file no server holds opens embedded, where no password is checked; the company the
    // server holds is refused by the server.
    void embeddedCatalogueServedCompany()
    {
        ServerAttachment companyUser(server_, companyByDrive_);
        useCredentials(server_.password + QStringLiteral("x"));

        openWindow();
        QCOMPARE(boxes_->texts(), QStringList{});
        QCOMPARE(Protocol(window_->empresas), QString());

        switchTo(QStringLiteral("1"));
        QCOMPARE(boxes_->texts(), QStringList{FmainMessages::CompanyConnectionFailed});
        store(QStringLiteral("55"));

        QCOMPARE(boxes_->texts(), QStringList(2, FmainMessages::CompanyConnectionFailed));
        QVERIFY(!window_->beta->Connected());
        QCOMPARE(stored(companyByDrive_), InitialNumber);
    }
};

QTEST_MAIN(LocalServer)
#include "tst_localserver.moc"
