#pragma once
// Exceptions of the data-access layer. Messages are the texts the caller shows as they are.
#include <exception>
#include <string>

class EDatabaseError : public std::exception {
public:
    explicit EDatabaseError(std::string message);
    const std::string& Message() const { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

class EIBError : public EDatabaseError {
public:
    EIBError(std::string message, int sqlCode, long ibErrorCode);
    int SQLCode() const { return sqlCode_; }
    long IBErrorCode() const { return ibErrorCode_; }

private:
    int sqlCode_;
    long ibErrorCode_;
};

// An error reported by the server or the client library through a status vector. The message
// is the library's text as it is; the name of the client call that failed travels beside it.
class EIBInterBaseError : public EIBError {
public:
    EIBInterBaseError(std::string message, int sqlCode, long ibErrorCode, std::string callName);
    // The entry point that reported it, such as "isc_dsql_prepare".
    const std::string& CallName() const { return callName_; }

private:
    std::string callName_;
};

// A rule of this layer refused the call; nothing reached the server.
class EIBClientError : public EIBError {
public:
    explicit EIBClientError(std::string message) : EIBError(std::move(message), 0, 0) {}
};

// The operating system refused something, such as an entry point of the client library.
class EOSError : public std::exception {
public:
    EOSError(int errorCode, const std::string& systemText);
    int ErrorCode() const { return errorCode_; }
    const std::string& Message() const { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    int errorCode_;
    std::string message_;
};

// "<prefix>: <message>" when the prefix is not empty, the way a component names itself.
[[noreturn]] void DatabaseError(const std::string& message, const std::string& componentName = std::string());
