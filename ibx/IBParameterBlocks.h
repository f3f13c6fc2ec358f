#pragma once
// The parameter blocks the client library takes, built from the components' Params.
#include <string>
#include <vector>

// An attachment's, from "name=value" entries: user_name (or user), password (left out when
// empty), lc_ctype and sql_role_name. A blank name is skipped; any other name is refused.
std::string DatabaseParameterBlock(const std::vector<std::string>& params);
// Appends one item of an attachment's block: its code, the value's length, the value.
void AppendDatabaseParameter(std::string& block, char item, const std::string& value);
// A transaction's, from parameter names without their prefix, e.g. "read_committed", "nowait".
// No names give an empty block: the server's default mode.
std::string TransactionParameterBlock(const std::vector<std::string>& params);
