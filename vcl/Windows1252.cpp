/*
 * Decoding is one table lookup per byte, and encoding searches the same table, so both directions
 * rest on one mapping.
 */
#include "Windows1252.h"

#include <array>

namespace {

// The bytes 0x80..0x9F; the rest of the code page equals Latin-1.
constexpr char16_t high[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr std::array<char16_t, 256> characters = [] {
    std::array<char16_t, 256> table{};
    for (int b = 0; b < 256; ++b)
        table[size_t(b)] = b >= 0x80 && b < 0xA0 ? high[b - 0x80] : char16_t(b);
    return table;
}();

}  // namespace

QChar FromWindows1252(unsigned char byte)
{
    return QChar(characters[byte]);
}

QString FromWindows1252(const std::string& bytes)
{
    // The loop below writes each position exactly once, so the buffer need not be filled first.
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    // The bytes must be read as unsigned: a signed char from 0x80 up would be a negative index.
    for (unsigned char byte : bytes)
        *out++ = QChar(characters[byte]);
    return text;
}

std::string ToWindows1252(const QString& text)
{
    std::string bytes;
    bytes.reserve(static_cast<size_t>(text.size()));
    for (QChar ch : text) {
        const char16_t unit = ch.unicode();
        char byte = '?';
        if (unit < 0x80 || (unit >= 0xA0 && unit < 0x100)) {
            byte = char(unit);
        } else {
            // Only these 32 places need a search. U+20AC is found at 0x80, while U+0080 has no
            // entry and stays '?'.
            for (int b = 0x80; b < 0xA0; ++b)
                if (characters[size_t(b)] == unit) {
                    byte = char(b);
                    break;
                }
        }
        bytes.push_back(byte);
    }
    return bytes;
}
