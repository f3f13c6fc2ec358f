#pragma once
// What a form does with the key presses and mouse presses of its controls: the dialog keys
// (Tab, arrows, Enter, Escape), the key preview and key events, access keys, and the focus
// that moves before a click goes on.
#include "Controls.h"

class FocusEngine;
class QKeyEvent;
class QMouseEvent;
class QObject;

class FormInput {
public:
    FormInput(TForm& form, FocusEngine& focus);

    // A key press aimed at target, the widget of control (nullptr: the window itself). True
    // when the event is used up, which includes handing it to the control's own handling.
    bool KeyPress(TWinControl* control, QObject* target, QKeyEvent* event);
    // True when the press goes no further.
    bool MousePress(TControl* control, QMouseEvent* event);

private:
    // The first control of the tab order that matches, or nullptr.
    template <class Match>
    TWinControl* findInTabOrder(Match match) const;

    TForm& form_;
    FocusEngine& focus_;
};
