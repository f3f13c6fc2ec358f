/*
 * Keeps a database attachment and the transactions in it, together with lists of the data sets
 * that depend on each. The lists hold plain pointers: members register and unregister themselves,
 * and a dying database or transaction tells those still listed. Statements go before their
 * transaction ends, and transactions before the detach. Ordinary commits, rollbacks and detaches
 * throw when the server refuses, while the forced forms carry on.
 */
#include "IBDatabase.h"

#include "IBAttach.h"
#include "IBClient.h"
#include "IBCustomDataSet.h"
#include "IBErrors.h"
#include "IBParameterBlocks.h"

#include <algorithm>

namespace {

template <class T>
void AddOnce(std::vector<T*>& list, T* item)
{
    // Null and repeats are skipped, which lets a database and a transaction register with each
    // other more than once without harm.
    if (item && std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}

template <class T>
void RemoveFrom(std::vector<T*>& list, T* item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TIBDatabase

TIBDatabase::TIBDatabase()
{
    CheckIBLoaded();
}

TIBDatabase::~TIBDatabase()
{
    ForceClose();
    for (TIBTransaction* transaction : std::vector<TIBTransaction*>(transactions_))
        transaction->DatabaseDestroyed(this);
    for (TIBCustomDataSet* dataSet : std::vector<TIBCustomDataSet*>(dataSets_))
        dataSet->DatabaseDestroyed(this);
}

void TIBDatabase::SetDatabaseName(const std::string& databaseName)
{
    if (databaseName == databaseName_)
        return;
    // Setting the same name again is allowed while connected, since equal names have returned
    // above.
    if (Connected())
        throw EIBClientError("Cannot perform operation -- DB is currently open");
    databaseName_ = databaseName;
}

void TIBDatabase::SetDefaultTransaction(TIBTransaction* transaction)
{
    defaultTransaction_ = transaction;
    if (transaction) {
        AddTransaction(transaction);
        // A transaction that already has a default database keeps it.
        if (!transaction->DefaultDatabase())
            transaction->SetDefaultDatabase(this);
    }
}

void TIBDatabase::SetConnected(bool connected)
{
    if (connected)
        Open();
    else
        Close();
}

void TIBDatabase::Loaded()
{
    const bool connect = allowStreamedConnected_ && streamedConnected_;
    // Cleared before the attempt, so a second call does not connect again, even if this one fails.
    streamedConnected_ = false;
    if (connect)
        Open();
}

void TIBDatabase::Open()
{
    if (Connected())
        return;
    if (databaseName_.empty())
        throw EIBClientError("Database name is missing");
    handle_ = AttachDatabase(databaseName_, DatabaseParameterBlock(params_));
    dbSqlDialect_ = DatabaseSqlDialect(&handle_);
}

void TIBDatabase::EndTransactionsAndDataSets()
{
    // Ending a transaction drops the statements running in it; the second loop catches data sets
    // whose transaction is not in this list. The server refuses to detach while transactions are
    // open, so this runs before the detach.
    for (TIBTransaction* transaction : std::vector<TIBTransaction*>(transactions_)) {
        if (transaction->InTransaction())
            transaction->EndForced(transaction->DefaultAction());
    }
    for (TIBCustomDataSet* dataSet : std::vector<TIBCustomDataSet*>(dataSets_))
        dataSet->DropStatement();
}

void TIBDatabase::Close()
{
    if (!Connected())
        return;
    EndTransactionsAndDataSets();
    ISC_STATUS_ARRAY status = {};
    IBClient().isc_detach_database(status, &handle_);
    // Throws on a refusal before the handle is cleared, so the attachment is still known and
    // closing can be tried again.
    IBCheck(status, "isc_detach_database");
    handle_ = 0;
}

void TIBDatabase::ForceClose()
{
    // IBClient() would load the library anew, so nothing is called once it has been unloaded.
    if (!Connected() || !IBLibraryLoaded())
        return;
    try {
        EndTransactionsAndDataSets();
    } catch (...) {
        // Going away: whatever could not be ended dies with the attachment.
    }
    ISC_STATUS_ARRAY status = {};
    IBClient().isc_detach_database(status, &handle_);
    handle_ = 0;  // a refused detach is ignored here
}

void TIBDatabase::AddDataSet(TIBCustomDataSet* dataSet)
{
    AddOnce(dataSets_, dataSet);
}

void TIBDatabase::RemoveDataSet(TIBCustomDataSet* dataSet)
{
    RemoveFrom(dataSets_, dataSet);
}

void TIBDatabase::AddTransaction(TIBTransaction* transaction)
{
    AddOnce(transactions_, transaction);
}

void TIBDatabase::RemoveTransaction(TIBTransaction* transaction)
{
    RemoveFrom(transactions_, transaction);
    // The default must not outlast its registration, or it could point at a destroyed transaction.
    if (defaultTransaction_ == transaction)
        defaultTransaction_ = nullptr;
}

// ---------------------------------------------------------------------------------------------
// TIBTransaction

TIBTransaction::TIBTransaction()
{
    CheckIBLoaded();
}

TIBTransaction::~TIBTransaction()
{
    if (InTransaction() && IBLibraryLoaded())
        EndForced(defaultAction_);
    for (TIBCustomDataSet* dataSet : std::vector<TIBCustomDataSet*>(dataSets_))
        dataSet->TransactionDestroyed(this);
    if (defaultDatabase_)
        defaultDatabase_->RemoveTransaction(this);
}

void TIBTransaction::SetDefaultDatabase(TIBDatabase* database)
{
    if (database == defaultDatabase_)
        return;
    // The handle belongs to the current attachment and would mean nothing in another.
    if (InTransaction())
        throw EIBClientError("Cannot change the database of an active transaction");
    // RemoveTransaction also clears the old database's default transaction when it is this one.
    if (defaultDatabase_)
        defaultDatabase_->RemoveTransaction(this);
    defaultDatabase_ = database;
    if (database)
        database->AddTransaction(this);
}

void TIBTransaction::DatabaseDestroyed(TIBDatabase* database)
{
    if (defaultDatabase_ == database) {
        handle_ = 0;  // the attachment took the transaction with it
        defaultDatabase_ = nullptr;
    }
}

void TIBTransaction::StartTransaction()
{
    if (InTransaction())
        throw EIBClientError("Transaction is active");
    if (!defaultDatabase_)
        throw EIBClientError("No databases are listed in transaction component");
    if (!defaultDatabase_->Connected())
        defaultDatabase_->Open();
    const std::string tpb = TransactionParameterBlock(params_);
    // The block points into tpb, which must therefore live until the call returns.
    IBTransactionExistenceBlock teb = {defaultDatabase_->Handle(), static_cast<int>(tpb.size()),
                                       tpb.empty() ? nullptr : tpb.data()};
    ISC_STATUS_ARRAY status = {};
    isc_tr_handle handle = 0;
    IBClient().isc_start_multiple(status, &handle, 1, &teb);
    IBCheck(status, "isc_start_multiple");
    // Taken over only after the check, so a failed start leaves the transaction inactive.
    handle_ = handle;
}

void TIBTransaction::CheckInTransaction() const
{
    if (!InTransaction())
        throw EIBClientError("Transaction is not active");
}

void TIBTransaction::CloseDataSets()
{
    // Walks a copy, because dropping a statement can remove the data set from dataSets_ during the
    // loop.
    for (TIBCustomDataSet* dataSet : std::vector<TIBCustomDataSet*>(dataSets_)) {
        // A data set that is assigned here but not prepared has no statement to drop.
        if (dataSet->RunningTransaction() == this)
            dataSet->DropStatement();
    }
}

void TIBTransaction::Commit()
{
    CheckInTransaction();
    // Statements are dropped before the commit and stay dropped if it is refused; the handle then
    // survives the throw, so Rollback() can still be called.
    CloseDataSets();
    ISC_STATUS_ARRAY status = {};
    IBClient().isc_commit_transaction(status, &handle_);
    IBCheck(status, "isc_commit_transaction");
    handle_ = 0;
}

void TIBTransaction::Rollback()
{
    CheckInTransaction();
    CloseDataSets();
    ISC_STATUS_ARRAY status = {};
    IBClient().isc_rollback_transaction(status, &handle_);
    IBCheck(status, "isc_rollback_transaction");
    handle_ = 0;
}

void TIBTransaction::EndForced(TTransactionAction action)
{
    if (!InTransaction())
        return;
    CloseDataSets();
    const IBClientLibrary& ib = IBClient();
    ISC_STATUS_ARRAY status = {};
    // A retaining commit would keep the transaction open, so here it becomes a full one.
    if (action == TACommit || action == TACommitRetaining) {
        ib.isc_commit_transaction(status, &handle_);
        if (!IBFailed(status)) {
            handle_ = 0;
            return;
        }
    }
    // A refused commit (or the rollback action): roll back; a refusal of that too leaves a
    // handle the server no longer knows, so it is forgotten either way.
    ISC_STATUS_ARRAY rollbackStatus = {};
    ib.isc_rollback_transaction(rollbackStatus, &handle_);
    handle_ = 0;
}

void TIBTransaction::AddDataSet(TIBCustomDataSet* dataSet)
{
    AddOnce(dataSets_, dataSet);
}

void TIBTransaction::RemoveDataSet(TIBCustomDataSet* dataSet)
{
    RemoveFrom(dataSets_, dataSet);
}
