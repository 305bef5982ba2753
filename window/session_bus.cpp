#include "window/session_bus.h"

#include <QDBusConnection>
#include <QThreadPool>

namespace gravlet {

void ConnectSessionBusInBackground() {
  // The connection is shared: whoever asks for the session bus later gets
  // this one, and waits only for what is left of connecting it.
  QThreadPool::globalInstance()->start([] { QDBusConnection::sessionBus(); });
}

}  // namespace gravlet
