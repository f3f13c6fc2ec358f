/*
 * Converts between Windows-1252 bytes and QString through one 256-entry table, filled by iconv on
 * first use. Decoding indexes the table by byte, and encoding searches its upper half for the
 * character.
 */
#include "Text1252.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <stdexcept>

namespace {

// One conversion descriptor per direction, opened on first use.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from))
    {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
    }
    // Runs only after a successful open, since a constructor that throws leaves no object to
    // destroy.
    ~Converter() { iconv_close(cd_); }
    // A copy would close the same descriptor twice.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts one unit; false when the converter rejects it.
    bool convert(const char* in, size_t inLength, std::string& out)
    {
        // Puts the descriptor back in its initial state, so a rejected unit cannot affect the next
        // one.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::array<char, 16> buffer{};
        char* inPtr = const_cast<char*>(in);
        char* outPtr = buffer.data();
        size_t outLeft = buffer.size();
        if (iconv(cd_, &inPtr, &inLength, &outPtr, &outLeft) == static_cast<size_t>(-1))
            return false;
        // The space used up is the output length: 14 bytes left of 16 means 2 were written.
        out.append(buffer.data(), buffer.size() - outLeft);
        return true;
    }

private:
    iconv_t cd_;
};

// Windows-1252 has 256 entries only, so both directions are tables built once with iconv.
struct Tables {
    std::array<char16_t, 256> toUnicode{};
    Tables()
    {
        Converter decoder("UTF-16LE", "WINDOWS-1252");
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            std::string utf16;
            // The low byte comes first: 0x80 decodes to AC 20, which is stored as 0x20AC, the euro
            // sign.
            if (decoder.convert(&byte, 1, utf16) && utf16.size() == 2)
                toUnicode[b] = static_cast<char16_t>(static_cast<unsigned char>(utf16[0])
                                                     | (static_cast<unsigned char>(utf16[1]) << 8));
            else
                toUnicode[b] = static_cast<char16_t>(b);  // undefined byte: same-valued control character
        }
    }
};

const Tables& tables()
{
    static const Tables instance;
    return instance;
}

}  // namespace

QString FromWindows1252(const std::string& bytes)
{
    const auto& map = tables().toUnicode;
    // Each byte gives exactly one unit, so the loop fills the whole uninitialized string.
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (unsigned char byte : bytes)
        *out++ = QChar(map[byte]);
    return text;
}

std::string ToWindows1252(const QString& text)
{
    const auto& map = tables().toUnicode;
    std::string bytes;
    bytes.reserve(static_cast<size_t>(text.size()));
    for (QChar ch : text) {
        const char16_t unit = ch.unicode();
        if (unit < 0x80) {
            bytes.push_back(static_cast<char>(unit));
            continue;
        }
        char found = '?';
        for (int b = 0x80; b < 256; ++b) {
            if (map[b] == unit) {
                found = static_cast<char>(b);
                break;
            }
        }
        bytes.push_back(found);
    }
    return bytes;
}
