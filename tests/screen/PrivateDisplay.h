#pragma once
// A private X server for one test process: Xvfb on a display number that it picks itself among
// the free ones (so parallel runs never meet), and on demand the openbox window manager on it.
// Both end with the test process, also when it is killed.
#include <QProcess>
#include <QString>

class PrivateDisplay {
public:
    static constexpr int Width = 1024;
    static constexpr int Height = 768;

    PrivateDisplay() = default;
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // Where no X server binary is installed; then nothing can be shown.
    static bool serverInstalled();
    // Starts the server; on failure `reason` says why.
    bool start(QString& reason);
    // ":<number>", for DISPLAY.
    QString name() const { return name_; }

    // Starts or ends the window manager and returns once it manages windows, or has gone.
    bool setWindowManager(bool running, QString& reason);

private:
    QProcess server_;
    QProcess manager_;
    QString name_;
};
