/*
 * Exercises the prefix-typing combo box from outside: entries go in through AddItemText, keys are
 * simulated on the closed widget or on its open list, and the result is read back through the
 * current entry, the typed prefix and the popup signals. The table-driven tests take their rows
 * from the matching _data slot. Tests that depend on typing speed replace the widget's clock with
 * a local variable, so pauses are exact and cost no real time. Tests that open the list on screen
 * first show a parent window and wait until it is exposed.
 */
#include "widgets/PrefixComboBox.h"
#include "widgets/SortedStringModel.h"

#include <QAbstractItemView>
#include <QtTest>

#include <algorithm>

// Qt Test runs the private slots as tests; a slot named like another with _data added is not a
// test but fills the rows that the other one fetches.
class TestPrefixComboBox : public QObject {
    Q_OBJECT
private slots:
    void sortedOrder_data();
    void sortedOrder();
    void unsortedKeepsAddingOrder();
    void addingSelectsNothing();
    void selectionFollowsItsEntry();
    void hundredThousandEntries();
    void typedPrefix_data();
    void typedPrefix();
    void arrowsStepWhileClosed();
    void popupKeys_data();
    void popupKeys();
    void typingInOpenList();
    void listSettings();
    void openListShowsEightRows();
};

void TestPrefixComboBox::sortedOrder_data()
{
    // One row a case, laid out by hand.
    // clang-format off
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("readBetween");

    // The blanks are part of the text: the comparison of results is exact, so a trimmed entry
    // would fail the cases that use it.
    const QString ab8 = QStringLiteral("AB        ");
    const struct { const char* name; QStringList added; QStringList expected; } cases[] = {
        {"letter case ignored", {"b", "C", "a"}, {"a", "b", "C"}},
        {"compared as text", {"9", "10", "1"}, {"1", "10", "9"}},
        {"empty text first", {"x", "", "a"}, {"", "a", "x"}},
        {"duplicates adjacent", {"b", "a", "b", "c", "a"}, {"a", "a", "b", "b", "c"}},
        {"equal keys keep arrival order", {"b", "B", "a", "b"}, {"a", "b", "B", "b"}},
        {"trailing blanks kept", {"AC", ab8, "AA"}, {"AA", ab8, "AC"}},
        {"blanks sort before letters", {"ABC", ab8}, {ab8, "ABC"}},
    };
    // Each case gives two rows, one adding everything in a row and one reading the count after
    // every add, so the order can't depend on when the list is first read.
    for (const auto& c : cases) {
        QTest::newRow(c.name) << c.added << c.expected << false;
        QTest::newRow(qPrintable(QStringLiteral("%1, read after each add").arg(c.name)))
            << c.added << c.expected << true;
    }
    // clang-format on
}

void TestPrefixComboBox::sortedOrder()
{
    QFETCH(QStringList, added);
    QFETCH(QStringList, expected);
    QFETCH(bool, readBetween);

    PrefixComboBox combo;
    combo.SetSorted(true);
    for (const QString& text : added) {
        combo.AddItemText(text);
        if (readBetween)
            QVERIFY(combo.ItemCount() > 0);
    }
    QStringList items;
    for (int i = 0; i < combo.ItemCount(); ++i)
        items << combo.ItemText(i);
    // This comparison is case-sensitive although the sorting is not. That is how it can tell "b",
    // "B", "b" from another order of the same three equal keys.
    QCOMPARE(items, expected);
    // The model seen by views agrees with the accessors.
    QCOMPARE(combo.count(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(combo.model()->index(i, 0).data().toString(), expected.at(i));
}

void TestPrefixComboBox::unsortedKeepsAddingOrder()
{
    PrefixComboBox combo;
    const QStringList codes{"01", "02", "03", "04", "11", "12", "13", "14", "15"};
    for (const QString& c : QStringList{"b", "C", "a"})
        combo.AddItemText(c);
    QCOMPARE(combo.StringModel()->Texts(), (QStringList{"b", "C", "a"}));

    // Switching sorting on orders what is there.
    combo.SetSorted(true);
    // Letter case is ignored here too: by character code "C" would come before "a" and "b".
    QCOMPARE(combo.StringModel()->Texts(), (QStringList{"a", "b", "C"}));
}

void TestPrefixComboBox::addingSelectsNothing()
{
    for (bool sorted : {false, true}) {
        PrefixComboBox combo;
        combo.SetSorted(sorted);
        // QComboBox by itself makes the first entry of an empty list current. The spy also catches
        // an index that was set and then put back, which the final -1 would hide.
        QSignalSpy changed(&combo, &QComboBox::currentIndexChanged);
        combo.AddItemText(QStringLiteral("b"));
        combo.AddItemText(QStringLiteral("a"));
        QCOMPARE(combo.ItemCount(), 2);
        QCOMPARE(combo.currentIndex(), -1);
        QCOMPARE(combo.currentText(), QString());
        QCOMPARE(changed.count(), 0);
    }
}

void TestPrefixComboBox::selectionFollowsItsEntry()
{
    PrefixComboBox combo;
    combo.SetSorted(true);
    combo.AddItemText(QStringLiteral("c"));
    combo.AddItemText(QStringLiteral("a"));
    // The sorted list is a, c at this point, so row 1 is "c".
    combo.setCurrentIndex(1);
    QCOMPARE(combo.currentText(), QStringLiteral("c"));

    // Both new entries sort ahead of the selected one: a, c becomes a, b, c and then 0, a, b, c.
    // The index has to move from 1 to 3 for the text to stay "c".
    combo.AddItemText(QStringLiteral("b"));
    combo.AddItemText(QStringLiteral("0"));
    QCOMPARE(combo.ItemCount(), 4);
    QCOMPARE(combo.currentText(), QStringLiteral("c"));
    QCOMPARE(combo.currentIndex(), 3);
}

void TestPrefixComboBox::hundredThousandEntries()
{
    PrefixComboBox combo;
    combo.SetSorted(true);
    QStringList added;
    quint32 seed = 12345;
    for (int i = 0; i < 100000; ++i) {
        // Unsigned arithmetic wraps, so every run gets the same sequence. Both constants are odd,
        // so the lowest bit flips at each step and the letter cases alternate, starting with 'A'.
        // The codes come from 5000 numbers and two cases, at most 10000 spellings for 100000
        // entries.
        seed = seed * 1103515245u + 12345u;
        // Short codes with many repeats and both letter cases.
        const QString code = QString::number((seed >> 8) % 5000) + QChar((seed & 1) ? 'a' : 'A');
        added << code;
        combo.AddItemText(code);
    }
    QCOMPARE(combo.ItemCount(), 100000);

    // Same as placing each entry as it came: a stable sort of the input.
    SortedStringModel reference;
    // Stability matters because "12a" and "12A" compare equal and must stay in the order they were
    // added. The model's own LessThan is used so that both sides agree on what equal means.
    std::stable_sort(added.begin(), added.end(),
                     [&](const QString& a, const QString& b) { return reference.LessThan(a, b); });
    QCOMPARE(combo.StringModel()->Texts(), added);
    QCOMPARE(combo.currentIndex(), -1);
}

void TestPrefixComboBox::typedPrefix_data()
{
    // One row a case, laid out by hand.
    // clang-format off
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("keys");      // key@ms, blank separated; <BS> is Backspace
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("prefix");

    // Three words share the letter b, while rojo starts with r. After b, an r that extends the
    // prefix lands on bravo and an r that restarts it lands on rojo, so the current entry shows
    // which happened.
    const QStringList words{"alfa", "beta", "bravo", "Brisa", "rojo", "delta"};
    // Of beta, bravo and Brisa, the first in list order wins.
    QTest::newRow("first letter") << words << "b@0" << "beta" << "b";
    QTest::newRow("fast typing extends") << words << "b@0 r@100" << "bravo" << "br";
    // Together with the 500 ms row this pins the limit: a gap of 499 extends the prefix, a gap of
    // 500 starts a new one.
    QTest::newRow("499 ms still extends") << words << "b@0 r@499" << "bravo" << "br";
    QTest::newRow("three letters, other case") << words << "b@0 r@100 i@200" << "Brisa" << "bri";
    QTest::newRow("pause restarts") << words << "b@0 r@600" << "rojo" << "r";
    QTest::newRow("exactly 500 ms restarts") << words << "b@0 r@500" << "rojo" << "r";
    // The i comes 800 ms after the b but only 400 ms after the r, so the prefix goes on to "bri".
    QTest::newRow("pause measured from the previous key")
        << words << "b@0 r@400 i@800" << "Brisa" << "bri";
    // Shortening "bri" to "br" searches again, and the selection goes back from Brisa to bravo.
    QTest::newRow("backspace drops the last letter")
        << words << "b@0 r@100 i@200 <BS>@300" << "bravo" << "br";
    // The pause limit doesn't apply to Backspace: 1900 ms after the r it still shortens "br" to
    // "b" instead of dropping the whole prefix.
    QTest::newRow("backspace after a pause") << words << "b@0 r@100 <BS>@2000" << "beta" << "b";
    // The prefix runs b, be, b, br. The r follows Backspace by 100 ms, so it extends what was
    // left.
    QTest::newRow("typing after backspace extends")
        << words << "b@0 e@100 <BS>@200 r@300" << "bravo" << "br";
    QTest::newRow("capital letters") << words << "D@0 E@50" << "delta" << "DE";
    // A letter that matches nothing still joins the prefix, and the earlier match stays current.
    QTest::newRow("no match keeps the selection") << words << "b@0 x@100" << "beta" << "bx";
    QTest::newRow("no match selects nothing") << words << "z@0" << "" << "z";
    QTest::newRow("codes") << QStringList{"01", "02", "03", "11", "15"} << "1@0 5@10" << "15" << "15";
    // After "AB " the first match is "AB 1", and the 2 moves on to "AB 2". Qt's combo box normally
    // opens its list on Space, which the closed-popup check of the test rules out here.
    QTest::newRow("blank is a character")
        << QStringList{"AB", "AB 1", "AB 2"} << "A@0 B@10 <SP>@20 2@30" << "AB 2" << "AB 2";
    // clang-format on
}

void TestPrefixComboBox::typedPrefix()
{
    QFETCH(QStringList, items);
    QFETCH(QString, keys);
    QFETCH(QString, current);
    QFETCH(QString, prefix);

    PrefixComboBox combo;
    qint64 now = 1000000;
    // The lambda holds a reference, so assigning now is enough to move the widget's time.
    combo.SetClock([&now] { return now; });
    for (const QString& item : items)
        combo.AddItemText(item);

    const qint64 start = now;
    // Blanks separate the steps, which is why a typed blank has to be spelled <SP>.
    for (const QString& step : keys.split(QLatin1Char(' '))) {
        const QStringList parts = step.split(QLatin1Char('@'));
        // Times count from the start of the row, not from the previous key.
        now = start + parts.at(1).toLongLong();
        const QString key = parts.at(0);
        if (key == QLatin1String("<BS>"))
            QTest::keyClick(&combo, Qt::Key_Backspace);
        else if (key == QLatin1String("<SP>"))
            QTest::keyClick(&combo, Qt::Key_Space);
        else
            QTest::keyClicks(&combo, key);
    }
    QCOMPARE(combo.currentText(), current);
    QCOMPARE(combo.currentIndex(), current.isEmpty() ? -1 : items.indexOf(current));
    QCOMPARE(combo.TypedPrefix(), prefix);
    QVERIFY(!combo.PopupVisible());
}

void TestPrefixComboBox::arrowsStepWhileClosed()
{
    PrefixComboBox combo;
    for (const QString& c : QStringList{"01", "02", "03"})
        combo.AddItemText(c);
    // With nothing selected the index is -1, so the first Down lands on row 0.
    QTest::keyClick(&combo, Qt::Key_Down);
    QCOMPARE(combo.currentIndex(), 0);
    QTest::keyClick(&combo, Qt::Key_Down);
    QCOMPARE(combo.currentIndex(), 1);
    QTest::keyClick(&combo, Qt::Key_Up);
    QCOMPARE(combo.currentIndex(), 0);
    QVERIFY(!combo.PopupVisible());
}

void TestPrefixComboBox::popupKeys_data()
{
    // Keys and modifiers travel as plain int columns and are cast back to their Qt types where
    // they are sent.
    QTest::addColumn<int>("openKey");
    QTest::addColumn<int>("openModifiers");
    QTest::addColumn<int>("closeKey");
    QTest::addColumn<int>("closeModifiers");
    QTest::newRow("F4, F4") << int(Qt::Key_F4) << 0 << int(Qt::Key_F4) << 0;
    QTest::newRow("Alt+Down, Alt+Up") << int(Qt::Key_Down) << int(Qt::AltModifier) << int(Qt::Key_Up)
                                      << int(Qt::AltModifier);
    QTest::newRow("Alt+Up, Alt+Down") << int(Qt::Key_Up) << int(Qt::AltModifier) << int(Qt::Key_Down)
                                      << int(Qt::AltModifier);
}

void TestPrefixComboBox::popupKeys()
{
    QFETCH(int, openKey);
    QFETCH(int, openModifiers);
    QFETCH(int, closeKey);
    QFETCH(int, closeModifiers);

    QWidget window;
    // The window owns the combo box and deletes it at the end of the test.
    auto* combo = new PrefixComboBox(&window);
    for (const QString& c : QStringList{"01", "02", "03"})
        combo->AddItemText(c);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    combo->setFocus();
    QSignalSpy shown(combo, &PrefixComboBox::PopupShown);
    QSignalSpy hidden(combo, &PrefixComboBox::PopupHidden);

    QTest::keyClick(combo, Qt::Key(openKey), Qt::KeyboardModifiers(openModifiers));
    QVERIFY(combo->PopupVisible());
    QCOMPARE(shown.count(), 1);
    // Alt+Down must only open the list; stepping as a plain Down does would have made row 0
    // current.
    QCOMPARE(combo->currentIndex(), -1);

    // While the list is open the keys go to its view, so the closing key is sent there and not to
    // the combo box.
    QTest::keyClick(combo->view(), Qt::Key(closeKey), Qt::KeyboardModifiers(closeModifiers));
    QVERIFY(!combo->PopupVisible());
    QCOMPARE(hidden.count(), 1);
}

void TestPrefixComboBox::typingInOpenList()
{
    QWidget window;
    auto* combo = new PrefixComboBox(&window);
    qint64 now = 0;
    combo->SetClock([&now] { return now; });
    combo->SetSorted(true);
    for (const QString& c : QStringList{"beta", "bravo", "alfa"})
        combo->AddItemText(c);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    combo->showPopup();
    QVERIFY(combo->PopupVisible());

    QTest::keyClick(combo->view(), Qt::Key_B);
    now += 100;
    QTest::keyClick(combo->view(), Qt::Key_R);
    // The sorted rows are alfa, beta, bravo. B alone reaches beta, and no row starts with r, so
    // only the joined prefix "br" leads to bravo.
    QCOMPARE(combo->view()->currentIndex().data().toString(), QStringLiteral("bravo"));
    QVERIFY(combo->PopupVisible());

    // Enter takes the highlighted row.
    QTest::keyClick(combo->view(), Qt::Key_Return);
    QVERIFY(!combo->PopupVisible());
    QCOMPARE(combo->currentText(), QStringLiteral("bravo"));
}

void TestPrefixComboBox::listSettings()
{
    PrefixComboBox combo;
    QVERIFY(!combo.isEditable());
    // Qt's own default is 10.
    QCOMPARE(combo.maxVisibleItems(), 8);
    combo.AddItemText(QStringLiteral("01"));
    combo.SetItemHeight(13);
    QCOMPARE(combo.ItemHeight(), 13);
    QStyleOptionViewItem option;
    option.initFrom(combo.view());
    QCOMPARE(combo.itemDelegate()->sizeHint(option, combo.model()->index(0, 0)).height(), 13);
}

void TestPrefixComboBox::openListShowsEightRows()
{
    QWidget window;
    window.resize(300, 300);
    auto* combo = new PrefixComboBox(&window);
    combo->SetItemHeight(13);
    // Nine entries, one more than the eight rows that should fit.
    for (const QString& c : QStringList{"01", "02", "03", "04", "11", "12", "13", "14", "15"})
        combo->AddItemText(c);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    combo->showPopup();
    QVERIFY(combo->PopupVisible());

    QAbstractItemView* view = combo->view();
    const QRect viewport = view->viewport()->rect();
    // visualRect depends on the scroll position, so the rows are measured from the top.
    view->scrollToTop();
    // contains asks for the whole rectangle: row 7, the eighth, must fit completely, and row 8
    // must not.
    QVERIFY(viewport.contains(view->visualRect(combo->model()->index(7, 0))));
    QVERIFY(!viewport.contains(view->visualRect(combo->model()->index(8, 0))));
    QCOMPARE(view->visualRect(combo->model()->index(0, 0)).height(), 13);
    combo->hidePopup();
}

// Supplies main with a QApplication. The test class is declared in a .cpp file, so its moc output
// has to be included after it.
QTEST_MAIN(TestPrefixComboBox)
#include "tst_prefixcombobox.moc"
