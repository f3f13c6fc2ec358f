// Switching the company connection where it may fail: a company whose database cannot be
// reached, a code that no row has, and Cancel clicked while the company box has the focus.
#include "SwitchFixture.h"

#include "Sys.h"

class CompanySwitchFailures : public SwitchFixture {
    Q_OBJECT

private slots:
    // ---- a company that cannot be reached

    void unreachableCompany_data()
    {
        // One row a case, laid out by hand.
        // clang-format off
        QTest::addColumn<bool>("missingFile");  // else a closed loopback port
        QTest::addColumn<QString>("move");      // how the focus leaves the box
        QTest::addColumn<QString>("focusAfter");

        for (bool missingFile : {false, true}) {
            const char* kind = missingFile ? "missing file" : "closed port";
            QTest::addRow("%s, Tab", kind) << missingFile << "tab" << "btok";
            QTest::addRow("%s, click on the number box", kind) << missingFile << "click edit" << "ednumeroactual";
            QTest::addRow("%s, click on OK", kind) << missingFile << "click ok" << "btok";
        }
        // clang-format on
    }

    void unreachableCompany()
    {
        QFETCH(bool, missingFile);
        QFETCH(QString, move);
        QFETCH(QString, focusAfter);

        const QString missing = FirebirdTestEnv::instance().scratchPath(QStringLiteral("later"));
        const QString closed = ClosedServer();
        const QString target = missingFile ? missing : closed + ":" + companyA_;
        openWindow({missingFile ? Row("1", missing) : Row("1", companyA_, "R", closed)});
        // What OK would need to write, so that a click that went on would show its own message.
        window_->edtipofiscal->SetItemIndex(0);
        window_->ednumeroactual->SetText("55");

        select("1");
        if (move == "tab") {
            leaveCompanyBox();
        } else {
            window_->cbodatos->SetFocus();
            click(move == "click ok" ? static_cast<TControl*>(window_->btok) : window_->ednumeroactual);
        }

        verifyConnectionMessage();
        QCOMPARE(window_->ActiveControl()->Name(), focusAfter);
        QVERIFY(!window_->beta->Connected());
        QCOMPARE(window_->beta->DatabaseName(), name(target));
        QCOMPARE(committedNumber(companyA_), InitialNumber);

        // The next exit tries again; it connects once the database is there.
        if (missingFile)
            TestDatabase::createCompany(missing, {{Tipo, 3}});
        leaveCompanyBox();
        if (missingFile) {
            verifyConnectionMessage(1);
            QVERIFY(window_->beta->Connected());
            QCOMPARE(window_->beta->DatabaseName(), name(missing));
        } else {
            verifyConnectionMessage(2);
            QVERIFY(!window_->beta->Connected());
        }
    }

    // ---- a code that no row has

    void okWithoutMatchingRowWritesNowhere_data()
    {
        QTest::addColumn<bool>("nullCodeFirst");  // else no entry is picked
        QTest::newRow("nothing picked") << false;
        QTest::newRow("entry of a null code") << true;
    }

    void okWithoutMatchingRowWritesNowhere()
    {
        QFETCH(bool, nullCodeFirst);
        openWindow({Row(nullCodeFirst ? QVariant() : QVariant("1"), companyA_), Row("2", companyB_)});
        if (nullCodeFirst)
            window_->cbodatos->SetItemIndex(0);
        QCOMPARE(window_->cbodatos->Text(), QString());
        window_->edtipofiscal->SetItemIndex(0);
        window_->ednumeroactual->SetText("77");

        click(window_->btok);

        verifyConnectionMessage();
        QVERIFY(!window_->beta->Connected());
        QCOMPARE(committedNumber(companyA_), InitialNumber);
        QCOMPARE(committedNumber(companyB_), InitialNumber);
    }

    void unknownCodeConnectsNothing()
    {
        openWindow({Row("1", companyA_)});
        QVERIFY_THROWS_EXCEPTION(EAbort, window_->ConectarEmpresa("9"));
        verifyConnectionMessage();
        QVERIFY(!window_->beta->Connected());
    }

    void emptyCodeRowMatchesEmptyText_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
    }

    void emptyCodeRowMatchesEmptyText()
    {
        QFETCH(QString, code);
        // The null code comes first and matches nothing; the empty one is found.
        openWindow({Row(QVariant(), companyA_), Row(code, companyB_)});
        window_->edtipofiscal->SetItemIndex(0);
        window_->ednumeroactual->SetText("77");

        click(window_->btok);

        QCOMPARE(boxes_->texts(), QStringList{FmainMessages::UpdateDone});
        QCOMPARE(window_->beta->DatabaseName(), name(companyB_));
        QCOMPARE(committedNumber(companyB_), 77);
        QCOMPARE(committedNumber(companyA_), InitialNumber);
    }

    // ---- Cancel clicked while the company box has the focus

    void cancelClickSwitchesFirst_data()
    {
        QTest::addColumn<bool>("reachable");
        QTest::newRow("reachable: the window closes") << true;
        QTest::newRow("unreachable: the click has no effect") << false;
    }

    void cancelClickSwitchesFirst()
    {
        QFETCH(bool, reachable);
        const QString path = reachable ? companyA_ : FirebirdTestEnv::instance().scratchPath(QStringLiteral("none"));
        openWindow({Row("1", path)});
        select("1");
        window_->cbodatos->SetFocus();

        click(window_->btcancelar);

        QCOMPARE(window_->beta->DatabaseName(), name(path));
        if (reachable) {
            QCOMPARE(boxes_->texts(), QStringList{});
            QVERIFY(window_->beta->Connected());
            QVERIFY(!window_->Visible());
        } else {
            verifyConnectionMessage();
            QVERIFY(window_->Visible());
            QVERIFY(window_->Widget()->isVisible());
        }
    }
};

QTEST_MAIN(CompanySwitchFailures)
#include "tst_switchfailures.moc"
