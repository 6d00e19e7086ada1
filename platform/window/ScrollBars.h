// The scroll bars of a window (WS_HSCROLL, WS_VSCROLL), internal to platform/window: they sit at the right
// and bottom edges outside the client area and speak WM_HSCROLL / WM_VSCROLL with the SB_ codes; as on the
// platform, the thumb moves only when the window sets the position.
#pragma once

#include "platform/window/Wnd.h"

#include <QPointer>
#include <QScrollBar>

namespace layer {

struct ScrollState {
    int min = 0;
    int max = 100;
    UINT page = 0;
    int pos = 0;
    int track = 0;
    bool shown = false;
    bool enabled = true;
    bool dragging = false;
    QPointer<QScrollBar> bar;
};

struct ScrollBars {
    ScrollState horizontal;
    ScrollState vertical;
    ScrollState& Of(int which) { return which == SB_HORZ ? horizontal : vertical; }
};

// The client size of a window: its widget less the scroll bars shown.
QSize ClientSizeOf(const CWnd* window);
// Places the bars after a resize; true when the client size changed because a bar came or went.
void LayoutScrollBars(CWnd* window);

}  // namespace layer
