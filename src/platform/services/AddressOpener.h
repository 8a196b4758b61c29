// Opening an address (a web page, a mail link, the app market) outside the game.
//
// SystemAddressOpener starts xdg-open with the address as its single argument (fork and execvp,
// never a shell, so nothing in the address is interpreted). RecordingAddressOpener only remembers
// what it was asked to open: headless runs and tests use it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tb {

// True for http, https and mailto addresses without spaces or control characters, that cannot
// be mistaken for a command-line option.
bool IsOpenableAddress(std::string_view address);

class AddressOpener {
 public:
  virtual ~AddressOpener() = default;
  // False when the address was refused or could not be handed over.
  virtual bool Open(const std::string& address) = 0;
};

class SystemAddressOpener : public AddressOpener {
 public:
  explicit SystemAddressOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
  bool Open(const std::string& address) override;

 private:
  std::string program_;
};

class RecordingAddressOpener : public AddressOpener {
 public:
  bool Open(const std::string& address) override;
  std::vector<std::string> opened;
};

}  // namespace tb
