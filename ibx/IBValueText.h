#pragma once
// A cached value as the data set gives it: as text (a string in the layer's Windows-1252,
// IBCharSet.h; numbers, dates and times formatted) and as an integer. A cell is the value's
// bytes as the client library delivered them (a VARCHAR's without their length).
#include "IBColumn.h"

#include <string>
#include <string_view>

// A blob's cell holds its id, not its value: it reads as "" here (IBBlob.h reads the value).
std::string ValueText(const TIBColumn& column, std::string_view cell);
// Numbers scaled and rounded to an integer, a boolean as 0 or 1; 0 for every other type.
long long ValueInteger(const TIBColumn& column, std::string_view cell);
