/*
 * Wraps one DSQL statement handle and turns refused calls into exceptions through IBCheck. A
 * statement is allocated by the constructor, then prepared, described, executed and fetched from
 * in that order. CloseCursor ends a run and leaves the statement ready for another Execute, while
 * Drop gives up the handle. Those two ignore the status, since Drop also runs in the destructor
 * and in the noexcept move assignment, where an exception would end the program.
 */
#include "IBStatement.h"

#include "IBClient.h"

#include <utility>

TIBStatement::TIBStatement(isc_db_handle* database)
{
    ISC_STATUS_ARRAY status = {};
    IBClient().isc_dsql_allocate_statement(status, database, &handle_);
    IBCheck(status, "isc_dsql_allocate_statement");
}

// The source is left with 0, so its destructor has nothing to free.
TIBStatement::TIBStatement(TIBStatement&& other) noexcept : handle_(std::exchange(other.handle_, 0)) {}

TIBStatement& TIBStatement::operator=(TIBStatement&& other) noexcept
{
    if (this != &other) {
        // The statement held so far is freed before its handle is overwritten, or it would stay
        // allocated on the attachment.
        Drop();
        handle_ = std::exchange(other.handle_, 0);
    }
    return *this;
}

void TIBStatement::Prepare(isc_tr_handle* transaction, const std::string& text, int dialect, XSQLDA* output)
{
    ISC_STATUS_ARRAY status = {};
    // Length 0 tells the client that the text ends at its null character.
    IBClient().isc_dsql_prepare(status, transaction, &handle_, 0, text.c_str(), static_cast<unsigned short>(dialect),
                                output);
    IBCheck(status, "isc_dsql_prepare");
}

void TIBStatement::DescribeOutput(XSQLDA* output)
{
    ISC_STATUS_ARRAY status = {};
    // The caller sets sqln to the room it has; a larger sqld afterwards means the area must be
    // enlarged and described again.
    IBClient().isc_dsql_describe(status, &handle_, SQLDA_VERSION1, output);
    IBCheck(status, "isc_dsql_describe");
}

void TIBStatement::DescribeInput(XSQLDA* input)
{
    ISC_STATUS_ARRAY status = {};
    IBClient().isc_dsql_describe_bind(status, &handle_, SQLDA_VERSION1, input);
    IBCheck(status, "isc_dsql_describe_bind");
}

int TIBStatement::Type()
{
    const char items[] = {isc_info_sql_stmt_type};
    // The answer is an item byte, a two-byte length and the number, so 16 bytes are enough.
    char reply[16] = {};
    ISC_STATUS_ARRAY status = {};
    IBClient().isc_dsql_sql_info(status, &handle_, sizeof items, items, sizeof reply, reply);
    IBCheck(status, "isc_dsql_sql_info");
    return IBInfoInteger(reply, isc_info_sql_stmt_type, 0);
}

void TIBStatement::Execute(isc_tr_handle* transaction, XSQLDA* input)
{
    ISC_STATUS_ARRAY status = {};
    IBClient().isc_dsql_execute(status, transaction, &handle_, SQLDA_VERSION1, input);
    IBCheck(status, "isc_dsql_execute");
}

bool TIBStatement::Fetch(XSQLDA* output)
{
    constexpr ISC_STATUS NoMoreRows = 100;
    ISC_STATUS_ARRAY status = {};
    // The end of the rows is told by the return value, so it is tested before the status is
    // checked for errors.
    if (IBClient().isc_dsql_fetch(status, &handle_, SQLDA_VERSION1, output) == NoMoreRows)
        return false;
    IBCheck(status, "isc_dsql_fetch");
    return true;
}

void TIBStatement::CloseCursor()
{
    if (!handle_ || !IBLibraryLoaded())
        return;
    ISC_STATUS_ARRAY status = {};
    IBClient().isc_dsql_free_statement(status, &handle_, DSQL_close);
}

void TIBStatement::Drop()
{
    if (handle_ && IBLibraryLoaded()) {
        ISC_STATUS_ARRAY status = {};
        IBClient().isc_dsql_free_statement(status, &handle_, DSQL_drop);
    }
    // Cleared even when the call failed or was not made, so a second Drop does nothing.
    handle_ = 0;
}
