// The command line of `tillbrook`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tb {

struct Options {
  bool help = false;
  bool version = false;
  bool headless = false;
  bool fullscreen = false;
  std::string saveDir;            // empty: the default save location
  std::string store;              // the store to open (made when there is none); empty: the last played
  std::optional<std::uint64_t> seed;
  std::optional<long> frames;     // run this many frames, then quit as the application quits
  std::optional<float> fixedDt;   // every frame lasts this many seconds of game time
  std::string script;             // a file of scripted actions and queries
  std::string screenshot;         // a PNG of the last frame
  int width = 1280;
  int height = 720;
  bool autoplay = false;
  std::optional<int> days;        // with --autoplay
  std::string ads;                // normal | never | instant
  std::string catalogue;          // another catalogue file (tests, modding)
  std::string record;             // write everything the player does as a replayable script here
  std::string report;             // write the day history as CSV here (after play, or alone on a save)
};

struct ParseResult {
  Options options;
  std::string error;  // empty when the command line is fine
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace tb
