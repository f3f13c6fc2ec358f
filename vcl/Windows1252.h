#pragma once
// Windows-1252, the code page of form descriptions and of the databases' text, to Unicode and
// back: the one place where these bytes become characters.
#include <QChar>
#include <QString>
#include <string>

// Every byte maps to one character; the five bytes that Windows-1252 leaves undefined
// become the control characters of the same value, as Windows itself maps them.
QChar FromWindows1252(unsigned char byte);
QString FromWindows1252(const std::string& bytes);

// The inverse. A character that Windows-1252 cannot hold becomes "?".
std::string ToWindows1252(const QString& text);
