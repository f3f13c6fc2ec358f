// The window's focus and keyboard rules on a small form with stand-in handlers.
// One file beyond the usual length: every case drives the same stand-in form and its log.
#include "Buttons.h"
#include "ComCtrls.h"
#include "Dialogs.h"
#include "Forms.h"
#include "StdCtrls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>

namespace {

// The tab order runs ed0, cbo, ok, cancel, tipo, datos, list, which is not the order of the text.
// The status bar has no TabOrder and is expected between cancel and tipo, in the gap left at 4.
// Tab passes over it, while the form's own Down and Enter requests stop on it. datos has width
// zero and is still a tab stop.
const QByteArray testForm = R"(object TestForm: TTestForm
  Caption = 'Test'
  ClientHeight = 200
  ClientWidth = 300
  KeyPreview = True
  OnKeyDown = FormKeyDown
  object ed0: TEdit
    Left = 10
    Top = 10
    Width = 100
    Height = 21
    TabOrder = 0
  end
  object ok: TBitBtn
    Left = 10
    Top = 100
    Width = 80
    Height = 30
    Caption = 'OK'
    TabOrder = 2
    OnClick = okClick
  end
  object cancel: TBitBtn
    Left = 200
    Top = 100
    Width = 80
    Height = 30
    Cancel = True
    Caption = '&Cancelar'
    TabOrder = 3
    OnClick = cancelClick
  end
  object bar: TStatusBar
    Left = 0
    Top = 181
    Width = 300
    Height = 19
    Panels = <
      item
        Width = 50
      end>
    SizeGrip = False
  end
  object cbo: TComboBox
    Left = 120
    Top = 10
    Width = 100
    Height = 21
    Style = csDropDownList
    ItemHeight = 13
    Items.Strings = (
      'A1'
      'B2')
    TabOrder = 1
    OnExit = cboExit
  end
  object tipo: TComboBox
    Left = 10
    Top = 50
    Width = 60
    Height = 21
    Style = csDropDownList
    ItemHeight = 13
    Items.Strings = (
      '01'
      '02'
      '03'
      '04')
    TabOrder = 5
    OnExit = tipoExit
  end
  object datos: TEdit
    Left = 150
    Top = 140
    Width = 0
    Height = 21
    ReadOnly = True
    TabOrder = 6
  end
  object list: TListBox
    Left = 120
    Top = 40
    Width = 170
    Height = 50
    ItemHeight = 16
    Items.Strings = (
      'one'
      'two')
    TabOrder = 7
  end
end
)";

// The form under test. Its handlers do no more than write to the log, show a message or ask for a
// focus change, so a test can read from the log which exits and clicks happened and in what order.
class TTestForm : public TForm {
public:
    explicit TTestForm(TComponent* owner) : TForm(owner)
    {
        // Has to come first: the lookups below find only what this call creates. A wrong name or
        // type makes FindComponentAs throw, so after the constructor none of the pointers is
        // unset.
        ReadComponent(this, testForm);
        ed0 = FindComponentAs<TEdit>("ed0");
        ok = FindComponentAs<TBitBtn>("ok");
        cancel = FindComponentAs<TBitBtn>("cancel");
        bar = FindComponentAs<TStatusBar>("bar");
        cbo = FindComponentAs<TComboBox>("cbo");
        tipo = FindComponentAs<TComboBox>("tipo");
        datos = FindComponentAs<TEdit>("datos");
        list = FindComponentAs<TListBox>("list");
    }

    // Shortcuts to components created by the read and belonging to this form; they must not be
    // deleted or used after the form is gone.
    TEdit* ed0;
    TBitBtn* ok;
    TBitBtn* cancel;
    TStatusBar* bar;
    TComboBox* cbo;
    TComboBox* tipo;
    TEdit* datos;
    TListBox* list;

    // Entries read "click:name" or "exit:name(text)", where the text is the one shown at the
    // moment of leaving.
    QStringList log;
    // Set by a test to make leaving cbo fail with a message and Abort().
    bool cboShowsMessage = false;
    // Set by a test to make leaving tipo show a message and take the focus back.
    bool tipoRefuses = false;

protected:
    void PublishMethods(TMethodTable& methods) override
    {
        // As the real window: Down or Enter asks for the next tab stop, Up for the previous.
        methods.Key("FormKeyDown", [this](TObject*, Word& key, TShiftState) {
            // The codes are Down (0x28), Enter (0x0D) and Up (0x26). The request is only posted,
            // so the focus moves later, when events are processed. The key is not set to zero, so
            // the control still gets it: Down in a closed list both steps the item and moves on.
            if (key == 0x28 || key == 0x0D)
                PostNextControlRequest(false);
            else if (key == 0x26)
                PostNextControlRequest(true);
        });
        methods.Notify("okClick", [this](TObject*) { log << "click:ok"; });
        methods.Notify("cancelClick", [this](TObject*) { log << "click:cancel"; });
        methods.Notify("cboExit", [this](TObject*) {
            log << "exit:cbo(" + cbo->Text() + ")";
            if (cboShowsMessage) {
                ShowMessage("no connection");
                // Leaves the handler by an exception, which is what must keep the click that
                // caused the exit from going through.
                Abort();
            }
        });
        methods.Notify("tipoExit", [this](TObject*) {
            log << "exit:tipo(" + tipo->Text() + ")";
            if (tipoRefuses) {
                ShowMessage("check the type");
                // Takes the focus back while the move away is still under way; the move must then
                // be dropped and not finished after the handler returns.
                tipo->SetFocus();
            }
        });
    }
};

}  // namespace

// Each test gets a new, active form from init(). A key goes to the widget Qt has focused, through
// the form's key handler where the control does not use it up, and may post a request. Processing
// events then runs the exit handler of the control left and moves the focus. The tests compare the
// log, the diverted message boxes and the active control.
class FocusTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void walk_data();
    void walk();
    void firstTabStopOnShow();
    void exitHandlerRunsBeforeTargetGetsFocus();
    void exitHandlerRefocusCancelsMove();
    void clickAfterExitHandler_data();
    void clickAfterExitHandler();
    void closingKeysRunNoExitHandler_data();
    void closingKeysRunNoExitHandler();
    void enterOnButton();
    void downInClosedListStepsThenMoves();
    void requestsHandledInOrder();
    void editSelectsAllByKeyNotByClick();
    void openListKeepsEnterAndEscape();
    void focusMarkGoesWithTheFocus();
    void mouseClickShowsMarkOnlyAfterKeys();
    void virtualKeyCodes_data();
    void virtualKeyCodes();

private:
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Made in init() and deleted in cleanup(), so no state passes from one test or data row to the
    // next.
    TTestForm* form = nullptr;
    QList<TMessageBoxRequest> boxes;
};

void FocusTest::init()
{
    boxes.clear();
    SetMessageBoxHandler([this](const TMessageBoxRequest& r) { boxes << r; });
    form = new TTestForm(nullptr);
    form->Show();
    // Focus and key events depend on the window being active, which the window system grants some
    // time after Show().
    QVERIFY(QTest::qWaitForWindowActive(form->Widget()));
    QCoreApplication::processEvents();
    // Comes last, so that whatever showing the form logged does not count in the test.
    form->log.clear();
}

void FocusTest::cleanup()
{
    // Deleted while the message box handler is still in place, so a message raised on the way out
    // would be recorded and not shown.
    delete form;
    form = nullptr;
    SetMessageBoxHandler(nullptr);
}

// A key to whatever Qt has focused (an open list's popup included), then the queued requests.
void FocusTest::press(int key, Qt::KeyboardModifiers modifiers)
{
    QWidget* target = QApplication::focusWidget();
    if (!target)
        target = form->Widget();
    QTest::keyClick(target, Qt::Key(key), modifiers);
    QCoreApplication::processEvents();
}

// What the style draws for a control, as the operator would see it.
static QImage drawn(TWinControl* control)
{
    // Grabs just this control, so two images can be compared for a focus mark without changes
    // elsewhere in the window getting in.
    return control->Widget()->grab().toImage();
}

void FocusTest::walk_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("to");
    const int none = Qt::NoModifier, shift = Qt::ShiftModifier, alt = Qt::AltModifier, ctrl = Qt::ControlModifier;
    QTest::newRow("Tab ed0") << "ed0" << int(Qt::Key_Tab) << none << "cbo";
    // Compare with "Down cancel reaches bar": from the same button Tab goes past the status bar
    // and Down stops on it.
    QTest::newRow("Tab cancel skips bar") << "cancel" << int(Qt::Key_Tab) << none << "tipo";
    QTest::newRow("Tab tipo to zero-width box") << "tipo" << int(Qt::Key_Tab) << none << "datos";
    QTest::newRow("Tab wraps") << "list" << int(Qt::Key_Tab) << none << "ed0";
    // Qt reports Shift+Tab as a key of its own, Backtab, with Shift still among the modifiers.
    QTest::newRow("Shift+Tab wraps back") << "ed0" << int(Qt::Key_Backtab) << shift << "list";
    QTest::newRow("Shift+Tab tipo skips bar") << "tipo" << int(Qt::Key_Backtab) << shift << "cancel";
    QTest::newRow("Ctrl+Tab nothing") << "ed0" << int(Qt::Key_Tab) << ctrl << "ed0";
    QTest::newRow("Enter in edit") << "ed0" << int(Qt::Key_Return) << none << "cbo";
    QTest::newRow("Up wraps") << "ed0" << int(Qt::Key_Up) << none << "list";
    QTest::newRow("Down in list wraps") << "list" << int(Qt::Key_Down) << none << "ed0";
    QTest::newRow("Left in edit stays") << "ed0" << int(Qt::Key_Left) << none << "ed0";
    QTest::newRow("Down on button") << "ok" << int(Qt::Key_Down) << none << "cancel";
    // Arrows on a button follow the tab order and not the layout: cbo comes before ok, although it
    // stands above it to the right.
    QTest::newRow("Left on button") << "ok" << int(Qt::Key_Left) << none << "cbo";
    QTest::newRow("Down cancel reaches bar") << "cancel" << int(Qt::Key_Down) << none << "bar";
    QTest::newRow("Right on bar") << "bar" << int(Qt::Key_Right) << none << "tipo";
    QTest::newRow("Up on bar") << "bar" << int(Qt::Key_Up) << none << "cancel";
    QTest::newRow("Enter on bar") << "bar" << int(Qt::Key_Return) << none << "tipo";
    QTest::newRow("Tab on bar") << "bar" << int(Qt::Key_Tab) << none << "tipo";
    // Enter alone clicks a button, as enterOnButton() checks. With Shift it must not click but ask
    // for the next control.
    QTest::newRow("Shift+Enter on button") << "ok" << int(Qt::Key_Return) << shift << "cancel";
    // With Alt the move goes by the tab stops and passes over the bar, unlike plain Down from the
    // same button.
    QTest::newRow("Alt+Down on button") << "cancel" << int(Qt::Key_Down) << alt << "tipo";
    QTest::newRow("Tab to button") << "cbo" << int(Qt::Key_Tab) << none << "ok";
    QTest::newRow("Down request to button") << "cbo" << int(Qt::Key_Down) << none << "ok";
    // The list in the row's name is the drop-down list tipo, the stop before datos, not the
    // component called list.
    QTest::newRow("Up request to list") << "datos" << int(Qt::Key_Up) << none << "tipo";
}

// Every key that moves the focus also makes the style draw its focus mark on the button or
// drop-down list reached.
void FocusTest::walk()
{
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, to);
    auto* target = form->FindComponentAs<TWinControl>(to);
    // Program as the reason keeps this first move from counting as one made by keyboard, which
    // would switch the focus marks on before the key is pressed.
    form->FocusControl(form->FindComponentAs<TWinControl>(from), TFocusReason::Program);
    // Taken before the key, while the target is without focus. Where from and to are the same it
    // is not used, since the test returns before the comparison.
    const QImage unfocused = drawn(target);
    press(key, Qt::KeyboardModifiers(modifiers));
    QVERIFY(form->ActiveControl());
    QCOMPARE(form->ActiveControl()->Name(), to);
    // The form's own idea of the active control and Qt's focus have to agree after every move.
    QCOMPARE(QApplication::focusWidget(), form->ActiveControl()->Widget());
    QVERIFY(!form->log.contains("click:ok") && !form->log.contains("click:cancel"));
    if (to == from)
        return;
    QVERIFY(form->Widget()->testAttribute(Qt::WA_KeyboardFocusChange));
    // Only buttons and drop-down lists are compared by image; for other targets the window
    // attribute above is the whole check.
    if (dynamic_cast<TBitBtn*>(target) || dynamic_cast<TComboBox*>(target))
        QVERIFY2(drawn(target) != unfocused, "no focus mark on the control reached");
}

void FocusTest::firstTabStopOnShow()
{
    // init() shows the form without setting a focus, so this one comes from Show() itself: ed0 has
    // the lowest TabOrder, though neither buttons nor lists are excluded.
    QCOMPARE(form->ActiveControl(), form->ed0);
    QVERIFY(form->ed0->Focused());
}

void FocusTest::exitHandlerRunsBeforeTargetGetsFocus()
{
    form->cbo->SetFocus();
    form->cbo->SetItemIndex(1);
    QString focusedDuringExit;
    // Replaces the handler named in the description, so nothing is logged here. While it runs the
    // form must still name cbo as active, which lets a handler read the state before the move.
    form->cbo->OnExit = [&](TObject*) { focusedDuringExit = form->ActiveControl()->Name(); };
    press(Qt::Key_Tab);
    QCOMPARE(focusedDuringExit, QStringLiteral("cbo"));
    QCOMPARE(form->ActiveControl(), form->ok);
}

void FocusTest::exitHandlerRefocusCancelsMove()
{
    form->tipoRefuses = true;
    form->tipo->SetFocus();
    // The two keys take different ways: Tab is the move between tab stops, Return goes through the
    // form's posted request. A refusal must hold on both.
    for (int key : {int(Qt::Key_Tab), int(Qt::Key_Return)}) {
        form->log.clear();
        press(key);
        // Exactly one entry for each key: taking the focus back must not run the exit handler a
        // second time. The parentheses are empty because no item was chosen.
        QCOMPARE(form->log, QStringList{"exit:tipo()"});
        QCOMPARE(form->ActiveControl(), form->tipo);
    }
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes.first().text, QStringLiteral("check the type"));
}

void FocusTest::clickAfterExitHandler_data()
{
    QTest::addColumn<bool>("cboShowsMessage");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QString>("focused");
    // In both rows the focus ends on ok; the message and Abort() cancel only the click. Item index
    // 1 is B2, which shows that the exit handler sees the current choice.
    QTest::newRow("exit ends normally: click goes on") << false << QStringList{"exit:cbo(B2)", "click:ok"} << "ok";
    QTest::newRow("exit shows a message: click cancelled") << true << QStringList{"exit:cbo(B2)"} << "ok";
}

void FocusTest::clickAfterExitHandler()
{
    QFETCH(bool, cboShowsMessage);
    QFETCH(QStringList, log);
    QFETCH(QString, focused);
    form->cboShowsMessage = cboShowsMessage;
    form->cbo->SetFocus();
    form->cbo->SetItemIndex(1);
    // Cleared after the preparation, so only what the mouse click causes is compared.
    form->log.clear();
    QTest::mouseClick(form->ok->Widget(), Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(form->log, log);
    QCOMPARE(form->ActiveControl()->Name(), focused);
}

void FocusTest::closingKeysRunNoExitHandler_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("log");
    // A lone click entry is the point of these rows: no "exit:" entry comes before it, so
    // cancelling is never held up by a handler that checks its field.
    const QStringList clicked{"click:cancel"};
    // Escape goes to the button with Cancel = True, wherever the focus is.
    QTest::newRow("Escape in list box") << "cbo" << int(Qt::Key_Escape) << int(Qt::NoModifier) << clicked;
    // The letter comes from the ampersand in "&Cancelar". On a button or the status bar it works
    // without Alt, while in an edit the bare letter is text.
    QTest::newRow("Alt+C in list box") << "tipo" << int(Qt::Key_C) << int(Qt::AltModifier) << clicked;
    QTest::newRow("C on button") << "ok" << int(Qt::Key_C) << int(Qt::NoModifier) << clicked;
    QTest::newRow("C on status bar") << "bar" << int(Qt::Key_C) << int(Qt::NoModifier) << clicked;
    QTest::newRow("Shift+Escape nothing") << "cbo" << int(Qt::Key_Escape) << int(Qt::ShiftModifier) << QStringList();
    QTest::newRow("C in edit is typed") << "ed0" << int(Qt::Key_C) << int(Qt::NoModifier) << QStringList();
}

void FocusTest::closingKeysRunNoExitHandler()
{
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QStringList, log);
    auto* start = form->FindComponentAs<TWinControl>(from);
    form->FocusControl(start, TFocusReason::Program);
    form->log.clear();
    press(key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(form->log, log);
    // The button is clicked without getting the focus, which is why no control is left and no exit
    // handler runs.
    QCOMPARE(form->ActiveControl(), start);
    if (from == "ed0")
        QCOMPARE(form->ed0->Text(), QStringLiteral("c"));
}

void FocusTest::enterOnButton()
{
    form->ok->SetFocus();
    // Return and the keypad's Enter both click. The form's handler would take either as a request
    // to move on, so the focus staying on ok shows that the button uses the key up.
    press(Qt::Key_Return);
    press(Qt::Key_Enter);
    // The extra parentheses are for the macro: without them the comma inside the braces would
    // split the list into two arguments.
    QCOMPARE(form->log, (QStringList{"click:ok", "click:ok"}));
    QCOMPARE(form->ActiveControl(), form->ok);
    // Space clicks on release, as the button's own handling.
    form->log.clear();
    press(Qt::Key_Space);
    QCOMPARE(form->log, QStringList{"click:ok"});
}

void FocusTest::downInClosedListStepsThenMoves()
{
    form->tipo->SetFocus();
    // Index 2 is 03. Down first steps the closed list to 04 and then the posted request moves on,
    // so the exit handler already sees 04.
    form->tipo->SetItemIndex(2);
    form->log.clear();
    press(Qt::Key_Down);
    QCOMPARE(form->log, QStringList{"exit:tipo(04)"});
    QCOMPARE(form->ActiveControl(), form->datos);
    // Also covers leaving the zero-width box by Enter.
    press(Qt::Key_Return);
    QCOMPARE(form->ActiveControl(), form->list);
}

void FocusTest::requestsHandledInOrder()
{
    form->ed0->SetFocus();
    QWidget* target = QApplication::focusWidget();
    // Three presses before the queue is looked at: each request starts where the focus is then.
    QTest::keyClick(target, Qt::Key_Down);
    QTest::keyClick(target, Qt::Key_Down);
    QTest::keyClick(target, Qt::Key_Up);
    // Key presses alone move nothing; the three requests are still waiting.
    QCOMPARE(form->ActiveControl(), form->ed0);
    QCoreApplication::processEvents();
    // ed0 goes to cbo, cbo to ok, and Up from ok back to cbo. If all three had started from ed0,
    // the last would have wrapped round to list. The single exit entry comes from the second step.
    QCOMPARE(form->ActiveControl(), form->cbo);
    QCOMPARE(form->log, QStringList{"exit:cbo()"});
}

void FocusTest::editSelectsAllByKeyNotByClick()
{
    form->ed0->SetText("123");
    form->list->SetFocus();
    // list is the last stop, so Tab wraps round to ed0 and selects its text.
    press(Qt::Key_Tab);
    QCOMPARE(form->ActiveControl(), form->ed0);
    QCOMPARE(form->ed0->SelText(), QStringLiteral("123"));
    // The focus is taken away first, so that the click really brings it to the edit and does not
    // just fall on one that has it.
    form->ok->SetFocus();
    QTest::mouseClick(form->ed0->Widget(), Qt::LeftButton);
    QCOMPARE(form->ActiveControl(), form->ed0);
    QCOMPARE(form->ed0->SelText(), QString());
}

void FocusTest::openListKeepsEnterAndEscape()
{
    form->tipo->SetFocus();
    form->tipo->SetDroppedDown(true);
    // The popup opens and closes with a delay, so the state is polled and not read once.
    QTRY_VERIFY(form->tipo->DroppedDown());
    press(Qt::Key_Escape);
    // With the list open Escape belongs to the list: it closes, and the cancel button is not
    // clicked. Once it is closed the focus is on tipo as before.
    QVERIFY(!form->log.contains("click:cancel"));
    QTRY_VERIFY(!form->tipo->DroppedDown());
    QCOMPARE(form->ActiveControl(), form->tipo);

    form->tipo->SetDroppedDown(true);
    QTRY_VERIFY(form->tipo->DroppedDown());
    // Here the form's request still counts: Down closes the open list and moves on to datos.
    press(Qt::Key_Down);
    QTRY_VERIFY(!form->tipo->DroppedDown());
    QCOMPARE(form->ActiveControl(), form->datos);
    // The log was not cleared in between, so one entry also proves that closing by Escape ran no
    // exit handler. The chosen text is left open.
    QCOMPARE(form->log.size(), 1);
    QVERIFY(form->log.first().startsWith("exit:tipo"));
}

void FocusTest::focusMarkGoesWithTheFocus()
{
    QVERIFY2(!form->Widget()->testAttribute(Qt::WA_KeyboardFocusChange), "marks on before any key");
    // Both images are taken while ed0 has the focus, so they serve as the look without a mark for
    // the comparisons in both directions.
    const QImage cboUnfocused = drawn(form->cbo);
    const QImage okUnfocused = drawn(form->ok);
    press(Qt::Key_Tab);
    QCOMPARE(form->ActiveControl(), form->cbo);
    QVERIFY(drawn(form->cbo) != cboUnfocused);
    press(Qt::Key_Tab);
    QCOMPARE(form->ActiveControl(), form->ok);
    // Equality shows that the mark is gone and not merely that a new one has appeared elsewhere.
    QVERIFY2(drawn(form->cbo) == cboUnfocused, "the mark stayed on the list left");
    QVERIFY(drawn(form->ok) != okUnfocused);
    press(Qt::Key_Tab);
    QVERIFY2(drawn(form->ok) == okUnfocused, "the mark stayed on the button left");
}

// As in any Qt window: a click shows no mark until the focus has once moved by keyboard.
void FocusTest::mouseClickShowsMarkOnlyAfterKeys()
{
    QTest::mouseClick(form->ok->Widget(), Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(form->ActiveControl(), form->ok);
    QVERIFY(!form->Widget()->testAttribute(Qt::WA_KeyboardFocusChange));
    // ok has the focus in this image and in the later one, and a click brought it both times. Any
    // difference is therefore the mark, not the focus.
    const QImage clickedFirst = drawn(form->ok);

    // One move by keyboard sets the window's attribute, and the click that follows does not take
    // it back.
    press(Qt::Key_Tab);
    QCOMPARE(form->ActiveControl(), form->cancel);
    QTest::mouseClick(form->ok->Widget(), Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(form->ActiveControl(), form->ok);
    QVERIFY(form->Widget()->testAttribute(Qt::WA_KeyboardFocusChange));
    QVERIFY2(drawn(form->ok) != clickedFirst, "no focus mark after a click once keys moved the focus");
}

// The codes the form's key handlers see are the platform's, whatever Qt calls the key.
void FocusTest::virtualKeyCodes_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("code");
    const int none = Qt::NoModifier, keypad = Qt::KeypadModifier;
    QTest::newRow("letter") << int(Qt::Key_Q) << none << 0x51;
    QTest::newRow("digit") << int(Qt::Key_7) << none << 0x37;
    // The keypad has its own codes, 0x60 plus the digit, so 7 gives 0x67; the same key without the
    // keypad modifier gives 0x37, the character code.
    QTest::newRow("keypad digit") << int(Qt::Key_7) << keypad << 0x67;
    QTest::newRow("F4") << int(Qt::Key_F4) << none << 0x73;
    QTest::newRow("Return") << int(Qt::Key_Return) << none << 0x0D;
    // The same code as Return, so a form's handler cannot tell the two apart.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << keypad << 0x0D;
    // Backtab becomes the ordinary Tab code.
    QTest::newRow("Backtab") << int(Qt::Key_Backtab) << none << 0x09;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << none << 0x1B;
    QTest::newRow("Up") << int(Qt::Key_Up) << none << 0x26;
    QTest::newRow("Down") << int(Qt::Key_Down) << none << 0x28;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << none << 0x2E;
    // Plus, like the digits, depends on the keypad modifier: 0xBB on the main keys and 0x6B on the
    // keypad.
    QTest::newRow("plus") << int(Qt::Key_Plus) << none << 0xBB;
    QTest::newRow("keypad plus") << int(Qt::Key_Plus) << keypad << 0x6B;
    QTest::newRow("keypad period") << int(Qt::Key_Period) << keypad << 0x6E;
    QTest::newRow("comma") << int(Qt::Key_Comma) << none << 0xBC;
    // A key without an entry gives 0, which matches none of the codes the form's handler looks
    // for.
    QTest::newRow("no code") << int(Qt::Key_Eacute) << none << 0;
}

void FocusTest::virtualKeyCodes()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, code);
    QCOMPARE(int(VirtualKeyOf(key, Qt::KeyboardModifiers(modifiers))), code);
}

QTEST_MAIN(FocusTest)
#include "tst_focus.moc"
