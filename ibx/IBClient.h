#pragma once
// The InterBase client library, loaded at run time by file name and resolved entry by entry.
#include "IBErrors.h"

#include <ibase.h>

#include <string>

// Every entry point the data-access layer calls, with the library's own prototypes.
#define KOLVANE_IB_ENTRY_POINTS(X) \
    X(isc_attach_database)         \
    X(isc_detach_database)         \
    X(isc_database_info)           \
    X(isc_start_multiple)          \
    X(isc_commit_transaction)      \
    X(isc_rollback_transaction)    \
    X(isc_dsql_allocate_statement) \
    X(isc_dsql_prepare)            \
    X(isc_dsql_describe)           \
    X(isc_dsql_describe_bind)      \
    X(isc_dsql_execute)            \
    X(isc_dsql_execute_immediate)  \
    X(isc_dsql_fetch)              \
    X(isc_dsql_free_statement)     \
    X(isc_dsql_sql_info)           \
    X(isc_open_blob2)              \
    X(isc_get_segment)             \
    X(isc_close_blob)              \
    X(isc_vax_integer)             \
    X(isc_sqlcode)                 \
    X(fb_interpret)                \
    X(fb_shutdown)

// One entry of the transaction existence block that isc_start_multiple takes (ibase.h leaves
// its type to the caller): the attachment, the length of the parameter block, the block.
struct IBTransactionExistenceBlock {
    isc_db_handle* database;
    int length;
    const char* parameters;
};

struct IBClientLibrary {
#define KOLVANE_IB_POINTER(name) decltype(&::name) name = nullptr;
    KOLVANE_IB_ENTRY_POINTS(KOLVANE_IB_POINTER)
#undef KOLVANE_IB_POINTER
};

// Loads the library on first use. Cannot load: EIBClientError; an entry point missing: EOSError
// (and the library stays unloaded, so the next call tries again).
void CheckIBLoaded();
// Unloads it; the program calls this at the very end. Safe to call when nothing is loaded.
void FreeIBLibrary();
bool IBLibraryLoaded();
// The file name to load; for tests that need a library that is not there. Takes effect at the
// next load.
void SetIBLibraryName(const std::string& fileName);

// The loaded entry points (loads the library when needed).
const IBClientLibrary& IBClient();

// Throws EIBInterBaseError when the status vector holds an error; callName is the entry point
// that filled the vector.
void IBCheck(const ISC_STATUS* status, const char* callName);
// The error a failed status vector reports, read at once: the texts it points at do not
// outlive the next calls into the library.
EIBInterBaseError IBStatusError(const ISC_STATUS* status, const char* callName);
bool IBFailed(const ISC_STATUS* status);
// The client library's message lines joined by "\n", one full stop at the very end removed.
std::string IBErrorText(const ISC_STATUS* status);

// The reply of an info call is a run of items, each its code, a two-byte length and its value:
// the integer value of the first item when that is `item`, else `otherwise`.
int IBInfoInteger(const char* reply, char item, int otherwise);
