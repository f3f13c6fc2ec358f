#pragma once
// The rule by which the operator's number text becomes an integer: leading spaces, one
// optional sign, then decimal digits, or hexadecimal digits after "$", "x", "X", "0x" or
// "0X"; nothing may follow the last digit.
#include "Sys.h"

#include <QString>
#include <cstdint>
#include <optional>

std::optional<int32_t> ParseIntegerText(const QString& text);

// Raised where a text is not an integer by the rule above.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};
