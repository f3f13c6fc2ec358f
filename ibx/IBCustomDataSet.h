#pragma once
// Data sets over one SQL statement: the statement, its named parameters, the fetched rows.
#include "IBFields.h"

#include <ibase.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TIBDatabase;
class TIBTransaction;

class TParam {
public:
    explicit TParam(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }

    void SetAsInteger(int32_t value);
    void SetAsString(const std::string& value);
    void Clear();
    bool IsNull() const { return kind_ == Kind::Null; }
    bool IsInteger() const { return kind_ == Kind::Integer; }
    int32_t AsInteger() const { return integer_; }
    const std::string& AsString() const { return text_; }

private:
    enum class Kind { Null, Integer, Text };
    std::string name_;
    Kind kind_ = Kind::Null;
    int32_t integer_ = 0;
    std::string text_;
};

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
    bool Prepared() const { return statement_ != 0; }

    void First();
    void Next();
    bool Eof() const { return eof_; }
    bool Bof() const { return current_ <= 0; }
    // The rows fetched so far.
    int RecordCount() const;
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
    TParam* FindParam(const std::string& name) const;
    int ParamCount() const { return static_cast<int>(params_.size()); }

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
    int ColumnSqlType(int column) const;
    // A text column's declared width in characters.
    int ColumnCharacters(int column) const;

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
    struct Column;
    // The fetched rows, grown a chunk of rows at a time; growing never moves the rows held.
    // A row is one run of bytes: for each column the end of its bytes (the top bit set for a
    // null), 16 bits wide when the columns' widths allow, then the bytes of every cell. The
    // runs are cut from large blocks, so a row costs its bytes and one pointer: a catalogue
    // of many companies is held in about its own size.
    class RecordCache {
    public:
        // Empties the cache for rows of this many columns holding at most rowBytes bytes.
        void Reset(size_t columns, size_t rowBytes);
        void Clear();
        size_t Size() const { return size_; }
        bool Empty() const { return size_ == 0; }
        size_t Capacity() const { return chunks_.size() * chunkSize_; }
        // Starts a new chunk of chunkSize rows when the cache is full (the size of the
        // first chunk is kept until the cache is cleared).
        void Append(const std::vector<std::string_view>& cells, const std::vector<bool>& nulls, size_t chunkSize);
        bool IsNull(size_t row, size_t column) const;
        std::string_view Cell(size_t row, size_t column) const;

    private:
        const char* RowBytes(size_t row) const { return chunks_[row / chunkSize_][row % chunkSize_]; }
        uint32_t End(const char* row, size_t column) const;
        char* Allocate(size_t size);

        std::vector<std::vector<const char*>> chunks_;
        std::vector<std::unique_ptr<char[]>> blocks_;
        char* free_ = nullptr;
        size_t freeLeft_ = 0;
        size_t columns_ = 0;
        bool wideEnds_ = true;
        size_t chunkSize_ = 1;
        size_t size_ = 0;
    };
    struct Descriptor;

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
    std::vector<std::unique_ptr<TParam>> params_;
    std::vector<int> paramOccurrences_;  // index into params_ for each '?'

    isc_stmt_handle statement_ = 0;
    int statementType_ = 0;
    std::unique_ptr<Descriptor> output_;
    std::unique_ptr<Descriptor> input_;
    std::vector<Column> columns_;
    bool cursorOpen_ = false;
    bool allFetched_ = false;

    bool active_ = false;
    RecordCache rows_;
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
