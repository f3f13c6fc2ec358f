// Kolvane: changes the current number of a fiscal receipt sequence in one company's database.
#include "Forms.h"
#include "IBClient.h"
#include "LastResort.h"
#include "Umain.h"

int main()
{
    const int exitCode = RunProgram([] {
        Application->Initialize();
        Application->SetTitle(QStringLiteral("TARVIX BREKSO - Kolvane"));
        Application->CreateForm(Fmain);
        Application->Run();
    });
    // The window and its connections are gone by now, so every commit of the teardown
    // happened while the client library was still loaded.
    FreeIBLibrary();
    return exitCode;
}
