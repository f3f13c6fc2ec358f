#pragma once
// Data sets over one SQL statement: the statement, its named parameters, the fetched rows.
#include "IBColumn.h"
#include "IBFields.h"
#include "IBParams.h"
#include "IBRecordCache.h"
#include "IBStatement.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TIBDatabase;
class TIBTransaction;
class TIBInputDescriptor;
class TIBOutputDescriptor;

class TIBCustomDataSet {
public:
    TIBCustomDataSet();
    virtual ~TIBCustomDataSet();
    TIBCustomDataSet(const TIBCustomDataSet&) = delete;
    TIBCustomDataSet& operator=(const TIBCustomDataSet&) = delete;

    void SetName(const std::string& name) { name_ = name; }
    const std::string& Name() const { return name_; }

    void SetDatabase(TIBDatabase* database);
    TIBDatabase* Database() const { return database_; }
    // Without one, the database's default transaction.
    void SetTransaction(TIBTransaction* transaction);
    TIBTransaction* Transaction() const { return transaction_; }

    int BufferChunks() const { return bufferChunks_; }
    void SetBufferChunks(int chunks) { bufferChunks_ = chunks > 0 ? chunks : 1; }

    // Connects and starts the transaction as needed, prepares, binds fields, executes and
    // fetches the first row. Opening an open data set does nothing.
    void Open();
    void Close();
    bool Active() const { return active_; }
    void SetActive(bool active);
    // Prepares the statement (connecting and starting the transaction as needed).
    void Prepare();
    bool Prepared() const { return statement_.Allocated(); }

    void First();
    void Next();
    bool Eof() const { return eof_; }
    bool Bof() const { return current_ <= 0; }
    // The rows fetched so far.
    int RecordCount() const { return active_ ? static_cast<int>(rows_.Size()) : 0; }
    // The row the data set stands on (from 0), -1 when it has none.
    int RecNo() const { return current_; }

    TField* FieldByName(const std::string& fieldName) const;
    TField* FindField(const std::string& fieldName) const;
    // The fields of the open data set in column order (the persistent ones when closed).
    const std::vector<TField*>& Fields() const;

    // Walks from the first row; a row matches when the field is not null and its text equals
    // the value byte for byte once trailing characters of code 32 or below are cut from both.
    // No match: back to the row it stood on.
    bool Locate(const std::string& fieldName, const std::string& value);

    TParam* ParamByName(const std::string& name) const;
    TParam* FindParam(const std::string& name) const { return params_.Find(name); }
    int ParamCount() const { return params_.Count(); }

    // The record cache, to watch fetching on demand.
    int FetchedRecordCount() const { return static_cast<int>(rows_.Size()); }
    int RecordCacheCapacity() const { return static_cast<int>(rows_.Capacity()); }

    // The layer's own plumbing.
    void AddField(TField* field);
    void RemoveField(TField* field);
    void DropStatement();
    TIBTransaction* RunningTransaction() const { return runningTransaction_; }
    void DatabaseDestroyed(TIBDatabase* database);
    void TransactionDestroyed(TIBTransaction* transaction);
    bool CellIsNull(int row, int column) const;
    // The text of a cell: a string in the layer's Windows-1252 (IBCharSet.h), anything else
    // formatted.
    std::string CellText(int row, int column) const;
    long long CellInteger(int row, int column) const;
    int ColumnSqlType(int column) const { return columns_.at(static_cast<size_t>(column)).sqlType; }
    // A text column's declared width in characters.
    int ColumnCharacters(int column) const { return columns_.at(static_cast<size_t>(column)).characters; }

protected:
    // Replaces the statement text: closes, drops the statement, rescans the named parameters
    // (a name that recurs keeps its value).
    void SetCommandText(const std::string& text);
    const std::string& CommandText() const { return commandText_; }
    void CheckInactive() const;
    // Connects, starts, prepares and executes; a select's cursor stays open.
    void ExecuteStatement();
    bool StatementHasResult() const;
    void CloseCursor();

private:
    TIBTransaction* EffectiveTransaction() const;
    TIBTransaction* ConnectAndStart();
    void BindFields();
    void UnbindFields();
    void BindParameters();
    bool FetchNext();
    std::string BlobText(std::string_view cell) const;
    [[noreturn]] void Error(const std::string& message) const;

    std::string name_;
    TIBDatabase* database_ = nullptr;
    TIBTransaction* transaction_ = nullptr;
    TIBTransaction* runningTransaction_ = nullptr;
    int bufferChunks_ = 1000;

    std::string commandText_;
    std::string preparedText_;  // named parameters replaced by '?'
    TParams params_;

    TIBStatement statement_;
    int statementType_ = 0;
    std::unique_ptr<TIBOutputDescriptor> output_;
    std::unique_ptr<TIBInputDescriptor> input_;
    std::vector<TIBColumn> columns_;
    bool cursorOpen_ = false;
    bool allFetched_ = false;

    bool active_ = false;
    TIBRecordCache rows_;
    std::vector<std::string_view> fetchedCells_;
    std::vector<bool> fetchedNulls_;
    int current_ = -1;
    bool eof_ = true;

    std::vector<TField*> persistentFields_;
    std::vector<std::unique_ptr<TField>> ownFields_;
    std::vector<TField*> fields_;
};

class TIBDataSet : public TIBCustomDataSet {
public:
    void SetSelectSQL(const std::string& text) { SetCommandText(text); }
    const std::string& SelectSQL() const { return CommandText(); }
};
