// ScriptRegistry: the actions and queries a play script can name, added by any module.
//
//   auto* reg = ScriptRegistry::Of(world);   // nullptr when no script runs
//   if (reg) cashQuery_ = reg->RegisterQuery("cash", [](const auto&) { return nlohmann::json(40.0); });
//
// A query answers at once with a JSON value, printed as {"query":"cash","value":40.0}.
// An action runs over one or more frames: its handler is called once a frame, starting on the frame
// the script reaches it, until it returns Done (or Failed, which stops the script with its message).
// Registering returns a Subscription: the entry goes away with it, so keep it as long as the
// handler's captures live. A later registration of the same name hides the earlier one until it goes.
// A renamed entry keeps its former names, so that older scripts still run:
//   reg->RegisterQuery("heldBox", {"held_box"}, handler);   // "held_box" still answers
// A query is printed under the name the script wrote.
// Handlers may throw; the script then stops with the exception's message.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/core/Event.h"

namespace tb {

class World;
class InputSystem;

enum class ActionStatus { Done, Continue, Failed };

struct ActionContext {
  World& world;
  InputSystem* input;                    // nullptr when the world has no input system
  const std::vector<std::string>& args;  // the words after the command's name
  int frame = 0;                         // 0 on the first call, then one more each frame
  double elapsed = 0.0;                  // game seconds simulated since the first call
  std::any state;                        // the action's own state between frames
  std::string error;

  ActionStatus Fail(std::string message) {
    error = std::move(message);
    return ActionStatus::Failed;
  }
};

using ActionHandler = std::function<ActionStatus(ActionContext&)>;
using QueryHandler = std::function<nlohmann::json(const std::vector<std::string>& args)>;

class ScriptRegistry {
 public:
  ScriptRegistry();
  ~ScriptRegistry();
  ScriptRegistry(const ScriptRegistry&) = delete;
  ScriptRegistry& operator=(const ScriptRegistry&) = delete;

  // The registry of the world's script system, or nullptr.
  static ScriptRegistry* Of(const World& world);

  [[nodiscard]] Subscription RegisterQuery(std::string name, QueryHandler handler);
  [[nodiscard]] Subscription RegisterAction(std::string name, ActionHandler handler);
  // The same, also found under each of `formerNames`.
  [[nodiscard]] Subscription RegisterQuery(std::string name, std::vector<std::string> formerNames,
                                           QueryHandler handler);
  [[nodiscard]] Subscription RegisterAction(std::string name, std::vector<std::string> formerNames,
                                            ActionHandler handler);

  // The handler registered last under `name` (its own or a former one), or nullptr.
  const QueryHandler* FindQuery(const std::string& name) const;
  const ActionHandler* FindAction(const std::string& name) const;
  // Every current name, sorted (for messages); former names are left out.
  std::vector<std::string> Names() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace tb
