/*
 * Turns the command line into an Options value, or into one error message. ParseOptions walks the
 * arguments once, left to right; each branch takes its value through the next or flag helper,
 * checks it where needed and stores it, and the first fault ends the walk. Numbers go through
 * ParseNumber, which accepts nothing but a complete number.
 */
#include "Options.h"

#include <charconv>
#include <cmath>

#include "platform/save/StoreList.h"

namespace tb {

namespace {

// Succeeds only when the whole text is consumed: 12x stops at the x and fails, as do an empty
// text, a leading space or plus sign, and a value too large for T.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto [ptr, ec] = std::from_chars(begin, end, out);
  return ec == std::errc() && ptr == end;
}

}  // namespace

// ParseOptions does not read this text, so a new option needs a line here as well as a branch
// there.
std::string UsageText() {
  return "Usage: tillbrook [options]\n"
         "\n"
         "  --help               show this help and exit\n"
         "  --version            show the version and exit\n"
         "  --headless           no window, no graphics, no sound device; frames run as fast as possible\n"
         "  --fullscreen         start in full screen\n"
         "  --size WxH           window size in pixels (default 1280x720)\n"
         "  --save-dir DIR       keep the saved games in DIR\n"
         "  --store NAME         open the store NAME (made when there is none; default: the last played)\n"
         "  --seed N             make every random draw reproducible\n"
         "  --frames N           run N frames, then quit (saving, as on a normal quit)\n"
         "  --fixed-dt S         every frame lasts S seconds of game time (1/60 when headless)\n"
         "  --script FILE        run scripted actions and queries from FILE\n"
         "  --screenshot FILE    write a PNG of the last frame to FILE\n"
         "  --autoplay           let the autopilot play\n"
         "  --days N             with --autoplay: play N days, then quit\n"
         "  --ads MODE           rewarded ads: normal, never (never ready) or instant\n"
         "  --catalogue FILE     load the catalogue from FILE\n"
         "  --record FILE        write the run's input as a script that --script FILE replays exactly\n"
         "  --report FILE        write the day history as CSV to FILE (after --autoplay or a script,\n"
         "                       or alone: from the saved game, without playing)\n";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::string value;
    bool hasInlineValue = false;
    if (arg.rfind("--", 0) == 0) {
      // Only the first equals sign splits, so a value may contain more of them. --size=800x600
      // becomes --size with 800x600, and --save-dir= counts as given with an empty value.
      if (auto eq = arg.find('='); eq != std::string::npos) {
        value = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
        hasInlineValue = true;
      }
    }
    auto next = [&](std::string& out) -> bool {
      if (hasInlineValue) {
        out = value;
        return true;
      }
      if (i + 1 >= args.size()) {
        r.error = "option " + arg + " needs a value";
        return false;
      }
      // Moves the loop's own index, so the value is not read as an option. It is taken as it
      // stands, even when it begins with two dashes.
      out = args[++i];
      return true;
    };
    auto flag = [&](bool& target) -> bool {
      if (hasInlineValue) {
        r.error = "option " + arg + " takes no value";
        return false;
      }
      target = true;
      return true;
    };
    std::string v;
    if (arg == "--help" || arg == "-h") {
      if (!flag(o.help)) return r;
    } else if (arg == "--version") {
      if (!flag(o.version)) return r;
    } else if (arg == "--headless") {
      if (!flag(o.headless)) return r;
    } else if (arg == "--fullscreen") {
      if (!flag(o.fullscreen)) return r;
    } else if (arg == "--autoplay") {
      if (!flag(o.autoplay)) return r;
    } else if (arg == "--save-dir") {
      if (!next(v)) return r;
      // An empty saveDir means the default location, so an empty value is refused here instead of
      // being taken for that.
      if (v.empty()) {
        r.error = "--save-dir needs a folder";
        return r;
      }
      o.saveDir = v;
    } else if (arg == "--store") {
      if (!next(v)) return r;
      if (const std::string why = StoreList::CheckName(v); !why.empty()) {
        r.error = "--store needs a store's name: " + why;
        return r;
      }
      o.store = StoreList::CleanName(v);
    } else if (arg == "--seed") {
      if (!next(v)) return r;
      std::uint64_t seed = 0;
      if (!ParseNumber(v, seed)) {
        r.error = "--seed needs a whole number, not '" + v + "'";
        return r;
      }
      o.seed = seed;
    } else if (arg == "--frames") {
      if (!next(v)) return r;
      long n = 0;
      // 0 is allowed: Run then ends before its first step.
      if (!ParseNumber(v, n) || n < 0) {
        r.error = "--frames needs a whole number of frames, not '" + v + "'";
        return r;
      }
      o.frames = n;
    } else if (arg == "--days") {
      if (!next(v)) return r;
      int n = 0;
      // 0 is refused, as AddSystems uses it for play without a limit.
      if (!ParseNumber(v, n) || n < 1) {
        r.error = "--days needs a whole number of at least 1, not '" + v + "'";
        return r;
      }
      o.days = n;
    } else if (arg == "--fixed-dt") {
      if (!next(v)) return r;
      float dt = 0.f;
      // from_chars also reads inf and nan. Both comparisons are false for nan, so isfinite has to
      // catch it. 1 is still accepted, 0 is not.
      if (!ParseNumber(v, dt) || !std::isfinite(dt) || dt <= 0.f || dt > 1.f) {
        r.error = "--fixed-dt needs seconds between 0 and 1, not '" + v + "'";
        return r;
      }
      o.fixedDt = dt;
    } else if (arg == "--script") {
      if (!next(v)) return r;
      o.script = v;
    } else if (arg == "--screenshot") {
      if (!next(v)) return r;
      o.screenshot = v;
    } else if (arg == "--record") {
      if (!next(v)) return r;
      if (v.empty()) {
        r.error = "--record needs a file";
        return r;
      }
      o.record = v;
    } else if (arg == "--report") {
      if (!next(v)) return r;
      if (v.empty()) {
        r.error = "--report needs a file";
        return r;
      }
      o.report = v;
    } else if (arg == "--catalogue") {
      if (!next(v)) return r;
      o.catalogue = v;
    } else if (arg == "--ads") {
      if (!next(v)) return r;
      // AdModeFromOption takes a name it does not know for normal, so a new mode has to be added
      // in both places.
      if (v != "normal" && v != "never" && v != "instant") {
        r.error = "--ads is normal, never or instant, not '" + v + "'";
        return r;
      }
      o.ads = v;
    } else if (arg == "--size") {
      if (!next(v)) return r;
      const auto x = v.find('x');
      int w = 0, h = 0;
      // The missing x is tested first, since x + 1 would otherwise wrap round to 0. 1280x720
      // splits at index 4 into 1280 and 720; 800x600x2 fails, as 600x2 is no number.
      if (x == std::string::npos || !ParseNumber(v.substr(0, x), w) || !ParseNumber(v.substr(x + 1), h) || w < 320 ||
          h < 240 || w > 16384 || h > 16384) {
        r.error = "--size needs WIDTHxHEIGHT in pixels (at least 320x240), not '" + v + "'";
        return r;
      }
      o.width = w;
      o.height = h;
    } else {
      r.error = "unknown option '" + args[i] + "'";
      return r;
    }
  }
  // Checked after the loop, because --days may come before --autoplay.
  if (o.days && !o.autoplay) r.error = "--days goes with --autoplay";
  return r;
}

}  // namespace tb
