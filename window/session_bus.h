// Accessibility reaches screen readers over the session bus. Where no session
// bus is running, D-Bus would start one for the display as the first control
// is built, and that bus would outlive the game; no screen reader can be
// listening on a bus that nobody had started.
#pragma once

namespace gravlet {

// Where the environment names no session bus (neither its address nor the
// user's bus in the runtime directory), tells D-Bus in this process's own
// environment that there is none, so that nothing starts one. Opens no file
// and no connection: a desktop that runs a bus says so in the environment.
// Call before the QApplication is made.
void StartNoSessionBus();

}  // namespace gravlet
