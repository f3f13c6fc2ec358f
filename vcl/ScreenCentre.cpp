#include "ScreenCentre.h"

#include "FrameExtents.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void CentreOnScreen(QWidget* window)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QMargins frame = FrameExtents(window);
    const QSize outer = window->size().grownBy(frame);
    const int left = qMax(0, (area.width() - outer.width()) / 2);
    const int top = qMax(0, (area.height() - outer.height()) / 2);
    // The client area's place, inside the frame the window manager will put around it.
    window->setGeometry(QRect(area.topLeft() + QPoint(left + frame.left(), top + frame.top()), window->size()));
}
