#include "window/session_bus.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>

namespace gravlet {
namespace {

// The user's bus in the runtime directory, which D-Bus connects to when the
// address is not set. Looked at, not opened.
bool UserBusInRuntimeDirectory() {
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (runtime.isEmpty()) return false;
  struct stat socket {};
  return stat((runtime + "/bus").constData(), &socket) == 0 && S_ISSOCK(socket.st_mode) &&
         socket.st_uid == getuid();
}

}  // namespace

void StartNoSessionBus() {
  if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") || UserBusInRuntimeDirectory())
    return;
  // An address D-Bus cannot connect to, and from which it starts nothing.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

}  // namespace gravlet
