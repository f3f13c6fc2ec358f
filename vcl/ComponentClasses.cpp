/*
 * Fills the class registry with one factory per toolkit class, so that a class name read from a
 * form can be turned into a new object.
 */
#include "ComponentClasses.h"

#include "Buttons.h"
#include "ComCtrls.h"
#include "Dialogs.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"

void RegisterToolkitClasses()
{
    // Shared by all calls, so only the first one registers and later ones return at once.
    static bool done = false;
    if (done)
        return;
    done = true;
    // Each factory passes its argument on as the new component's owner.
    RegisterComponentClass(QStringLiteral("TLabel"), [](TComponent* o) { return new TLabel(o); });
    RegisterComponentClass(QStringLiteral("TEdit"), [](TComponent* o) { return new TEdit(o); });
    RegisterComponentClass(QStringLiteral("TComboBox"), [](TComponent* o) { return new TComboBox(o); });
    RegisterComponentClass(QStringLiteral("TListBox"), [](TComponent* o) { return new TListBox(o); });
    RegisterComponentClass(QStringLiteral("TBitBtn"), [](TComponent* o) { return new TBitBtn(o); });
    RegisterComponentClass(QStringLiteral("TStatusBar"), [](TComponent* o) { return new TStatusBar(o); });
    RegisterComponentClass(QStringLiteral("TBevel"), [](TComponent* o) { return new TBevel(o); });
    RegisterComponentClass(QStringLiteral("TOpenDialog"), [](TComponent* o) { return new TOpenDialog(o); });
}
