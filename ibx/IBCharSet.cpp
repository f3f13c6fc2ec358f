/*
 * Tells Unicode text columns from the rest and turns UTF-8 into Windows-1252. The set number comes
 * from the low byte of a column's sub-type, and the other two lookups take that number. Conversion
 * goes through one iconv descriptor per thread, reset at the start of each call.
 */
#include "IBCharSet.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace {

constexpr int UnicodeFss = 3;
constexpr int Utf8 = 4;

// One descriptor per thread: iconv keeps its state in it.
class Utf8To1252 {
public:
    Utf8To1252() : cd_(iconv_open("WINDOWS-1252", "UTF-8"))
    {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("iconv cannot convert from UTF-8 to WINDOWS-1252");
    }
    ~Utf8To1252() { iconv_close(cd_); }
    Utf8To1252(const Utf8To1252&) = delete;
    Utf8To1252& operator=(const Utf8To1252&) = delete;

    std::string Convert(std::string_view utf8)
    {
        // Every character takes at least one byte, so the text never grows.
        std::string out(utf8.size(), '\0');
        char* in = const_cast<char*>(utf8.data());
        size_t inLeft = utf8.size();
        char* next = out.data();
        size_t outLeft = out.size();
        // Resets the descriptor, since an earlier call that threw or stopped on a bad sequence may
        // have left state behind.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        while (inLeft > 0) {
            if (iconv(cd_, &in, &inLeft, &next, &outLeft) != static_cast<size_t>(-1))
                break;
            if (errno != EILSEQ && errno != EINVAL)
                throw std::runtime_error("iconv failed on UTF-8 text");
            // One "?" for the character it cannot take: its first byte and what continues it.
            *next++ = '?';
            --outLeft;
            ++in;
            --inLeft;
            // The euro sign E2 82 AC fits and gives 80; E4 B8 AD does not, so E4 becomes "?" and
            // B8 and AD are skipped here: three bytes in, one out.
            while (inLeft > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80) {
                ++in;
                --inLeft;
            }
        }
        out.resize(out.size() - outLeft);
        return out;
    }

private:
    iconv_t cd_;
};

}  // namespace

int CharSetOfSubType(int sqlSubType)
{
    // A sub-type of 0x0104 gives 4, which is UTF8.
    return sqlSubType & 0xFF;
}

bool IsUnicodeCharSet(int charSet)
{
    return charSet == Utf8 || charSet == UnicodeFss;
}

int BytesPerCharacter(int charSet)
{
    switch (charSet) {
    case Utf8: return 4;
    case UnicodeFss: return 3;
    default: return 1;
    }
}

std::string Utf8ToWindows1252(std::string_view utf8)
{
    thread_local Utf8To1252 converter;
    return converter.Convert(utf8);
}
