/*
 * Turns one described XSQLVAR into a TIBColumn, choosing the field type from the SQL type, scale
 * and sub-type once those are filled in.
 */
#include "IBColumn.h"

#include "IBCharSet.h"

namespace {

TFieldType FieldTypeOf(int sqlType, int scale, int subType)
{
    switch (sqlType) {
    case SQL_TEXT:
    case SQL_VARYING: return ftString;
    // A non-zero scale marks a decimal number kept as a scaled integer: 12.34 at scale -2 is
    // stored as 1234.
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

}  // namespace

TIBColumn DescribedColumn(const XSQLVAR& var)
{
    TIBColumn column;
    column.name.assign(var.aliasname, static_cast<size_t>(var.aliasname_length));
    // The low bit only says that the column may be null: 449 becomes 448, SQL_VARYING.
    column.sqlType = var.sqltype & ~1;
    column.scale = var.sqlscale;
    column.length = var.sqllen;
    column.subType = var.sqlsubtype;
    if (column.sqlType == SQL_TEXT || column.sqlType == SQL_VARYING) {
        column.charSet = CharSetOfSubType(var.sqlsubtype);
        // sqllen counts bytes, so a UTF8 column of 40 bytes is 10 characters wide.
        column.characters = column.length / BytesPerCharacter(column.charSet);
    }
    column.fieldType = FieldTypeOf(column.sqlType, column.scale, column.subType);
    return column;
}
