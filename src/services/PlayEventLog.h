// PlayEventLog: anonymous play events, one JSON object a line, in a file of the save folder.
//
//   PlayEventLog log(dir / "play-events.jsonl", 256 * 1024);
//   log.Append({{"event", "day_end"}, {"day", 3}});
//
// The file is created only by the first Append, readable and writable by the owner alone (0600).
// When a line would take it past the cap, the file is moved to "<name>.1" (replacing an older one)
// and a new file is begun, so the two together never hold much more than twice the cap. Errors
// (a full disk, a folder that is gone) drop the event; they never stop the game.
#pragma once

#include <cstdint>
#include <filesystem>

#include <nlohmann/json.hpp>

namespace tb {

class PlayEventLog {
 public:
  PlayEventLog(std::filesystem::path file, std::uintmax_t capBytes);

  // False when the event could not be written.
  bool Append(const nlohmann::json& event);

  const std::filesystem::path& file() const { return file_; }
  std::filesystem::path rotatedFile() const;

 private:
  std::filesystem::path file_;
  std::uintmax_t cap_;
};

}  // namespace tb
