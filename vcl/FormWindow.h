#pragma once
// The top-level widget of a form. It hands its events to the form, and no exception of the
// form's to Qt.
#include <QWidget>

class TForm;

class FormWindow : public QWidget {
public:
    explicit FormWindow(TForm& form);

    // Asks, through the window's event queue, for the focus to move to the next or previous
    // tab stop once the current event is handled completely.
    void PostNextControlRequest(bool previous);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    TForm& form_;
};
