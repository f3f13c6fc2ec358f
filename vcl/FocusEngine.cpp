/*
 * Moves the keyboard focus among the controls of one form and remembers the active one. A move
 * runs the exit handler of the control being left, focuses the new widget and then runs the enter
 * handler. While the exit handler runs, a nested focus call only records a new target, and
 * next-control requests are queued until the move is done. Steps through the tab order end in the
 * same move.
 */
#include "FocusEngine.h"

#include "Application.h"
#include "FormWindow.h"
#include "Forms.h"

FocusEngine::FocusEngine(TForm& form, FormWindow& window) : form_(form), window_(window) {}

void FocusEngine::FocusControl(TWinControl* target, TFocusReason reason)
{
    if (!target)
        return;
    if (target->ParentForm() != &form_ || !target->CanFocus())
        throw EInvalidOperation(QStringLiteral("Cannot focus a disabled or invisible window"));
    // The outer call completes the move after the handler returns; if the handler asks several
    // times, the last target wins.
    if (moving_) {
        // An exit handler chose where the focus goes.
        redirect_ = target;
        return;
    }
    // Read before a redirect can change the reason, so a move begun by key still turns the marks
    // on.
    const bool byKey = reason == TFocusReason::Key;
    TWinControl* leaving = active_;
    if (target != leaving && leaving) {
        leaving->FocusLeaving();
        if (leaving->OnExit) {
            moving_ = true;
            redirect_ = nullptr;
            try {
                leaving->OnExit(leaving);
                moving_ = false;
            } catch (...) {
                // Cleared before the error is reported, so that focus calls made meanwhile are not
                // taken for a redirect. The exception does not cancel the move.
                moving_ = false;
                Application->HandleException(leaving);
            }
            if (redirect_) {
                target = redirect_;
                reason = TFocusReason::Program;
                redirect_ = nullptr;
            }
            // The handler may have disabled or hidden the target. The focus then stays with the
            // control being left, and no enter handler runs.
            if (!target->CanFocus())
                target = leaving;
        }
    }
    if (byKey)
        showFocusMarks();
    if (target != leaving) {
        // Set before setFocus, which can deliver focus events at once; code reacting to them
        // already finds the new control.
        active_ = target;
        if (QWidget* widget = target->Widget())
            widget->setFocus(reason == TFocusReason::Mouse ? Qt::MouseFocusReason : Qt::OtherFocusReason);
        target->FocusEntered(reason);
        if (target->OnEnter) {
            try {
                target->OnEnter(target);
            } catch (...) {
                Application->HandleException(target);
            }
        }
    } else if (QWidget* widget = target->Widget()) {
        widget->setFocus(Qt::OtherFocusReason);
    }
    // Requests that arrived while an exit handler ran (from a message box's loop) wait their turn.
    while (!deferredRequests_.empty()) {
        // Posted in order of arrival instead of run here, so each becomes a move of its own.
        const bool previous = deferredRequests_.front();
        deferredRequests_.pop_front();
        window_.PostNextControlRequest(previous);
    }
}

void FocusEngine::showFocusMarks()
{
    // The style draws a button's or a list's focus mark only in a window whose focus has moved
    // by keyboard. As in any Qt window the marks then stay on, for mouse clicks too.
    if (window_.testAttribute(Qt::WA_KeyboardFocusChange))
        return;
    window_.setAttribute(Qt::WA_KeyboardFocusChange);
    window_.update();
}

bool FocusEngine::SelectNext(TWinControl* from, bool forward, bool tabStopsOnly, TFocusReason reason)
{
    std::vector<TWinControl*> order;
    form_.GetTabOrderList(order);
    const int count = int(order.size());
    if (count == 0)
        return false;
    int index = -1;
    for (int i = 0; i < count; ++i)
        if (order[size_t(i)] == from)
            index = i;
    // Starts one place before the wanted end: with 5 controls, forward goes from 4 to 0 and
    // backward from 0 to 4.
    if (index < 0)
        index = forward ? count - 1 : 0;
    // The last of the `count` steps comes back to `from`, so a lone tab stop is chosen again and
    // the result is true.
    for (int step = 0; step < count; ++step) {
        index = forward ? (index + 1) % count : (index + count - 1) % count;
        TWinControl* candidate = order[size_t(index)];
        if (candidate->CanFocus() && (!tabStopsOnly || candidate->TabStop())) {
            FocusControl(candidate, reason);
            return true;
        }
    }
    return false;
}

void FocusEngine::HandleNextControlRequest(bool previous)
{
    if (moving_) {
        deferredRequests_.push_back(previous);
        return;
    }
    SelectNext(active_, !previous, true, TFocusReason::Key);
}

// With an active control only the keyboard returns, without enter or exit handlers; otherwise a
// full move is made.
void FocusEngine::Restore(Qt::FocusReason reason)
{
    if (!active_)
        SelectNext(nullptr, true, true, TFocusReason::Program);
    else if (QWidget* widget = active_->Widget())
        widget->setFocus(reason);
}
