#include "platform/services/AddressOpener.h"

#include <cctype>
#include <cerrno>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tb {

bool IsOpenableAddress(std::string_view address) {
  if (address.empty() || address.size() > 4096) return false;
  for (unsigned char c : address)
    if (c <= 0x20 || c == 0x7f) return false;
  auto startsWith = [&](std::string_view scheme) {
    if (address.size() < scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(address[i])) != scheme[i]) return false;
    return true;
  };
  if (startsWith("https://") || startsWith("http://")) {
    const std::size_t hostStart = address.find("//") + 2;
    return hostStart < address.size() && address[hostStart] != '/';
  }
  return startsWith("mailto:") && address.size() > 7;
}

bool SystemAddressOpener::Open(const std::string& address) {
  if (!IsOpenableAddress(address)) return false;
  // Everything the child needs is prepared before fork: the child only calls async-signal-safe
  // functions (and execvp).
  char* argv[] = {const_cast<char*>(program_.c_str()), const_cast<char*>(address.c_str()), nullptr};
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    // The child forks the opener and leaves at once, so the opener is adopted by init and the
    // game never has to reap it.
    const pid_t opener = ::fork();
    if (opener == 0) {
      const int devnull = ::open("/dev/null", O_RDWR);
      if (devnull >= 0) {
        ::dup2(devnull, STDIN_FILENO);
        ::dup2(devnull, STDOUT_FILENO);
        ::dup2(devnull, STDERR_FILENO);
        if (devnull > STDERR_FILENO) ::close(devnull);
      }
      ::setsid();
      ::execvp(argv[0], argv);
      ::_exit(127);
    }
    ::_exit(opener < 0 ? 1 : 0);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool RecordingAddressOpener::Open(const std::string& address) {
  if (!IsOpenableAddress(address)) return false;
  opened.push_back(address);
  return true;
}

}  // namespace tb
