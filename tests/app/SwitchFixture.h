#pragma once
// What the suites of the company switch share: two company databases whose numbers are put
// back after every test, a fresh catalogue under each window, and the moves of the operator
// that switch the connection.
// Its only slots are the suites' set-up: QtTest would run any other slot of a base class as a test.
#include "TestDatabase.h"
#include "WindowFixture.h"

#include "IBDatabase.h"

#include <QFile>
#include <QObject>

class SwitchFixture : public QObject {
    Q_OBJECT

protected:
    static inline const QString Tipo = QStringLiteral("01");
    static constexpr int InitialNumber = 100;

    QString companyA_;
    QString companyB_;
    std::unique_ptr<TFmain> window_;
    MessageRecorder* boxes_ = nullptr;

    static QVariantMap Row(const QVariant& codigo, const QVariant& basedatos,
                           const QVariant& conexion = QStringLiteral("L"), const QVariant& remota = QVariant())
    {
        return QVariantMap{{"CODIGO", codigo}, {"BASEDATOS", basedatos}, {"CONEXION", conexion}, {"REMOTA", remota}};
    }

    // "127.0.0.1/<port>" of a loopback port nothing listens on.
    static QString ClosedServer()
    {
        return QStringLiteral("127.0.0.1/%1").arg(FirebirdTestEnv::instance().closedPort());
    }

    // A fresh catalogue and a shown window over it, the fill's boxes (none) already checked.
    void openWindow(const QList<QVariantMap>& rows, const QList<ColumnDef>& columns = TestDatabase::catalogueColumns(),
                    const QString& characterSet = QStringLiteral("NONE"))
    {
        window_.reset();
        QFile::remove(FirebirdTestEnv::instance().catalogueFile());
        TestDatabase::createCatalogue(FirebirdTestEnv::instance().catalogueFile(), columns, rows, characterSet);
        window_ = WindowFixture::create();
        WindowFixture::show(*window_);
        QCOMPARE(boxes_->texts(), QStringList{});
    }

    // Selects the entry whose text is exactly `code` (the box's own search ignores case);
    // `occurrence` picks among equal entries.
    void select(const QString& code, int occurrence = 0)
    {
        const QStringList items = window_->cbodatos->Items()->ToStringList();
        int index = -1;
        for (int i = 0; i < items.size() && index < 0; ++i)
            if (items.at(i) == code && occurrence-- == 0)
                index = i;
        QVERIFY2(index >= 0, qPrintable(code));
        window_->cbodatos->SetItemIndex(index);
        QCOMPARE(window_->cbodatos->Text(), code);
    }

    // The focus into the company box and out of it again by Tab, as the operator does.
    void leaveCompanyBox()
    {
        window_->cbodatos->SetFocus();
        QCOMPARE(window_->ActiveControl(), window_->cbodatos);
        WindowFixture::pressKey(Qt::Key_Tab);
    }

    void click(TControl* control) { WindowFixture::click(control); }

    // The committed number, read by a second attachment.
    static int committedNumber(const QString& path) { return TestDatabase::numeroActual(path, Tipo).toInt(); }

    std::string name(const QString& path) const { return path.toStdString(); }

    void verifyConnectionMessage(int count = 1)
    {
        QCOMPARE(boxes_->texts(), QStringList(count, FmainMessages::CompanyConnectionFailed));
        for (const TMessageBoxRequest& box : boxes_->boxes) {
            QCOMPARE(box.caption, WindowFixture::Title);
            QCOMPARE(box.icon, TMsgIcon::None);
        }
    }

private slots:
    void initTestCase()
    {
        KOLVANE_REQUIRE_FIREBIRD();
        WindowFixture::initEnvironment();
        companyA_ = FirebirdTestEnv::instance().scratchPath(QStringLiteral("company-a"));
        companyB_ = FirebirdTestEnv::instance().scratchPath(QStringLiteral("company-b"));
        TestDatabase::createCompany(companyA_, {{Tipo, InitialNumber}, {"02", 7}});
        TestDatabase::createCompany(companyB_, {{Tipo, InitialNumber}, {"02", 7}});
    }

    void init() { boxes_ = new MessageRecorder; }
    void cleanup()
    {
        window_.reset();  // commits what a test left pending, and lets go of the files
        delete boxes_;
        boxes_ = nullptr;
        TestDatabase::execute(companyA_,
                              QStringLiteral("update tiposfiscales set numeroactual = %1;").arg(InitialNumber));
        TestDatabase::execute(companyB_,
                              QStringLiteral("update tiposfiscales set numeroactual = %1;").arg(InitialNumber));
    }
};
