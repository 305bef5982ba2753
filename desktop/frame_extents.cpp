#include "desktop/frame_extents.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace gravlet {
namespace {

// Long enough for a window manager on a busy machine; it answers at once on
// an idle one.
constexpr int AnswerWaitMs = 1500;

template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const Owned<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name),
                            nullptr),
      &std::free);
  return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The 32-bit values of a window property, if it has them.
std::optional<QList<quint32>> Cardinals(xcb_connection_t* connection, xcb_window_t window,
                                        xcb_atom_t property, xcb_atom_t type, int count) {
  const Owned<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(
          connection, xcb_get_property(connection, 0, window, property, type, 0, count), nullptr),
      &std::free);
  if (!reply || reply->format != 32 || reply->type != type) return std::nullopt;
  const auto* values = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
  const int length = xcb_get_property_value_length(reply.get()) / 4;
  return QList<quint32>(values, values + length);
}

std::optional<QMargins> AskWindowManager(xcb_connection_t* connection, xcb_window_t window) {
  const Owned<xcb_query_tree_reply_t> tree(
      xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr), &std::free);
  if (!tree) return std::nullopt;
  const xcb_window_t root = tree->root;

  const xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
  const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
  const auto supported =
      Cardinals(connection, root, Atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 1024);
  if (request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE || !supported ||
      !supported->contains(request)) {
    return std::nullopt;
  }

  // An answer left from an earlier request would be stale.
  xcb_delete_property(connection, window, extents);
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = request;
  xcb_send_event(connection, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection);

  // Qt reads the connection's events on a thread of its own, so poll the
  // property rather than wait for its change.
  const QDeadlineTimer deadline(AnswerWaitMs);
  for (;;) {
    const auto frame = Cardinals(connection, window, extents, XCB_ATOM_CARDINAL, 4);
    if (frame && frame->size() == 4) {
      return QMargins(int((*frame)[0]), int((*frame)[2]), int((*frame)[1]), int((*frame)[3]));
    }
    if (deadline.hasExpired()) return std::nullopt;
    QThread::msleep(2);
  }
}

}  // namespace

QMargins ExpectedFrame(QWidget& window) {
  window.winId();  // the native window, with the flags and hints set so far
  QWindow* handle = window.windowHandle();
  if (handle == nullptr) return {};
  // Other platforms may offer the interface too, without a connection.
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 != nullptr && x11->connection() != nullptr &&
      QGuiApplication::platformName() == QLatin1String("xcb")) {
    if (auto frame = AskWindowManager(x11->connection(), xcb_window_t(handle->winId()))) {
      return *frame;
    }
  }
  return handle->frameMargins();
}

void KeepUnmaximised(QWidget& window) {
  window.winId();
  QWindow* handle = window.windowHandle();
  if (handle == nullptr) return;
  // Queued, and a full-screen window painted in that state first: weston
  // takes full screen back only from a window that has shown it (asked
  // while the window's answer is still on the way, it finds nothing to
  // change and keeps the state when the answer arrives). Full screen may be
  // shown at the window's own size, centred; a maximised window drawn at
  // another size ends the connection, so that state goes back unshown.
  const QPointer<QWidget> widget(&window);
  QObject::connect(
      handle, &QWindow::windowStateChanged, handle,
      [handle, widget] {
        const Qt::WindowStates refused = Qt::WindowMaximized | Qt::WindowFullScreen;
        if (!(handle->windowStates() & refused)) return;
        if (widget && (handle->windowStates() & Qt::WindowFullScreen)) widget->repaint();
        handle->setWindowStates(handle->windowStates() & ~refused);
      },
      Qt::QueuedConnection);
}

void KeepOutOfTaskBar(QWidget& window) {
  // Elsewhere the native window is left to be made later, after the flags
  // are final.
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->connection() == nullptr ||
      QGuiApplication::platformName() != QLatin1String("xcb")) {
    return;
  }
  window.winId();
  QWindow* handle = window.windowHandle();
  if (handle == nullptr) return;
  xcb_connection_t* connection = x11->connection();
  const xcb_atom_t state = Atom(connection, "_NET_WM_STATE");
  const xcb_atom_t skip = Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
  if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE) return;
  // Before mapping the window owns the property; Qt adds its own states to it.
  xcb_change_property(connection, XCB_PROP_MODE_APPEND, xcb_window_t(handle->winId()), state,
                      XCB_ATOM_ATOM, 32, 1, &skip);
  xcb_flush(connection);
}

QMargins CurrentFrame(const QWidget& window) {
  const QWindow* handle = window.windowHandle();
  return handle != nullptr ? handle->frameMargins() : QMargins();
}

}  // namespace gravlet
