#include "IBDatabase.h"

#include "IBAttach.h"
#include "IBClient.h"
#include "IBCustomDataSet.h"
#include "IBErrors.h"
#include "IBSQLText.h"

#include <algorithm>
#include <cctype>

namespace {

template <class T>
void AddOnce(std::vector<T*>& list, T* item)
{
    if (item && std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}

template <class T>
void RemoveFrom(std::vector<T*>& list, T* item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

std::string Trimmed(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

void AppendItem(std::string& block, char item, const std::string& value)
{
    if (value.size() > 255)
        throw EIBClientError("Database parameter value too long");
    block += item;
    block += static_cast<char>(value.size());
    block += value;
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
    if (Connected())
        throw EIBClientError("Cannot perform operation -- DB is currently open");
    databaseName_ = databaseName;
}

void TIBDatabase::SetDefaultTransaction(TIBTransaction* transaction)
{
    defaultTransaction_ = transaction;
    if (transaction) {
        AddTransaction(transaction);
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
    streamedConnected_ = false;
    if (connect)
        Open();
}

std::string TIBDatabase::BuildDatabaseParameterBlock() const
{
    std::string block(1, static_cast<char>(isc_dpb_version1));
    for (const std::string& entry : params_) {
        const size_t equals = entry.find('=');
        const std::string name = Trimmed(entry.substr(0, equals));
        const std::string value = equals == std::string::npos ? std::string() : entry.substr(equals + 1);
        if (name.empty())
            continue;
        if (SameTextIgnoringCase(name, "user_name") || SameTextIgnoringCase(name, "user")) {
            AppendItem(block, isc_dpb_user_name, value);
        } else if (SameTextIgnoringCase(name, "password")) {
            if (!value.empty())
                AppendItem(block, isc_dpb_password, value);
        } else if (SameTextIgnoringCase(name, "lc_ctype")) {
            AppendItem(block, isc_dpb_lc_ctype, value);
        } else if (SameTextIgnoringCase(name, "sql_role_name")) {
            AppendItem(block, isc_dpb_sql_role_name, value);
        } else {
            throw EIBClientError("DPB Constant (isc_dpb_" + name + ") is unknown");
        }
    }
    return block;
}

void TIBDatabase::Open()
{
    if (Connected())
        return;
    if (databaseName_.empty())
        throw EIBClientError("Database name is missing");
    handle_ = AttachDatabase(databaseName_, BuildDatabaseParameterBlock());
    dbSqlDialect_ = DatabaseSqlDialect(&handle_);
}

void TIBDatabase::EndTransactionsAndDataSets()
{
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
    IBCheck(status, "isc_detach_database");
    handle_ = 0;
}

void TIBDatabase::ForceClose()
{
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
    if (InTransaction())
        throw EIBClientError("Cannot change the database of an active transaction");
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

std::string TIBTransaction::BuildTransactionParameterBlock() const
{
    if (params_.empty())
        return std::string();
    static const struct {
        const char* name;
        char item;
    } known[] = {
        {"consistency", isc_tpb_consistency}, {"concurrency", isc_tpb_concurrency},
        {"read_committed", isc_tpb_read_committed}, {"rec_version", isc_tpb_rec_version},
        {"no_rec_version", isc_tpb_no_rec_version}, {"wait", isc_tpb_wait},
        {"nowait", isc_tpb_nowait}, {"read", isc_tpb_read}, {"write", isc_tpb_write},
    };
    std::string block(1, static_cast<char>(isc_tpb_version3));
    for (const std::string& entry : params_) {
        const std::string name = Trimmed(entry);
        if (name.empty())
            continue;
        bool found = false;
        for (const auto& k : known) {
            if (SameTextIgnoringCase(name, k.name)) {
                block += k.item;
                found = true;
                break;
            }
        }
        if (!found)
            throw EIBClientError("TPB Constant (isc_tpb_" + name + ") is unknown");
    }
    return block;
}

void TIBTransaction::StartTransaction()
{
    if (InTransaction())
        throw EIBClientError("Transaction is active");
    if (!defaultDatabase_)
        throw EIBClientError("No databases are listed in transaction component");
    if (!defaultDatabase_->Connected())
        defaultDatabase_->Open();
    const std::string tpb = BuildTransactionParameterBlock();
    // One entry of the transaction existence block: database, parameter length, parameters.
    struct {
        isc_db_handle* database;
        int length;
        const char* parameters;
    } teb = {defaultDatabase_->Handle(), static_cast<int>(tpb.size()), tpb.empty() ? nullptr : tpb.data()};
    ISC_STATUS_ARRAY status = {};
    isc_tr_handle handle = 0;
    IBClient().isc_start_multiple(status, &handle, 1, &teb);
    IBCheck(status, "isc_start_multiple");
    handle_ = handle;
}

void TIBTransaction::CheckInTransaction() const
{
    if (!InTransaction())
        throw EIBClientError("Transaction is not active");
}

void TIBTransaction::CloseDataSets()
{
    for (TIBCustomDataSet* dataSet : std::vector<TIBCustomDataSet*>(dataSets_)) {
        if (dataSet->RunningTransaction() == this)
            dataSet->DropStatement();
    }
}

void TIBTransaction::Commit()
{
    CheckInTransaction();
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
