// The company list the window fills from the catalogue when it is first shown, and what the
// operator sees when the catalogue cannot be reached or read.
#include "TestDatabase.h"
#include "WindowFixture.h"

#include "IBDatabase.h"
#include "IBQuery.h"

#include <QFile>

namespace {

// One catalogue row per code, in the order given (a null QVariant: NULL).
QList<QVariantMap> CodeRows(const QVariantList& codes)
{
    // BASEDATOS is a path that leads nowhere: filling the list reads the codes and opens no
    // company database. An empty list of codes gives a catalogue without rows.
    QList<QVariantMap> rows;
    for (const QVariant& code : codes)
        rows << QVariantMap{{"CODIGO", code}, {"BASEDATOS", QStringLiteral("/nowhere.fdb")}};
    return rows;
}

QList<ColumnDef> CatalogueWithCodigo(const QString& type)
{
    return TestDatabase::catalogueColumnsWith(QStringLiteral("CODIGO"), type);
}

}  // namespace

// The tests share one catalogue file per process, so each of them removes it or makes it anew
// before creating its window; the window reads it on the first show. boxes_ is replaced for each
// test and data row.
class CompanyList : public QObject {
    Q_OBJECT

    MessageRecorder* boxes_ = nullptr;

    // The catalogue of this process made anew; no window holds it open here.
    static void recreateCatalogue(const QList<ColumnDef>& columns, const QList<QVariantMap>& rows,
                                  const QString& characterSet = QStringLiteral("NONE"))
    {
        // Removing comes first so that rows and columns of the previous test cannot remain. A file
        // that is not there makes remove() return false, which does no harm.
        QFile::remove(FirebirdTestEnv::instance().catalogueFile());
        TestDatabase::createCatalogue(FirebirdTestEnv::instance().catalogueFile(), columns, rows, characterSet);
    }

    static QStringList listed(const TFmain& window) { return window.cbodatos->Items()->ToStringList(); }

    // The window after a failed fill: shown, empty list or the codes read so far, focus on
    // the first tab stop, the box already dismissed.
    void verifyShownAfterFailure(const TFmain& window, const QStringList& expectedList)
    {
        QVERIFY(window.Visible());
        QVERIFY(window.Widget()->isVisible());
        QCOMPARE(listed(window), expectedList);
        // After a failure the focus is on ednumeroactual; after a successful fill it is on
        // eddatos, as listsEveryCodeSorted checks.
        QCOMPARE(window.ActiveControl(), window.ednumeroactual);
        QCOMPARE(window.cbodatos->ItemIndex(), -1);
    }

private slots:
    void initTestCase()
    {
        KOLVANE_REQUIRE_FIREBIRD();
        WindowFixture::initEnvironment();
    }

    // The recorder lives from init() to cleanup(), which Qt Test also calls after a failed test. A
    // window local to the test is gone by then, so a box raised while it closes is still recorded.
    void init() { boxes_ = new MessageRecorder; }
    void cleanup()
    {
        delete boxes_;
        boxes_ = nullptr;
    }

    // Each row gives the codes in the order stored and the list expected from them. Letters sort
    // without regard to case, digits by character ("10" before "9"), NULL becomes an empty entry
    // at the top, and equal codes are both kept.
    void listsEveryCodeSorted_data()
    {
        QTest::addColumn<QString>("characterSet");  // the catalogue's default
        QTest::addColumn<QString>("codigoType");
        QTest::addColumn<QVariantList>("codes");
        QTest::addColumn<QStringList>("expected");

        const QString none = QStringLiteral("NONE");
        const QString utf8 = QStringLiteral("UTF8");
        const QString varchar = QStringLiteral("VARCHAR(10)");
        QTest::newRow("letters ignore case")
            << none << varchar << QVariantList{"b", "C", "a"} << QStringList{"a", "b", "C"};
        QTest::newRow("digits as text") << none << varchar << QVariantList{"9", "10", "1"}
                                        << QStringList{"1", "10", "9"};
        QTest::newRow("null code first, empty")
            << none << varchar << QVariantList{"b", QVariant(), "a"} << QStringList{"", "a", "b"};
        QTest::newRow("equal codes adjacent")
            << none << varchar << QVariantList{"x", "a", "x", "m"} << QStringList{"a", "m", "x", "x"};
        // CHAR(10) pads with blanks and the list keeps them: "A" is followed by nine, "AB" by
        // eight.
        QTest::newRow("fixed width keeps its blanks")
            << none << QStringLiteral("CHAR(10)") << QVariantList{"AB", "A"} << QStringList{"A         ", "AB        "};
        QTest::newRow("empty catalogue") << none << varchar << QVariantList{} << QStringList{};
        // The first letters differ, so the order expected does not depend on how accented letters
        // rank.
        const QString ae = QString::fromUtf8("aé"), bu = QString::fromUtf8("bÚ"), cn = QString::fromUtf8("cñ");
        QTest::newRow("UTF8: the characters written")
            << utf8 << varchar << QVariantList{cn, ae, bu} << QStringList{ae, bu, cn};
        // The padding counts characters, not bytes: two letters and eight blanks make ten,
        // although the ñ takes two bytes in UTF-8.
        QTest::newRow("UTF8: fixed width padded in characters")
            << utf8 << QStringLiteral("CHAR(10)") << QVariantList{cn, "b"}
            << QStringList{"b         ", cn + "        "};
    }

    void listsEveryCodeSorted()
    {
        QFETCH(QString, characterSet);
        QFETCH(QString, codigoType);
        QFETCH(QVariantList, codes);
        QFETCH(QStringList, expected);
        recreateCatalogue(CatalogueWithCodigo(codigoType), CodeRows(codes), characterSet);

        auto window = WindowFixture::create();
        WindowFixture::show(*window);

        QCOMPARE(boxes_->texts(), QStringList{});
        QCOMPARE(listed(*window), expected);
        // Filling selects nothing.
        QCOMPARE(window->cbodatos->ItemIndex(), -1);
        QCOMPARE(window->cbodatos->Text(), QString());
        QCOMPARE(window->ActiveControl(), window->eddatos);
        // The catalogue stays connected after the fill, while the company connection is not opened
        // until a company is chosen.
        QVERIFY(window->empresas->Connected());
        QVERIFY(!window->beta->Connected());

        // The text the switch later reads is the entry exactly as listed.
        for (int i = 0; i < expected.size(); ++i) {
            // Each entry is selected by its index, so equal codes and those with trailing blanks
            // are tested as well. With an empty catalogue the loop does not run.
            window->cbodatos->SetItemIndex(i);
            QCOMPARE(window->cbodatos->Text(), expected.at(i));
        }
    }

    void missingCatalogueShowsMessageBeforeWindow()
    {
        QFile::remove(FirebirdTestEnv::instance().catalogueFile());
        auto window = WindowFixture::create();
        // Starts as true, so that the later check fails if the box never opens and the handler
        // never runs.
        bool visibleWhileBoxOpen = true;
        boxes_->onBox = [&](const TMessageBoxRequest&) {
            visibleWhileBoxOpen = window->Visible() || window->Widget()->isVisible();
        };
        WindowFixture::show(*window);

        // Comparing the whole list also shows that one box appeared and no second error followed
        // it.
        QCOMPARE(boxes_->texts(), QStringList{FmainMessages::CatalogueConnectionFailed});
        QCOMPARE(boxes_->boxes.first().caption, WindowFixture::Title);
        QCOMPARE(boxes_->boxes.first().icon, TMsgIcon::None);
        QVERIFY(!visibleWhileBoxOpen);
        verifyShownAfterFailure(*window, {});
        // The failed connection must leave nothing half open: no connection, no active query and
        // no transaction.
        QVERIFY(!window->empresas->Connected());
        QVERIFY(!window->qempresas->Active());
        QVERIFY(!window->ibempresas->InTransaction());
    }

    // Errors the fill does not catch reach the error box before the window shows up; the
    // codes read before the failure stay listed.
    void unreadableCatalogueShowsErrorBoxBeforeWindow_data()
    {
        // setUp names the kind of catalogue the test builds, textMustContain the parts its box has
        // to show, and expectedList the codes that remain listed.
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<QStringList>("textMustContain");
        QTest::addColumn<QStringList>("expectedList");

        QTest::newRow("no EMPRESAS table") << "no table" << QStringList{"EMPRESAS"} << QStringList{};
        // The exact text: the data set's name, the field's, and the full stop the box adds.
        QTest::newRow("no ALIAS column") << "no alias" << QStringList{"qempresas: Field 'ALIAS' not found."}
                                         << QStringList{};
        // CHAR(12) pads even "a" to twelve characters, over the field's size of 10, so not a
        // single code reaches the list.
        QTest::newRow("CODIGO wider than its field")
            << "char12" << QStringList{"Size Mismatch", "CODIGO"} << QStringList{};
        QTest::newRow("CODIGO wider than its field, UTF8")
            << "char12 utf8" << QStringList{"Size Mismatch", "CODIGO"} << QStringList{};
        // In a VARCHAR(12) column short codes pass and only the value of eleven characters fails.
        // "b" and "a" were read before it and stay, sorted; "c" comes after it and is not reached.
        QTest::newRow("a code too long after two good ones")
            << "long value" << QStringList{"Size Mismatch", "CODIGO"} << QStringList{"a", "b"};
    }

    void unreadableCatalogueShowsErrorBoxBeforeWindow()
    {
        QFETCH(QString, setUp);
        QFETCH(QStringList, textMustContain);
        QFETCH(QStringList, expectedList);

        const QString catalogue = FirebirdTestEnv::instance().catalogueFile();
        if (setUp == "no table") {
            QFile::remove(catalogue);
            // A valid database without EMPRESAS: the connection succeeds and the failure comes
            // from the query, unlike with a missing file.
            TestDatabase::create(catalogue, QStringLiteral("CREATE TABLE OTRA (CODIGO VARCHAR(10));"));
        } else if (setUp == "no alias") {
            recreateCatalogue(TestDatabase::catalogueColumnsWithout(QStringLiteral("ALIAS")), CodeRows({"a"}));
        } else if (setUp == "char12") {
            recreateCatalogue(CatalogueWithCodigo(QStringLiteral("CHAR(12)")), CodeRows({"a", "b"}));
        } else if (setUp == "char12 utf8") {
            recreateCatalogue(CatalogueWithCodigo(QStringLiteral("CHAR(12)")), CodeRows({"a", "b"}),
                              QStringLiteral("UTF8"));
        } else {
            // The order of the rows matters: two codes that fit, the one that is too long, then
            // one that must not appear in the list.
            recreateCatalogue(CatalogueWithCodigo(QStringLiteral("VARCHAR(12)")),
                              CodeRows({"b", "a", "ABCDEFGHIJK", "c"}));
        }

        auto window = WindowFixture::create();
        // True until the box reports otherwise, so a box that does not open cannot pass for one
        // shown before the window.
        bool visibleWhileBoxOpen = true;
        boxes_->onBox = [&](const TMessageBoxRequest&) {
            visibleWhileBoxOpen = window->Visible() || window->Widget()->isVisible();
        };
        WindowFixture::show(*window);

        QCOMPARE(boxes_->boxes.size(), 1);
        const TMessageBoxRequest& box = boxes_->boxes.first();
        QCOMPARE(box.caption, WindowFixture::Title);
        // An error the fill does not catch has the error icon; the message for a missing catalogue
        // has none.
        QCOMPARE(box.icon, TMsgIcon::Error);
        for (const QString& part : textMustContain)
            QVERIFY2(box.text.contains(part), qPrintable(box.text));
        // This row alone is compared in full; the others look for the telling parts of the text.
        if (setUp == "no alias")
            QCOMPARE(box.text, textMustContain.first());
        QVERIFY(!visibleWhileBoxOpen);
        verifyShownAfterFailure(*window, expectedList);
    }
};

QTEST_MAIN(CompanyList)
#include "tst_companylist.moc"
