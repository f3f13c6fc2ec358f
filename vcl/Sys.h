#pragma once
// Exceptions of the toolkit, the helpers that name and describe any exception, and names
// compared as the platform compares them.
#include <QByteArray>
#include <QString>
#include <exception>
#include <typeinfo>

class Exception : public std::exception {
public:
    // Not inline: the caller's code address is kept as the place the exception was raised.
    explicit Exception(const QString& msg);
    const QString& Message() const { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }
    const void* RaiseAddress() const { return raiseAddress_; }

private:
    QString message_;
    QByteArray utf8_;
    const void* raiseAddress_;
};

// The silent abort: ends the running handler; the application shows nothing for it.
class EAbort : public Exception {
public:
    EAbort();
    explicit EAbort(const QString& msg);
};

class EReadError : public Exception {
public:
    using Exception::Exception;
};

class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
};

[[noreturn]] void Abort();

// A type's name, demangled and without namespaces ("EReadError", "TEdit").
QString TypeName(const std::type_info& type);
// The dynamic class name of an exception ("EReadError").
QString ExceptionClassName(const std::exception& e);
// Message() of a toolkit exception, what() of any other.
QString ExceptionMessage(const std::exception& e);

// Equal but for letter case: the names of a form description (properties, components,
// classes, methods) are compared this way.
inline bool SameText(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}
inline bool SameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
