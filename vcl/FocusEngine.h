#pragma once
// Where a form's focus is and how it moves: the exit handler of the control left runs first and
// may choose where the focus goes; requests that arrive while it runs wait their turn.
#include "Controls.h"

#include <deque>

class FormWindow;

class FocusEngine {
public:
    FocusEngine(TForm& form, FormWindow& window);

    TWinControl* Active() const { return active_; }
    // While an exit handler runs.
    bool Moving() const { return moving_; }
    // Qt delivered the keyboard to a control of the form: the focus is there now.
    void Follow(TWinControl* control) { active_ = control; }
    void Forget() { active_ = nullptr; }

    // Moves the focus; a move by key turns on the focus marks the style draws on buttons and
    // lists. Throws EInvalidOperation for a control elsewhere or one that cannot be focused.
    void FocusControl(TWinControl* target, TFocusReason reason);
    // The next (or previous) control of the tab order from `from`, wrapping; only tab stops
    // when tabStopsOnly. Focuses it; false when none qualifies.
    bool SelectNext(TWinControl* from, bool forward, bool tabStopsOnly, TFocusReason reason);
    // A request posted through the window's queue; deferred while an exit handler runs.
    void HandleNextControlRequest(bool previous);
    // The window is shown or activated: the focus returns to the active control, or goes to
    // the first tab stop.
    void Restore(Qt::FocusReason reason);

private:
    void showFocusMarks();

    TForm& form_;
    FormWindow& window_;
    TWinControl* active_ = nullptr;
    bool moving_ = false;
    // A focus request that an exit handler makes ends the move there.
    TWinControl* redirect_ = nullptr;
    std::deque<bool> deferredRequests_;
};
