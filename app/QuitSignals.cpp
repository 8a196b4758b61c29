#include "QuitSignals.h"

#include <csignal>
#include <initializer_list>

namespace tb {

namespace {

volatile std::sig_atomic_t g_quitSignal = 0;

extern "C" void OnQuitSignal(int sig) {
  if (g_quitSignal == 0) g_quitSignal = sig;
}

}  // namespace

void InstallQuitSignals() {
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // a read or write in progress carries on; the loop sees the flag next
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &action, nullptr);
}

int QuitSignalReceived() { return g_quitSignal; }

void ResetQuitSignal() { g_quitSignal = 0; }

}  // namespace tb
