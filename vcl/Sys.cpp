/*
 * Provides the base exception, the silent-abort exception and helpers that give any exception's
 * class name and message for display.
 */
#include "Sys.h"

#include <cxxabi.h>
#include <cstdlib>
#include <memory>

// The recorded address is where the constructor returns to, so it marks where the exception was
// built, not where it was thrown.
Exception::Exception(const QString& msg)
    : message_(msg), utf8_(msg.toUtf8()), raiseAddress_(__builtin_return_address(0))
{
}

EAbort::EAbort() : Exception(QStringLiteral("Operation aborted")) {}

EAbort::EAbort(const QString& msg) : Exception(msg) {}

void Abort()
{
    throw EAbort();
}

QString TypeName(const std::type_info& type)
{
    const char* mangled = type.name();
    int status = 0;
    // The demangler allocates its result with malloc, hence free as the deleter. If it fails, the
    // raw name is used.
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                          &std::free);
    QString name = QString::fromUtf8(status == 0 && demangled ? demangled.get() : mangled);
    // Drops the enclosing scopes: "a::b::EError" becomes "EError".
    const int colons = name.lastIndexOf(QLatin1String("::"));
    return colons >= 0 ? name.mid(colons + 2) : name;
}

QString ExceptionClassName(const std::exception& e)
{
    // Through a reference, typeid gives the class actually thrown, not std::exception.
    return TypeName(typeid(e));
}

QString ExceptionMessage(const std::exception& e)
{
    if (auto* own = dynamic_cast<const Exception*>(&e))
        return own->Message();
    return QString::fromUtf8(e.what());
}
