#include "IBQuery.h"

void TIBQuery::ExecSQL()
{
    CheckInactive();
    ExecuteStatement();
    // Rows of a select run this way are not wanted.
    CloseCursor();
}
