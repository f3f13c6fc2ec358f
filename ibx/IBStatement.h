#pragma once
// A DSQL statement of one attachment: the handle, freed when the object goes, and the client
// calls made on it. A refused call raises EIBInterBaseError named after the call.
#include <ibase.h>

#include <string>

class TIBStatement {
public:
    // No statement.
    TIBStatement() = default;
    // Allocates a statement on the attachment.
    explicit TIBStatement(isc_db_handle* database);
    ~TIBStatement() { Drop(); }
    TIBStatement(TIBStatement&& other) noexcept;
    TIBStatement& operator=(TIBStatement&& other) noexcept;
    TIBStatement(const TIBStatement&) = delete;
    TIBStatement& operator=(const TIBStatement&) = delete;

    bool Allocated() const { return handle_ != 0; }
    isc_stmt_handle* Handle() { return &handle_; }

    // Prepares the text, describing the result columns into `output` as far as it has room.
    void Prepare(isc_tr_handle* transaction, const std::string& text, int dialect, XSQLDA* output);
    void DescribeOutput(XSQLDA* output);
    void DescribeInput(XSQLDA* input);
    // The kind of statement (isc_info_sql_stmt_select, ...); 0 when the server does not say.
    int Type();
    void Execute(isc_tr_handle* transaction, XSQLDA* input);
    // The next row of the open cursor into `output`; false after the last one.
    bool Fetch(XSQLDA* output);
    // Closes the open cursor and keeps the statement. A cursor whose attachment is gone was
    // dropped by the server already, so nothing is reported.
    void CloseCursor();
    // Frees the statement. That fails only when the attachment is gone, which took the
    // statement with it, so nothing is reported.
    void Drop();

private:
    isc_stmt_handle handle_ = 0;
};
