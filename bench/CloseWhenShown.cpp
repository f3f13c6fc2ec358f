// Linked into the start-up probe only (app/main.cpp with this object): once the first window
// is on the screen, its close is posted, so the process times start-up to a shown, listed
// window and then ends as the operator's close would end it. Message boxes are reported on
// standard error instead of waiting for an operator.
#include "Dialogs.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <cstdio>

namespace {

class CloseWhenShown : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!posted_ && event->type() == QEvent::Show && watched->isWidgetType()) {
            QPointer<QWidget> window = static_cast<QWidget*>(watched);
            if (window->isWindow()) {
                posted_ = true;
                QMetaObject::invokeMethod(
                    this,
                    [window] {
                        if (window)
                            window->close();
                    },
                    Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    bool posted_ = false;
};

void install()
{
    QCoreApplication* app = QCoreApplication::instance();
    auto* filter = new CloseWhenShown;
    filter->setParent(app);
    app->installEventFilter(filter);
}

const bool installed = [] {
    SetMessageBoxHandler(
        [](const TMessageBoxRequest& request) { std::fprintf(stderr, "BOX|%s\n", qUtf8Printable(request.text)); });
    qAddPreRoutine(install);
    return true;
}();

}  // namespace
