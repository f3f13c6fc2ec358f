#pragma once
// The user name and password sent with every database connect. They are settings of the
// operator's account, never part of the program: the user name lives in the user's settings
// file, the password in the operating system's credential store (docs/credentials.md tells an
// administrator how to put them there).
#include <optional>
#include <string>
#include <vector>

struct ConnectionCredentials {
    std::string userName;                 // Windows-1252 bytes, like all data-layer text
    std::optional<std::string> password;  // none: the connect sends no password
};

// Reads both settings. The user name defaults to "sysdba". A password that cannot be read
// (no entry, no credential store running, any error of the store) is absent, and that is not
// reported: the connect then fails with the server's own message. Waits for the credential
// store, so it must run on the GUI thread with a QCoreApplication, before the window is shown.
ConnectionCredentials LoadConnectionCredentials();

// The connection parameters: "user_name=<user>", then "password=<password>" when there is one.
std::vector<std::string> ConnectionParams(const ConnectionCredentials& credentials);

// While set, LoadConnectionCredentials returns these instead of reading the settings, so tests
// of the window need no credential store. std::nullopt goes back to the real settings.
void SetCredentialsOverride(std::optional<ConnectionCredentials> credentials);
