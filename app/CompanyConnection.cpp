#include "CompanyConnection.h"

#include <algorithm>
#include <cstring>

std::string CompanyConnectionString(const std::string& conexion, const std::string& remota,
                                    const std::string& basedatos)
{
    if (conexion == "R")
        return remota + ":" + basedatos;
    return basedatos;
}

bool SortsAfterZero(const std::string& code)
{
    // std::string compares its chars as unsigned bytes (char_traits<char>::compare uses
    // memcmp), and a prefix sorts first.
    return code.compare("0") > 0;
}
