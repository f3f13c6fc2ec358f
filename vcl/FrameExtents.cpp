// The one place that talks to the X server itself: a window manager tells the frame it will
// draw only through a property of the window (_NET_FRAME_EXTENTS), which it sets on request
// even before the window is mapped.
#include "FrameExtents.h"

#include <QGuiApplication>
#include <QWidget>

#if defined(KOLVANE_WITH_XCB) && QT_CONFIG(xcb)
#include <QDeadlineTimer>
#include <QThread>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// How long the manager may take to answer before the window is placed without its frame.
constexpr int AnswerTimeoutMs = 500;

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply>;

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The 32-bit values of a window's property; empty when it has none (or the window is gone).
std::vector<uint32_t> values(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, type, 0, 1024), nullptr));
    if (!reply || reply->format != 32 || reply->type != type)
        return {};
    const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    return std::vector<uint32_t>(data, data + xcb_get_property_value_length(reply.get()) / 4);
}

// A window manager runs and answers frame requests. Its check window must name itself: a
// manager that has ended leaves its properties on the root window behind.
bool managerAnswersRequests(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t request)
{
    const xcb_atom_t check = atom(connection, "_NET_SUPPORTING_WM_CHECK");
    const std::vector<uint32_t> named = values(connection, root, check, XCB_ATOM_WINDOW);
    if (named.empty() || values(connection, named.front(), check, XCB_ATOM_WINDOW) != named)
        return false;
    const std::vector<uint32_t> supported = values(connection, root, atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
    return std::find(supported.begin(), supported.end(), request) != supported.end();
}

// _NET_FRAME_EXTENTS holds left, right, top, bottom.
bool readExtents(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t extents, QMargins& margins)
{
    const std::vector<uint32_t> v = values(connection, window, extents, XCB_ATOM_CARDINAL);
    if (v.size() != 4)
        return false;
    margins = QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
    return true;
}

}  // namespace

QMargins FrameExtents(QWidget* window)
{
    // The offscreen platform may answer for X11 too, without a server behind it.
    if (!qGuiApp || !window || QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return {};
    const auto id = xcb_window_t(window->winId());
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr));
    if (!geometry)
        return {};
    const xcb_atom_t extents = atom(connection, "_NET_FRAME_EXTENTS");
    QMargins margins;
    if (readExtents(connection, id, extents, margins))
        return margins;
    const xcb_atom_t request = atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    if (!managerAnswersRequests(connection, geometry->root, request))
        return {};

    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    xcb_send_event(connection, 0, geometry->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
    const QDeadlineTimer deadline(AnswerTimeoutMs);
    while (!readExtents(connection, id, extents, margins)) {
        if (deadline.hasExpired())
            return {};
        QThread::msleep(2);
    }
    return margins;
}

#else

QMargins FrameExtents(QWidget*)
{
    return {};
}

#endif
