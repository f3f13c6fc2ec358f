/*
 * Turns the raw bytes of a cached cell into text or an integer, choosing by the column's SQL type.
 * ValueText and ValueInteger share the raw readers, which copy the bytes out because cells lie in
 * the cache without alignment. Scale is applied afterwards: as a decimal point placed in the
 * digits for text, by powers of ten for integers. Neither function sees whether a cell is null, so
 * a caller that must tell null from zero or "" has to ask the cache.
 */
#include "IBValueText.h"

#include "IBCharSet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// A Unicode set's characters as Windows-1252, a fixed-width value cut to its declared width
// (the server pads it to its width in bytes); every other set as stored.
std::string StringText(int sqlType, int charSet, int characters, std::string_view cell)
{
    if (!IsUnicodeCharSet(charSet))
        return std::string(cell);
    std::string text = Utf8ToWindows1252(cell);
    // Windows-1252 has one byte per character, so the size is now a character count. A CHAR(10)
    // holding "ABC" in a set of up to four bytes per character arrives as 40 bytes, 37 of them
    // spaces, and is cut to 10.
    if (sqlType == SQL_TEXT && text.size() > static_cast<size_t>(characters))
        text.resize(static_cast<size_t>(characters));
    return text;
}

long long RawInteger(int sqlType, std::string_view data)
{
    switch (sqlType) {
    case SQL_SHORT: {
        ISC_SHORT v = 0;
        // A cell shorter than the type fills only part of v, the rest staying zero; an empty cell
        // reads as 0.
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
    // Types other than SQL_FLOAT are read as a double, SQL_D_FLOAT included.
    double v = 0;
    std::memcpy(&v, data.data(), std::min(sizeof v, data.size()));
    return v;
}

std::string ScaledText(long long value, int scale)
{
    // The sign is taken off in unsigned arithmetic, because the lowest 64-bit value has no
    // positive counterpart in long long.
    std::string digits =
        std::to_string(value < 0 ? -static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value));
    if (scale < 0) {
        const size_t places = static_cast<size_t>(-scale);
        // Zeros are added until one digit stands before the point: -5 with scale -2 goes from "5"
        // to "005", then "0.05" and "-0.05".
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
    // 146097 days make 400 Gregorian years. The shift for negative z makes the division round
    // down, so the day within the era stays at 0 or above.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    // Takes out the leap days before dividing by 365. For day 0, z is 678881, era 4 and doe 94493,
    // which gives yoe 258 and the year 1858.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long year = yoe + era * 400;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months are counted from March, which puts the leap day last; 153 is the length of five
    // months from March on. Day 0 has doy 261, so mp is 8 and the date 17 November.
    const long long mp = (5 * doy + 2) / 153;
    const long long day = doy - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    // January and February close a year counted from March, so they belong to the next calendar
    // year.
    if (month <= 2)
        ++year;
    char text[80];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", year, month, day);
    return text;
}

std::string TimeText(ISC_TIME units)
{
    // Fractions of a second are dropped: 45296.789 seconds become 45296 and read "12:34:56".
    const unsigned seconds = units / ISC_TIME_SECONDS_PRECISION;
    char text[32];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

}  // namespace

long long ValueInteger(const TIBColumn& column, std::string_view cell)
{
    switch (column.sqlType) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
        long long value = RawInteger(column.sqlType, cell);
        for (int s = column.scale; s < 0; ++s)
            value /= 10;
        for (int s = 0; s < column.scale; ++s)
            value *= 10;
        return value;
    }
    case SQL_FLOAT:
    case SQL_DOUBLE:
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
    case SQL_D_FLOAT: return std::llround(RawFloat(column.sqlType, cell));
    case SQL_BOOLEAN: return !cell.empty() && cell[0] != 0 ? 1 : 0;
    default: return 0;
    }
}

std::string ValueText(const TIBColumn& column, std::string_view cell)
{
    switch (column.sqlType) {
    case SQL_TEXT:
    case SQL_VARYING: return StringText(column.sqlType, column.charSet, column.characters, cell);
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: return ScaledText(RawInteger(column.sqlType, cell), column.scale);
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        char text[64];
        // Fifteen significant digits hide the binary remainder of a double: 0.1 reads "0.1", not
        // "0.10000000000000001".
        std::snprintf(text, sizeof text, "%.15g", RawFloat(column.sqlType, cell));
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
        // The time is written even at midnight, so a timestamp's text has both parts.
        return DateText(stamp.timestamp_date) + " " + TimeText(stamp.timestamp_time);
    }
    case SQL_BOOLEAN: return !cell.empty() && cell[0] != 0 ? "True" : "False";
    default: return std::string();
    }
}
