#include "IBCustomDataSet.h"

#include "IBCharSet.h"
#include "IBClient.h"
#include "IBDatabase.h"
#include "IBErrors.h"
#include "IBSQLText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// ---------------------------------------------------------------------------------------------
// TParam

void TParam::SetAsInteger(int32_t value)
{
    kind_ = Kind::Integer;
    integer_ = value;
    text_ = std::to_string(value);
}

void TParam::SetAsString(const std::string& value)
{
    kind_ = Kind::Text;
    text_ = value;
    integer_ = 0;
}

void TParam::Clear()
{
    kind_ = Kind::Null;
    integer_ = 0;
    text_.clear();
}

// ---------------------------------------------------------------------------------------------
// Statement descriptors and result columns

struct TIBCustomDataSet::Column {
    std::string name;
    int sqlType = 0;  // without the nullable bit
    int scale = 0;
    int length = 0;
    int subType = 0;
    int charSet = 0;     // text columns
    int characters = 0;  // text columns: the declared width in characters
    TFieldType fieldType = ftUnknown;
};

// An XSQLDA with room for its variables, and their values and null indicators once the
// variables are known.
struct TIBCustomDataSet::Descriptor {
    explicit Descriptor(int room) : storage(XSQLDA_LENGTH(room > 0 ? room : 1))
    {
        Da()->version = SQLDA_VERSION1;
        Da()->sqln = static_cast<ISC_SHORT>(room > 0 ? room : 1);
    }
    XSQLDA* Da() { return reinterpret_cast<XSQLDA*>(storage.data()); }
    int Count() { return Da()->sqld; }
    // Output: one value buffer for all columns, each column's room 8-byte aligned.
    void AllocateColumnValues()
    {
        const size_t count = static_cast<size_t>(Count());
        std::vector<size_t> offsets(count);
        size_t size = 0;
        for (size_t i = 0; i < count; ++i) {
            offsets[i] = size;
            size += (static_cast<size_t>(Da()->sqlvar[i].sqllen) + 2 + 7) & ~size_t(7);
        }
        values.assign(size > 0 ? size : 1, 0);
        indicators.assign(count, 0);
        for (size_t i = 0; i < count; ++i) {
            Da()->sqlvar[i].sqldata = values.data() + offsets[i];
            Da()->sqlvar[i].sqlind = &indicators[i];
        }
    }

    std::vector<char> storage;
    std::vector<char> values;                // output
    std::vector<std::vector<char>> data;     // input: one buffer per parameter
    std::vector<short> indicators;
    std::vector<XSQLVAR> describedTypes;     // input: the server's own description
};

namespace {

TFieldType FieldTypeOf(int sqlType, int scale, int subType)
{
    switch (sqlType) {
    case SQL_TEXT:
    case SQL_VARYING: return ftString;
    case SQL_SHORT: return scale == 0 ? ftSmallint : ftBCD;
    case SQL_LONG: return scale == 0 ? ftInteger : ftBCD;
    case SQL_INT64: return scale == 0 ? ftLargeint : ftBCD;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return ftFloat;
    case SQL_TYPE_DATE: return ftDate;
    case SQL_TYPE_TIME: return ftTime;
    case SQL_TIMESTAMP: return ftDateTime;
    case SQL_BLOB: return subType == 1 ? ftMemo : ftBlob;
    case SQL_BOOLEAN: return ftBoolean;
    default: return ftUnknown;
    }
}

bool IsText(int sqlType)
{
    return sqlType == SQL_TEXT || sqlType == SQL_VARYING;
}

// A Unicode set's characters as Windows-1252, a fixed-width value cut to its declared width
// (the server pads it to its width in bytes); every other set as stored.
std::string StringText(int sqlType, int charSet, int characters, std::string_view cell)
{
    if (!IsUnicodeCharSet(charSet))
        return std::string(cell);
    std::string text = Utf8ToWindows1252(cell);
    if (sqlType == SQL_TEXT && text.size() > static_cast<size_t>(characters))
        text.resize(static_cast<size_t>(characters));
    return text;
}

std::string TrimTrailingControls(const std::string& text)
{
    size_t end = text.size();
    while (end > 0 && static_cast<unsigned char>(text[end - 1]) <= 32)
        --end;
    return text.substr(0, end);
}

long long RawInteger(int sqlType, std::string_view data)
{
    switch (sqlType) {
    case SQL_SHORT: {
        ISC_SHORT v = 0;
        std::memcpy(&v, data.data(), std::min(sizeof v, data.size()));
        return v;
    }
    case SQL_LONG: {
        ISC_LONG v = 0;
        std::memcpy(&v, data.data(), std::min(sizeof v, data.size()));
        return v;
    }
    case SQL_INT64: {
        ISC_INT64 v = 0;
        std::memcpy(&v, data.data(), std::min(sizeof v, data.size()));
        return v;
    }
    default: return 0;
    }
}

double RawFloat(int sqlType, std::string_view data)
{
    if (sqlType == SQL_FLOAT) {
        float v = 0;
        std::memcpy(&v, data.data(), std::min(sizeof v, data.size()));
        return v;
    }
    double v = 0;
    std::memcpy(&v, data.data(), std::min(sizeof v, data.size()));
    return v;
}

std::string ScaledText(long long value, int scale)
{
    std::string digits = std::to_string(value < 0 ? -static_cast<unsigned long long>(value)
                                                  : static_cast<unsigned long long>(value));
    if (scale < 0) {
        const size_t places = static_cast<size_t>(-scale);
        if (digits.size() <= places)
            digits.insert(0, places - digits.size() + 1, '0');
        digits.insert(digits.size() - places, 1, '.');
    } else if (scale > 0) {
        digits.append(static_cast<size_t>(scale), '0');
    }
    return value < 0 ? "-" + digits : digits;
}

// Days since 17 November 1858 as year, month, day.
std::string DateText(ISC_DATE days)
{
    long long z = static_cast<long long>(days) + 678881;  // days since 1 March of year 0
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long year = yoe + era * 400;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long day = doy - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    if (month <= 2)
        ++year;
    char text[80];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", year, month, day);
    return text;
}

std::string TimeText(ISC_TIME units)
{
    const unsigned seconds = units / ISC_TIME_SECONDS_PRECISION;
    char text[32];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TIBCustomDataSet

TIBCustomDataSet::TIBCustomDataSet()
{
    CheckIBLoaded();
}

TIBCustomDataSet::~TIBCustomDataSet()
{
    DropStatement();
    if (database_)
        database_->RemoveDataSet(this);
    if (transaction_)
        transaction_->RemoveDataSet(this);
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
    if (!transaction->DefaultDatabase())
        transaction->SetDefaultDatabase(database_);
    if (!database_->Connected())
        database_->Open();
    if (!transaction->InTransaction())
        transaction->StartTransaction();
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

    std::vector<std::unique_ptr<TParam>> old = std::move(params_);
    params_.clear();
    paramOccurrences_.clear();
    for (const std::string& name : parsed.names) {
        int index = -1;
        for (size_t i = 0; i < params_.size(); ++i) {
            if (SameTextIgnoringCase(params_[i]->Name(), name)) {
                index = static_cast<int>(i);
                break;
            }
        }
        if (index < 0) {
            auto kept = std::find_if(old.begin(), old.end(), [&](const std::unique_ptr<TParam>& p) {
                return p && SameTextIgnoringCase(p->Name(), name);
            });
            if (kept != old.end())
                params_.push_back(std::move(*kept));
            else
                params_.push_back(std::make_unique<TParam>(name));
            index = static_cast<int>(params_.size()) - 1;
        }
        paramOccurrences_.push_back(index);
    }
}

TParam* TIBCustomDataSet::FindParam(const std::string& name) const
{
    for (const auto& param : params_) {
        if (SameTextIgnoringCase(param->Name(), name))
            return param.get();
    }
    return nullptr;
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
    const IBClientLibrary& ib = IBClient();
    ISC_STATUS_ARRAY status = {};
    isc_stmt_handle statement = 0;
    ib.isc_dsql_allocate_statement(status, database_->Handle(), &statement);
    IBCheck(status, "isc_dsql_allocate_statement");

    auto fail = [&]() {
        ISC_STATUS_ARRAY ignored = {};
        ib.isc_dsql_free_statement(ignored, &statement, DSQL_drop);
    };
    // The prepare call describes the result columns into room for this many; a statement
    // with more is described once more into room for all.
    constexpr int ColumnsDescribedWithPrepare = 16;
    auto output = std::make_unique<Descriptor>(ColumnsDescribedWithPrepare);
    ib.isc_dsql_prepare(status, transaction->Handle(), &statement, 0, preparedText_.c_str(),
                        static_cast<unsigned short>(database_->SQLDialect()), output->Da());
    if (IBFailed(status)) {
        try {
            IBCheck(status, "isc_dsql_prepare");
        } catch (...) {
            fail();
            throw;
        }
    }

    try {
        const char items[] = {isc_info_sql_stmt_type};
        char buffer[16] = {};
        ib.isc_dsql_sql_info(status, &statement, sizeof items, items, sizeof buffer, buffer);
        IBCheck(status, "isc_dsql_sql_info");
        statementType_ = 0;
        if (buffer[0] == isc_info_sql_stmt_type) {
            const short length = static_cast<short>(ib.isc_vax_integer(buffer + 1, 2));
            statementType_ = static_cast<int>(ib.isc_vax_integer(buffer + 3, length));
        }

        if (output->Da()->sqld > output->Da()->sqln) {
            output = std::make_unique<Descriptor>(output->Da()->sqld);
            ib.isc_dsql_describe(status, &statement, SQLDA_VERSION1, output->Da());
            IBCheck(status, "isc_dsql_describe");
        }
        std::vector<Column> columns;
        columns.reserve(static_cast<size_t>(output->Count()));
        for (int i = 0; i < output->Count(); ++i) {
            const XSQLVAR& var = output->Da()->sqlvar[i];
            Column column;
            column.name.assign(var.aliasname, static_cast<size_t>(var.aliasname_length));
            column.sqlType = var.sqltype & ~1;
            column.scale = var.sqlscale;
            column.length = var.sqllen;
            column.subType = var.sqlsubtype;
            if (IsText(column.sqlType)) {
                column.charSet = CharSetOfSubType(var.sqlsubtype);
                column.characters = column.length / BytesPerCharacter(column.charSet);
            }
            column.fieldType = FieldTypeOf(column.sqlType, column.scale, column.subType);
            columns.push_back(column);
        }
        output->AllocateColumnValues();
        // Room for the named parameters: a statement that takes another number is refused
        // whatever the variables hold, so one description is enough.
        auto input = std::make_unique<Descriptor>(static_cast<int>(paramOccurrences_.size()));
        ib.isc_dsql_describe_bind(status, &statement, SQLDA_VERSION1, input->Da());
        IBCheck(status, "isc_dsql_describe_bind");
        if (input->Count() != static_cast<int>(paramOccurrences_.size()))
            throw EIBClientError("Parameter count mismatch in query");
        input->describedTypes.assign(input->Da()->sqlvar, input->Da()->sqlvar + input->Count());
        input->data.resize(input->describedTypes.size());
        input->indicators.assign(input->describedTypes.size(), 0);

        statement_ = statement;
        output_ = std::move(output);
        input_ = std::move(input);
        columns_ = std::move(columns);
    } catch (...) {
        fail();
        throw;
    }
    runningTransaction_ = transaction;
    transaction->AddDataSet(this);
}

bool TIBCustomDataSet::StatementHasResult() const
{
    return !columns_.empty() &&
           (statementType_ == isc_info_sql_stmt_select || statementType_ == isc_info_sql_stmt_select_for_upd);
}

void TIBCustomDataSet::BindParameters()
{
    if (!input_)
        return;
    XSQLDA* da = input_->Da();
    for (int i = 0; i < input_->Count(); ++i) {
        XSQLVAR& var = da->sqlvar[i];
        const XSQLVAR& described = input_->describedTypes[i];
        const TParam& param = *params_[static_cast<size_t>(paramOccurrences_[static_cast<size_t>(i)])];
        std::vector<char>& buffer = input_->data[i];
        short& indicator = input_->indicators[i];
        var.sqlind = &indicator;
        if (param.IsNull()) {
            var.sqltype = static_cast<ISC_SHORT>(described.sqltype | 1);
            var.sqlscale = described.sqlscale;
            var.sqlsubtype = described.sqlsubtype;
            var.sqllen = described.sqllen;
            buffer.assign(static_cast<size_t>(described.sqllen) + 2, 0);
            indicator = -1;
        } else if (param.IsInteger()) {
            const ISC_LONG value = param.AsInteger();
            var.sqltype = SQL_LONG | 1;
            var.sqlscale = 0;
            var.sqlsubtype = 0;
            var.sqllen = sizeof value;
            buffer.assign(sizeof value, 0);
            std::memcpy(buffer.data(), &value, sizeof value);
            indicator = 0;
        } else {
            const std::string& text = param.AsString();
            if (text.size() > 32765)
                throw EIBClientError("String parameter too long");
            const int describedType = described.sqltype & ~1;
            var.sqltype = SQL_TEXT | 1;
            var.sqlscale = 0;
            // Text keeps the character set the server expects; otherwise it converts from none.
            var.sqlsubtype = (describedType == SQL_TEXT || describedType == SQL_VARYING) ? described.sqlsubtype : 0;
            var.sqllen = static_cast<ISC_SHORT>(text.size());
            buffer.assign(text.begin(), text.end());
            buffer.push_back('\0');
            indicator = 0;
        }
        var.sqldata = buffer.data();
    }
}

void TIBCustomDataSet::ExecuteStatement()
{
    TIBTransaction* transaction = ConnectAndStart();
    if (!Prepared())
        Prepare();
    BindParameters();
    ISC_STATUS_ARRAY status = {};
    XSQLDA* input = input_ && input_->Count() > 0 ? input_->Da() : nullptr;
    IBClient().isc_dsql_execute(status, transaction->Handle(), &statement_, SQLDA_VERSION1, input);
    IBCheck(status, "isc_dsql_execute");
    if (StatementHasResult()) {
        cursorOpen_ = true;
        allFetched_ = false;
    }
}

void TIBCustomDataSet::CloseCursor()
{
    if (!cursorOpen_)
        return;
    cursorOpen_ = false;
    allFetched_ = false;
    if (!statement_ || !IBLibraryLoaded())
        return;
    // A cursor whose attachment is gone cannot be closed; the server dropped it already.
    ISC_STATUS_ARRAY status = {};
    IBClient().isc_dsql_free_statement(status, &statement_, DSQL_close);
}

void TIBCustomDataSet::DropStatement()
{
    Close();
    CloseCursor();
    if (statement_ && IBLibraryLoaded()) {
        // Dropping fails only when the attachment is gone, which took the statement with it.
        ISC_STATUS_ARRAY status = {};
        IBClient().isc_dsql_free_statement(status, &statement_, DSQL_drop);
    }
    statement_ = 0;
    statementType_ = 0;
    output_.reset();
    input_.reset();
    columns_.clear();
    if (runningTransaction_) {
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
    BindFields();
    try {
        ExecuteStatement();
        active_ = true;
        size_t rowBytes = 0;
        for (const Column& column : columns_)
            rowBytes += static_cast<size_t>(column.length > 0 ? column.length : 0);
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
        for (size_t i = 0; i < columns_.size(); ++i) {
            if (SameTextIgnoringCase(columns_[i].name, name))
                return static_cast<int>(i);
        }
        return -1;
    };
    try {
        if (!persistentFields_.empty()) {
            for (TField* field : persistentFields_) {
                const int index = findColumn(field->FieldName());
                if (index < 0)
                    Error("Field '" + field->FieldName() + "' not found");
                const TFieldType actual = columns_[static_cast<size_t>(index)].fieldType;
                if (field->DataType() != actual)
                    Error("Type mismatch for field '" + field->FieldName() + "', expecting: " +
                          FieldTypeName(field->DataType()) + " actual: " + FieldTypeName(actual));
                field->column_ = index;
                fields_.push_back(field);
            }
            return;
        }
        for (size_t i = 0; i < columns_.size(); ++i) {
            const Column& column = columns_[i];
            std::unique_ptr<TField> field;
            if (column.fieldType == ftString) {
                field = std::make_unique<TIBStringField>();
                field->SetSize(column.characters);
            } else if (column.fieldType == ftInteger) {
                field = std::make_unique<TIntegerField>();
            } else {
                field = std::make_unique<TField>(column.fieldType);
            }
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
    if (!cursorOpen_ || allFetched_)
        return false;
    ISC_STATUS_ARRAY status = {};
    XSQLDA* da = output_->Da();
    const ISC_STATUS result = IBClient().isc_dsql_fetch(status, &statement_, SQLDA_VERSION1, da);
    if (result == 100) {
        allFetched_ = true;
        return false;
    }
    IBCheck(status, "isc_dsql_fetch");
    // Reused from row to row: the fetch of a long result allocates only the rows themselves.
    std::vector<std::string_view>& cells = fetchedCells_;
    std::vector<bool>& nulls = fetchedNulls_;
    cells.assign(columns_.size(), std::string_view());
    nulls.assign(columns_.size(), false);
    for (size_t i = 0; i < columns_.size(); ++i) {
        const XSQLVAR& var = da->sqlvar[i];
        nulls[i] = (var.sqltype & 1) && *var.sqlind < 0;
        if (nulls[i])
            continue;
        if (columns_[i].sqlType == SQL_VARYING) {
            short length = 0;
            std::memcpy(&length, var.sqldata, sizeof length);
            cells[i] = std::string_view(var.sqldata + sizeof length, static_cast<size_t>(length));
        } else {
            cells[i] = std::string_view(var.sqldata, static_cast<size_t>(var.sqllen));
        }
    }
    rows_.Append(cells, nulls, static_cast<size_t>(bufferChunks_));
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
    if (current_ + 1 < static_cast<int>(rows_.Size()) || FetchNext())
        ++current_;
    else
        eof_ = true;
}

int TIBCustomDataSet::RecordCount() const
{
    return active_ ? static_cast<int>(rows_.Size()) : 0;
}

bool TIBCustomDataSet::Locate(const std::string& fieldName, const std::string& value)
{
    if (!active_)
        Error("Cannot perform this operation on a closed dataset");
    const TField* field = FieldByName(fieldName);
    const int remembered = current_;
    const std::string wanted = TrimTrailingControls(value);
    for (int row = 0;; ++row) {
        if (row >= static_cast<int>(rows_.Size()) && !FetchNext())
            break;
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
    if (row < 0 || row >= static_cast<int>(rows_.Size()) || column < 0 ||
        column >= static_cast<int>(columns_.size()))
        return true;
    return rows_.IsNull(static_cast<size_t>(row), static_cast<size_t>(column));
}

int TIBCustomDataSet::ColumnSqlType(int column) const
{
    return columns_.at(static_cast<size_t>(column)).sqlType;
}

int TIBCustomDataSet::ColumnCharacters(int column) const
{
    return columns_.at(static_cast<size_t>(column)).characters;
}

long long TIBCustomDataSet::CellInteger(int row, int column) const
{
    if (CellIsNull(row, column))
        return 0;
    const Column& info = columns_[static_cast<size_t>(column)];
    const std::string_view cell = rows_.Cell(static_cast<size_t>(row), static_cast<size_t>(column));
    switch (info.sqlType) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
        long long value = RawInteger(info.sqlType, cell);
        for (int s = info.scale; s < 0; ++s)
            value /= 10;
        for (int s = 0; s < info.scale; ++s)
            value *= 10;
        return value;
    }
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return std::llround(RawFloat(info.sqlType, cell));
    case SQL_BOOLEAN: return !cell.empty() && cell[0] != 0 ? 1 : 0;
    default: return 0;
    }
}

std::string TIBCustomDataSet::CellText(int row, int column) const
{
    if (CellIsNull(row, column))
        return std::string();
    const Column& info = columns_[static_cast<size_t>(column)];
    const std::string_view cell = rows_.Cell(static_cast<size_t>(row), static_cast<size_t>(column));
    switch (info.sqlType) {
    case SQL_TEXT:
    case SQL_VARYING: return StringText(info.sqlType, info.charSet, info.characters, cell);
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: return ScaledText(RawInteger(info.sqlType, cell), info.scale);
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        char text[64];
        std::snprintf(text, sizeof text, "%.15g", RawFloat(info.sqlType, cell));
        return text;
    }
    case SQL_TYPE_DATE: {
        ISC_DATE date = 0;
        std::memcpy(&date, cell.data(), sizeof date);
        return DateText(date);
    }
    case SQL_TYPE_TIME: {
        ISC_TIME time = 0;
        std::memcpy(&time, cell.data(), sizeof time);
        return TimeText(time);
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP stamp = {};
        std::memcpy(&stamp, cell.data(), sizeof stamp);
        return DateText(stamp.timestamp_date) + " " + TimeText(stamp.timestamp_time);
    }
    case SQL_BOOLEAN: return !cell.empty() && cell[0] != 0 ? "True" : "False";
    case SQL_BLOB: return BlobText(cell);
    default: return std::string();
    }
}

namespace {

constexpr uint32_t NullBit = 0x80000000u;
constexpr uint16_t NarrowNullBit = 0x8000u;
constexpr size_t CacheBlockSize = 64 * 1024;

}  // namespace

void TIBCustomDataSet::RecordCache::Reset(size_t columns, size_t rowBytes)
{
    Clear();
    columns_ = columns;
    wideEnds_ = rowBytes >= NarrowNullBit;
}

void TIBCustomDataSet::RecordCache::Clear()
{
    chunks_.clear();
    chunks_.shrink_to_fit();
    blocks_.clear();
    blocks_.shrink_to_fit();
    free_ = nullptr;
    freeLeft_ = 0;
    size_ = 0;
}

char* TIBCustomDataSet::RecordCache::Allocate(size_t size)
{
    if (size > CacheBlockSize / 4) {
        // A long row gets a block of its own; the current block stays open for short ones.
        blocks_.push_back(std::make_unique<char[]>(size));
        return blocks_.back().get();
    }
    if (size > freeLeft_) {
        blocks_.push_back(std::make_unique<char[]>(CacheBlockSize));
        free_ = blocks_.back().get();
        freeLeft_ = CacheBlockSize;
    }
    char* bytes = free_;
    free_ += size;
    freeLeft_ -= size;
    return bytes;
}

void TIBCustomDataSet::RecordCache::Append(const std::vector<std::string_view>& cells,
                                           const std::vector<bool>& nulls, size_t chunkSize)
{
    if (size_ == Capacity()) {
        if (chunks_.empty())
            chunkSize_ = chunkSize > 0 ? chunkSize : 1;
        chunks_.emplace_back();
        chunks_.back().reserve(chunkSize_);
    }
    const size_t endWidth = wideEnds_ ? sizeof(uint32_t) : sizeof(uint16_t);
    size_t size = columns_ * endWidth;
    for (size_t i = 0; i < columns_; ++i)
        size += cells[i].size();
    char* row = Allocate(size > 0 ? size : 1);
    char* data = row + columns_ * endWidth;
    uint32_t end = 0;
    for (size_t i = 0; i < columns_; ++i) {
        if (!cells[i].empty())
            std::memcpy(data + end, cells[i].data(), cells[i].size());
        end += static_cast<uint32_t>(cells[i].size());
        if (wideEnds_) {
            const uint32_t stored = end | (nulls[i] ? NullBit : 0);
            std::memcpy(row + i * sizeof stored, &stored, sizeof stored);
        } else {
            const uint16_t stored = static_cast<uint16_t>(end | (nulls[i] ? NarrowNullBit : 0));
            std::memcpy(row + i * sizeof stored, &stored, sizeof stored);
        }
    }
    chunks_.back().push_back(row);
    ++size_;
}

uint32_t TIBCustomDataSet::RecordCache::End(const char* row, size_t column) const
{
    if (wideEnds_) {
        uint32_t stored = 0;
        std::memcpy(&stored, row + column * sizeof stored, sizeof stored);
        return stored;
    }
    uint16_t stored = 0;
    std::memcpy(&stored, row + column * sizeof stored, sizeof stored);
    return (stored & ~NarrowNullBit) | ((stored & NarrowNullBit) ? NullBit : 0);
}

bool TIBCustomDataSet::RecordCache::IsNull(size_t row, size_t column) const
{
    return (End(RowBytes(row), column) & NullBit) != 0;
}

std::string_view TIBCustomDataSet::RecordCache::Cell(size_t row, size_t column) const
{
    const char* bytes = RowBytes(row);
    const uint32_t begin = column == 0 ? 0 : End(bytes, column - 1) & ~NullBit;
    const uint32_t end = End(bytes, column) & ~NullBit;
    const size_t endWidth = wideEnds_ ? sizeof(uint32_t) : sizeof(uint16_t);
    return std::string_view(bytes + columns_ * endWidth + begin, end - begin);
}

std::string TIBCustomDataSet::BlobText(std::string_view cell) const
{
    if (!database_ || !runningTransaction_ || cell.size() < sizeof(ISC_QUAD))
        return std::string();
    const IBClientLibrary& ib = IBClient();
    ISC_QUAD id = {};
    std::memcpy(&id, cell.data(), sizeof id);
    ISC_STATUS_ARRAY status = {};
    isc_blob_handle blob = 0;
    ib.isc_open_blob2(status, database_->Handle(), runningTransaction_->Handle(), &blob, &id, 0, nullptr);
    IBCheck(status, "isc_open_blob2");
    std::string text;
    char segment[8192];
    for (;;) {
        unsigned short length = 0;
        const ISC_STATUS result = ib.isc_get_segment(status, &blob, &length, sizeof segment, segment);
        if (result != 0 && result != isc_segment)
            break;
        text.append(segment, length);
    }
    const bool failed = IBFailed(status) && status[1] != isc_segstr_eof;
    ISC_STATUS_ARRAY closeStatus = {};
    ib.isc_close_blob(closeStatus, &blob);
    if (failed)
        IBCheck(status, "isc_get_segment");
    return text;
}
