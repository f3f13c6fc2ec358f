#pragma once
// A result column of a prepared statement, as its description gives it.
#include "IBFields.h"

#include <ibase.h>

#include <string>

struct TIBColumn {
    std::string name;
    int sqlType = 0;  // without the nullable bit
    int scale = 0;
    int length = 0;
    int subType = 0;
    int charSet = 0;     // text columns
    int characters = 0;  // text columns: the declared width in characters
    TFieldType fieldType = ftUnknown;
};

TIBColumn DescribedColumn(const XSQLVAR& var);
