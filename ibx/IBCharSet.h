#pragma once
// Text columns by their character set. The layer's text is Windows-1252 bytes; a column in a
// Unicode set (UTF8, UNICODE_FSS) is read as its characters, every other set as its bytes.
#include <string>
#include <string_view>

// The character set of a text column as its description gives it (the low byte of the sub-type).
int CharSetOfSubType(int sqlSubType);
bool IsUnicodeCharSet(int charSet);
// The most bytes one character takes: 4 for UTF8, 3 for UNICODE_FSS, 1 for every set read as bytes.
int BytesPerCharacter(int charSet);

// UTF-8 as Windows-1252, one byte per character; a character that Windows-1252 cannot hold
// (or a malformed sequence) becomes "?".
std::string Utf8ToWindows1252(std::string_view utf8);
