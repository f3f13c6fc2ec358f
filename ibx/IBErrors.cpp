/*
 * Builds the layer's exceptions, each keeping its own copy of the text so that the pointer from
 * what() lives as long as the exception object.
 */
#include "IBErrors.h"

#include <utility>

EDatabaseError::EDatabaseError(std::string message) : message_(std::move(message)) {}

EIBError::EIBError(std::string message, int sqlCode, long ibErrorCode)
    : EDatabaseError(std::move(message)), sqlCode_(sqlCode), ibErrorCode_(ibErrorCode)
{
}

EIBInterBaseError::EIBInterBaseError(std::string message, int sqlCode, long ibErrorCode, std::string callName)
    : EIBError(std::move(message), sqlCode, ibErrorCode), callName_(std::move(callName))
{
}

EOSError::EOSError(int errorCode, const std::string& systemText)
    : errorCode_(errorCode), message_("System Error.  Code: " + std::to_string(errorCode) + ".\r\n" + systemText)
{
}

void DatabaseError(const std::string& message, const std::string& componentName)
{
    // An empty component name leaves the message bare, without a leading ": ".
    if (componentName.empty())
        throw EDatabaseError(message);
    throw EDatabaseError(componentName + ": " + message);
}
