// Pressing OK on the main paths: the length checks, the number stored and visible to others at
// once, a type on no row or on several rows, and OK right after a look-up.
#include "UpdateFixture.h"

#include "IBDatabase.h"
#include "IBQuery.h"

namespace {

// Every row of tiposfiscales as "tipo=number", in a fixed order, for before/after comparisons.
QStringList Dump(const QString& path)
{
    return TestDatabase::queryColumn(
        path, QStringLiteral("SELECT tipo || '=' || COALESCE(CAST(numeroactual AS VARCHAR(20)), 'null') "
                             "FROM tiposfiscales ORDER BY 1"));
}

}  // namespace

class CurrentNumberUpdate : public UpdateFixture {
    Q_OBJECT

private slots:
    // ---- the length checks

    void lengthChecks_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("passes");
        QTest::newRow("nine characters") << "01"
                                         << "123456789" << false;
        QTest::newRow("nine with blanks") << "01"
                                          << "       12" << false;
        QTest::newRow("eight characters") << "01"
                                          << "12345678" << true;
        QTest::newRow("no type") << ""
                                 << "55" << false;
    }

    void lengthChecks()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, number);
        QFETCH(bool, passes);
        openWindow(company_, false);
        fill(tipo, number);
        // Work left pending by an earlier run of the company connection: the switch that OK
        // runs first must commit it, whatever the checks then say.
        window_->cbodatos->SetFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        WindowFixture::settle();
        QVERIFY(window_->beta->Connected());
        window_->qgral->SetSQL("update tiposfiscales set numeroactual = 555 where tipo = '02'");
        window_->qgral->ExecSQL();
        QCOMPARE(stored(company_, "02"), 200);

        clickOk();

        verifyOperatorMessages({passes ? FmainMessages::UpdateDone : FmainMessages::DigitsWrong});
        QCOMPARE(stored(company_, "02"), 555);
        QVERIFY(window_->beta->Connected());
        QCOMPARE(stored(company_), passes ? number.toInt() : InitialNumber);
        QCOMPARE(window_->ednumeroactual->Text(), number);
    }

    // ---- what a number text stores, visible to a second attachment as soon as OK reports it

    void storesTheConvertedNumber_data()
    {
        QTest::addColumn<bool>("throughServer");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("value");
        const QList<std::tuple<const char*, QString, bool, int>> cases{
            // The rule itself is proven on its own; these show the window applies it.
            {"leading blanks", "  12", true, 12},
            {"zero", "0", true, 0},
            {"largest, hex", "$FFFFFFF", true, 268435455},
            {"smallest, negative hex", "-$FFFFFF", true, -16777215},
            {"trailing blank", "12 ", false, 0},
            {"empty", "", false, 0},
            {"decimal point", "1.5", false, 0},
            {"prefix alone", "0x", false, 0},
            // Eight characters, the last outside the BMP: past the length check, not a number.
            {"eight characters, one an emoji", QString::fromUtf8("1234567😀"), false, 0},
        };
        addLocationRows(cases);
    }

    void storesTheConvertedNumber()
    {
        QFETCH(bool, throughServer);
        QFETCH(QString, number);
        QFETCH(bool, accepted);
        QFETCH(int, value);
        openWindow(company_, throughServer);
        const QStringList before = Dump(company_);
        fill("01", number);

        clickOk();

        verifyOperatorMessages({accepted ? FmainMessages::UpdateDone : FmainMessages::UpdateFailed});
        // Read while the window still holds its connection: the change is durable already.
        if (accepted) {
            QCOMPARE(stored(company_), value);
            QCOMPARE(stored(company_, "02"), 200);
        } else {
            QCOMPARE(Dump(company_), before);
        }
        QCOMPARE(window_->ednumeroactual->Text(), number);
        QCOMPARE(window_->edtipofiscal->Text(), QStringLiteral("01"));
    }

    void typeRows_data()
    {
        QTest::addColumn<bool>("throughServer");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QStringList>("after");
        addLocationRows("type without a row", [](QTestData& row) {
            row << "11" << QStringList{"01=100", "02=200", "04=1", "04=2", "04=3"};
        });
        addLocationRows("type on several rows", [](QTestData& row) {
            row << "04" << QStringList{"01=100", "02=200", "04=77", "04=77", "04=77"};
        });
    }

    void typeRows()
    {
        QFETCH(bool, throughServer);
        QFETCH(QString, tipo);
        QFETCH(QStringList, after);
        openWindow(company_, throughServer);
        fill(tipo, "77");

        clickOk();

        verifyOperatorMessages({FmainMessages::UpdateDone});
        QCOMPARE(Dump(company_), after);
    }

    // ---- OK clicked while the type box holds a code with a row

    void okAfterTheLookupStoresTheNumberShown_data()
    {
        QTest::addColumn<bool>("throughServer");
        addLocationRows("click from the type box", [](QTestData&) {});
    }

    void okAfterTheLookupStoresTheNumberShown()
    {
        QFETCH(bool, throughServer);
        TestDatabase::execute(company_,
                              QStringLiteral("update tiposfiscales set numeroactual = 321 where tipo = '02';"));
        openWindow(company_, throughServer);
        fill("02", "999");
        window_->cbodatos->SetFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);  // the company switch
        WindowFixture::settle();
        window_->edtipofiscal->SetFocus();
        WindowFixture::settle();
        QCOMPARE(window_->ActiveControl(), window_->edtipofiscal);

        clickOk();

        verifyOperatorMessages({FmainMessages::UpdateDone});
        QCOMPARE(window_->ednumeroactual->Text(), QStringLiteral("321"));
        QCOMPARE(stored(company_, "02"), 321);
        QCOMPARE(window_->ActiveControl(), window_->btok);
    }
};

QTEST_MAIN(CurrentNumberUpdate)
#include "tst_update.moc"
