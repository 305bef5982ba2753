// Accessibility talks to the desktop over the session bus, and the first
// control a program builds waits until that bus is connected: a few
// milliseconds on a desktop, tens where D-Bus must first be started for the
// display. Connecting on a second thread lets start-up go on meanwhile.
#pragma once

namespace gravlet {

// Starts connecting to the session bus on a thread of the global pool, which
// the application waits for as it ends. Needs the QApplication.
void ConnectSessionBusInBackground();

}  // namespace gravlet
