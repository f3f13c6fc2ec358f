/*
 * Reads a data set's cells through field objects that hold no value themselves. A field knows its
 * data set and bound column; AsString and AsInteger take the current row from RecNo(), and
 * IsNullAt screens out unbound fields and missing rows before a cell is touched. AsString goes
 * through the virtual TextAt, so a string field's size check also applies to callers that only
 * want text.
 */
#include "IBFields.h"

#include "IBCustomDataSet.h"
#include "IBErrors.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

const char* FieldTypeName(TFieldType type)
{
    switch (type) {
    case ftString: return "String";
    case ftSmallint: return "Smallint";
    case ftInteger: return "Integer";
    case ftLargeint: return "Largeint";
    case ftFloat: return "Float";
    case ftBCD: return "BCD";
    case ftDate: return "Date";
    case ftTime: return "Time";
    case ftDateTime: return "DateTime";
    case ftBlob: return "Blob";
    case ftMemo: return "Memo";
    case ftBoolean: return "Boolean";
    case ftUnknown: break;
    }
    return "Unknown";
}

TField::TField(TFieldType dataType) : dataType_(dataType) {}

TField::~TField()
{
    if (dataSet_)
        dataSet_->RemoveField(this);
}

void TField::SetDataSet(TIBCustomDataSet* dataSet)
{
    // Without this early return, setting the same data set again would add the field and then
    // remove it.
    if (dataSet == dataSet_)
        return;
    if (dataSet)
        dataSet->AddField(this);  // refuses an open data set before anything changes
    if (dataSet_)
        dataSet_->RemoveField(this);
    dataSet_ = dataSet;
}

bool TField::IsNullAt(int row) const
{
    // The order matters: CellIsNull is reached only with a data set, a bound column and a row
    // number of 0 or more.
    return !dataSet_ || column_ < 0 || row < 0 || dataSet_->CellIsNull(row, column_);
}

std::string TField::TextAt(int row) const
{
    if (IsNullAt(row))
        return std::string();
    return dataSet_->CellText(row, column_);
}

std::string TField::AsString() const
{
    if (!dataSet_ || column_ < 0)
        return std::string();
    return TextAt(dataSet_->RecNo());
}

bool TField::IsNull() const
{
    return !dataSet_ || IsNullAt(dataSet_->RecNo());
}

long long TField::AsInteger() const
{
    if (IsNull())
        return 0;
    const int row = dataSet_->RecNo();
    // These column types are read straight from the cell; others are converted from their text
    // below.
    switch (dataSet_->ColumnSqlType(column_)) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
    case SQL_BOOLEAN: return dataSet_->CellInteger(row, column_);
    default: break;
    }
    const std::string text = AsString();
    // strtoll reports overflow only through errno, which it never clears itself.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // Trailing blanks are accepted, as in a padded CHAR: "42   " gives 42, while "42x" and an
    // empty text raise the error.
    while (end && *end == ' ')
        ++end;
    if (text.empty() || errno != 0 || !end || *end != '\0')
        throw EDatabaseError("'" + text + "' is not a valid integer value");
    return value;
}

std::unique_ptr<TField> MakeField(TFieldType type, int characters)
{
    if (type == ftInteger)
        return std::make_unique<TIntegerField>();
    if (type != ftString)
        return std::make_unique<TField>(type);
    auto field = std::make_unique<TIBStringField>();
    // Replaces the constructor's default size of 20, so the check in TextAt measures against the
    // column's own width.
    field->SetSize(characters);
    return field;
}

std::string TIBStringField::TextAt(int row) const
{
    if (IsNullAt(row))
        return std::string();
    std::string text = DataSet()->CellText(row, column_);
    // A fixed-width column always holds its declared width; one byte of the text is one character.
    const size_t length = DataSet()->ColumnSqlType(column_) == SQL_TEXT
                              ? static_cast<size_t>(DataSet()->ColumnCharacters(column_))
                              : text.size();
    // A CHAR column is judged by its declared width: "abc" in a CHAR(30) fails against a Size of
    // 20, though a VARCHAR holding "abc" passes. A negative Size counts as 0.
    if (length > static_cast<size_t>(Size() < 0 ? 0 : Size()))
        throw EDatabaseError("Size Mismatch - Field " + FieldName() + " size is too small for data");
    return text;
}
