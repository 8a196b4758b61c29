/*
 * Runs a play script, a text with one command on a line, against the world and prints query
 * answers as lines of JSON. LoadText splits the whole text into words before anything runs;
 * FrameBegin then starts line after line within one frame until an action returns Continue.
 * StartLine either answers a query at once or makes the line's action the current one, whose
 * context carries its frame count, elapsed time and own state from call to call. Input commands
 * drive the scripted fingers, joystick or interact button and wait until these are idle. An error
 * while running goes through Fail, which sets exit code 2 and asks the world to quit.
 */
#include "platform/script/ScriptSystem.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/input/InputSystem.h"

namespace tb {

namespace {

// Slack for summed float frame times. Ten frames of 0.01f add up to slightly less than 0.1, so
// without it "wait 0.1" would take an eleventh frame.
constexpr double kTimeEpsilon = 1e-6;
constexpr double kMaxSeconds = 1e6;        // longer waits are surely typing mistakes
// Must stay within the range of int, since the "frames" command compares its count with the int
// ActionContext::frame.
constexpr long kMaxFrames = 10'000'000;
constexpr std::size_t kMaxScriptBytes = 8u << 20;

// Script text may hold any bytes: what is not UTF-8 is shown as U+FFFD rather than refused by the JSON writer.
std::string Dump(const nlohmann::json& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }
// The text as a JSON string, with its quotes and escapes, for use in messages and in printed
// answers.
std::string Quote(const std::string& s) { return Dump(nlohmann::json(s)); }

// The length of the longest prefix of `s` that is well-formed UTF-8 (no overlongs, surrogates or
// code points past U+10FFFF): s.size() when all of it is.
std::size_t Utf8Prefix(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // the allowed range of the second byte
    if (b < 0x80) {
      ++i;
      continue;
    } else if (b >= 0xC2 && b <= 0xDF) {
      n = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      n = 2;
      // The second byte's range narrows for four lead bytes: after E0 and F0 a lower one would be
      // an overlong form, after ED a higher one would be a surrogate, and after F4 a higher one
      // would pass U+10FFFF. C0 and C1 are missing from the ranges above because they can only
      // start overlong forms.
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      n = 3;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;
    } else {
      return i;
    }
    // The last byte needed is at i + n. For C3 A9, n is 1 and 0 + 1 < 2, so the pair is checked;
    // for a lone C3, 0 + 1 >= 1 and the prefix ends before it.
    if (i + n >= s.size()) return i;  // cut short
    for (std::size_t k = 1; k <= n; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if (k == 1 ? (c < lo || c > hi) : (c < 0x80 || c > 0xBF)) return i;
    }
    i += n + 1;
  }
  return s.size();
}

// The whole word must be a number: from_chars stops at the first character it cannot use, so
// "12px" fails on ptr != last. from_chars takes no leading plus sign, so that is stepped over
// first, and it does read "inf" and "nan", which isfinite turns away.
bool ParseNumber(const std::string& word, double& out) {
  const char* first = word.data();
  const char* last = first + word.size();
  if (first != last && *first == '+') ++first;
  auto [ptr, ec] = std::from_chars(first, last, out);
  return ec == std::errc() && ptr == last && first != last && std::isfinite(out);
}

// Unlike ParseNumber this takes no leading plus sign. "1.5" is refused because reading stops at
// the point, and a value too large for long comes back as an error in ec.
bool ParseInt(const std::string& word, long& out) {
  const char* first = word.data();
  const char* last = first + word.size();
  auto [ptr, ec] = std::from_chars(first, last, out);
  return ec == std::errc() && ptr == last && first != last;
}

// Edit distance, for "did you mean" in messages.
std::size_t Distance(const std::string& a, const std::string& b) {
  // One row of the edit table is enough: before the inner loop reaches j, row[j] still holds the
  // value for the previous letter of a, and diag keeps the one to its upper left, which has
  // already been overwritten. "lok" against "look" gives 1.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diag = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diag = up;
    }
  }
  return row[b.size()];
}

std::string JoinQuoted(const std::vector<std::string>& items) {
  std::string s;
  for (const auto& i : items) s += (s.empty() ? "" : ", ") + Quote(i);
  return s;
}

}  // namespace

// Splits a line at white space into words, with quotes holding spaces together. Quotes may open in
// the middle of a word, so a"b c"d is the single word ab cd. A '#' starts a comment only where a
// word would begin; in a#b it is an ordinary character. On failure the words read so far are left
// in `words`.
bool SplitScriptLine(std::string_view line, std::vector<std::string>& words, std::string& error) {
  words.clear();
  std::size_t i = 0;
  const std::size_t n = line.size();
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
  while (i < n) {
    while (i < n && space(line[i])) ++i;
    if (i >= n) break;
    if (line[i] == '#') break;  // a comment to the end of the line
    std::string word;
    bool quoted = false;
    while (i < n && !space(line[i])) {
      if (line[i] != '"') {
        word += line[i++];
        continue;
      }
      quoted = true;
      ++i;
      bool closed = false;
      while (i < n) {
        const char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        // Inside quotes a backslash escapes just a quote or another backslash; before anything
        // else it stands for itself, so "\n" is a backslash and an n.
        if (c == '\\' && i < n && (line[i] == '"' || line[i] == '\\')) {
          word += line[i++];
          continue;
        }
        word += c;
      }
      if (!closed) {
        error = "unterminated quote";
        return false;
      }
    }
    // A quoted empty text is a word too, so "" can be passed as an argument.
    if (!word.empty() || quoted) words.push_back(std::move(word));
  }
  return true;
}

// The action being run, with copies of its words and handler. Because the handler is a copy, the
// action can go on when its registration is removed between frames. ctx refers to the args stored
// beside it, so the object has to stay at one address; current_ owns it through a pointer and
// leaves it in place.
struct ScriptSystem::ActiveAction {
  ActiveAction(World& world, InputSystem* input, std::string n, std::vector<std::string> a, ActionHandler h)
      : name(std::move(n)), args(std::move(a)), handler(std::move(h)), ctx{world, input, args, 0, 0.0, {}, {}} {}
  std::string name;
  std::vector<std::string> args;
  ActionHandler handler;
  ActionContext ctx;
};

ScriptSystem::ScriptSystem() : out_(&std::cout), err_(&std::cerr) { AddBuiltins(); }
ScriptSystem::~ScriptSystem() = default;

// The stream is borrowed, not owned, so it must outlive its use here. Passing null goes back to
// the standard stream.
void ScriptSystem::SetOutput(std::ostream* out) { out_ = out ? out : &std::cout; }
void ScriptSystem::SetErrorOutput(std::ostream* err) { err_ = err ? err : &std::cerr; }
// The presser and the typer do not press anything themselves: they return the point to touch, or
// nothing when the button or key is not there, and the command taps that point through the
// scripted input. The hooks may be left unset; a command that cannot do without one then fails its
// line.
void ScriptSystem::SetButtonPresser(std::function<std::optional<Vec2>(const std::string&)> p) { presser_ = std::move(p); }
void ScriptSystem::SetButtonLister(std::function<std::vector<std::string>()> l) { lister_ = std::move(l); }
void ScriptSystem::SetKeypadTyper(std::function<std::optional<Vec2>(const std::string&)> t) { typer_ = std::move(t); }
void ScriptSystem::SetSaveHook(std::function<bool()> save) { save_ = std::move(save); }

// Returns false when the file cannot be read, is too large or holds a line that cannot be split.
// No world is at hand here to ask to quit, so failedToLoad_ passes the failure on to the next
// FrameBegin.
bool ScriptSystem::LoadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text;
  bool ok = static_cast<bool>(in);
  if (ok) {
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    // Inserting an empty file sets the fail bit of buffer, not the bad bit of in, so an empty file
    // counts as read and becomes a script without lines.
    ok = !in.bad();
  }
  name_ = path;
  if (!ok) {
    lines_.clear();
    running_ = false;
    finished_ = true;
    exitCode_ = 2;
    failedToLoad_ = true;
    error_ = path + ": cannot read the script";
    *err_ << error_ << std::endl;
    return false;
  }
  if (text.size() > kMaxScriptBytes) {
    running_ = false;
    finished_ = true;
    exitCode_ = 2;
    failedToLoad_ = true;
    error_ = path + ": the script is too large";
    *err_ << error_ << std::endl;
    return false;
  }
  LoadText(std::move(text), path);
  return exitCode_ == 0;
}

// Replaces the script and starts again from its first line, clearing the result of the run before.
// The whole text is split here, so an open quote on the last line stops the script before its
// first command has run.
void ScriptSystem::LoadText(std::string text, std::string name) {
  name_ = std::move(name);
  lines_.clear();
  next_ = 0;
  current_.reset();
  exitCode_ = 0;
  failedToLoad_ = false;
  error_.clear();
  lineNumber_ = 0;
  finished_ = false;
  running_ = true;
  // A byte order mark at the start would otherwise become part of the first word, and that command
  // would not be found.
  if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);

  std::size_t pos = 0;
  int number = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    ++number;
    Line line;
    line.number = number;
    std::string message;
    if (!SplitScriptLine(std::string_view(text).substr(pos, end - pos), line.words, message)) {
      // A line that cannot even be read stops the script before it starts.
      lineNumber_ = number;
      error_ = name_ + ":" + std::to_string(number) + ": " + message;
      *err_ << error_ << std::endl;
      exitCode_ = 2;
      failedToLoad_ = true;
      running_ = false;
      finished_ = true;
      lines_.clear();
      return;
    }
    // Blank and comment lines are counted but not kept, so the number in a message matches the
    // line in the script's text.
    if (!line.words.empty()) lines_.push_back(std::move(line));
    pos = end + 1;
  }
}

// Ends the script with an error in the form name:line: message. lineNumber_ is that of the line
// started last, so an action that fails many frames later is still reported at its own line.
// Unlike Finish, this asks the world to quit whatever quitAtEnd_ says.
void ScriptSystem::Fail(World& world, const std::string& message) {
  error_ = name_ + ":" + std::to_string(lineNumber_) + ": " + message;
  *err_ << error_ << std::endl;
  exitCode_ = 2;
  current_.reset();
  running_ = false;
  finished_ = true;
  world.RequestQuit();
}

// The normal end of a script: exitCode_ is left as it was, which is 0 after a good load.
void ScriptSystem::Finish(World& world) {
  current_.reset();
  running_ = false;
  finished_ = true;
  out_->flush();
  if (quitAtEnd_) world.RequestQuit();
}

void ScriptSystem::FrameBegin(World& world) {
  // A failed load leaves running_ false, so this has to come before the test of running_. The flag
  // is cleared so that the quit is requested once.
  if (failedToLoad_) {
    failedToLoad_ = false;
    world.RequestQuit();
  }
  if (!running_) return;
  // One pass either calls the current action or starts the next line. An action that returns Done
  // lets the following line start in the same frame, so a run of queries is answered without the
  // game moving in between.
  for (;;) {
    if (current_) {
      ActionStatus status;
      try {
        // Handlers come from other modules and may throw anything; an exception is turned into a
        // script error here instead of leaving the frame loop. A std::any_cast to a type other
        // than the one stored in ctx.state ends up here too.
        status = current_->handler(current_->ctx);
      } catch (const std::exception& e) {
        Fail(world, current_->name + ": " + e.what());
        return;
      } catch (...) {
        Fail(world, current_->name + ": failed");
        return;
      }
      if (status == ActionStatus::Failed) {
        Fail(world, current_->ctx.error.empty() ? current_->name + ": failed" : current_->ctx.error);
        return;
      }
      if (status == ActionStatus::Continue) {
        // This frame is simulated inside the action.
        ++current_->ctx.frame;
        const float dt = world.time().deltaTime;
        // A frame with a zero or unusable time step still counts in ctx.frame but adds nothing to
        // elapsed, so "frames" moves on through it while "wait" does not.
        if (std::isfinite(dt) && dt > 0.f) current_->ctx.elapsed += dt;
        return;
      }
      current_.reset();
      if (!running_) return;  // the action ended the script (quit)
      continue;
    }
    if (next_ >= lines_.size()) {
      Finish(world);
      return;
    }
    const Line& line = lines_[next_++];
    lineNumber_ = line.number;
    bool started = false;
    try {
      started = StartLine(world, line);
    } catch (const std::exception& e) {
      Fail(world, std::string("cannot run the line: ") + e.what());
      return;
    } catch (...) {
      Fail(world, "cannot run the line");
      return;
    }
    // StartLine returns false after it has called Fail, so there is nothing left to report.
    if (!started || !running_) return;
  }
}

const ActionHandler* ScriptSystem::FindCommand(const std::string& name) const {
  for (const auto& [n, h] : commands_)
    if (n == name) return &h;
  return nullptr;
}

// Finds what a line's first word means and starts it. Built-in commands come first, then
// registered actions, then registered queries, so "joystick 0 1 2" moves the stick while "query
// joystick" reads it. Returns true when a query was answered or an action is ready for its first
// call, which FrameBegin makes in the same frame.
bool ScriptSystem::StartLine(World& world, const Line& line) {
  // Names, labels and arguments are compared with the game's texts and echoed as JSON: bytes that
  // are not UTF-8 text stop the line here, whichever command it names.
  for (std::size_t w = 0; w < line.words.size(); ++w) {
    const std::size_t good = Utf8Prefix(line.words[w]);
    // For the bytes of "caf" followed by a lone E9, good is 3 and the message names byte 0xE9
    // after "caf".
    if (good != line.words[w].size()) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(line.words[w][good]));
      Fail(world, "word " + std::to_string(w + 1) + " is not UTF-8 text (byte " + hex + " after " +
                      Quote(line.words[w].substr(0, good)) + ")");
      return false;
    }
  }
  const std::string& name = line.words.front();
  std::vector<std::string> args(line.words.begin() + 1, line.words.end());

  // A query: `query NAME ARGS...` or a registered query's own name.
  std::string queryName;
  if (name == "query") {
    if (args.empty()) {
      Fail(world, "query needs a name: query NAME [ARGS...]");
      return false;
    }
    queryName = args.front();
    args.erase(args.begin());
    if (!registry_.FindQuery(queryName)) {
      std::string message = "unknown query " + Quote(queryName);
      Fail(world, message);
      return false;
    }
  } else if (!FindCommand(name) && !registry_.FindAction(name) && registry_.FindQuery(name)) {
    queryName = name;
  }
  // An empty queryName can stand for "not a query" because the registry refuses empty names and
  // drops empty former ones, so FindQuery has already turned "" away.
  if (!queryName.empty()) {
    nlohmann::json value;
    std::string error;
    if (!Ask(queryName, args, value, error)) {
      Fail(world, error);
      return false;
    }
    PrintAnswer(queryName, args, value);
    return true;
  }

  const ActionHandler* handler = FindCommand(name);
  const bool registered = !handler;
  if (!handler) handler = registry_.FindAction(name);
  if (!handler) {
    std::string message = "unknown command " + Quote(name);
    std::vector<std::string> known;
    for (const auto& [n, h] : commands_) known.push_back(n);
    for (const auto& n : registry_.Names()) known.push_back(n);
    known.push_back("query");
    std::string best;
    // Starting at 3 with a strict comparison suggests names at most two edits away, so "wiat"
    // leads to "wait". On a tie the name met first stays, and built-in commands are listed first.
    std::size_t bestDistance = 3;
    for (const auto& k : known) {
      const std::size_t d = Distance(name, k);
      if (d < bestDistance) {
        bestDistance = d;
        best = k;
      }
    }
    if (!best.empty()) message += " (did you mean " + best + "?)";
    Fail(world, message);
    return false;
  }
  // Raised for registered actions but not for built-in commands. The event gets the line's words,
  // with the name in front, since args no longer holds it.
  if (registered) OnActionStarted.Raise(world.time().frameCount, line.words);
  current_ = std::make_unique<ActiveAction>(world, world.GetSystem<InputSystem>(), name, std::move(args), *handler);
  return true;
}

std::optional<Vec2> ScriptSystem::ParsePoint(const std::string& x, const std::string& y, Vec2 screen,
                                             std::string& error) const {
  Vec2 p;
  for (int axis = 0; axis < 2; ++axis) {
    const std::string& word = axis == 0 ? x : y;
    double v = 0.0;
    if (!ParseNumber(word, v)) {
      error = "not a number: " + Quote(word);
      return std::nullopt;
    }
    // A number written with a point and lying from 0 to 1 is a share of the screen; anything else
    // is in pixels. On a screen 1280 wide, "0.5" is 640 and "1.0" is 1280, but "1" is pixel 1 and
    // "1.5" is pixel 1.5.
    const bool fraction = word.find('.') != std::string::npos && v >= 0.0 && v <= 1.0;
    p[axis] = float(fraction ? v * screen[axis] : v);
    // Both edges count as on the screen: 0 and the full width or height are accepted.
    if (p[axis] < 0.f || p[axis] > screen[axis]) {
      error = "point " + x + " " + y + " is outside the screen (" + std::to_string(int(screen.x)) + " x " +
              std::to_string(int(screen.y)) + ")";
      return std::nullopt;
    }
  }
  return p;
}

// Calls a query and turns a missing name or an exception into error text. It does not end the
// script itself; StartLine and "until" decide what to do with the error.
bool ScriptSystem::Ask(const std::string& name, const std::vector<std::string>& args, nlohmann::json& value,
                       std::string& error) {
  const QueryHandler* found = registry_.FindQuery(name);
  if (!found) {
    error = "unknown query " + Quote(name);
    return false;
  }
  const QueryHandler handler = *found;  // a copy: the handler may register
  try {
    value = handler(args);
  } catch (const std::exception& e) {
    error = "query " + name + ": " + e.what();
    return false;
  } catch (...) {
    error = "query " + name + ": failed";
    return false;
  }
  return true;
}

void ScriptSystem::PrintAnswer(const std::string& name, const std::vector<std::string>& args,
                               const nlohmann::json& value) {
  // Put together by hand because nlohmann::json sorts its keys, which would print "args" before
  // "query". The frame query on frame 12 prints {"query":"frame","value":12}.
  std::string text = "{\"query\":" + Quote(name);
  if (!args.empty()) text += ",\"args\":" + Dump(nlohmann::json(args));
  text += ",\"value\":" + Dump(value) + "}";
  *out_ << text << '\n';
  // Flushing here lets a program reading the output see the answer while the script is still
  // running.
  out_->flush();
}

namespace {

// `until`'s test: the answer (or the part of it a JSON pointer names) against the expected word.
struct UntilTest {
  double seconds = 0.0;
  std::string query;
  std::vector<std::string> args;
  std::optional<nlohmann::json::json_pointer> pointer;
  std::string op;
  std::string word;         // the expected value as written
  nlohmann::json expected;  // the word read as JSON, or as a plain text when it is not JSON
};

// `is`: the JSON the word stands for, or a text answer spelt as the word (`is 2` holds for "2").
bool Matches(const UntilTest& t, const nlohmann::json& v) {
  // JSON numbers are compared by value, so `is 2` also holds for 2.0. The second test covers
  // answers that are text: the word 2 is read as a number and would not equal the text "2".
  return v == t.expected || (v.is_string() && v.get_ref<const std::string&>() == t.word);
}

bool UntilHolds(const UntilTest& t, const nlohmann::json& answer) {
  const nlohmann::json* v = &answer;
  if (t.pointer) {
    // When the answer has no such part, the test fails whatever the operator, `isnt` included.
    if (!answer.contains(*t.pointer)) return false;
    v = &answer.at(*t.pointer);
  }
  if (t.op == "is") return Matches(t, *v);
  if (t.op == "isnt") return !Matches(t, *v);
  // Ordering something that is not a number does not hold, so "until" goes on waiting while a
  // query still answers null.
  if (!v->is_number() || !t.expected.is_number()) return false;
  const double a = v->get<double>(), b = t.expected.get<double>();
  if (t.op == ">=") return a >= b;
  if (t.op == "<=") return a <= b;
  if (t.op == ">") return a > b;
  // "until" has checked the operator against its list, so what remains here is "<".
  return a < b;
}

}  // namespace

// Fills the command table and registers the built-in queries; the constructor calls it. Commands
// are looked up before the registry, so a module cannot replace one by registering the same name.
// The built-in queries are ordinary registry entries, and one registered later under the same name
// hides them.
void ScriptSystem::AddBuiltins() {
  // This helper and the two after it leave their message in c.error and report failure by their
  // result; the caller must then return Failed itself, or the script would carry on.
  auto needInput = [](ActionContext& c) -> InputSystem* {
    if (!c.input) c.Fail("there is no input to drive");
    return c.input;
  };
  auto argCount = [](ActionContext& c, std::size_t min, std::size_t max, const char* usage) {
    if (c.args.size() < min || c.args.size() > max) {
      c.Fail(std::string("usage: ") + usage);
      return false;
    }
    return true;
  };
  auto seconds = [](ActionContext& c, const std::string& word, double& out) {
    if (!ParseNumber(word, out) || out < 0.0 || out > kMaxSeconds) {
      c.Fail("not a duration in seconds: " + Quote(word));
      return false;
    }
    return true;
  };
  // Runs `start` on the first frame, then waits until the scripted fingers are idle.
  auto fingerAction = [needInput](auto start) {
    return [needInput, start](ActionContext& c) -> ActionStatus {
      InputSystem* in = needInput(c);
      if (!in) return ActionStatus::Failed;
      // `start` checks the arguments, sets the touch going and returns Continue; the idle test
      // begins with the next call.
      if (c.frame == 0) return start(c, *in);
      return in->Scripted().FingersIdle() ? ActionStatus::Done : ActionStatus::Continue;
    };
  };

  commands_.emplace_back("look", fingerAction([=](ActionContext& c, InputSystem& in) {
    if (!argCount(c, 2, 3, "look DX DY [FRAMES]")) return ActionStatus::Failed;
    double dx = 0, dy = 0;
    long frames = 1;
    if (!ParseNumber(c.args[0], dx) || !ParseNumber(c.args[1], dy) || std::abs(dx) > 1e5 || std::abs(dy) > 1e5)
      return c.Fail("look: DX and DY are pixels");
    if (c.args.size() == 3 && (!ParseInt(c.args[2], frames) || frames < 1 || frames > 100000))
      return c.Fail("look: FRAMES is a whole number from 1");
    // Start the drag on the right half, away from the widgets.
    const Vec2 screen = in.ScreenSize();
    // Shares of the screen, tried in order until one is free of widgets. On a 1280 x 720 screen
    // the first is 960, 360. A drag that began on a widget could work the widget instead of
    // turning the view.
    static const Vec2 kSpots[] = {{0.75f, 0.5f}, {0.75f, 0.35f}, {0.75f, 0.65f}, {0.62f, 0.5f}, {0.88f, 0.5f},
                                  {0.62f, 0.3f}, {0.88f, 0.3f}, {0.62f, 0.7f}, {0.88f, 0.7f}, {0.75f, 0.2f}};
    for (Vec2 spot : kSpots) {
      const Vec2 p = spot * screen;
      if (in.IsOverUi(p)) continue;
      in.Scripted().Drag(p, Vec2(float(dx), float(dy)), int(frames));
      return ActionStatus::Continue;
    }
    return c.Fail("look: widgets cover the right half of the screen");
  }));

  auto tap = fingerAction([this, argCount](ActionContext& c, InputSystem& in) {
    if (!argCount(c, 2, 2, "tap X Y")) return ActionStatus::Failed;
    std::string error;
    auto p = ParsePoint(c.args[0], c.args[1], in.ScreenSize(), error);
    if (!p) return c.Fail(error);
    in.Scripted().Tap(*p);
    return ActionStatus::Continue;
  });
  commands_.emplace_back("tap", tap);
  commands_.emplace_back("touch", tap);

  commands_.emplace_back("hold", fingerAction([this, argCount, seconds](ActionContext& c, InputSystem& in) {
    if (!argCount(c, 3, 3, "hold X Y SECONDS")) return ActionStatus::Failed;
    std::string error;
    auto p = ParsePoint(c.args[0], c.args[1], in.ScreenSize(), error);
    if (!p) return c.Fail(error);
    double s = 0;
    if (!seconds(c, c.args[2], s)) return ActionStatus::Failed;
    in.Scripted().Press(*p, float(s));
    return ActionStatus::Continue;
  }));

  commands_.emplace_back("joystick", [=](ActionContext& c) {
    InputSystem* in = needInput(c);
    if (!in) return ActionStatus::Failed;
    // Looking at the frame before the arguments means these are checked and the stick is set on
    // the first call; later calls just wait for it.
    if (c.frame > 0) return in->Scripted().JoystickIdle() ? ActionStatus::Done : ActionStatus::Continue;
    if (!argCount(c, 3, 3, "joystick X Z SECONDS")) return ActionStatus::Failed;
    double x = 0, z = 0, s = 0;
    if (!ParseNumber(c.args[0], x) || !ParseNumber(c.args[1], z) || std::abs(x) > 1.0 || std::abs(z) > 1.0)
      return c.Fail("joystick: X and Z are numbers from -1 to 1");
    if (!seconds(c, c.args[2], s)) return ActionStatus::Failed;
    in->Scripted().SetJoystick(Vec2(float(x), float(z)), float(s));
    return ActionStatus::Continue;
  });

  // Both forms start the interact button on the first frame and then wait for InteractIdle.
  commands_.emplace_back("interact", [=](ActionContext& c) {
    InputSystem* in = needInput(c);
    if (!in) return ActionStatus::Failed;
    if (c.frame > 0) return in->Scripted().InteractIdle() ? ActionStatus::Done : ActionStatus::Continue;
    if (c.args.size() == 1 && c.args[0] == "tap") {
      in->Scripted().TapInteract();
      return ActionStatus::Continue;
    }
    if (c.args.size() == 2 && c.args[0] == "hold") {
      double s = 0;
      if (!seconds(c, c.args[1], s)) return ActionStatus::Failed;
      in->Scripted().HoldInteract(float(s));
      return ActionStatus::Continue;
    }
    return c.Fail("usage: interact tap | interact hold SECONDS");
  });

  // press "LABEL" taps the button; press "LABEL" SECONDS holds it down that long.
  commands_.emplace_back("press", fingerAction([this, argCount, seconds](ActionContext& c, InputSystem& in) {
    if (!argCount(c, 1, 2, "press \"LABEL\" [SECONDS]")) return ActionStatus::Failed;
    double held = 0;
    if (c.args.size() == 2 && !seconds(c, c.args[1], held)) return ActionStatus::Failed;
    if (!presser_) return c.Fail("press: there are no on-screen buttons to press");
    const std::optional<Vec2> p = presser_(c.args[0]);
    // A point that is not finite cannot be touched, so it is treated like a missing button. The
    // labels on screen are added to the message when a lister is set.
    if (!p || !std::isfinite(p->x) || !std::isfinite(p->y)) {
      std::string message = "press: no button " + Quote(c.args[0]) + " on screen";
      if (lister_) {
        const auto labels = lister_();
        message += labels.empty() ? " (no buttons are shown)" : " (buttons: " + JoinQuoted(labels) + ")";
      }
      return c.Fail(message);
    }
    // The number of arguments decides, not the time: press "LABEL" 0 is a Press of zero seconds,
    // not a Tap.
    if (c.args.size() == 2)
      in.Scripted().Press(*p, float(held));
    else
      in.Scripted().Tap(*p);
    return ActionStatus::Continue;
  }));

  // Taps one key for one char of the text, starting the next when the fingers are idle again. Each
  // key's place is asked for just before its tap, so the keypad may move or change while typing.
  // The keypad typer is used when set, else the button presser.
  commands_.emplace_back("type", [this, needInput, argCount](ActionContext& c) {
    InputSystem* in = needInput(c);
    if (!in) return ActionStatus::Failed;
    if (c.frame == 0) {
      if (!argCount(c, 1, 1, "type \"TEXT\"")) return ActionStatus::Failed;
      if (c.args[0].empty()) return c.Fail("type: nothing to type");
      if (!typer_ && !presser_) return c.Fail("type: there is no keypad to type on");
      c.state = std::size_t{0};
    }
    if (!in->Scripted().FingersIdle()) return ActionStatus::Continue;
    // A reference into c.state, so the ++index below is kept for the next frame. The type must be
    // exactly the one stored on frame 0, or any_cast throws.
    std::size_t& index = std::any_cast<std::size_t&>(c.state);
    // Reached when the fingers are idle again, so the command ends after the last tap has been let
    // go.
    if (index >= c.args[0].size()) return ActionStatus::Done;
    const std::string key(1, c.args[0][index]);
    const std::optional<Vec2> p = typer_ ? typer_(key) : presser_(key);
    if (!p || !std::isfinite(p->x) || !std::isfinite(p->y))
      return c.Fail("type: no keypad key " + Quote(key) + " on screen");
    in->Scripted().Tap(*p);
    ++index;
    return ActionStatus::Continue;
  });

  commands_.emplace_back("wait", [=](ActionContext& c) {
    if (c.frame == 0) {
      if (!argCount(c, 1, 1, "wait SECONDS")) return ActionStatus::Failed;
      double s = 0;
      if (!seconds(c, c.args[0], s)) return ActionStatus::Failed;
      c.state = s;
    }
    // With steps of 0.02 s, "wait 0.05" is called at 0, 0.02, 0.04 and 0.06 and ends on the fourth
    // call, after three frames. "wait 0" ends at once, in the same frame.
    return c.elapsed + kTimeEpsilon >= std::any_cast<double>(c.state) ? ActionStatus::Done : ActionStatus::Continue;
  });

  // until SECONDS QUERY [ARGS...] [/POINTER] OP VALUE: asks the query every frame until its answer
  // passes the test, then prints that answer; fails with the last answer after SECONDS.
  commands_.emplace_back("until", [this, seconds](ActionContext& c) {
    static const char* kUsage = "usage: until SECONDS QUERY [ARGS...] [/POINTER] is|isnt|>=|<=|>|< VALUE";
    if (c.frame == 0) {
      if (c.args.size() < 4) return c.Fail(kUsage);
      UntilTest t;
      if (!seconds(c, c.args[0], t.seconds)) return ActionStatus::Failed;
      t.op = c.args[c.args.size() - 2];
      static const char* kOps[] = {"is", "isnt", ">=", "<=", ">", "<"};
      if (std::find(std::begin(kOps), std::end(kOps), t.op) == std::end(kOps)) return c.Fail(kUsage);
      const std::string& word = c.args.back();
      t.word = word;
      // With exceptions off, parse returns a discarded value for text that is not JSON. So 40 and
      // true become a number and a boolean, while a bare word such as Open is kept as text.
      t.expected = nlohmann::json::parse(word, nullptr, false);
      if (t.expected.is_discarded()) t.expected = word;
      if (t.op != "is" && t.op != "isnt" && !t.expected.is_number())
        return c.Fail("until: " + t.op + " compares numbers, not " + Quote(word));
      // `end` is the index of OP, the end of the query's own arguments. In "until 5 cash /total >=
      // 40" it is 3; the word before it starts with '/', becomes the pointer and brings `end` down
      // to 2, which leaves no arguments. Requiring end > 2 keeps the query's name from being taken
      // as a pointer. A last argument that starts with '/' is read as the pointer.
      std::size_t end = c.args.size() - 2;
      if (end > 2 && !c.args[end - 1].empty() && c.args[end - 1].front() == '/') {
        try {
          t.pointer = nlohmann::json::json_pointer(c.args[end - 1]);
        } catch (const std::exception&) {
          return c.Fail("until: not a JSON pointer: " + Quote(c.args[end - 1]));
        }
        --end;
      }
      t.query = c.args[1];
      t.args.assign(c.args.begin() + 2, c.args.begin() + std::ptrdiff_t(end));
      c.state = std::move(t);
    }
    const UntilTest& t = std::any_cast<UntilTest&>(c.state);
    nlohmann::json answer;
    std::string error;
    // Asked anew on each call, so an unknown name fails on the first frame, and a query that is
    // unregistered while waiting fails on the next.
    if (!Ask(t.query, t.args, answer, error)) return c.Fail(error);
    if (UntilHolds(t, answer)) {
      PrintAnswer(t.query, t.args, answer);
      return ActionStatus::Done;
    }
    // Tested after the answer, so a query is asked at least once: with 0 seconds it has exactly
    // one chance.
    if (c.elapsed + kTimeEpsilon >= t.seconds) {
      char waited[32];
      std::snprintf(waited, sizeof waited, "%g", t.seconds);
      // Shows the part the pointer names, or the whole answer when that part is missing, as in:
      // until: cash still 35 after 5 s.
      return c.Fail("until: " + t.query + (t.pointer ? " " + t.pointer->to_string() : std::string()) + " still " +
                    Dump(t.pointer && answer.contains(*t.pointer) ? answer.at(*t.pointer) : answer) + " after " + waited +
                    " s");
    }
    return ActionStatus::Continue;
  });

  commands_.emplace_back("frames", [=](ActionContext& c) {
    if (c.frame == 0) {
      long n = 0;
      if (!argCount(c, 1, 1, "frames N")) return ActionStatus::Failed;
      if (!ParseInt(c.args[0], n) || n < 0 || n > kMaxFrames) return c.Fail("frames: N is a whole number from 0");
      c.state = n;
    }
    // ctx.frame is 0 on the first call, so "frames 3" lets three frames pass and ends on the
    // fourth call, and "frames 0" goes straight on to the next line.
    return c.frame >= std::any_cast<long>(c.state) ? ActionStatus::Done : ActionStatus::Continue;
  });

  // The hook does the saving within this call, and a false result stops the script, so later lines
  // can count on the save having been reported as done.
  commands_.emplace_back("save", [this, argCount](ActionContext& c) {
    if (!argCount(c, 0, 0, "save")) return ActionStatus::Failed;
    if (!save_) return c.Fail("save: saving is not available");
    if (!save_()) return c.Fail("save: the game could not be saved");
    return ActionStatus::Done;
  });

  commands_.emplace_back("quit", [this, argCount](ActionContext& c) {
    if (!argCount(c, 0, 0, "quit")) return ActionStatus::Failed;
    Finish(c.world);
    return ActionStatus::Done;
  });

  // Queries about the input itself.
  builtins_.push_back(registry_.RegisterQuery("frame", [](const std::vector<std::string>&) {
    World* w = World::Current();
    return nlohmann::json(w ? w->time().frameCount : 0);
  }));
  builtins_.push_back(registry_.RegisterQuery("joystick", [](const std::vector<std::string>&) {
    World* w = World::Current();
    InputSystem* in = w ? w->GetSystem<InputSystem>() : nullptr;
    // Without an input system the answer is null, not an error, so a script that asks goes on
    // running.
    if (!in) return nlohmann::json(nullptr);
    const Vec2 v = in->Joystick().Value();
    return nlohmann::json::array({v.x, v.y});
  }));
  builtins_.push_back(registry_.RegisterQuery("screen", [](const std::vector<std::string>&) {
    World* w = World::Current();
    InputSystem* in = w ? w->GetSystem<InputSystem>() : nullptr;
    if (!in) return nlohmann::json(nullptr);
    return nlohmann::json::array({in->ScreenSize().x, in->ScreenSize().y});
  }));
  builtins_.push_back(registry_.RegisterQuery("buttons", [this](const std::vector<std::string>&) {
    // Without a lister the answer is an empty list, the same as when no buttons are shown.
    return lister_ ? nlohmann::json(lister_()) : nlohmann::json::array();
  }));
}

}  // namespace tb
