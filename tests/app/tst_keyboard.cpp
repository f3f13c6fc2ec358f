// Walking the real window with the keyboard: Enter and the arrows beside the dialog keys, the
// exit handlers the moves run, the clicks the keys give, and the order in which a posted focus
// request is handled.
// One file beyond the usual length: every table drives the one window, log and notation of keys, set-up and state.
#include "TestDatabase.h"
#include "WindowFixture.h"

#include "IBDatabase.h"
#include "widgets/PrefixComboBox.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QWidget>

namespace {

const QString CheckTypeAndDatabase = QStringLiteral("Verificar codigo del tipo fiscal y base de datos");

// A key of a row: "Enter", "Shift+Enter", "Alt+Down", ... or one character typed as it is ("C", "7").
struct KeyStroke {
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers;
    char character = 0;
};

KeyStroke parseKey(const QString& token)
{
    KeyStroke stroke;
    QStringList parts = token.split(QLatin1Char('+'));
    const QString name = parts.takeLast();
    for (const QString& modifier : parts) {
        if (modifier == QLatin1String("Shift"))
            stroke.modifiers |= Qt::ShiftModifier;
        else if (modifier == QLatin1String("Ctrl"))
            stroke.modifiers |= Qt::ControlModifier;
        else if (modifier == QLatin1String("Alt"))
            stroke.modifiers |= Qt::AltModifier;
        else
            qFatal("unknown modifier in %s", qPrintable(token));
    }
    static const QHash<QString, Qt::Key> keys{
        {"Enter", Qt::Key_Return}, {"KeypadEnter", Qt::Key_Enter}, {"Down", Qt::Key_Down}, {"Up", Qt::Key_Up},
        {"Left", Qt::Key_Left},    {"Right", Qt::Key_Right},       {"Tab", Qt::Key_Tab},   {"Escape", Qt::Key_Escape},
        {"F4", Qt::Key_F4},        {"Space", Qt::Key_Space},
    };
    if (keys.contains(name)) {
        stroke.key = keys.value(name);
    } else if (name.size() == 1 && name.at(0).toLatin1() > ' ') {
        if (stroke.modifiers == Qt::NoModifier)
            stroke.character = name.at(0).toLatin1();
        else
            stroke.key = Qt::Key(QChar(name.at(0)).toUpper().unicode());
    } else {
        qFatal("unknown key %s", qPrintable(token));
    }
    return stroke;
}

// Where the keyboard is now: the focused widget, an open list's popup, or the window.
QWidget* keyTarget(const TFmain& window)
{
    if (QWidget* focused = QApplication::focusWidget())
        return focused;
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup;
    return window.Widget();
}

void sendKey(const TFmain& window, const KeyStroke& stroke)
{
    QWidget* target = keyTarget(window);
    if (stroke.character)
        QTest::keyClick(target, stroke.character);
    else
        QTest::keyClick(target, stroke.key, stroke.modifiers);
}

bool logMatches(const QStringList& actual, const QStringList& expected)
{
    if (actual.size() != expected.size())
        return false;
    for (int i = 0; i < actual.size(); ++i) {
        // "exit:cbodatos(*)": the box's value is not the point of that row.
        if (expected[i].endsWith(QLatin1String("(*)"))) {
            if (!actual[i].startsWith(expected[i].chopped(2)))
                return false;
        } else if (actual[i] != expected[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

class Keyboard : public QObject {
    Q_OBJECT

    QString companyFile_;
    std::unique_ptr<MessageRecorder> boxes_;
    std::unique_ptr<TFmain> window_;
    // Exit handlers, clicks and message boxes, in the order they happened.
    QStringList log_;

    TWinControl* control(const QString& name) const
    {
        auto* found = window_->FindComponentAs<TWinControl>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }

    // Record each exit handler with the value it sees, then run the window's own.
    void observeExit(TComboBox* box)
    {
        TNotifyEvent original = box->OnExit;
        box->OnExit = [this, box, original](TObject* sender) {
            log_ << QStringLiteral("exit:%1(%2)").arg(box->Name(), box->Text());
            original(sender);
        };
    }

    // OK is only recorded (it would connect and write); Cancelar really closes the window.
    void observeClicks()
    {
        window_->btok->OnClick = [this](TObject*) { log_ << QStringLiteral("click:btok"); };
        TNotifyEvent cancel = window_->btcancelar->OnClick;
        window_->btcancelar->OnClick = [this, cancel](TObject* sender) {
            log_ << QStringLiteral("click:btcancelar");
            cancel(sender);
        };
    }

    // "cbodatos=002" selects and connects that company (as if the box had been left before);
    // "edtipofiscal=03", "ednumeroactual=123", "ListBox1=2" preset the other controls.
    void applySetup(const QString& setup)
    {
        for (const QString& item : setup.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString name = item.section(QLatin1Char('='), 0, 0);
            const QString value = item.section(QLatin1Char('='), 1);
            if (name == QLatin1String("cbodatos")) {
                window_->cbodatos->SetText(value);
                QCOMPARE(window_->cbodatos->Text(), value);
                window_->ConectarEmpresa(value);
                QVERIFY(window_->beta->Connected());
            } else if (name == QLatin1String("edtipofiscal")) {
                window_->edtipofiscal->SetText(value);
                QCOMPARE(window_->edtipofiscal->Text(), value);
            } else if (name == QLatin1String("ednumeroactual")) {
                window_->ednumeroactual->SetText(value);
            } else if (name == QLatin1String("ListBox1")) {
                window_->ListBox1->SetItemIndex(value.toInt());
            } else {
                QFAIL(qPrintable("unknown setup " + item));
            }
        }
    }

    // The same names, read back at the end of a row.
    void verifyState(const QString& state)
    {
        for (const QString& item : state.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString name = item.section(QLatin1Char('='), 0, 0);
            const QString value = item.section(QLatin1Char('='), 1);
            if (name == QLatin1String("cbodatos"))
                QCOMPARE(window_->cbodatos->Text(), value);
            else if (name == QLatin1String("edtipofiscal"))
                QCOMPARE(window_->edtipofiscal->Text(), value);
            else if (name == QLatin1String("ednumeroactual"))
                QCOMPARE(window_->ednumeroactual->Text(), value);
            else if (name == QLatin1String("ListBox1"))
                QCOMPARE(window_->ListBox1->ItemIndex(), value.toInt());
            else
                QFAIL(qPrintable("unknown state " + item));
        }
    }

    // The offscreen platform activates a popup asynchronously: a list opened and closed within
    // one key (Alt+Down, then the focus request) is activated after it is hidden, and the window
    // is left inactive. Real platforms hand popups no activation; give it back to the window
    // (the platform believes it active already, so only the widget side needs telling).
    void reactivateAfterLateLostPopup()
    {
        QWidget* active = QApplication::activeWindow();
        if (active && active != window_->Widget() && !active->isVisible() && !QApplication::focusWidget()) {
            QApplication::setActiveWindow(window_->Widget());
            QVERIFY(QApplication::focusWidget());
        }
    }

    bool anyListOpen() const { return window_->cbodatos->DroppedDown() || window_->edtipofiscal->DroppedDown(); }

    // The window shown with its company list, the focus on `start`, the handlers observed.
    void openAt(const QString& start, const QString& setup)
    {
        window_ = WindowFixture::create();
        observeExit(window_->cbodatos);
        observeExit(window_->edtipofiscal);
        observeClicks();
        WindowFixture::show(*window_);
        QVERIFY(QTest::qWaitForWindowActive(window_->Widget()));
        QCOMPARE(window_->ActiveControl(), window_->eddatos);
        QCOMPARE(window_->cbodatos->Items()->Count(), 3);
        applySetup(setup);
        // eddatos has no exit handler, so nothing runs on the way to the start.
        window_->FocusControl(control(start), TFocusReason::Program);
        WindowFixture::settle();
        QCOMPARE(window_->ActiveControl(), control(start));
        log_.clear();
        boxes_->clear();
    }

private slots:
    void initTestCase()
    {
        KOLVANE_REQUIRE_FIREBIRD();
        WindowFixture::initEnvironment();
        // One company database behind three codes; every type has a number of its own.
        companyFile_ = FirebirdTestEnv::instance().scratchPath(QStringLiteral("company"));
        QList<FiscalTypeRow> types;
        for (const char* tipo : {"01", "02", "03", "04", "11", "12", "13", "14", "15"})
            types << FiscalTypeRow{QString::fromLatin1(tipo), 100 + QString::fromLatin1(tipo).toInt()};
        TestDatabase::createCompany(companyFile_, types);
        const QString catalogue = FirebirdTestEnv::instance().catalogueFile();
        QFile::remove(catalogue);
        TestDatabase::createCatalogue(catalogue, {TestDatabase::catalogueRow("003", companyFile_),
                                                  TestDatabase::catalogueRow("001", companyFile_),
                                                  TestDatabase::catalogueRow("002", companyFile_)});
    }

    void init()
    {
        boxes_ = std::make_unique<MessageRecorder>();
        boxes_->onBox = [this](const TMessageBoxRequest& box) { log_ << "box:" + box.text; };
        log_.clear();
    }

    void cleanup()
    {
        window_.reset();
        boxes_.reset();
    }

    // Each row: where the focus starts, what was set before, the keys; then the control that
    // has the focus after each key ("+open": with its list open), the exit handlers, clicks
    // and messages in order, whether the window closed, and the controls' values at the end.
    void keys_data()
    {
        // One row a case, laid out by hand.
        // clang-format off
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QString>("state");

        using L = QStringList;
        const L none;
        const QString refused = "box:" + CheckTypeAndDatabase;

        // Enter walks the tab stops; on a button it clicks and the focus stays.
        QTest::newRow("Enter: number, company, OK clicked twice")
            << "ednumeroactual" << "cbodatos=001" << L{"Enter", "Enter", "Enter", "KeypadEnter"}
            << L{"cbodatos", "btok", "btok", "btok"} << L{"exit:cbodatos(001)", "click:btok", "click:btok"} << false
            << "cbodatos=001";
        QTest::newRow("Enter: type, zero-width box, instructions, number")
            << "edtipofiscal" << "cbodatos=001 edtipofiscal=03" << L{"Enter", "Enter", "Enter"}
            << L{"eddatos", "ListBox1", "ednumeroactual"} << L{"exit:edtipofiscal(03)"} << false
            << "ednumeroactual=103";
        QTest::newRow("Enter in a refused type keeps the focus")
            << "edtipofiscal" << "edtipofiscal=03" << L{"Enter"} << L{"edtipofiscal"}
            << L{"exit:edtipofiscal(03)", refused} << false << "edtipofiscal=03";
        QTest::newRow("Ctrl+Enter and Alt+Enter move on too")
            << "ednumeroactual" << "" << L{"Ctrl+Enter", "Alt+Enter"} << L{"cbodatos", "btok"}
            << L{"exit:cbodatos()"} << false << "";
        QTest::newRow("Shift+Enter on OK moves on, no click")
            << "btok" << "" << L{"Shift+Enter"} << L{"btcancelar"} << none << false << "";

        // Up and Down in the boxes: the control acts, then the focus moves.
        QTest::newRow("Up in the number wraps to the instructions")
            << "ednumeroactual" << "ednumeroactual=55" << L{"Up"} << L{"ListBox1"} << none << false
            << "ednumeroactual=55";
        QTest::newRow("Down in the instructions steps the list, wraps to the number")
            << "ListBox1" << "ListBox1=2" << L{"Down"} << L{"ednumeroactual"} << none << false << "ListBox1=3";
        QTest::newRow("Left and Right in a box move nothing")
            << "edtipofiscal" << "edtipofiscal=03" << L{"Right", "Left"} << L{"edtipofiscal", "edtipofiscal"}
            << none << false << "";
        QTest::newRow("Down in a closed type steps, then its exit sees the new code")
            << "edtipofiscal" << "cbodatos=001 edtipofiscal=03" << L{"Down"} << L{"eddatos"}
            << L{"exit:edtipofiscal(04)"} << false << "edtipofiscal=04 ednumeroactual=104";
        QTest::newRow("Up in a closed type steps back to Cancelar; Enter there closes")
            << "edtipofiscal" << "cbodatos=001 edtipofiscal=03" << L{"Up", "Enter"} << L{"btcancelar", "btcancelar"}
            << L{"exit:edtipofiscal(02)", "click:btcancelar"} << true << "edtipofiscal=02 ednumeroactual=102";
        QTest::newRow("every Down and Up in the company box leaves it")
            << "cbodatos" << "cbodatos=001" << L{"Down", "Left", "Down", "Left", "Up"}
            << L{"btok", "cbodatos", "btok", "cbodatos", "ednumeroactual"}
            << L{"exit:cbodatos(002)", "exit:cbodatos(003)", "exit:cbodatos(002)"} << false << "cbodatos=002";
        QTest::newRow("Down on the last company keeps it and leaves")
            << "cbodatos" << "cbodatos=003" << L{"Down"} << L{"btok"} << L{"exit:cbodatos(003)"} << false
            << "cbodatos=003";
        QTest::newRow("typing a code selects without leaving")
            << "cbodatos" << "cbodatos=001" << L{"0", "0", "3"} << L{"cbodatos", "cbodatos", "cbodatos"} << none
            << false << "cbodatos=003";

        // Arrows on the buttons and the status bar move at once, tab stop or not.
        QTest::newRow("Down from Cancelar reaches the status bar, Down again the type")
            << "btcancelar" << "" << L{"Down", "Down"} << L{"bar1", "edtipofiscal"} << none << false << "";
        QTest::newRow("Right from the status bar") << "btcancelar" << "" << L{"Down", "Right"}
                                                   << L{"bar1", "edtipofiscal"} << none << false << "";
        QTest::newRow("Enter on the status bar") << "btcancelar" << "" << L{"Down", "Enter"}
                                                 << L{"bar1", "edtipofiscal"} << none << false << "";
        QTest::newRow("Tab on the status bar") << "btcancelar" << "" << L{"Down", "Tab"}
                                               << L{"bar1", "edtipofiscal"} << none << false << "";
        QTest::newRow("Up and Left from the status bar return to Cancelar")
            << "btcancelar" << "" << L{"Down", "Up", "Down", "Left"} << L{"bar1", "btcancelar", "bar1", "btcancelar"}
            << none << false << "";
        QTest::newRow("Left and Right on OK") << "btok" << "" << L{"Right", "Left", "Left"}
                                              << L{"btcancelar", "btok", "cbodatos"} << none << false << "";
        QTest::newRow("Tab on Cancelar skips the status bar")
            << "btcancelar" << "" << L{"Tab"} << L{"edtipofiscal"} << none << false << "";
        QTest::newRow("Shift+Enter on Cancelar skips the status bar")
            << "btcancelar" << "" << L{"Shift+Enter"} << L{"edtipofiscal"} << none << false << "";
        QTest::newRow("Alt+Down on Cancelar skips the status bar")
            << "btcancelar" << "" << L{"Alt+Down"} << L{"edtipofiscal"} << none << false << "";
        QTest::newRow("Alt+Up on a button is the previous tab stop")
            << "btok" << "" << L{"Alt+Up"} << L{"cbodatos"} << none << false << "";

        // Tab and Shift+Tab.
        QTest::newRow("Tab around the whole cycle")
            << "ednumeroactual" << "cbodatos=001 edtipofiscal=01"
            << L{"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab"}
            << L{"cbodatos", "btok", "btcancelar", "edtipofiscal", "eddatos", "ListBox1", "ednumeroactual"}
            << L{"exit:cbodatos(001)", "exit:edtipofiscal(01)"} << false << "ednumeroactual=101";
        QTest::newRow("Shift+Tab backwards wraps")
            << "ednumeroactual" << "" << L{"Shift+Tab", "Shift+Tab", "Shift+Tab"}
            << L{"ListBox1", "eddatos", "edtipofiscal"} << none << false << "";
        QTest::newRow("Ctrl+Tab does nothing") << "cbodatos" << "cbodatos=001" << L{"Ctrl+Tab"} << L{"cbodatos"}
                                               << none << false << "cbodatos=001";

        // Escape and the access key of Cancelar close without running an exit handler.
        QTest::newRow("Escape from the company box") << "cbodatos" << "cbodatos=001" << L{"Escape"} << L{"cbodatos"}
                                                     << L{"click:btcancelar"} << true << "";
        QTest::newRow("Escape from a refusing type box") << "edtipofiscal" << "edtipofiscal=03" << L{"Escape"}
                                                         << L{"edtipofiscal"} << L{"click:btcancelar"} << true << "";
        QTest::newRow("Escape with an unsaved number") << "ednumeroactual" << "ednumeroactual=999" << L{"Escape"}
                                                       << L{"ednumeroactual"} << L{"click:btcancelar"} << true
                                                       << "ednumeroactual=999";
        QTest::newRow("Alt+C from the company box") << "cbodatos" << "cbodatos=001" << L{"Alt+C"} << L{"cbodatos"}
                                                    << L{"click:btcancelar"} << true << "";
        QTest::newRow("Alt+C from a refusing type box") << "edtipofiscal" << "" << L{"Alt+C"} << L{"edtipofiscal"}
                                                        << L{"click:btcancelar"} << true << "";
        QTest::newRow("C on OK") << "btok" << "" << L{"C"} << L{"btok"} << L{"click:btcancelar"} << true << "";
        QTest::newRow("c on the status bar") << "btcancelar" << "" << L{"Down", "c"} << L{"bar1", "bar1"}
                                             << L{"click:btcancelar"} << true << "";
        QTest::newRow("C in the number is typed")
            << "ednumeroactual" << "" << L{"C"} << L{"ednumeroactual"} << none << false << "ednumeroactual=C";
        QTest::newRow("Shift+Escape does nothing")
            << "edtipofiscal" << "edtipofiscal=03" << L{"Shift+Escape"} << L{"edtipofiscal"} << none << false << "";
        QTest::newRow("Space on OK clicks it") << "btok" << "" << L{"Space"} << L{"btok"} << L{"click:btok"} << false
                                               << "";

        // Drop-down lists that open.
        QTest::newRow("F4 opens the company list, Down then leaves and closes it")
            << "cbodatos" << "cbodatos=001" << L{"F4", "Down"} << L{"cbodatos+open", "btok"}
            << L{"exit:cbodatos(*)"} << false << "";
        QTest::newRow("Escape in an open list only closes it")
            << "edtipofiscal" << "edtipofiscal=03" << L{"F4", "Escape"} << L{"edtipofiscal+open", "edtipofiscal"}
            << none << false << "edtipofiscal=03";
        QTest::newRow("F4 twice opens and closes") << "cbodatos" << "cbodatos=001" << L{"F4", "F4"}
                                                   << L{"cbodatos+open", "cbodatos"} << none << false << "";
        QTest::newRow("Enter in an open list closes it and moves on")
            << "edtipofiscal" << "cbodatos=001 edtipofiscal=03" << L{"F4", "Enter"}
            << L{"edtipofiscal+open", "eddatos"} << L{"exit:edtipofiscal(03)"} << false << "ednumeroactual=103";
        QTest::newRow("Alt+Down in a list moves on, the list does not stay open")
            << "cbodatos" << "cbodatos=002" << L{"Alt+Down"} << L{"btok"} << L{"exit:cbodatos(*)"} << false << "";

        // Arriving in the number by a key selects all of it: typed digits replace it.
        QTest::newRow("Enter into the number selects it")
            << "ListBox1" << "ednumeroactual=12345" << L{"Enter", "7", "7"}
            << L{"ednumeroactual", "ednumeroactual", "ednumeroactual"} << none << false << "ednumeroactual=77";
        QTest::newRow("Down into the number selects it")
            << "ListBox1" << "ednumeroactual=12345" << L{"Down", "8"} << L{"ednumeroactual", "ednumeroactual"}
            << none << false << "ednumeroactual=8";
        QTest::newRow("Tab into the number selects it")
            << "ListBox1" << "ednumeroactual=12345" << L{"Tab", "9"} << L{"ednumeroactual", "ednumeroactual"}
            << none << false << "ednumeroactual=9";
        QTest::newRow("Up into the number selects it")
            << "cbodatos" << "cbodatos=001 ednumeroactual=12345" << L{"Up", "6"}
            << L{"ednumeroactual", "ednumeroactual"} << L{"exit:cbodatos(001)"} << false << "ednumeroactual=6";
        // clang-format on
    }

    void keys()
    {
        QFETCH(QString, start);
        QFETCH(QString, setup);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, path);
        QFETCH(QStringList, log);
        QFETCH(bool, closes);
        QFETCH(QString, state);
        QCOMPARE(path.size(), keys.size());

        openAt(start, setup);
        if (QTest::currentTestFailed())
            return;
        for (int i = 0; i < keys.size(); ++i) {
            const QString step = QStringLiteral("after %1 (key %2)").arg(keys[i]).arg(i + 1);
            sendKey(*window_, parseKey(keys[i]));
            WindowFixture::settle();
            reactivateAfterLateLostPopup();
            QString expected = path[i];
            const bool open = expected.endsWith(QLatin1String("+open"));
            if (open)
                expected.chop(5);
            QVERIFY2(window_->ActiveControl() == control(expected),
                     qPrintable(step + ": focus on " + window_->ActiveControl()->Name()));
            if (open)
                QTRY_VERIFY2(static_cast<TComboBox*>(control(expected))->DroppedDown(), qPrintable(step));
            else
                QTRY_VERIFY2(!anyListOpen(), qPrintable(step));
            if (window_->Visible())
                QVERIFY2(ControlOfWidget(QApplication::focusWidget()) == window_->ActiveControl(), qPrintable(step));
        }
        QVERIFY2(logMatches(log_, log), qPrintable("log: " + log_.join(" | ")));
        QCOMPARE(!window_->Visible(), closes);
        QCOMPARE(!window_->Widget()->isVisible(), closes);
        verifyState(state);
    }

    // The posted request waits until the key is handled completely: the control's own key
    // event and its own handling come first, with the focus still there; a box's selection
    // steps before its exit handler runs, which sees the new value.
    void requestComesAfterTheKey_data()
    {
        // One row a case, laid out by hand.
        // clang-format off
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("log");

        using L = QStringList;
        QTest::newRow("Down in the number") << "ednumeroactual" << "" << "Down" << "cbodatos"
                                            << L{"keydown@ednumeroactual"};
        QTest::newRow("Enter in the number")
            << "ednumeroactual" << "" << "Enter" << "cbodatos"
            << L{"keydown@ednumeroactual", "own:returnPressed@ednumeroactual"};
        QTest::newRow("Down in the instructions")
            << "ListBox1" << "ListBox1=0" << "Down" << "ednumeroactual"
            << L{"keydown@ListBox1", "own:row1@ListBox1"};
        QTest::newRow("Down in the type box")
            << "edtipofiscal" << "cbodatos=001 edtipofiscal=03" << "Down" << "eddatos"
            << L{"keydown@edtipofiscal", "own:edtipofiscal=04@edtipofiscal", "exit:edtipofiscal(04)"};
        QTest::newRow("Up in the company box")
            << "cbodatos" << "cbodatos=002" << "Up" << "ednumeroactual"
            << L{"keydown@cbodatos", "own:cbodatos=001@cbodatos", "exit:cbodatos(001)"};
        // clang-format on
    }

    void requestComesAfterTheKey()
    {
        QFETCH(QString, start);
        QFETCH(QString, setup);
        QFETCH(QString, key);
        QFETCH(QString, target);
        QFETCH(QStringList, log);

        openAt(start, setup);
        if (QTest::currentTestFailed())
            return;
        // Everything below records where the focus stands when it happens.
        auto where = [this] { return "@" + window_->ActiveControl()->Name(); };
        for (const char* name : {"ednumeroactual", "cbodatos", "edtipofiscal", "ListBox1"}) {
            control(QString::fromLatin1(name))->OnKeyDown = [this, where](TObject*, Word&, TShiftState) {
                log_ << "keydown" + where();
            };
        }
        QObject::connect(window_->ednumeroactual->LineEdit(), &QLineEdit::returnPressed, this,
                         [this, where] { log_ << "own:returnPressed" + where(); });
        QObject::connect(window_->ListBox1->ListWidget(), &QListWidget::currentRowChanged, this,
                         [this, where](int row) { log_ << QStringLiteral("own:row%1").arg(row) + where(); });
        for (TComboBox* box : {window_->cbodatos, window_->edtipofiscal})
            QObject::connect(box->ComboWidget(), &QComboBox::currentIndexChanged, this,
                             [this, box, where] { log_ << "own:" + box->Name() + "=" + box->Text() + where(); });

        sendKey(*window_, parseKey(key));
        // The key is handled completely; its request still waits in the queue.
        QCOMPARE(window_->ActiveControl(), control(start));
        WindowFixture::settle();
        QCOMPARE(window_->ActiveControl(), control(target));
        QVERIFY2(logMatches(log_, log), qPrintable("log: " + log_.join(" | ")));
    }

    // Key presses that arrive before the queue is looked at each move one step, every request
    // starting from where the focus is when it is handled; the keys all went to the first box.
    void quickPresses_data()
    {
        // One row a case, laid out by hand.
        // clang-format off
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("presses");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QString>("state");

        using L = QStringList;
        QTest::newRow("two Downs in the number") << "ednumeroactual" << "cbodatos=001" << 2 << "btok"
                                                 << L{"exit:cbodatos(001)"} << "cbodatos=001";
        QTest::newRow("two Downs in the type box") << "edtipofiscal" << "cbodatos=001 edtipofiscal=03" << 2
                                                   << "ListBox1" << L{"exit:edtipofiscal(11)"}
                                                   << "edtipofiscal=11 ednumeroactual=111";
        QTest::newRow("three Downs in the company box")
            << "cbodatos" << "cbodatos=001" << 3 << "edtipofiscal" << L{"exit:cbodatos(003)"} << "cbodatos=003";
        // clang-format on
    }

    void quickPresses()
    {
        QFETCH(QString, start);
        QFETCH(QString, setup);
        QFETCH(int, presses);
        QFETCH(QString, target);
        QFETCH(QStringList, log);
        QFETCH(QString, state);

        openAt(start, setup);
        if (QTest::currentTestFailed())
            return;
        QWidget* widget = keyTarget(*window_);
        for (int i = 0; i < presses; ++i) {
            QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
            QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier));
        }
        WindowFixture::settle();
        QCOMPARE(window_->ActiveControl(), control(target));
        QVERIFY2(logMatches(log_, log), qPrintable("log: " + log_.join(" | ")));
        verifyState(state);
    }

    // A held Down repeats the press where the focus is each time: one step per repeat, and
    // every box left runs its exit handler.
    void heldDownRunsEveryExitHandler()
    {
        openAt(QStringLiteral("cbodatos"), QStringLiteral("cbodatos=001 edtipofiscal=03"));
        if (QTest::currentTestFailed())
            return;
        const QStringList path{"btok", "btcancelar", "bar1", "edtipofiscal", "eddatos", "ListBox1", "ednumeroactual"};
        for (const QString& expected : path) {
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
            QCoreApplication::sendEvent(keyTarget(*window_), &repeat);
            WindowFixture::settle();
            QCOMPARE(window_->ActiveControl()->Name(), expected);
        }
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(keyTarget(*window_), &release);
        QCOMPARE(log_, (QStringList{"exit:cbodatos(002)", "exit:edtipofiscal(04)"}));
        QCOMPARE(window_->ednumeroactual->Text(), QStringLiteral("104"));
        QCOMPARE(window_->ednumeroactual->SelText(), QStringLiteral("104"));
    }
};

QTEST_MAIN(Keyboard)
#include "tst_keyboard.moc"
