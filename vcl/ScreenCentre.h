#pragma once
// Where a top-level window first shows up: centred on the screen by its outer size.
class QWidget;

// Places the window, not yet mapped, so that its outer size (client area, border and caption
// bar) is centred on the primary screen; an offset below 0 becomes 0. Call it once the window
// has its final size.
void CentreOnScreen(QWidget* window);
