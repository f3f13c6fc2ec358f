/*
 * Decides what becomes of a key or mouse press before the widget it was aimed at handles it. A key
 * runs through stages in a fixed order, and the first that uses it ends the run: dialog keys, the
 * form's preview, the control's key event, access keys, and last the widget's own handling. That
 * last stage sends the same event again under a PassThrough, which the check at the top of
 * KeyPress recognises. Focus moves go through the FocusEngine shared with the form.
 */
#include "FormInput.h"

#include "Dialogs.h"
#include "FocusEngine.h"
#include "FormEventFilter.h"
#include "Forms.h"
#include "VirtualKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// A button is clicked by its key where it stands; the focus stays where it is.
void clickByKey(TWinControl* control)
{
    control->Click();
}

}  // namespace

FormInput::FormInput(TForm& form, FocusEngine& focus) : form_(form), focus_(focus) {}

template <class Match>
TWinControl* FormInput::findInTabOrder(Match match) const
{
    std::vector<TWinControl*> order;
    form_.GetTabOrderList(order);
    for (TWinControl* control : order)
        if (match(control))
            return control;
    return nullptr;
}

bool FormInput::KeyPress(TWinControl* control, QObject* target, QKeyEvent* event)
{
    // Without this check an event sent on by the last step below would be routed again without end
    // if it came back here.
    if (PassThrough::Passes(event))
        return false;
    if (control && control != focus_.Active() && !focus_.Moving() && control->ParentForm() == &form_ &&
        control != &form_)
        focus_.Follow(control);  // Qt delivered the keyboard there
    // From here on null means the window itself, so the form isn't asked about dialog keys or
    // typed characters as if it were one of its controls.
    if (control == &form_)
        control = nullptr;
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Qt reports Shift+Tab as Key_Backtab, which counts as Shift whatever the modifiers say.
    const bool shift = (modifiers & Qt::ShiftModifier) || key == Qt::Key_Backtab;
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool alt = modifiers & Qt::AltModifier;
    const bool plain = !shift && !ctrl && !alt;

    // Dialog keys, unless the control takes the key itself.
    if (!control || !control->WantsKey(key)) {
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            if (!ctrl && !alt) {
                if (control)
                    control->FocusLeaving();
                // The result is ignored: Tab is used up even when no tab stop qualifies. Shift+Tab
                // makes forward false.
                focus_.SelectNext(focus_.Active(), !shift, true, TFocusReason::Key);
                return true;
            }
        } else if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down) {
            // Arrows pass false for tabStopsOnly, so they also reach controls that Tab skips.
            if (!alt && focus_.Active()) {
                const bool forward = key == Qt::Key_Right || key == Qt::Key_Down;
                focus_.SelectNext(focus_.Active(), forward, false, TFocusReason::Key);
                return true;
            }
        } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter clicks only the control that has the focus; for any other control the key goes
            // on to the later stages.
            if (plain && focus_.Active() && focus_.Active()->ClicksOnEnter()) {
                clickByKey(focus_.Active());
                return true;
            }
        } else if (key == Qt::Key_Escape) {
            // While any control of the tab order is dropped down, Escape isn't turned into a click
            // on the cancel button.
            if (plain && !findInTabOrder([](TWinControl* c) { return c->IsDroppedDown(); })) {
                if (TWinControl* cancel =
                        findInTabOrder([](TWinControl* c) { return c->IsCancelButton() && c->CanFocus(); })) {
                    clickByKey(cancel);
                    return true;
                }
            }
        }
    }

    // Key preview, then the control's own key event, with virtual-key codes.
    TShiftState state = 0;
    if (shift)
        state |= ssShift;
    if (alt)
        state |= ssAlt;
    if (ctrl)
        state |= ssCtrl;
    // A handler uses the key up by setting vk to 0. A key without a virtual code starts at 0, so
    // it skips both handlers but can still be an access key.
    Word vk = VirtualKeyOf(key, modifiers);
    if (vk && form_.KeyPreview() && form_.OnKeyDown) {
        form_.OnKeyDown(&form_, vk, state);
        if (vk == 0)
            return true;
    }
    if (vk && control && control->OnKeyDown) {
        control->OnKeyDown(control, vk, state);
        if (vk == 0)
            return true;
    }

    // The character as an access key: with Alt from anywhere, plain where characters aren't typed.
    QChar character;
    // Letters and digits come from the key code, since the text may be empty or different with Alt
    // held: Key_C gives 'A' + 2, which is 'C'.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        character = QChar(char16_t('A' + (key - Qt::Key_A)));
    else if (key >= Qt::Key_0 && key <= Qt::Key_9)
        character = QChar(char16_t('0' + (key - Qt::Key_0)));
    else if (!event->text().isEmpty() && event->text().at(0).isPrint())
        character = event->text().at(0);
    if (!character.isNull() && !ctrl && character != QLatin1Char(' ')) {
        if (alt || !(control && control->TakesCharacters())) {
            // Only the typed character is upper-cased, so AccessKey has to hold a capital to
            // match.
            const QChar wanted = character.toUpper();
            if (TWinControl* button = findInTabOrder([wanted](TWinControl* c) {
                    return c->CanFocus() && !c->AccessKey().isNull() && c->AccessKey() == wanted;
                })) {
                clickByKey(button);
                return true;
            }
        }
    }

    // The control's own handling.
    PassThrough pass(event);
    // True is returned whatever the widget did, or the same key would be delivered to it twice.
    // The PassThrough must live until the send returns.
    QCoreApplication::sendEvent(target, event);
    return true;
}

bool FormInput::MousePress(TControl* control, QMouseEvent* event)
{
    // Null for a control without a window of its own, which skips the focus step. The control
    // itself must not be null, unlike in KeyPress.
    auto* windowed = dynamic_cast<TWinControl*>(control);
    if (windowed && windowed != &form_ && windowed != focus_.Active() && windowed->TakesFocusOnClick() &&
        windowed->CanFocus()) {
        // The focus moves first (the exit handler of the control left), then the press goes on,
        // unless the move showed a message or ended elsewhere.
        const int boxesBefore = MessageBoxesShown();
        focus_.FocusControl(windowed, TFocusReason::Mouse);
        if (MessageBoxesShown() != boxesBefore || focus_.Active() != windowed)
            return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick && event->button() == Qt::LeftButton)
        control->DblClick();
    return false;
}
