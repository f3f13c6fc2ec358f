#pragma once
// The border and caption bar that the window manager puts around a top-level window.
#include <QMargins>

class QWidget;

// Known before the window is mapped: the window manager is asked for them and its answer
// awaited briefly. Zero without a window manager, and on platforms whose windows have no frame
// of the manager's (offscreen). Creates the native window if there is none yet.
QMargins FrameExtents(QWidget* window);
