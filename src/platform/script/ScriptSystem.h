// ScriptSystem: plays a script of player actions and queries, one command a line, a frame at a time.
// Added to the world first, so each frame's commands run before input and everything else.
//
// The script: one command a line; blank lines and lines starting with # are comments, and an unquoted
// word starting with # ends the line. Words are separated by spaces; "double quotes" group words
// (\" and \\ inside). Commands:
//   look DX DY [FRAMES]     drag the view DX, DY pixels, spread over FRAMES frames (1)
//   joystick X Z SECONDS    hold the joystick at X (right +), Z (forward +), each -1..1
//   tap X Y  (or touch X Y) tap the screen at a point
//   hold X Y SECONDS        keep a finger on a point
//   interact tap | interact hold SECONDS
//   press "LABEL"           tap the on-screen button with this label
//   type "TEXT"             tap the keys of the open keypad, one per character
//   wait SECONDS            let SECONDS of game time pass (half as many frames at double speed)
//   until SECONDS QUERY [ARGS...] [/POINTER] OP VALUE
//                           ask the query each frame until its answer (or the part the JSON pointer
//                           names) passes: is / isnt VALUE (JSON, or a plain text), or >= <= > < a
//                           number; prints that answer, or fails with the last one after SECONDS
//   frames N                let N frames pass
//   save                    save the game now
//   quit                    stop here (as does the end of the file)
//   query NAME [ARGS...]    or just NAME [ARGS...]: prints {"query":"NAME","value":...} on one line
//                           (with "args":[...] between them when there are arguments); a command of
//                           the same name comes first, so `query NAME` always means the query.
//                           Built in: frame, screen, joystick, buttons.
// Points: a number written with a decimal point between 0 and 1 is a fraction of the screen's width
// (x) or height (y); any other number is pixels from the top left. So "tap 0.5 0.5" is the centre and
// "tap 640 360" is pixel (640, 360); "tap 1 1" is pixel (1, 1).
// Every action finishes once its input has been lifted and the game has seen it; the next line runs
// on the frame after that. Queries and instant commands run on the frame they are reached.
// A line that cannot be run stops the script: "<file>:<line>: <message>" goes to the error stream,
// the exit code becomes 2, and the world is asked to quit.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "platform/script/ScriptRegistry.h"

namespace tb {

class ScriptSystem : public WorldSystem {
 public:
  ScriptSystem();
  ~ScriptSystem() override;

  // Loads a script file; false (with exit code 2 and a message) when it cannot be read.
  bool LoadFile(const std::string& path);
  // Loads a script from text; `name` stands for the file in messages.
  void LoadText(std::string text, std::string name = "script");

  void FrameBegin(World& world) override;

  bool Running() const { return running_; }
  bool Finished() const { return finished_; }
  // 0 while running or after a clean end; 2 once a line failed.
  int ExitCode() const { return exitCode_; }
  // The message of the failure ("<file>:<line>: <message>"), or empty.
  const std::string& Error() const { return error_; }
  // The line being run (1-based), 0 before the first.
  int CurrentLine() const { return lineNumber_; }

  ScriptRegistry& Registry() { return registry_; }
  // Raised when a line starts one of the registry's actions (not a built-in command): the frame
  // and the line's words. A recording keeps these, as they change the game without input.
  Event<std::int64_t, const std::vector<std::string>&> OnActionStarted;

  // Where query answers and failures go (standard output and standard error by default).
  void SetOutput(std::ostream* out);
  void SetErrorOutput(std::ostream* err);
  // Ask the world to quit when the script ends (default true).
  void SetQuitAtEnd(bool quit) { quitAtEnd_ = quit; }

  // Hooks the widgets and the app provide.
  // The screen centre of the visible, interactable button with this label, or nullopt.
  void SetButtonPresser(std::function<std::optional<Vec2>(const std::string& label)> presser);
  // The labels of the buttons on screen (named in the message when a button is missing).
  void SetButtonLister(std::function<std::vector<std::string>()> lister);
  // The screen centre of the open keypad's key for one character ("0".."9", "."), or nullopt.
  // Without it the button presser is asked for a button labelled with the character.
  void SetKeypadTyper(std::function<std::optional<Vec2>(const std::string& key)> typer);
  // Saves the game; false when saving failed.
  void SetSaveHook(std::function<bool()> save);

 private:
  struct Line {
    int number = 0;
    std::vector<std::string> words;
  };
  struct ActiveAction;
  void Fail(World& world, const std::string& message);
  void Finish(World& world);
  void AddBuiltins();
  const ActionHandler* FindCommand(const std::string& name) const;
  // Runs the line's command: false when it failed (the script is then stopped).
  bool StartLine(World& world, const Line& line);
  // Asks a registered query; false with a message when it is unknown or fails.
  bool Ask(const std::string& name, const std::vector<std::string>& args, nlohmann::json& value, std::string& error);
  // Prints {"query":NAME,"args":[...],"value":VALUE} on the output.
  void PrintAnswer(const std::string& name, const std::vector<std::string>& args, const nlohmann::json& value);
  std::optional<Vec2> ParsePoint(const std::string& x, const std::string& y, Vec2 screen, std::string& error) const;

  ScriptRegistry registry_;
  std::vector<Subscription> builtins_;
  std::vector<Line> lines_;
  std::size_t next_ = 0;
  std::string name_ = "script";
  std::unique_ptr<ActiveAction> current_;
  std::vector<std::pair<std::string, ActionHandler>> commands_;  // the built-in actions
  bool running_ = false;
  bool finished_ = false;
  bool quitAtEnd_ = true;
  bool failedToLoad_ = false;  // the world is asked to quit on the next frame
  int exitCode_ = 0;
  int lineNumber_ = 0;
  std::string error_;
  std::ostream* out_;
  std::ostream* err_;

  std::function<std::optional<Vec2>(const std::string&)> presser_;
  std::function<std::vector<std::string>()> lister_;
  std::function<std::optional<Vec2>(const std::string&)> typer_;
  std::function<bool()> save_;
};

// Splits one script line into words (quotes group, # starts a comment). False with a message on a
// malformed line (an unterminated quote).
bool SplitScriptLine(std::string_view line, std::vector<std::string>& words, std::string& error);

}  // namespace tb
