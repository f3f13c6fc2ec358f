/*
 * Offers key and mouse presses to the form before the widget under them acts. One shared filter
 * finds the control and its form, and the form's answer decides whether the widget still gets the
 * press. An event marked by a live PassThrough object skips the form and goes straight on to the
 * widget.
 */
#include "FormEventFilter.h"

#include "Application.h"
#include "Forms.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// Compared by address only, never read through.
const QEvent* passThroughEvent = nullptr;

class FormEventFilter : public QObject {
public:
    static FormEventFilter* instance()
    {
        static FormEventFilter* filter = new FormEventFilter;
        return filter;
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        // Once accepted, Qt delivers the key as an ordinary KeyPress, which reaches this filter
        // again.
        case QEvent::ShortcutOverride:
            // Keys are ours: no Qt shortcut (a button's mnemonic) takes them first.
            event->accept();
            return true;
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: break;
        default: return false;
        }
        if (PassThrough::Passes(event))
            return false;
        TControl* control = ControlOfWidget(watched);
        TForm* form = control ? control->ParentForm() : nullptr;
        if (!form)
            return false;
        bool consumed = false;
        try {
            if (event->type() == QEvent::KeyPress) {
                if (auto* windowed = dynamic_cast<TWinControl*>(control))
                    consumed = form->HandleKeyPress(windowed, watched, static_cast<QKeyEvent*>(event));
            } else {
                consumed = form->HandleMousePress(control, static_cast<QMouseEvent*>(event));
            }
        } catch (...) {
            // Exceptions must not escape into Qt's event loop. The press counts as consumed, so
            // the widget does not act on it after a failed handler.
            Application->HandleException(control);
            consumed = true;
        }
        if (consumed)
            event->accept();
        return consumed;
    }
};

}  // namespace

void InstallFormEventFilter(QWidget* widget)
{
    widget->installEventFilter(FormEventFilter::instance());
}

void RemoveFormEventFilter(QWidget* widget)
{
    widget->removeEventFilter(FormEventFilter::instance());
}

// Saves the previous mark so that scopes can nest; they must end in reverse order of creation.
PassThrough::PassThrough(const QEvent* event) : saved_(passThroughEvent)
{
    passThroughEvent = event;
}

PassThrough::~PassThrough()
{
    passThroughEvent = saved_;
}

bool PassThrough::Passes(const QEvent* event)
{
    return event == passThroughEvent;
}
