#pragma once
// What the X server of the test process says about the windows on its screen: where a window
// of a given title and the frame around it lie, which pop-ups are open, whether a window
// manager runs. Positions are screen pixels.
#include <QList>
#include <QRect>
#include <QString>

#include <optional>

struct ScreenWindow {
    QRect client;  // the program's own window
    QRect frame;   // with the window manager's border and caption bar; the client without one
};

namespace ScreenWindows {

// The mapped top-level window whose title is `title`, if there is one.
std::optional<ScreenWindow> find(const QString& title);
// The mapped windows on the screen that no window manager handles (open drop-down lists),
// largest first.
QList<QRect> popups();
bool windowManagerRunning();

}  // namespace ScreenWindows
