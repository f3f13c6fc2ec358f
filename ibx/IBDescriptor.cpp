/*
 * Sizes the XSQLDA area, lays out memory for a fetched row and fills in parameter values before
 * execution. On the output side, AllocateValues points each column's sqldata and sqlind into two
 * shared vectors, and ReadRow later hands out views into them. On the input side,
 * KeepDescribedTypes must copy the described variables before the first Bind, because Bind
 * overwrites them in place. Loops run to Count(), which may exceed the room, so HoldsAll() has to
 * be true before they are used.
 */
#include "IBDescriptor.h"

#include "IBErrors.h"
#include "IBParams.h"

#include <cstring>
#include <string>

TIBDescriptor::TIBDescriptor(int room) : storage_(XSQLDA_LENGTH(room > 0 ? room : 1))
{
    Da()->version = SQLDA_VERSION1;
    // At least one variable is reserved, so a room of 0 or less still gives a usable descriptor.
    Da()->sqln = static_cast<ISC_SHORT>(room > 0 ? room : 1);
}

std::vector<TIBColumn> TIBOutputDescriptor::Columns() const
{
    std::vector<TIBColumn> columns;
    columns.reserve(static_cast<size_t>(Count()));
    for (int i = 0; i < Count(); ++i)
        columns.push_back(DescribedColumn(Da()->sqlvar[i]));
    return columns;
}

void TIBOutputDescriptor::AllocateValues()
{
    const size_t count = static_cast<size_t>(Count());
    std::vector<size_t> offsets(count);
    size_t size = 0;
    for (size_t i = 0; i < count; ++i) {
        offsets[i] = size;
        // Two extra bytes leave room for a VARCHAR's length prefix, then the sum is rounded up to
        // a multiple of 8: a sqllen of 10 takes 16 bytes, one of 15 takes 24.
        size += (static_cast<size_t>(Da()->sqlvar[i].sqllen) + 2 + 7) & ~size_t(7);
    }
    // Both vectors get their final size before any address is taken; resizing them later would
    // leave sqldata and sqlind dangling.
    values_.assign(size > 0 ? size : 1, 0);
    indicators_.assign(count, 0);
    for (size_t i = 0; i < count; ++i) {
        Da()->sqlvar[i].sqldata = values_.data() + offsets[i];
        Da()->sqlvar[i].sqlind = &indicators_[i];
    }
}

void TIBOutputDescriptor::ReadRow(std::vector<std::string_view>& cells, std::vector<bool>& nulls) const
{
    const size_t count = static_cast<size_t>(Count());
    cells.assign(count, std::string_view());
    nulls.assign(count, false);
    for (size_t i = 0; i < count; ++i) {
        const XSQLVAR& var = Da()->sqlvar[i];
        // The low bit of sqltype marks a nullable column; the indicator counts only when it is
        // set, and a negative one means null.
        nulls[i] = (var.sqltype & 1) && *var.sqlind < 0;
        if (nulls[i])
            continue;
        if ((var.sqltype & ~1) == SQL_VARYING) {
            short length = 0;
            std::memcpy(&length, var.sqldata, sizeof length);
            // The views point into the row buffer, so they hold only until the next fetch or
            // AllocateValues.
            cells[i] = std::string_view(var.sqldata + sizeof length, static_cast<size_t>(length));
        } else {
            cells[i] = std::string_view(var.sqldata, static_cast<size_t>(var.sqllen));
        }
    }
}

void TIBInputDescriptor::KeepDescribedTypes()
{
    described_.assign(Da()->sqlvar, Da()->sqlvar + Count());
    data_.resize(described_.size());
    indicators_.assign(described_.size(), 0);
}

void TIBInputDescriptor::Bind(int index, const TParam& param)
{
    XSQLVAR& var = Da()->sqlvar[index];
    const XSQLVAR& described = described_[static_cast<size_t>(index)];
    std::vector<char>& buffer = data_[static_cast<size_t>(index)];
    short& indicator = indicators_[static_cast<size_t>(index)];
    var.sqlind = &indicator;
    if (param.IsNull()) {
        // Restores the described type, since an earlier Bind may have left this variable as an
        // integer or text.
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
        // Checked before the cast below, because sqllen is a 16-bit field.
        if (text.size() > 32765)
            throw EIBClientError("String parameter too long");
        const int describedType = described.sqltype & ~1;
        var.sqltype = SQL_TEXT | 1;
        var.sqlscale = 0;
        var.sqlsubtype = (describedType == SQL_TEXT || describedType == SQL_VARYING) ? described.sqlsubtype : 0;
        var.sqllen = static_cast<ISC_SHORT>(text.size());
        buffer.assign(text.begin(), text.end());
        // The terminator is not counted in sqllen; it also keeps the buffer from being empty when
        // the text is.
        buffer.push_back('\0');
        indicator = 0;
    }
    // Set last, since the assignments above may have moved the buffer.
    var.sqldata = buffer.data();
}
