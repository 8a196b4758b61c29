// libFuzzer target: the catalogue loader on any text. It must accept or refuse with a message,
// never crash, hang or take unbounded memory.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/Catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tb::Catalogue catalogue;
  std::string error;
  const bool ok = tb::ParseCatalogue(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json",
                                     catalogue, error);
  if (!ok && error.empty()) __builtin_trap();  // a refusal always says why
  return 0;
}
