#include "IBAttach.h"

#include "IBClient.h"
#include "IBErrors.h"
#include "IBParameterBlocks.h"

#include <cctype>

namespace {

// The embedded engine only: through Remote or Loopback the letter would be a host name.
const char* const EmbeddedEngine = "Providers=Engine12";
// The server only: the embedded engine has refused already, and Loopback goes to the same server.
const char* const ServerOnly = "Providers=Remote";
const char* const LocalServer = "localhost:";

std::string WithProviders(const std::string& parameterBlock, const std::string& providers)
{
    std::string block = parameterBlock;
    AppendDatabaseParameter(block, isc_dpb_config, providers);
    return block;
}

isc_db_handle Attach(ISC_STATUS* status, const std::string& name, const std::string& parameterBlock)
{
    isc_db_handle handle = 0;
    IBClient().isc_attach_database(status, static_cast<short>(name.size()), name.c_str(), &handle,
                                   static_cast<short>(parameterBlock.size()), parameterBlock.data());
    return handle;
}

}  // namespace

bool IsDrivePath(const std::string& name)
{
    return name.size() >= 3 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':' &&
           (name[2] == '\\' || name[2] == '/');
}

bool IsLocalAccessRefusal(const ISC_STATUS* status)
{
    if (!IBFailed(status))
        return false;
    switch (status[1]) {
    case isc_io_error:         // the file cannot be opened or locked here (a Super server holds it)
    case isc_already_opened:   // open in another engine instance
    case isc_lock_dir_access:  // the lock folder
    case isc_no_priv:          // this account may not open the file
    case isc_unavailable:      // no embedded engine
        return true;
    default: return false;
    }
}

isc_db_handle AttachDatabase(const std::string& name, const std::string& parameterBlock)
{
    ISC_STATUS_ARRAY status = {};
    if (!IsDrivePath(name)) {
        const isc_db_handle handle = Attach(status, name, parameterBlock);
        IBCheck(status, "isc_attach_database");
        return handle;
    }
    const isc_db_handle embedded = Attach(status, name, WithProviders(parameterBlock, EmbeddedEngine));
    if (!IBFailed(status))
        return embedded;
    if (!IsLocalAccessRefusal(status))
        IBCheck(status, "isc_attach_database");
    const EIBInterBaseError embeddedRefusal = IBStatusError(status, "isc_attach_database");

    ISC_STATUS_ARRAY serverStatus = {};
    const isc_db_handle served = Attach(serverStatus, LocalServer + name, WithProviders(parameterBlock, ServerOnly));
    if (!IBFailed(serverStatus))
        return served;
    // With no server listening the embedded refusal says more; a server that answered (a wrong
    // password, say) has the last word.
    if (serverStatus[1] == isc_network_error)
        throw embeddedRefusal;
    throw IBStatusError(serverStatus, "isc_attach_database");
}

int DatabaseSqlDialect(isc_db_handle* database)
{
    const char items[] = {isc_info_db_sql_dialect, isc_info_end};
    char reply[32] = {};
    ISC_STATUS_ARRAY status = {};
    IBClient().isc_database_info(status, database, sizeof items, items, sizeof reply, reply);
    return IBFailed(status) ? 1 : IBInfoInteger(reply, isc_info_db_sql_dialect, 1);
}
