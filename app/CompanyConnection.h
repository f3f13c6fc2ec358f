#pragma once
// How a catalogue row names its company's database.
#include <string>

// "R" exactly (byte for byte, nothing trimmed): server name, colon, path on that server.
// Anything else: the path alone. The texts are used as the catalogue gives them.
std::string CompanyConnectionString(const std::string& conexion, const std::string& remota,
                                    const std::string& basedatos);

// The company box's test before it switches: the code must sort after "0" byte by byte.
bool SortsAfterZero(const std::string& code);
