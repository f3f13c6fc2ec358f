/*
 * Asks the X server about windows over the connection that the Qt application already holds. Each
 * search starts at the root window's children, drops those that are not viewable, and turns the
 * rest into screen rectangles. Every request waits at once for its reply, so an answer describes
 * the moment of the call and nothing is cached. Windows can vanish between two requests; a null
 * reply therefore becomes an empty result.
 */
#include "ScreenWindows.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// xcb allocates replies with malloc and leaves them to the caller, so they need free() and not
// delete. As the deleter of Reply it runs on every early return too.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply>;

xcb_connection_t* connection()
{
    // The interface is null when the application runs on another platform plugin, such as
    // offscreen. Callers must test for that before they use rootWindow(), which dereferences the
    // connection's setup data.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow(xcb_connection_t* c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    // The 0 asks the server to create the atom if it is unknown, so XCB_ATOM_NONE comes back only
    // when the request fails.
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::vector<xcb_window_t> children(xcb_connection_t* c, xcb_window_t window)
{
    const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
    if (!tree)
        return {};
    const xcb_window_t* list = xcb_query_tree_children(tree.get());
    // The list lies inside the reply's memory, so it is copied before the reply is freed. The
    // server lists children from the bottom of the stacking order to the top.
    return std::vector<xcb_window_t>(list, list + xcb_query_tree_children_length(tree.get()));
}

Reply<xcb_get_window_attributes_reply_t> attributes(xcb_connection_t* c, xcb_window_t window)
{
    return Reply<xcb_get_window_attributes_reply_t>(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
}

bool viewable(xcb_connection_t* c, xcb_window_t window)
{
    const auto reply = attributes(c, window);
    // Viewable is stricter than mapped: all ancestors must be mapped as well.
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

// The outer rectangle of a window in the coordinates of the screen, its border included.
QRect screenRect(xcb_connection_t* c, xcb_window_t window)
{
    const Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    if (!geometry)
        return {};
    // The geometry's own x and y are relative to the parent, which may be a window manager's
    // frame, so the window's origin is translated to the root.
    const Reply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, geometry->root, 0, 0), nullptr));
    if (!origin)
        return {};
    // The translated point lies inside the border. With a border of 2, an origin of (100, 50) and
    // a size of 200 x 80, the result starts at (98, 48) and measures 204 x 84.
    const int border = geometry->border_width;
    return QRect(origin->dst_x - border, origin->dst_y - border, geometry->width + 2 * border,
                 geometry->height + 2 * border);
}

QString title(xcb_connection_t* c, xcb_window_t window)
{
    // The length is given in units of four bytes, so at most 4096 bytes of the title are read.
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, atom(c, "_NET_WM_NAME"), atom(c, "UTF8_STRING"), 0, 1024), nullptr));
    if (!reply || xcb_get_property_value_length(reply.get()) <= 0)
        return {};
    return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply.get())),
                             xcb_get_property_value_length(reply.get()));
}

// The client of that title below a top-level window: the window itself, or inside the frame
// that a window manager put around it.
std::optional<xcb_window_t> titled(xcb_connection_t* c, xcb_window_t window, const QString& wanted, int depth)
{
    // The window is tested before its children, so the outermost one with the title wins.
    if (title(c, window) == wanted)
        return window;
    if (depth == 0)
        return std::nullopt;
    for (xcb_window_t child : children(c, window))
        if (viewable(c, child))
            if (auto found = titled(c, child, wanted, depth - 1))
                return found;
    return std::nullopt;
}

}  // namespace

namespace ScreenWindows {

std::optional<ScreenWindow> find(const QString& wanted)
{
    xcb_connection_t* c = connection();
    if (!c)
        return std::nullopt;
    for (xcb_window_t top : children(c, rootWindow(c))) {
        if (!viewable(c, top))
            continue;
        // A depth of 2 covers the top-level window, its children and its grandchildren.
        if (const auto client = titled(c, top, wanted, 2))
            return ScreenWindow{screenRect(c, *client), screenRect(c, top)};
    }
    return std::nullopt;
}

QList<QRect> popups()
{
    QList<QRect> found;
    xcb_connection_t* c = connection();
    if (!c)
        return found;
    const Reply<xcb_get_geometry_reply_t> screen(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, rootWindow(c)), nullptr));
    // Without the root's geometry this stays empty, and then no window passes the size test below.
    const QRect visible = screen ? QRect(0, 0, screen->width, screen->height) : QRect();
    for (xcb_window_t top : children(c, rootWindow(c))) {
        const auto reply = attributes(c, top);
        // Override-redirect is the flag that tells a window manager to leave a window alone.
        if (!reply || reply->map_state != XCB_MAP_STATE_VIEWABLE || !reply->override_redirect)
            continue;
        // A window manager keeps helpers of its own mapped off the screen.
        const QRect rect = screenRect(c, top);
        // More than 2 pixels must be on the screen in both directions, but the rectangle is
        // reported whole, not clipped.
        if (rect.intersected(visible).width() > 2 && rect.intersected(visible).height() > 2)
            found << rect;
    }
    std::sort(found.begin(), found.end(),
              [](const QRect& a, const QRect& b) { return a.width() * a.height() > b.width() * b.height(); });
    return found;
}

bool windowManagerRunning()
{
    xcb_connection_t* c = connection();
    if (!c)
        return false;
    const xcb_atom_t check = atom(c, "_NET_SUPPORTING_WM_CHECK");
    auto named = [c, check](xcb_window_t window) -> std::optional<xcb_window_t> {
        const Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(c, xcb_get_property(c, 0, window, check, XCB_ATOM_WINDOW, 0, 1), nullptr));
        // One window id is 4 bytes; any other length means that the property is absent or
        // unusable.
        if (!reply || xcb_get_property_value_length(reply.get()) != 4)
            return std::nullopt;
        return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    };
    // The manager's check window names itself while the manager lives.
    const auto onRoot = named(rootWindow(c));
    // The property on the root can outlive a manager that was killed, but its check window cannot,
    // so the second look-up then fails.
    return onRoot && named(*onRoot) == onRoot;
}

}  // namespace ScreenWindows
