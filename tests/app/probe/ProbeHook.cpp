// Linked into probe builds of the program only (never into build/kolvane): it reports every
// message box on standard error instead of waiting for an operator, and, for the Cancel probe,
// presses Cancelar once the main window is on the screen; the store probe first stores a
// number in the first company of the list.
#include "Dialogs.h"
#include "Forms.h"
#include "IBClient.h"
#include "Umain.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

namespace {

QString escaped(QString text)
{
    return text.replace(QLatin1String("\r"), QLatin1String("\\r")).replace(QLatin1String("\n"), QLatin1String("\\n"));
}

void reportBox(const TMessageBoxRequest& request)
{
    const char* icon = request.icon == TMsgIcon::None ? "none" : request.icon == TMsgIcon::Stop ? "stop" : "error";
    std::fprintf(stderr, "BOX|%s|%s|%s\n", qUtf8Printable(escaped(request.caption)), icon,
                 qUtf8Printable(escaped(request.text)));
    std::fflush(stderr);
}

// Runs the action once the main window is on the screen.
void whenShown(void (*action)())
{
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (Fmain && Fmain->Visible()) {
            timer->stop();
            action();
        }
    });
    timer->start(20);
}

[[maybe_unused]] void pressCancelWhenShown()
{
    whenShown([] { Fmain->btcancelar->Click(); });
}

#ifdef PROBE_STORE_NUMBER
void storeNumberWhenShown()
{
    whenShown([] {
        Fmain->cbodatos->SetItemIndex(0);
        Fmain->edtipofiscal->SetItemIndex(0);
        Fmain->ednumeroactual->SetText(QStringLiteral(PROBE_STORE_NUMBER));
        Fmain->btok->Click();
        Fmain->btcancelar->Click();
    });
}
#endif

const bool installed = [] {
    SetMessageBoxHandler(reportBox);
#ifdef PROBE_LIBRARY_NAME
    SetIBLibraryName(PROBE_LIBRARY_NAME);
#endif
#ifdef PROBE_PRESS_CANCEL
    qAddPreRoutine(pressCancelWhenShown);
#endif
#ifdef PROBE_STORE_NUMBER
    qAddPreRoutine(storeNumberWhenShown);
#endif
    return true;
}();

}  // namespace
