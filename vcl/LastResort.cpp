/*
 * Runs the program's body and turns an escaped exception into a message box and an exit code.
 * RunProgram catches, reportStartupFailure shows the box, and ApplicationErrorText composes its
 * text from the exception's class, address and message.
 */
#include "LastResort.h"

#include "Application.h"
#include "Dialogs.h"

#include <dlfcn.h>
#include <QFileInfo>

namespace {

void reportStartupFailure(const std::exception& e, const void* fallbackAddress)
{
    // The body may have failed before it initialised the application, so this comes before the
    // box.
    Application->Initialize();
    ShowMessageBox({QStringLiteral("Application Error"), ApplicationErrorText(e, fallbackAddress), TMsgIcon::Stop});
}

}  // namespace

QString ProgramFileName()
{
    return QFileInfo(ProgramPath()).fileName();
}

QString ApplicationErrorText(const std::exception& e, const void* fallbackAddress)
{
    const void* address = fallbackAddress;
    if (auto* own = dynamic_cast<const Exception*>(&e))
        address = own->RaiseAddress();
    // The address is shown relative to where its module is loaded, so it stays the same from run
    // to run: 0x7F0000001A2C in a module at 0x7F0000000000 prints as 00001A2C.
    quintptr relative = quintptr(address);
    Dl_info info;
    if (address && dladdr(address, &info) && info.dli_fbase)
        relative -= quintptr(info.dli_fbase);
    const QString message = ExceptionMessage(e);
    const QString dot = (!message.isEmpty() && !message.endsWith(QLatin1Char('.'))) ? QStringLiteral(".") : QString();
    const QString hex = QStringLiteral("%1").arg(qulonglong(relative & 0xFFFFFFFFu), 8, 16, QLatin1Char('0')).toUpper();
    return QStringLiteral("Exception %1 in module %2 at %3.\r\n%4%5\r\n")
        .arg(ExceptionClassName(e), ProgramFileName(), hex, message, dot);
}

int RunProgram(std::function<void()> body)
{
    // Stands in for exceptions that record no address of their own.
    const void* here = __builtin_return_address(0);
    int exitCode = 0;
    try {
        body();
    } catch (const std::exception& e) {
        reportStartupFailure(e, here);
        exitCode = 1;
    } catch (...) {
        reportStartupFailure(Exception(QStringLiteral("Unknown exception")), here);
        exitCode = 1;
    }
    // This must follow the reports, which still use the application.
    TApplication::Destroy();
    return exitCode;
}
