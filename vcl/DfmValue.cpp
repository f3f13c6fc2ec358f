/*
 * Turns a parsed property value into the C++ type a caller asks for, or throws EReadError. The
 * accessors test the value's kind first and hand a mismatch to one shared helper, whose message
 * carries the line where the value starts. Flag sets and enumerations are read through the set and
 * string accessors, then checked a second time against the identifiers the caller allows.
 */
#include "Dfm.h"

#include "Sys.h"

namespace {

[[noreturn]] void wrongKind(const DfmValue& v, const char* wanted)
{
    throw EReadError(
        QStringLiteral("Line %1: %2 expected, found %3").arg(v.line).arg(QLatin1String(wanted), v.kindName()));
}

}  // namespace

qint64 DfmValue::toInteger() const
{
    if (kind != Kind::Integer)
        wrongKind(*this, "Integer");
    return integer;
}

double DfmValue::toFloat() const
{
    // A whole number may stand for a float; beyond 2^53 the conversion can round.
    if (kind == Kind::Integer)
        return double(integer);
    if (kind != Kind::Float)
        wrongKind(*this, "Number");
    return real;
}

QString DfmValue::toString() const
{
    if (kind != Kind::String && kind != Kind::Identifier)
        wrongKind(*this, "String");
    return text;
}

bool DfmValue::toBool() const
{
    // A quoted 'True' has kind String and is refused.
    if (kind == Kind::Identifier) {
        if (SameText(text, "True"))
            return true;
        if (SameText(text, "False"))
            return false;
    }
    wrongKind(*this, "Boolean");
}

QStringList DfmValue::toStrings() const
{
    if (kind != Kind::List)
        wrongKind(*this, "List");
    QStringList out;
    for (const DfmValue& item : list) {
        // The error names the element's own line, not the list's. Identifiers are refused here,
        // although toString accepts them.
        if (item.kind != Kind::String)
            wrongKind(item, "String");
        out.append(item.text);
    }
    return out;
}

QStringList DfmValue::setItems() const
{
    if (kind != Kind::Set)
        wrongKind(*this, "Set");
    return names;
}

unsigned DfmValue::setFlags(std::initializer_list<std::pair<const char*, unsigned>> flags) const
{
    unsigned result = 0;
    for (const QString& item : setItems()) {
        bool known = false;
        for (const auto& [identifier, flag] : flags) {
            // Case matters here, unlike in toBool. Flags combine by OR: two items with flags 1 and
            // 4 give 5, and an empty set gives 0.
            if (item == QLatin1String(identifier)) {
                result |= flag;
                known = true;
            }
        }
        if (!known)
            throw EReadError(QStringLiteral("Invalid property value %1").arg(item));
    }
    return result;
}

// The result is the position in `names`, so with {"bsLowered", "bsRaised"} the identifier bsRaised
// gives 1. The list must therefore follow an enumeration that counts from 0 without gaps.
int DfmValue::enumIndex(std::initializer_list<const char*> names) const
{
    const QString identifier = toString();
    int index = 0;
    for (const char* name : names) {
        if (identifier == QLatin1String(name))
            return index;
        ++index;
    }
    throw EReadError(QStringLiteral("Invalid property value %1").arg(identifier));
}

QByteArray DfmValue::binary() const
{
    if (kind != Kind::Binary)
        wrongKind(*this, "Binary");
    return bytes;
}

// The reference points into this value and is good only while the value lives unchanged.
const std::vector<DfmCollectionItem>& DfmValue::items() const
{
    if (kind != Kind::Collection)
        wrongKind(*this, "Collection");
    return collection;
}

QString DfmValue::kindName() const
{
    switch (kind) {
    case Kind::Integer: return QStringLiteral("Integer");
    case Kind::Float: return QStringLiteral("Float");
    case Kind::String: return QStringLiteral("String");
    case Kind::Identifier: return QStringLiteral("Identifier");
    case Kind::Set: return QStringLiteral("Set");
    case Kind::List: return QStringLiteral("List");
    case Kind::Binary: return QStringLiteral("Binary");
    case Kind::Collection: return QStringLiteral("Collection");
    }
    return QString();
}
