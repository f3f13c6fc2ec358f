// Linked into every probe build: reports each top-level window that becomes visible as
// "SHOWN|<title>" on standard error, so a test can tell whether the program ever showed one.
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>

namespace {

class ShowReporter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow()) {
                std::fprintf(stderr, "SHOWN|%s\n", qUtf8Printable(widget->windowTitle()));
                std::fflush(stderr);
            }
        }
        return false;
    }
};

void installReporter()
{
    QCoreApplication* app = QCoreApplication::instance();
    auto* reporter = new ShowReporter;
    reporter->setParent(app);
    app->installEventFilter(reporter);
}

const bool installed = [] {
    qAddPreRoutine(installReporter);
    return true;
}();

}  // namespace
