#pragma once
// The XSQLDA descriptors of a statement: its result columns with room for the values of one
// fetched row, and its parameters with the values bound to them.
#include "IBColumn.h"

#include <ibase.h>

#include <string_view>
#include <vector>

class TParam;

// An XSQLDA with room for a number of variables.
class TIBDescriptor {
public:
    explicit TIBDescriptor(int room);
    XSQLDA* Da() { return reinterpret_cast<XSQLDA*>(storage_.data()); }
    const XSQLDA* Da() const { return reinterpret_cast<const XSQLDA*>(storage_.data()); }
    // The variables the server described; more than the room when it was too small.
    int Count() const { return Da()->sqld; }
    bool HoldsAll() const { return Da()->sqld <= Da()->sqln; }

private:
    std::vector<char> storage_;
};

class TIBOutputDescriptor : public TIBDescriptor {
public:
    using TIBDescriptor::TIBDescriptor;
    std::vector<TIBColumn> Columns() const;
    // One buffer for the values of all columns, each column's room 8-byte aligned.
    void AllocateValues();
    // The row fetched last: each cell's bytes (a VARCHAR's without their length) and whether
    // it is null.
    void ReadRow(std::vector<std::string_view>& cells, std::vector<bool>& nulls) const;

private:
    std::vector<char> values_;
    std::vector<short> indicators_;
};

class TIBInputDescriptor : public TIBDescriptor {
public:
    using TIBDescriptor::TIBDescriptor;
    // Keeps the types the server described; every binding starts from them.
    void KeepDescribedTypes();
    // The value of parameter `index` travels in its own type: a null in the described one, an
    // integer as a 32-bit integer, a text as CHAR (in the described character set when the
    // server expects text; otherwise it converts from none).
    void Bind(int index, const TParam& param);

private:
    std::vector<XSQLVAR> described_;
    std::vector<std::vector<char>> data_;  // one buffer per parameter
    std::vector<short> indicators_;
};
