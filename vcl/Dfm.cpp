/*
 * Reads the text form of a form description into a tree of DfmObject. It is a recursive descent
 * parser: parseObject gathers properties and nested objects, and parseValue picks a value's kind
 * from its first character, calling itself for lists and parseProperty for collection items. All
 * methods share one read position, pos_, and a line count, line_, which must move together. An
 * error throws EReadError with the current line, so a caller gets either the whole tree or
 * nothing.
 */
#include "Dfm.h"

#include "Sys.h"
#include "Windows1252.h"

#include <QChar>

#include <cstring>

namespace {

class Parser {
public:
    // Keeps only a reference, so the text must outlive the parser.
    explicit Parser(const QByteArray& text) : s_(text) {}

    // Accepts exactly one top-level object, with nothing but blanks around it.
    DfmObject parseTop()
    {
        skipBlanks();
        DfmObject obj = parseObject();
        skipBlanks();
        if (pos_ < s_.size())
            fail(QStringLiteral("Unexpected text after the last 'end'"));
        return obj;
    }

private:
    const QByteArray& s_;
    int pos_ = 0;
    int line_ = 1;

    // Reports the line reached so far, which may lie after the start of the faulty value. Being
    // noreturn, it lets callers go on without a dummy result.
    [[noreturn]] void fail(const QString& what) const
    {
        throw EReadError(QStringLiteral("Line %1: %2").arg(line_).arg(what));
    }

    // Gives '\0' past the end, which matches no character class, so scanning loops stop there
    // without a check of their own.
    char peek(int ahead = 0) const { return pos_ + ahead < s_.size() ? s_[pos_ + ahead] : '\0'; }
    bool atEnd() const { return pos_ >= s_.size(); }

    // Must not be called at the end of the text. Code that moves pos_ directly must not step over
    // a newline, or line_ falls behind.
    void advance()
    {
        if (s_[pos_] == '\n')
            ++line_;
        ++pos_;
    }

    void skipBlanks()
    {
        while (!atEnd()) {
            const char c = peek();
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
                advance();
            else
                break;
        }
    }

    static bool isIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
    static bool isIdentChar(char c) { return isIdentStart(c) || (c >= '0' && c <= '9'); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    static bool isHex(char c) { return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

    QString identifier()
    {
        if (!isIdentStart(peek()))
            fail(QStringLiteral("Identifier expected"));
        const int start = pos_;
        while (isIdentChar(peek()))
            advance();
        return QString::fromLatin1(s_.mid(start, pos_ - start));
    }

    // Name or Name.Sub.Sub
    QString dottedName()
    {
        QString name = identifier();
        // A dot counts only when a name follows it. "Font.Color" comes back as one name, which
        // TControl::ReadProperty splits again.
        while (peek() == '.' && isIdentStart(peek(1))) {
            advance();
            name += QLatin1Char('.') + identifier();
        }
        return name;
    }

    void expect(char c)
    {
        skipBlanks();
        if (peek() != c)
            fail(QStringLiteral("'%1' expected").arg(QLatin1Char(c)));
        advance();
    }

    // Matches whole words in any letter case without consuming them. The check of the following
    // character keeps a property such as EndColor from being taken for "end".
    bool keywordAhead(const char* word)
    {
        const int len = int(qstrlen(word));
        if (pos_ + len > s_.size())
            return false;
        if (qstrnicmp(s_.constData() + pos_, word, len) != 0)
            return false;
        return !isIdentChar(peek(len));
    }

    DfmObject parseObject()
    {
        DfmObject obj;
        obj.line = line_;
        if (keywordAhead("object")) {
            // Keywords contain no newline, so the position can jump past them without touching
            // line_.
            pos_ += 6;
        } else if (keywordAhead("inherited")) {
            pos_ += 9;
            obj.inherited = true;
        } else if (keywordAhead("inline")) {
            pos_ += 6;
            // An inline object sets the same flag as an inherited one, so the tree does not tell
            // them apart.
            obj.inherited = true;
        } else {
            fail(QStringLiteral("'object' expected"));
        }
        skipBlanks();
        // Whether this word is the name or the class shows only at the next character. "object
        // Label1: TLabel" gives both, while "object TLabel" leaves the name empty.
        QString first = identifier();
        skipBlanks();
        if (peek() == ':') {
            advance();
            skipBlanks();
            obj.name = first;
            obj.className = identifier();
        } else {
            obj.className = first;
        }
        skipBlanks();
        if (peek() == '[') {  // position index of an inherited child; not used
            while (!atEnd() && peek() != ']')
                advance();
            // If the index is never closed, the loop above stops at the end of the text and this
            // reports the missing bracket.
            expect(']');
        }
        // Properties and children may come in any order. The keywords are tested first because
        // they would also pass as property names.
        for (;;) {
            skipBlanks();
            if (atEnd())
                fail(QStringLiteral("'end' expected for object %1").arg(obj.name));
            if (keywordAhead("end")) {
                pos_ += 3;
                return obj;
            }
            if (keywordAhead("object") || keywordAhead("inherited") || keywordAhead("inline")) {
                obj.children.append(parseObject());
                continue;
            }
            obj.properties.append(parseProperty());
        }
    }

    QPair<QString, DfmValue> parseProperty()
    {
        const QString name = dottedName();
        expect('=');
        skipBlanks();
        return {name, parseValue()};
    }

    // The first character decides the kind. Bare words such as True are kept as identifiers and
    // not interpreted here.
    DfmValue parseValue()
    {
        skipBlanks();
        DfmValue v;
        v.line = line_;
        const char c = peek();
        if (c == '\'' || c == '#') {
            v.kind = DfmValue::Kind::String;
            v.text = parseString();
        } else if (c == '-' || c == '+' || isDigit(c) || c == '$') {
            parseNumber(v);
        } else if (c == '[') {
            v.kind = DfmValue::Kind::Set;
            advance();
            skipBlanks();
            // "[]" gives an empty set, and a comma before the closing bracket is accepted. At the
            // end of the text identifier() fails, so the loop cannot run on forever.
            while (peek() != ']') {
                skipBlanks();
                v.names.append(identifier());
                skipBlanks();
                if (peek() == ',')
                    advance();
                else if (peek() != ']')
                    fail(QStringLiteral("',' or ']' expected"));
                skipBlanks();
            }
            advance();
        } else if (c == '(') {
            v.kind = DfmValue::Kind::List;
            advance();
            // List values are separated by blanks alone, as in (1 2 3), and may be lists
            // themselves.
            for (;;) {
                skipBlanks();
                if (atEnd())
                    fail(QStringLiteral("')' expected"));
                if (peek() == ')') {
                    advance();
                    break;
                }
                v.list.push_back(parseValue());
            }
        } else if (c == '{') {
            v.kind = DfmValue::Kind::Binary;
            advance();
            v.bytes = parseBinary();
        } else if (c == '<') {
            v.kind = DfmValue::Kind::Collection;
            advance();
            // Each entry runs from "item" to its own "end" and has only properties, no name or
            // class. The panels of a status bar arrive this way.
            for (;;) {
                skipBlanks();
                if (atEnd())
                    fail(QStringLiteral("'>' expected"));
                if (peek() == '>') {
                    advance();
                    break;
                }
                if (!keywordAhead("item"))
                    fail(QStringLiteral("'item' expected"));
                pos_ += 4;
                DfmCollectionItem item;
                for (;;) {
                    skipBlanks();
                    if (atEnd())
                        fail(QStringLiteral("'end' expected"));
                    if (keywordAhead("end")) {
                        pos_ += 3;
                        break;
                    }
                    item.properties.append(parseProperty());
                }
                v.collection.push_back(item);
            }
        } else if (isIdentStart(c)) {
            v.kind = DfmValue::Kind::Identifier;
            v.text = dottedName();
        } else {
            fail(QStringLiteral("Invalid property value"));
        }
        return v;
    }

    // The digits up to '}', blanks between them ignored, decoded as they are read: pictures
    // make up most of a form's text, so this loop is the reader's hottest.
    QByteArray parseBinary()
    {
        // Raw pointer and size in locals spare the digit loop the calls to peek and advance.
        const char* const text = s_.constData();
        const int size = int(s_.size());
        // Room for every digit up to the first '}' (or the end, which is then an error).
        const void* close = std::memchr(text + pos_, '}', size_t(size - pos_));
        // Two digits make a byte, so half the characters is always enough; blanks only make it too
        // large. "4A 4B}" has five characters before the brace, giving room for 2 bytes. The
        // buffer starts uninitialized, so the truncate at the end has to cut off whatever was not
        // written.
        QByteArray bytes(int((close ? static_cast<const char*>(close) : text + size) - (text + pos_)) / 2,
                         Qt::Uninitialized);
        char* out = bytes.data();
        int high = -1;  // the first digit of a pair, until its second comes
        for (;;) {
            while (pos_ < size) {
                const char c = text[pos_];
                int digit;
                if (c >= '0' && c <= '9')
                    digit = c - '0';
                else if (c >= 'A' && c <= 'F')
                    digit = c - 'A' + 10;
                else if (c >= 'a' && c <= 'f')
                    digit = c - 'a' + 10;
                else
                    break;
                // Only hex digits are passed here, never a newline, so line_ stays right. Line
                // ends go through skipBlanks below.
                ++pos_;
                // For "4A", high becomes 4 and then 4 << 4 | 10 gives 0x4A. As high outlives this
                // loop, a pair may be split by a line break.
                if (high < 0) {
                    high = digit;
                } else {
                    *out++ = char(high << 4 | digit);
                    high = -1;
                }
            }
            skipBlanks();
            if (atEnd())
                fail(QStringLiteral("'}' expected"));
            if (peek() == '}') {
                advance();
                break;
            }
            // A hex digit after the blanks resumes the digit loop; any other character is an
            // error.
            if (!isHex(peek()))
                fail(QStringLiteral("Invalid binary value"));
        }
        if (high >= 0)
            fail(QStringLiteral("Invalid binary value: odd number of digits"));
        bytes.truncate(int(out - bytes.constData()));
        return bytes;
    }

    void parseNumber(DfmValue& v)
    {
        bool negative = false;
        if (peek() == '-' || peek() == '+') {
            negative = peek() == '-';
            advance();
        }
        if (peek() == '$') {
            advance();
            const int start = pos_;
            while (isHex(peek()))
                advance();
            if (pos_ == start)
                fail(QStringLiteral("Hexadecimal digits expected"));
            bool ok = false;
            // Read as unsigned so that values with the top bit set fit: $FF gives 255, and
            // $FFFFFFFFFFFFFFFF becomes -1 when converted to signed. More than 64 bits is an
            // error.
            const quint64 n = s_.mid(start, pos_ - start).toULongLong(&ok, 16);
            if (!ok)
                fail(QStringLiteral("Invalid integer value"));
            v.kind = DfmValue::Kind::Integer;
            v.integer = negative ? -qint64(n) : qint64(n);
            return;
        }
        const int start = pos_;
        while (isDigit(peek()))
            advance();
        if (pos_ == start)
            fail(QStringLiteral("Number expected"));
        bool isFloat = false;
        // The dot belongs to the number only if a digit follows.
        if (peek() == '.' && isDigit(peek(1))) {
            isFloat = true;
            advance();
            while (isDigit(peek()))
                advance();
        }
        // An 'e' needs a digit after it, with or without a sign. "2.5E-3" is one number, but in
        // "12end" the 'e' is left for the keyword.
        if ((peek() == 'e' || peek() == 'E') &&
            (isDigit(peek(1)) || ((peek(1) == '-' || peek(1) == '+') && isDigit(peek(2))))) {
            isFloat = true;
            advance();
            if (peek() == '-' || peek() == '+')
                advance();
            while (isDigit(peek()))
                advance();
        }
        // The sign is not in this slice and is applied afterwards: "-1.5e2" is read as 150 and
        // then negated.
        const QByteArray digits = s_.mid(start, pos_ - start);
        bool ok = false;
        if (isFloat) {
            v.kind = DfmValue::Kind::Float;
            v.real = digits.toDouble(&ok);
            if (negative)
                v.real = -v.real;
        } else {
            v.kind = DfmValue::Kind::Integer;
            v.integer = digits.toLongLong(&ok);
            if (negative)
                v.integer = -v.integer;
        }
        // Catches values out of range, such as an integer beyond 64 bits.
        if (!ok)
            fail(QStringLiteral("Invalid number"));
    }

    // 'text'#13#10'more' + 'continued'
    QString parseString()
    {
        QString out;
        // Each round reads one run of quoted parts and character codes that touch each other; a
        // '+' starts another round.
        for (;;) {
            // Tells an empty string, which is valid, from no string at all.
            bool any = false;
            for (;;) {
                const char c = peek();
                if (c == '\'') {
                    any = true;
                    advance();
                    for (;;) {
                        // A quoted part must close on its own line; longer text is joined with
                        // '+'.
                        if (atEnd() || peek() == '\n' || peek() == '\r')
                            fail(QStringLiteral("Unterminated string"));
                        const char d = peek();
                        advance();
                        if (d == '\'') {
                            // A doubled quote stands for one quote, so 'It''s' gives It's.
                            if (peek() == '\'') {
                                advance();
                                out += QLatin1Char('\'');
                                continue;
                            }
                            break;
                        }
                        // Bytes in quotes are taken as Windows-1252, while the codes after '#'
                        // below are Unicode.
                        out += FromWindows1252(static_cast<unsigned char>(d));
                    }
                } else if (c == '#') {
                    any = true;
                    advance();
                    uint code = 0;
                    bool ok = false;
                    if (peek() == '$') {
                        advance();
                        const int start = pos_;
                        while (isHex(peek()))
                            advance();
                        code = s_.mid(start, pos_ - start).toUInt(&ok, 16);
                    } else {
                        const int start = pos_;
                        while (isDigit(peek()))
                            advance();
                        code = s_.mid(start, pos_ - start).toUInt(&ok, 10);
                    }
                    // A '#' without digits also ends here, because converting an empty slice
                    // fails. The upper limit is the last Unicode code point.
                    if (!ok || code > 0x10FFFF)
                        fail(QStringLiteral("Invalid character code"));
                    // Codes above 0xFFFF become two QChars, a surrogate pair, which a single QChar
                    // could not hold.
                    out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
                } else {
                    break;
                }
            }
            if (!any)
                fail(QStringLiteral("String expected"));
            // A '+' joins the next line's string to this one.
            const int savePos = pos_, saveLine = line_;
            // Looks past blanks and line ends for a '+', with position and line saved just before.
            skipBlanks();
            if (peek() == '+') {
                advance();
                skipBlanks();
                if (peek() != '\'' && peek() != '#')
                    fail(QStringLiteral("String expected after '+'"));
                continue;
            }
            // Without a '+', the look-ahead is undone for both fields, so they still describe the
            // same spot.
            pos_ = savePos;
            line_ = saveLine;
            return out;
        }
    }
};

}  // namespace

DfmObject ParseDfm(const QByteArray& text)
{
    // The temporary parser lives only for this call, so its reference to the text stays valid.
    return Parser(text).parseTop();
}
