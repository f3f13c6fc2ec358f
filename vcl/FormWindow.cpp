/*
 * Sorts the events that reach a form's window: its own posted focus requests, shortcut checks, key
 * presses and activation go to the form or the active control, the rest to QWidget. Exceptions
 * from the form end here at the application object, since Qt's event delivery isn't built to let
 * them through.
 */
#include "FormWindow.h"

#include "Application.h"
#include "FormEventFilter.h"
#include "Forms.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>

namespace {

const QEvent::Type NextControlEventType = QEvent::Type(QEvent::registerEventType());

class NextControlEvent : public QEvent {
public:
    explicit NextControlEvent(bool previous) : QEvent(NextControlEventType), previous(previous) {}
    const bool previous;
};

}  // namespace

FormWindow::FormWindow(TForm& form) : form_(form)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void FormWindow::PostNextControlRequest(bool previous)
{
    // The event must be on the heap: the queue takes ownership and Qt deletes it after delivery.
    QCoreApplication::postEvent(this, new NextControlEvent(previous));
}

bool FormWindow::event(QEvent* event)
{
    try {
        if (event->type() == NextControlEventType) {
            form_.HandleNextControlRequest(static_cast<NextControlEvent*>(event)->previous);
            return true;
        }
        // Accepting this makes Qt deliver the key as an ordinary KeyPress instead of setting off a
        // shortcut.
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        if (event->type() == QEvent::KeyPress && !PassThrough::Passes(event)) {
            // Keys aimed at the window while a control has the focus are the control's.
            if (TWinControl* active = form_.ActiveControl(); active && active->Widget())
                return QCoreApplication::sendEvent(active->Widget(), event);
            if (form_.HandleKeyPress(nullptr, this, static_cast<QKeyEvent*>(event))) {
                event->accept();
                return true;
            }
        }
        if (event->type() == QEvent::WindowActivate)
            form_.HandleActivation();
    } catch (...) {
        Application->HandleException(&form_);
        return true;
    }
    return QWidget::event(event);
}

void FormWindow::closeEvent(QCloseEvent* event)
{
    // The window stays until the application is torn down; closing asks it to end.
    event->ignore();
    // Close events arrive through QWidget::event, outside the try block of event(), so this method
    // needs its own.
    try {
        form_.Close();
    } catch (...) {
        Application->HandleException(&form_);
    }
}
