#pragma once
// The text form of a form description: a tree of objects with typed property values.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <utility>
#include <vector>

struct DfmCollectionItem;

struct DfmValue {
    enum class Kind { Integer, Float, String, Identifier, Set, List, Binary, Collection };

    Kind kind = Kind::Integer;
    qint64 integer = 0;
    double real = 0;
    QString text;                               // String, Identifier
    QStringList names;                          // Set
    std::vector<DfmValue> list;                 // List
    QByteArray bytes;                           // Binary
    std::vector<DfmCollectionItem> collection;  // Collection
    int line = 0;                               // where the value starts, for messages

    // Each accessor throws EReadError when the value is of another kind.
    qint64 toInteger() const;
    double toFloat() const;         // Float or Integer
    QString toString() const;       // String or Identifier
    bool toBool() const;            // the identifiers True and False
    QStringList toStrings() const;  // a List of strings
    QStringList setItems() const;
    // A Set as flags: each identifier must be one of `flags`, else "Invalid property value".
    unsigned setFlags(std::initializer_list<std::pair<const char*, unsigned>> flags) const;
    // An identifier of an enumeration whose identifiers are `names`, in declaration order: the
    // enumeration's value; an identifier not among them is "Invalid property value".
    template <class E>
    E toEnum(std::initializer_list<const char*> names) const
    {
        return E(enumIndex(names));
    }
    QByteArray binary() const;
    const std::vector<DfmCollectionItem>& items() const;

    QString kindName() const;

private:
    int enumIndex(std::initializer_list<const char*> names) const;
};

struct DfmCollectionItem {
    QList<QPair<QString, DfmValue>> properties;
};

struct DfmObject {
    QString name, className;
    bool inherited = false;
    int line = 0;
    QList<QPair<QString, DfmValue>> properties;
    QList<DfmObject> children;
};

// Parses one top-level object. Errors are EReadError naming the line.
DfmObject ParseDfm(const QByteArray& text);
