#pragma once
// The floor: the same database work through the bare client interface, nothing around it
// (the attach and its parameter block are the data layer's own, so both ask the same).
// Each call is one whole round (attach ... detach) so its time compares with a window case.
#include <ibase.h>

#include <QStringList>

#include <string>

namespace Floor {

// An attachment with SYSDBA and the given password (none for embedded local paths), made as
// the window's connections attach, the database's own dialect read.
class Attachment {
public:
    Attachment(const std::string& path, const std::string& password);
    ~Attachment();
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    isc_db_handle* handle() { return &db_; }
    // Starts a transaction in the server's default mode (no parameters).
    isc_tr_handle start();
    void commit(isc_tr_handle& transaction);

private:
    isc_db_handle db_ = 0;
};

// Attach, start, prepare, execute, fetch every row, commit, detach; returns the first
// column of every row, sorted as the company list sorts (case ignored).
QStringList fetchSortedCodes(const std::string& path, const std::string& select);
// Attach and detach.
void attachDetach(const std::string& path, const std::string& password);
// Prepare, execute and fetch the first row of a one-parameter select, in an open transaction.
void lookUp(Attachment& db, isc_tr_handle& transaction, const std::string& select, const std::string& parameter);
// Attach, start, update with (integer, text) parameters, commit, detach.
void update(const std::string& path, const std::string& password, const std::string& statement, int number,
            const std::string& text);

}  // namespace Floor
