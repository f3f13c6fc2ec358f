/*
 * Turns named parameters into the positional '?' marks that DSQL takes, and compares names or
 * other text without ASCII case. The parser goes over the text once, copying literals and comments
 * whole so that a colon inside them is left alone. Text and names grow together, which keeps the
 * n-th name matched to the n-th '?'.
 */
#include "IBSQLText.h"

#include <cctype>

namespace {

bool IsNameChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    // Bytes from 0x80 up count as name characters, so accented letters do not cut a name short.
    return std::isalnum(u) || c == '_' || c == '$' || u >= 0x80;
}

}  // namespace

ParsedSQL ParseNamedParameters(const std::string& sql)
{
    ParsedSQL parsed;
    const size_t n = sql.size();
    size_t i = 0;
    while (i < n) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {
            // A doubled quote inside stays part of the literal.
            size_t end = i + 1;
            while (end < n) {
                if (sql[end] == c) {
                    // In 'it''s' the pair in the middle is stepped over and the last quote ends
                    // the literal. An unclosed literal runs to the end of the text.
                    if (end + 1 < n && sql[end + 1] == c) {
                        end += 2;
                        continue;
                    }
                    break;
                }
                ++end;
            }
            end = end < n ? end + 1 : n;
            parsed.text.append(sql, i, end - i);
            i = end;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            size_t end = sql.find('\n', i);
            end = end == std::string::npos ? n : end;
            parsed.text.append(sql, i, end - i);
            i = end;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            size_t end = sql.find("*/", i + 2);
            end = end == std::string::npos ? n : end + 2;
            parsed.text.append(sql, i, end - i);
            i = end;
        } else if (c == ':' && i + 1 < n && IsNameChar(sql[i + 1])) {
            size_t end = i + 1;
            while (end < n && IsNameChar(sql[end]))
                ++end;
            // A repeated name is added again: "a = :x or b = :x" gives two marks and the names x,
            // x.
            parsed.names.push_back(sql.substr(i + 1, end - i - 1));
            parsed.text += '?';
            i = end;
        } else {
            parsed.text += c;
            ++i;
        }
    }
    return parsed;
}

bool SameTextIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        // Only ASCII pairs reach tolower, so the locale cannot make two other bytes equal.
        if (x != y && !(x < 0x80 && y < 0x80 && std::tolower(x) == std::tolower(y)))
            return false;
    }
    return true;
}
