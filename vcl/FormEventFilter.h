#pragma once
// Every key press and mouse press on a control's widget goes to the control's form first; the
// form hands a key on to the control's own handling by passing it through.
class QEvent;
class QWidget;

// Routes a control widget's keys and mouse presses through its form.
void InstallFormEventFilter(QWidget* widget);
void RemoveFormEventFilter(QWidget* widget);

// While it lives, the event goes past the filter and the window to the widget's own handling.
class PassThrough {
public:
    explicit PassThrough(const QEvent* event);
    ~PassThrough();
    PassThrough(const PassThrough&) = delete;
    PassThrough& operator=(const PassThrough&) = delete;

    static bool Passes(const QEvent* event);

private:
    const QEvent* saved_;
};
