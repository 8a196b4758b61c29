// libFuzzer target: the save loader. Each input is written as save.json in a scratch folder, the
// store opens it (setting damaged files aside), every saved record is read into the game's
// containers, written back and the whole file serialised, as a start followed by a save would do.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/SaveData.h"
#include "platform/save/SaveStore.h"

namespace fs = std::filesystem;

namespace {

const fs::path& Scratch() {
  static const fs::path dir = [] {
    fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path d = base / ("tillbrook-fuzz-save-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

template <class T>
void RoundTrip(tb::SaveStore& store, const char* key) {
  T record;
  if (store.Load(key, record)) store.Store(key, record);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path& dir = Scratch();
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) fs::remove_all(entry.path(), ec);
  {
    std::ofstream out(dir / tb::SaveStore::kFileName, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  tb::SaveStore store(dir);
  store.Open();
  RoundTrip<tb::ProgressionContainer>(store, "Progression");
  RoundTrip<tb::TutorialContainer>(store, "Tutorial");
  RoundTrip<tb::ObjectiveContainer>(store, "Objective");
  RoundTrip<tb::PriceContainer>(store, "Price");
  RoundTrip<tb::SettingsContainer>(store, "Settings");
  RoundTrip<tb::PermissionsContainer>(store, "Permissions");
  (void)store.Serialize();
  return 0;
}
