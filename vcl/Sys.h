#pragma once
// Exceptions of the toolkit and the helpers that name and describe any exception.
#include <QByteArray>
#include <QString>
#include <exception>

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

// The dynamic class name of an exception, demangled and without namespaces ("EReadError").
QString ExceptionClassName(const std::exception& e);
// Message() of a toolkit exception, what() of any other.
QString ExceptionMessage(const std::exception& e);
