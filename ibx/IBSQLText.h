#pragma once
// Named parameters in SQL text.
#include <string>
#include <vector>

struct ParsedSQL {
    std::string text;                // each ":name" replaced by '?'
    std::vector<std::string> names;  // one per '?', in order of appearance
};

// ":name" outside quotes ('...', "...") and comments (-- to end of line, /* ... */).
ParsedSQL ParseNamedParameters(const std::string& sql);

// Compares ASCII letters without regard to case, other bytes as they are.
bool SameTextIgnoringCase(const std::string& a, const std::string& b);
