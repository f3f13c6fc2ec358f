/*
 * Reads an integer in one pass from left to right: spaces, sign, base prefix, then digits
 * collected in 64 bits and checked against the 32-bit range.
 */
#include "IntegerText.h"

namespace {

int digitValue(QChar ch, int base)
{
    const char16_t c = ch.unicode();
    int value = -1;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    // A character that is no digit keeps -1 and passes through as -1. 'a' gives 10, which is
    // accepted in base 16 and refused in base 10.
    return value < base ? value : -1;
}

}  // namespace

std::optional<int32_t> ParseIntegerText(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;

    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }

    int base = 10;
    if (i < n && (text[i] == QLatin1Char('$') || text[i] == QLatin1Char('x') || text[i] == QLatin1Char('X'))) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == QLatin1Char('0') &&
               (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }

    if (i == n)
        return std::nullopt;  // no digits at all
    int64_t value = 0;
    for (; i < n; ++i) {
        const int digit = digitValue(text[i], base);
        if (digit < 0)
            return std::nullopt;
        // The value is at most 2^32 before this step, so the result stays far below the 64-bit
        // limit.
        value = value * base + digit;
        if (value > (int64_t(1) << 32))
            return std::nullopt;  // far outside the 32-bit range
    }
    // The sign is applied before the range check, so "-2147483648" is accepted while "2147483648"
    // and "$FFFFFFFF" are not.
    if (negative)
        value = -value;
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<int32_t>(value);
}
