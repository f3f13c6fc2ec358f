/*
 * Keeps the single application object and takes it from start to end. Initialize makes a
 * QApplication if none exists, Run shows the main form and enters the event loop, and Terminate
 * posts the exit that ends it. Errors caught in handlers go through HandleException to a message
 * box.
 */
#include "Application.h"

#include "Dialogs.h"
#include "Forms.h"

#include <unistd.h>
#include <QApplication>

namespace {

TApplication* applicationInstance = nullptr;

}  // namespace

const TApplicationPointer Application;

QString ProgramPath()
{
    // readlink adds no terminating zero, so the returned length decides where the path ends.
    char buffer[4096];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return QStringLiteral("kolvane");
    return QString::fromLocal8Bit(buffer, int(length));
}

TApplication::TApplication() : TComponent(nullptr) {}

TApplication* TApplication::Create()
{
    if (!applicationInstance)
        applicationInstance = new TApplication;
    return applicationInstance;
}

TApplication* TApplication::existing()
{
    return applicationInstance;
}

void TApplication::Destroy()
{
    delete applicationInstance;
}

TApplication::~TApplication()
{
    // The forms go first, while the QApplication their widgets need still exists and existing()
    // still finds this object.
    DestroyComponents();
    mainForm_ = nullptr;
    if (applicationInstance == this)
        applicationInstance = nullptr;
    delete ownQApp_;
}

void TApplication::forgetForm(TForm* form)
{
    if (mainForm_ == form)
        mainForm_ = nullptr;
}

void TApplication::Initialize()
{
    if (QCoreApplication::instance())
        return;
    // QApplication keeps referring to argc and argv, so they must outlive this call.
    static QByteArray path = ProgramPath().toLocal8Bit();
    static int argc = 1;
    static char* argv[] = {path.data(), nullptr};
    ownQApp_ = new QApplication(argc, argv);
}

void TApplication::Run()
{
    Initialize();
    if (!mainForm_)
        return;
    mainForm_->Show();
    // A handler that runs during Show may already have called Terminate; the loop is then not
    // entered.
    if (!terminated_)
        QApplication::exec();
}

void TApplication::Terminate()
{
    if (terminated_)
        return;
    terminated_ = true;
    // exit(), not quit(): Qt's quit first asks every window to close, and ours only ask back.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

void TApplication::HandleException(TObject*)
{
    // Null outside a catch block, where there is nothing to report.
    const std::exception_ptr current = std::current_exception();
    if (!current)
        return;
    try {
        std::rethrow_exception(current);
    } catch (const EAbort&) {
        // The silent abort.
    } catch (const std::exception& e) {
        ShowException(e);
    } catch (...) {
        ShowException(Exception(QStringLiteral("Unknown exception")));
    }
}

void TApplication::ShowException(const std::exception& e)
{
    QString message = ExceptionMessage(e);
    // "Not found" gets a full stop, and so does "Sure?", as '?' sorts above '.'. "Done!" stays as
    // it is, as '!' sorts below.
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        message += QLatin1Char('.');
    ShowMessageBox({title_, message, TMsgIcon::Error});
}
