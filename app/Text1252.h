#pragma once
// The databases hold Windows-1252 bytes; the window shows Unicode text. These two
// functions are the only place where one becomes the other.
#include <QString>
#include <string>

// Every byte maps to one character; the five bytes that Windows-1252 leaves undefined
// become the control characters of the same value, as Windows itself maps them.
QString FromWindows1252(const std::string& bytes);

// The inverse. A character that Windows-1252 cannot hold becomes "?".
std::string ToWindows1252(const QString& text);
