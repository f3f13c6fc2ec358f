#pragma once
// Attaching a database by its name, the way to a Windows drive path, and what connecting reads.
#include <ibase.h>

#include <string>

// A Windows drive path ("C:\..." or "C:/..."): its letter must never be taken for a host.
bool IsDrivePath(const std::string& name);

// An embedded refusal that the local server may not meet: the file held by another engine
// instance, an I/O, lock-folder or permission error, or no embedded engine at all.
bool IsLocalAccessRefusal(const ISC_STATUS* status);

// Attaches with the parameter block; a refusal raises EIBInterBaseError. A name other than a
// drive path goes the provider order of the Firebird root. A drive path goes to the embedded
// engine and, after a local-access refusal, once more to the local server as "localhost:" and
// the same name (the server resolves it and checks the password); the server's refusal is the
// one raised, unless no server answered.
isc_db_handle AttachDatabase(const std::string& name, const std::string& parameterBlock);

// The SQL dialect the attached database was created with; 1 when the server does not say.
int DatabaseSqlDialect(isc_db_handle* database);
