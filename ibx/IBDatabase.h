#pragma once
// A connection to one database and the transactions that run on it.
#include <ibase.h>

#include <string>
#include <vector>

class TIBCustomDataSet;
class TIBTransaction;

enum TTransactionAction { TARollback, TACommit, TARollbackRetaining, TACommitRetaining };
enum TAutoStopAction { saNone, saRollback, saCommit, saRollbackRetaining, saCommitRetaining };

class TIBDatabase {
public:
    TIBDatabase();
    ~TIBDatabase();
    TIBDatabase(const TIBDatabase&) = delete;
    TIBDatabase& operator=(const TIBDatabase&) = delete;

    void SetName(const std::string& name) { name_ = name; }
    const std::string& Name() const { return name_; }

    // A path, or server name, colon and path. Another name while connected is refused.
    const std::string& DatabaseName() const { return databaseName_; }
    void SetDatabaseName(const std::string& databaseName);

    // "name=value" entries: user_name, password, lc_ctype, sql_role_name.
    std::vector<std::string>& Params() { return params_; }
    const std::vector<std::string>& Params() const { return params_; }

    bool LoginPrompt() const { return loginPrompt_; }
    void SetLoginPrompt(bool value) { loginPrompt_ = value; }
    int SQLDialect() const { return sqlDialect_; }
    void SetSQLDialect(int dialect) { sqlDialect_ = dialect; }
    // The dialect the database itself was created with; 0 until connected.
    int DBSQLDialect() const { return dbSqlDialect_; }
    int IdleTimer() const { return idleTimer_; }
    void SetIdleTimer(int value) { idleTimer_ = value; }
    const std::vector<std::string>& TraceFlags() const { return traceFlags_; }
    void SetTraceFlags(const std::vector<std::string>& flags) { traceFlags_ = flags; }
    bool AllowStreamedConnected() const { return allowStreamedConnected_; }
    void SetAllowStreamedConnected(bool value) { allowStreamedConnected_ = value; }

    void SetDefaultTransaction(TIBTransaction* transaction);
    TIBTransaction* DefaultTransaction() const { return defaultTransaction_; }

    void Open();
    // Ends active transactions with their default action (forced), closes the data sets, then
    // detaches. A refused detach is raised and leaves the connection connected.
    void Close();
    bool Connected() const { return handle_ != 0; }
    void SetConnected(bool connected);

    // The stored connected state; Loaded() honours it only when AllowStreamedConnected is set.
    void SetStreamedConnected(bool connected) { streamedConnected_ = connected; }
    void Loaded();

    // The layer's own plumbing.
    isc_db_handle* Handle() { return &handle_; }
    void AddDataSet(TIBCustomDataSet* dataSet);
    void RemoveDataSet(TIBCustomDataSet* dataSet);
    void AddTransaction(TIBTransaction* transaction);
    void RemoveTransaction(TIBTransaction* transaction);

private:
    void EndTransactionsAndDataSets();
    void ForceClose();

    std::string name_;
    std::string databaseName_;
    std::vector<std::string> params_;
    bool loginPrompt_ = false;
    int sqlDialect_ = 1;
    int dbSqlDialect_ = 0;
    int idleTimer_ = 0;
    std::vector<std::string> traceFlags_;
    bool allowStreamedConnected_ = true;
    bool streamedConnected_ = false;
    TIBTransaction* defaultTransaction_ = nullptr;
    std::vector<TIBTransaction*> transactions_;
    std::vector<TIBCustomDataSet*> dataSets_;
    isc_db_handle handle_ = 0;
};

class TIBTransaction {
public:
    TIBTransaction();
    // An active transaction ends with its default action, forced.
    ~TIBTransaction();
    TIBTransaction(const TIBTransaction&) = delete;
    TIBTransaction& operator=(const TIBTransaction&) = delete;

    void SetName(const std::string& name) { name_ = name; }
    const std::string& Name() const { return name_; }

    TTransactionAction DefaultAction() const { return defaultAction_; }
    void SetDefaultAction(TTransactionAction action) { defaultAction_ = action; }
    TAutoStopAction AutoStopAction() const { return autoStopAction_; }
    void SetAutoStopAction(TAutoStopAction action) { autoStopAction_ = action; }
    // Transaction parameter names without their prefix, e.g. "read_committed", "nowait".
    std::vector<std::string>& Params() { return params_; }
    int IdleTimer() const { return idleTimer_; }
    void SetIdleTimer(int value) { idleTimer_ = value; }

    void SetDefaultDatabase(TIBDatabase* database);
    TIBDatabase* DefaultDatabase() const { return defaultDatabase_; }

    bool InTransaction() const { return handle_ != 0; }
    // Connects the database first when it is closed.
    void StartTransaction();
    // Data sets running in the transaction are closed first. A refused commit is raised and
    // leaves the transaction active.
    void Commit();
    void Rollback();
    // Ends it by the given action; a refused commit is rolled back and nothing is reported.
    void EndForced(TTransactionAction action);

    void SetStreamedActive(bool active) { streamedActive_ = active; }
    // The stored active state is discarded: nothing starts while a form is read.
    void Loaded() { streamedActive_ = false; }

    // The layer's own plumbing.
    isc_tr_handle* Handle() { return &handle_; }
    void AddDataSet(TIBCustomDataSet* dataSet);
    void RemoveDataSet(TIBCustomDataSet* dataSet);
    void DatabaseDestroyed(TIBDatabase* database);

private:
    void CheckInTransaction() const;
    void CloseDataSets();

    std::string name_;
    TTransactionAction defaultAction_ = TACommit;
    TAutoStopAction autoStopAction_ = saNone;
    std::vector<std::string> params_;
    int idleTimer_ = 0;
    bool streamedActive_ = false;
    TIBDatabase* defaultDatabase_ = nullptr;
    std::vector<TIBCustomDataSet*> dataSets_;
    isc_tr_handle handle_ = 0;
};
