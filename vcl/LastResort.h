#pragma once
// The program's last resort: an exception that escapes the program's body is shown in the
// "Application Error" box.
#include <QString>
#include <exception>
#include <functional>

// Runs the program's body. An exception that escapes it is shown in the "Application Error"
// box and gives exit code 1; a normal end gives 0. The application is destroyed either way.
int RunProgram(std::function<void()> body);
// The text of that box for an exception (class, module, address, message).
QString ApplicationErrorText(const std::exception& e, const void* fallbackAddress);
// The program file's name without its folder.
QString ProgramFileName();
