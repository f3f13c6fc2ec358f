/*
 * Runs one SQL statement and serves its rows from a cache filled one row at a time. Setting the
 * text splits out the named parameters; preparing describes columns and parameters; opening binds
 * the fields, executes and fetches the first row, and moving forward or searching fetches more
 * only when the cache runs out. Closing keeps the prepared statement, whereas a change of text,
 * database or transaction drops it. The transaction it was prepared in is remembered, so ending
 * that transaction can drop the statement.
 */
#include "IBCustomDataSet.h"

#include "IBBlob.h"
#include "IBClient.h"
#include "IBDatabase.h"
#include "IBDescriptor.h"
#include "IBErrors.h"
#include "IBSQLText.h"
#include "IBValueText.h"

#include <algorithm>
#include <cstring>

namespace {

std::string TrimTrailingControls(const std::string& text)
{
    size_t end = text.size();
    // Compares as unsigned so that bytes from 0x80 up, such as the accented letters of
    // Windows-1252, are not taken for controls.
    while (end > 0 && static_cast<unsigned char>(text[end - 1]) <= 32)
        --end;
    return text.substr(0, end);
}

}  // namespace

TIBCustomDataSet::TIBCustomDataSet()
{
    CheckIBLoaded();
}

TIBCustomDataSet::~TIBCustomDataSet()
{
    // The statement goes first, while the database and the transaction are still known; dropping
    // it also leaves a running transaction that was never assigned.
    DropStatement();
    if (database_)
        database_->RemoveDataSet(this);
    if (transaction_)
        transaction_->RemoveDataSet(this);
    // Persistent fields are not owned here and may live on, so they must not keep a pointer to
    // this object.
    for (TField* field : persistentFields_)
        field->dataSet_ = nullptr;
}

void TIBCustomDataSet::Error(const std::string& message) const
{
    DatabaseError(message, name_);
}

void TIBCustomDataSet::CheckInactive() const
{
    if (active_)
        Error("Cannot perform this operation on an open dataset");
}

void TIBCustomDataSet::SetDatabase(TIBDatabase* database)
{
    if (database == database_)
        return;
    DropStatement();
    if (database_)
        database_->RemoveDataSet(this);
    database_ = database;
    if (database_)
        database_->AddDataSet(this);
}

void TIBCustomDataSet::SetTransaction(TIBTransaction* transaction)
{
    if (transaction == transaction_)
        return;
    DropStatement();
    if (transaction_)
        transaction_->RemoveDataSet(this);
    transaction_ = transaction;
    if (transaction_)
        transaction_->AddDataSet(this);
}

void TIBCustomDataSet::DatabaseDestroyed(TIBDatabase* database)
{
    if (database_ != database)
        return;
    DropStatement();
    database_ = nullptr;
}

void TIBCustomDataSet::TransactionDestroyed(TIBTransaction* transaction)
{
    // The running transaction may be the database's default one, never assigned here, so both
    // pointers are tested.
    if (runningTransaction_ == transaction)
        DropStatement();
    if (transaction_ == transaction)
        transaction_ = nullptr;
}

TIBTransaction* TIBCustomDataSet::EffectiveTransaction() const
{
    if (transaction_)
        return transaction_;
    return database_ ? database_->DefaultTransaction() : nullptr;
}

TIBTransaction* TIBCustomDataSet::ConnectAndStart()
{
    if (!database_)
        throw EIBClientError("Database not assigned");
    TIBTransaction* transaction = EffectiveTransaction();
    if (!transaction)
        throw EIBClientError("Transaction not assigned");
    // StartTransaction needs a default database, so a transaction without one takes this one
    // first.
    if (!transaction->DefaultDatabase())
        transaction->SetDefaultDatabase(database_);
    if (!database_->Connected())
        database_->Open();
    if (!transaction->InTransaction())
        transaction->StartTransaction();
    // A statement prepared under another transaction is dropped, so callers must test Prepared()
    // after this call, not before.
    if (runningTransaction_ && runningTransaction_ != transaction)
        DropStatement();
    return transaction;
}

void TIBCustomDataSet::SetCommandText(const std::string& text)
{
    DropStatement();
    commandText_ = text;
    ParsedSQL parsed = ParseNamedParameters(text);
    preparedText_ = std::move(parsed.text);
    params_.Assign(parsed.names);
}

TParam* TIBCustomDataSet::ParamByName(const std::string& name) const
{
    TParam* param = FindParam(name);
    if (!param)
        Error("Parameter '" + name + "' not found");
    return param;
}

void TIBCustomDataSet::Prepare()
{
    if (Prepared())
        return;
    if (TrimTrailingControls(preparedText_).empty())
        throw EIBClientError("Empty query");
    TIBTransaction* transaction = ConnectAndStart();
    // Everything is built in locals and moved into the members at the end, so a failure on the way
    // leaves the data set unprepared.
    TIBStatement statement(database_->Handle());
    // The prepare call describes the result columns into room for this many; a statement
    // with more is described once more into room for all.
    constexpr int ColumnsDescribedWithPrepare = 16;
    auto output = std::make_unique<TIBOutputDescriptor>(ColumnsDescribedWithPrepare);
    statement.Prepare(transaction->Handle(), preparedText_, database_->SQLDialect(), output->Da());
    const int statementType = statement.Type();
    // With 20 columns the first descriptor has room for 16 but counts 20, and the second is made
    // with room for 20.
    if (!output->HoldsAll()) {
        output = std::make_unique<TIBOutputDescriptor>(output->Count());
        statement.DescribeOutput(output->Da());
    }
    std::vector<TIBColumn> columns = output->Columns();
    output->AllocateValues();
    // Room for the named parameters: a statement that takes another number is refused
    // whatever the variables hold, so one description is enough.
    auto input = std::make_unique<TIBInputDescriptor>(params_.OccurrenceCount());
    statement.DescribeInput(input->Da());
    if (input->Count() != params_.OccurrenceCount())
        throw EIBClientError("Parameter count mismatch in query");
    input->KeepDescribedTypes();

    statement_ = std::move(statement);
    statementType_ = statementType;
    output_ = std::move(output);
    input_ = std::move(input);
    columns_ = std::move(columns);
    runningTransaction_ = transaction;
    // Registers even when the transaction is only the database's default, so that its commit or
    // rollback finds and drops this statement.
    transaction->AddDataSet(this);
}

bool TIBCustomDataSet::StatementHasResult() const
{
    // A procedure call that returns values also has columns, yet it opens no cursor here, so the
    // statement type decides as well.
    return !columns_.empty() &&
           (statementType_ == isc_info_sql_stmt_select || statementType_ == isc_info_sql_stmt_select_for_upd);
}

void TIBCustomDataSet::BindParameters()
{
    if (!input_)
        return;
    for (int i = 0; i < input_->Count(); ++i)
        input_->Bind(i, params_.Occurrence(i));
}

void TIBCustomDataSet::ExecuteStatement()
{
    TIBTransaction* transaction = ConnectAndStart();
    if (!Prepared())
        Prepare();
    BindParameters();
    statement_.Execute(transaction->Handle(), input_ && input_->Count() > 0 ? input_->Da() : nullptr);
    if (StatementHasResult()) {
        cursorOpen_ = true;
        allFetched_ = false;
    }
}

void TIBCustomDataSet::CloseCursor()
{
    if (!cursorOpen_)
        return;
    // The flags are cleared before the call, so a close that throws is not tried again.
    cursorOpen_ = false;
    allFetched_ = false;
    statement_.CloseCursor();
}

void TIBCustomDataSet::DropStatement()
{
    Close();
    // Close() returns early on an inactive data set, so a cursor left open by ExecuteStatement
    // alone is closed here.
    CloseCursor();
    statement_.Drop();
    statementType_ = 0;
    output_.reset();
    input_.reset();
    columns_.clear();
    if (runningTransaction_) {
        // The assigned transaction keeps its registration until SetTransaction replaces it; one
        // joined only in Prepare is left now.
        if (runningTransaction_ != transaction_)
            runningTransaction_->RemoveDataSet(this);
        runningTransaction_ = nullptr;
    }
}

void TIBCustomDataSet::SetActive(bool active)
{
    if (active)
        Open();
    else
        Close();
}

void TIBCustomDataSet::Open()
{
    if (active_)
        return;
    ConnectAndStart();
    if (!Prepared())
        Prepare();
    if (!StatementHasResult())
        Error("Cannot open a statement that returns no rows");
    // Binding before execution means a missing or mistyped field is reported without running the
    // SQL. BindFields undoes its own work when it throws, so it can stand outside the try.
    BindFields();
    try {
        ExecuteStatement();
        active_ = true;
        size_t rowBytes = 0;
        for (const TIBColumn& column : columns_)
            rowBytes += static_cast<size_t>(column.length > 0 ? column.length : 0);
        // The width is the sum of the described byte lengths: columns of 4, 40 and 8 bytes give
        // 52.
        rows_.Reset(columns_.size(), rowBytes);
        current_ = FetchNext() ? 0 : -1;
        eof_ = current_ < 0;
    } catch (...) {
        active_ = false;
        CloseCursor();
        rows_.Clear();
        current_ = -1;
        eof_ = true;
        UnbindFields();
        throw;
    }
}

// Leaves the statement prepared, so the next Open() can skip that step. Fields made by BindFields
// are destroyed, so pointers to them from FieldByName() are no longer valid afterwards.
void TIBCustomDataSet::Close()
{
    if (!active_)
        return;
    CloseCursor();
    rows_.Clear();
    current_ = -1;
    eof_ = true;
    UnbindFields();
    active_ = false;
}

void TIBCustomDataSet::BindFields()
{
    UnbindFields();
    auto findColumn = [&](const std::string& name) {
        // Case is ignored, and the first match wins when two columns share a name.
        for (size_t i = 0; i < columns_.size(); ++i) {
            if (SameTextIgnoringCase(columns_[i].name, name))
                return static_cast<int>(i);
        }
        return -1;
    };
    try {
        // With persistent fields, only the columns they name are bound, in the order the fields
        // were added; without them each column gets a field of its own.
        if (!persistentFields_.empty()) {
            for (TField* field : persistentFields_) {
                const int index = findColumn(field->FieldName());
                if (index < 0)
                    Error("Field '" + field->FieldName() + "' not found");
                const TFieldType actual = columns_[static_cast<size_t>(index)].fieldType;
                if (field->DataType() != actual)
                    Error("Type mismatch for field '" + field->FieldName() +
                          "', expecting: " + FieldTypeName(field->DataType()) + " actual: " + FieldTypeName(actual));
                field->column_ = index;
                fields_.push_back(field);
            }
            return;
        }
        for (size_t i = 0; i < columns_.size(); ++i) {
            const TIBColumn& column = columns_[i];
            std::unique_ptr<TField> field = MakeField(column.fieldType, column.characters);
            field->SetFieldName(column.name);
            field->dataSet_ = this;
            field->column_ = static_cast<int>(i);
            fields_.push_back(field.get());
            ownFields_.push_back(std::move(field));
        }
    } catch (...) {
        UnbindFields();
        throw;
    }
}

void TIBCustomDataSet::UnbindFields()
{
    for (TField* field : persistentFields_)
        field->column_ = -1;
    fields_.clear();
    for (auto& field : ownFields_)
        field->dataSet_ = nullptr;
    ownFields_.clear();
}

void TIBCustomDataSet::AddField(TField* field)
{
    CheckInactive();
    if (std::find(persistentFields_.begin(), persistentFields_.end(), field) == persistentFields_.end())
        persistentFields_.push_back(field);
}

void TIBCustomDataSet::RemoveField(TField* field)
{
    persistentFields_.erase(std::remove(persistentFields_.begin(), persistentFields_.end(), field),
                            persistentFields_.end());
    fields_.erase(std::remove(fields_.begin(), fields_.end(), field), fields_.end());
}

const std::vector<TField*>& TIBCustomDataSet::Fields() const
{
    return active_ ? fields_ : persistentFields_;
}

TField* TIBCustomDataSet::FindField(const std::string& fieldName) const
{
    for (TField* field : Fields()) {
        if (SameTextIgnoringCase(field->FieldName(), fieldName))
            return field;
    }
    return nullptr;
}

TField* TIBCustomDataSet::FieldByName(const std::string& fieldName) const
{
    TField* field = FindField(fieldName);
    if (!field)
        Error("Field '" + fieldName + "' not found");
    return field;
}

bool TIBCustomDataSet::FetchNext()
{
    // Once the end is seen, allFetched_ keeps later calls away from the exhausted cursor.
    if (!cursorOpen_ || allFetched_)
        return false;
    if (!statement_.Fetch(output_->Da())) {
        allFetched_ = true;
        return false;
    }
    // Reused from row to row: the fetch of a long result allocates only the rows themselves.
    output_->ReadRow(fetchedCells_, fetchedNulls_);
    rows_.Append(fetchedCells_, fetchedNulls_, static_cast<size_t>(bufferChunks_));
    return true;
}

void TIBCustomDataSet::First()
{
    if (!active_)
        Error("Cannot perform this operation on a closed dataset");
    current_ = rows_.Empty() ? -1 : 0;
    eof_ = current_ < 0;
}

void TIBCustomDataSet::Next()
{
    if (!active_)
        Error("Cannot perform this operation on a closed dataset");
    if (eof_)
        return;
    // With 3 rows cached and current_ at 2, another row is fetched; if there is none, current_
    // stays at 2 and only eof_ changes.
    if (current_ + 1 < static_cast<int>(rows_.Size()) || FetchNext())
        ++current_;
    else
        eof_ = true;
}

bool TIBCustomDataSet::Locate(const std::string& fieldName, const std::string& value)
{
    if (!active_)
        Error("Cannot perform this operation on a closed dataset");
    const TField* field = FieldByName(fieldName);
    const int remembered = current_;
    const std::string wanted = TrimTrailingControls(value);
    for (int row = 0;; ++row) {
        // row grows by one at a time, so a single fetch is enough to reach it. Rows fetched during
        // the search stay cached, and a miss has read the whole result.
        if (row >= static_cast<int>(rows_.Size()) && !FetchNext())
            break;
        // Null matches nothing, not even an empty value, while "AB" with trailing blanks matches
        // "AB".
        if (!field->IsNullAt(row) && TrimTrailingControls(field->TextAt(row)) == wanted) {
            current_ = row;
            eof_ = false;
            return true;
        }
    }
    current_ = remembered;
    eof_ = current_ < 0;
    return false;
}

bool TIBCustomDataSet::CellIsNull(int row, int column) const
{
    // Column -1, the mark of an unbound field, reads as null, as does a position outside the
    // cache.
    if (row < 0 || row >= static_cast<int>(rows_.Size()) || column < 0 || column >= static_cast<int>(columns_.size()))
        return true;
    return rows_.IsNull(static_cast<size_t>(row), static_cast<size_t>(column));
}

long long TIBCustomDataSet::CellInteger(int row, int column) const
{
    // Null comes back as 0, so a caller that must tell the two apart asks CellIsNull().
    if (CellIsNull(row, column))
        return 0;
    return ValueInteger(columns_[static_cast<size_t>(column)],
                        rows_.Cell(static_cast<size_t>(row), static_cast<size_t>(column)));
}

std::string TIBCustomDataSet::CellText(int row, int column) const
{
    if (CellIsNull(row, column))
        return std::string();
    const TIBColumn& info = columns_[static_cast<size_t>(column)];
    const std::string_view cell = rows_.Cell(static_cast<size_t>(row), static_cast<size_t>(column));
    return info.sqlType == SQL_BLOB ? BlobText(cell) : ValueText(info, cell);
}

std::string TIBCustomDataSet::BlobText(std::string_view cell) const
{
    if (!database_ || !runningTransaction_ || cell.size() < sizeof(ISC_QUAD))
        return std::string();
    ISC_QUAD id = {};
    // The cached cell is only the blob's id; the contents are read when the text is asked for,
    // which needs the transaction the row came from. The id is copied out because the cell's bytes
    // need not be aligned for ISC_QUAD.
    std::memcpy(&id, cell.data(), sizeof id);
    return ReadBlob(database_->Handle(), runningTransaction_->Handle(), id);
}
