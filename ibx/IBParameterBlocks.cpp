/*
 * Turns lists of textual settings into the byte strings the client library reads. Each block opens
 * with a version byte; a database block then holds code, length and value for each item, while a
 * transaction block holds bare codes in the order given. Names are trimmed and matched without
 * regard to letter case, and an unknown one throws, so no partial block is returned.
 */
#include "IBParameterBlocks.h"

#include "IBErrors.h"
#include "IBSQLText.h"

#include <ibase.h>

#include <cctype>

namespace {

std::string Trimmed(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    // The cast matters because isspace is undefined for negative values, which a plain char above
    // 127 can have.
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

}  // namespace

void AppendDatabaseParameter(std::string& block, char item, const std::string& value)
{
    // The length travels in a single byte, so 255 is the longest value that fits. The value "abc"
    // adds five bytes: the code, 3 and the three letters.
    if (value.size() > 255)
        throw EIBClientError("Database parameter value too long");
    block += item;
    block += static_cast<char>(value.size());
    block += value;
}

std::string DatabaseParameterBlock(const std::vector<std::string>& params)
{
    std::string block(1, static_cast<char>(isc_dpb_version1));
    for (const std::string& entry : params) {
        const size_t equals = entry.find('=');
        const std::string name = Trimmed(entry.substr(0, equals));
        // Only the first '=' splits the entry, so a value may contain others: "password=a=b"
        // yields "a=b". The value is not trimmed, and an entry without '=' has an empty one.
        const std::string value = equals == std::string::npos ? std::string() : entry.substr(equals + 1);
        if (name.empty())
            continue;
        if (SameTextIgnoringCase(name, "user_name") || SameTextIgnoringCase(name, "user")) {
            AppendDatabaseParameter(block, isc_dpb_user_name, value);
        } else if (SameTextIgnoringCase(name, "password")) {
            if (!value.empty())
                AppendDatabaseParameter(block, isc_dpb_password, value);
        } else if (SameTextIgnoringCase(name, "lc_ctype")) {
            AppendDatabaseParameter(block, isc_dpb_lc_ctype, value);
        } else if (SameTextIgnoringCase(name, "sql_role_name")) {
            AppendDatabaseParameter(block, isc_dpb_sql_role_name, value);
        } else {
            throw EIBClientError("DPB Constant (isc_dpb_" + name + ") is unknown");
        }
    }
    return block;
}

std::string TransactionParameterBlock(const std::vector<std::string>& params)
{
    if (params.empty())
        return std::string();
    static const struct {
        const char* name;
        char item;
    } known[] = {
        {"consistency", isc_tpb_consistency},
        {"concurrency", isc_tpb_concurrency},
        {"read_committed", isc_tpb_read_committed},
        {"rec_version", isc_tpb_rec_version},
        {"no_rec_version", isc_tpb_no_rec_version},
        {"wait", isc_tpb_wait},
        {"nowait", isc_tpb_nowait},
        {"read", isc_tpb_read},
        {"write", isc_tpb_write},
    };
    // A list holding only blank names still gets this byte, unlike an empty list, which returns an
    // empty block. "read_committed" and "nowait" together give three bytes.
    std::string block(1, static_cast<char>(isc_tpb_version3));
    for (const std::string& entry : params) {
        const std::string name = Trimmed(entry);
        if (name.empty())
            continue;
        bool found = false;
        for (const auto& k : known) {
            if (SameTextIgnoringCase(name, k.name)) {
                block += k.item;
                found = true;
                break;
            }
        }
        if (!found)
            throw EIBClientError("TPB Constant (isc_tpb_" + name + ") is unknown");
    }
    return block;
}
