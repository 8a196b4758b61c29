// libFuzzer target: the script reader and the start of every line. The input is a script; it is
// loaded and run for a few frames in a world with the input system. Any line must either run or stop
// the script with "<file>:<line>: <message>" and exit code 2, never crash or throw.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "platform/input/InputSystem.h"
#include "platform/script/ScriptSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;  // long scripts add nothing but time
  const std::string text(reinterpret_cast<const char*>(data), size);

  std::vector<std::string> words;
  std::string error;
  for (std::size_t pos = 0; pos <= text.size();) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    words.clear();
    if (!tb::SplitScriptLine(std::string_view(text).substr(pos, end - pos), words, error) && error.empty())
      __builtin_trap();
    pos = end + 1;
  }

  tb::World world(1);
  auto* script = world.AddSystem<tb::ScriptSystem>();
  world.AddSystem<tb::InputSystem>();
  std::ostringstream out, err;
  script->SetOutput(&out);
  script->SetErrorOutput(&err);
  script->SetSaveHook([] { return true; });
  world.Start();
  script->LoadText(text, "fuzz.txt");
  for (int frame = 0; frame < 12 && !world.quitRequested(); ++frame) world.Step(1.f / 60.f);
  if (script->ExitCode() != 0) {
    if (script->ExitCode() != 2) __builtin_trap();
    if (script->Error().rfind("fuzz.txt:", 0) != 0) __builtin_trap();  // every failure names its line
  }
  return 0;
}
