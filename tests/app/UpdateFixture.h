#pragma once
// What the suites of the OK button share: one company database, put back after every test,
// and the window's boxes filled and OK clicked as the operator does it.
// Its only slots are the suites' set-up: QtTest would run any other slot of a base class as a test.
#include "TestDatabase.h"
#include "WindowFixture.h"

#include <QFile>
#include <QKeyEvent>
#include <QObject>

#include <functional>
#include <tuple>

class UpdateFixture : public QObject {
    Q_OBJECT

protected:
    static constexpr int InitialNumber = 100;

    QString company_;  // 01: 100, 02: 200, 04 three times
    std::unique_ptr<TFmain> window_;
    MessageRecorder* boxes_ = nullptr;

    void openWindow(const QList<QVariantMap>& rows)
    {
        window_.reset();
        QFile::remove(FirebirdTestEnv::instance().catalogueFile());
        TestDatabase::createCatalogue(FirebirdTestEnv::instance().catalogueFile(), rows);
        window_ = WindowFixture::create();
        WindowFixture::show(*window_);
        QCOMPARE(boxes_->texts(), QStringList{});
    }
    void openWindow(const QString& path, bool throughServer) { openWindow({Row("1", path, throughServer)}); }

    // The three boxes as the operator fills them: company and type picked from their lists
    // (nothing connects yet), the number typed; the focus ends in the number box.
    void fill(const QString& tipo, const QString& number)
    {
        window_->cbodatos->SetItemIndex(0);
        const int index = window_->edtipofiscal->Items()->ToStringList().indexOf(tipo);
        QVERIFY2(index >= 0 || tipo.isEmpty(), qPrintable(tipo));
        window_->edtipofiscal->SetItemIndex(tipo.isEmpty() ? -1 : index);
        QCOMPARE(window_->edtipofiscal->Text(), tipo);
        window_->ednumeroactual->SetText(QString());
        window_->ednumeroactual->SetFocus();
        WindowFixture::settle();
        TypeText(number);
        QCOMPARE(window_->ednumeroactual->Text(), number);
    }

    void clickOk()
    {
        QTest::mouseClick(window_->btok->Widget(), Qt::LeftButton);
        WindowFixture::settle();
    }

    void verifyOperatorMessages(const QStringList& texts)
    {
        QCOMPARE(boxes_->texts(), texts);
        for (const TMessageBoxRequest& box : boxes_->boxes) {
            QCOMPARE(box.caption, WindowFixture::Title);
            QCOMPARE(box.icon, TMsgIcon::None);
        }
    }

    static int stored(const QString& path, const QString& tipo = QStringLiteral("01"))
    {
        return TestDatabase::numeroActual(path, tipo).toInt();
    }

    // One row of the table for each place of the company: its file opened embedded, then
    // through the server.
    static void addLocationRows(const QString& what, const std::function<void(QTestData&)>& values)
    {
        for (bool throughServer : {false, true}) {
            QTestData& row = QTest::addRow("%s, %s", qPrintable(what), Location(throughServer));
            row << throughServer;
            values(row);
        }
    }
    // The same for each case of a table: its name, then its values after throughServer.
    template <typename... Values>
    static void addLocationRows(const QList<std::tuple<const char*, Values...>>& cases)
    {
        for (const auto& values : cases)
            std::apply(
                [](const char* what, const Values&... rest) {
                    addLocationRows(QLatin1String(what), [&](QTestData& row) { ((row << rest), ...); });
                },
                values);
    }

private slots:
    void initTestCase()
    {
        KOLVANE_REQUIRE_FIREBIRD();
        WindowFixture::initEnvironment();
        company_ = FirebirdTestEnv::instance().scratchPath(QStringLiteral("update"));
        TestDatabase::createCompany(company_, {});
        resetCompany(company_);
    }

    void init() { boxes_ = new MessageRecorder; }
    void cleanup()
    {
        window_.reset();  // lets go of the files
        delete boxes_;
        boxes_ = nullptr;
        resetCompany(company_);
    }

private:
    static QVariantMap Row(const QString& codigo, const QString& basedatos, bool throughServer)
    {
        if (throughServer)
            return TestDatabase::catalogueRow(codigo, basedatos, QStringLiteral("R"),
                                              FirebirdTestEnv::instance().serverPrefix());
        return TestDatabase::catalogueRow(codigo, basedatos);
    }

    static const char* Location(bool throughServer) { return throughServer ? "tcp" : "embedded"; }

    // Types the text into the focused widget a character at a time; one that QTest cannot type
    // as a key (outside Latin-1) comes as the text of a key press, the way an input method
    // delivers it.
    static void TypeText(const QString& text)
    {
        QWidget* focused = QApplication::focusWidget();
        for (qsizetype i = 0; i < text.size(); ++i) {
            const qsizetype units = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            const QString character = text.mid(i, units);
            i += units - 1;
            if (character.at(0).unicode() <= 0xFF) {
                QTest::keyClicks(focused, character);
                continue;
            }
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, character);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, character);
            QApplication::sendEvent(focused, &press);
            QApplication::sendEvent(focused, &release);
        }
    }

    static void resetCompany(const QString& path)
    {
        TestDatabase::execute(path, QStringLiteral("DELETE FROM tiposfiscales;\n"
                                                   "INSERT INTO tiposfiscales VALUES ('01', %1);\n"
                                                   "INSERT INTO tiposfiscales VALUES ('02', 200);\n"
                                                   "INSERT INTO tiposfiscales VALUES ('04', 1);\n"
                                                   "INSERT INTO tiposfiscales VALUES ('04', 2);\n"
                                                   "INSERT INTO tiposfiscales VALUES ('04', 3);\n")
                                        .arg(InitialNumber));
    }
};
