// Quit signals: SIGTERM, SIGINT and SIGHUP end the game the way closing its window does (one save,
// exit 0), whether it runs with a window, headless, on a script or on the autopilot.
//
// The handler only records which signal came; the frame loop reads it between frames and asks the
// world to quit, so nothing but a flag is touched inside the handler.
#pragma once

namespace tb {

// Installs the handlers (idempotent). Call before anything that may take long to start.
void InstallQuitSignals();
// The number of the first quit signal received, or 0.
int QuitSignalReceived();
// Forgets a received signal (tests).
void ResetQuitSignal();

}  // namespace tb
