/*
 * Keeps the script's actions and queries in a single list inside a shared State and finds them by
 * current or former name. Both kinds share that list, so a lookup takes the newest entry under the
 * name, whichever kind it is, and then checks that it is the kind asked for. Registering returns a
 * Subscription that refers to the state weakly and takes out its own entry again.
 */
#include "platform/script/ScriptRegistry.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/World.h"
#include "platform/script/ScriptSystem.h"

namespace tb {

struct ScriptRegistry::State {
  struct Entry {
    std::uint64_t id;
    std::string name;
    std::vector<std::string> formerNames;
    QueryHandler query;    // one of the two is set
    ActionHandler action;

    bool Answers(const std::string& n) const {
      return n == name || std::find(formerNames.begin(), formerNames.end(), n) != formerNames.end();
    }
  };
  // The entry registered last under `n`, or nullptr.
  const Entry* Find(const std::string& n) const {
    // Searching from the back makes the newest entry win; once that one is removed, an older entry
    // of the same name answers again.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
      if (it->Answers(n)) return &*it;
    return nullptr;
  }
  std::vector<Entry> entries;  // in registration order; the last of a name wins
  std::uint64_t nextId = 0;
};

ScriptRegistry::ScriptRegistry() : state_(std::make_shared<State>()) {}
ScriptRegistry::~ScriptRegistry() = default;

ScriptRegistry* ScriptRegistry::Of(const World& world) {
  auto* system = world.GetSystem<ScriptSystem>();
  return system ? &system->Registry() : nullptr;
}

namespace {
template <class S>
Subscription Remover(const std::shared_ptr<S>& state, std::uint64_t id) {
  // A strong pointer here would keep the entries alive as long as a Subscription. With a weak one,
  // a Subscription that outlives the registry finds nothing to lock and does nothing.
  std::weak_ptr<S> weak = state;
  return Subscription([weak, id] {
    if (auto s = weak.lock()) std::erase_if(s->entries, [id](const auto& e) { return e.id == id; });
  });
}
}  // namespace

Subscription ScriptRegistry::RegisterQuery(std::string name, QueryHandler handler) {
  return RegisterQuery(std::move(name), {}, std::move(handler));
}

Subscription ScriptRegistry::RegisterAction(std::string name, ActionHandler handler) {
  return RegisterAction(std::move(name), {}, std::move(handler));
}

Subscription ScriptRegistry::RegisterQuery(std::string name, std::vector<std::string> formerNames,
                                           QueryHandler handler) {
  if (name.empty() || !handler) return {};
  // An empty former name would answer to "", which StartLine uses to mean that a line is not a
  // query.
  std::erase(formerNames, std::string());
  const std::uint64_t id = ++state_->nextId;
  state_->entries.push_back({id, std::move(name), std::move(formerNames), std::move(handler), {}});
  return Remover(state_, id);
}

Subscription ScriptRegistry::RegisterAction(std::string name, std::vector<std::string> formerNames,
                                            ActionHandler handler) {
  if (name.empty() || !handler) return {};
  std::erase(formerNames, std::string());
  const std::uint64_t id = ++state_->nextId;
  state_->entries.push_back({id, std::move(name), std::move(formerNames), {}, std::move(handler)});
  return Remover(state_, id);
}

const QueryHandler* ScriptRegistry::FindQuery(const std::string& name) const {
  const State::Entry* e = state_->Find(name);
  // The pointer leads into the entries vector, so registering or removing an entry can leave it
  // dangling.
  return e && e->query ? &e->query : nullptr;
}

const ActionHandler* ScriptRegistry::FindAction(const std::string& name) const {
  const State::Entry* e = state_->Find(name);
  return e && e->action ? &e->action : nullptr;
}

std::vector<std::string> ScriptRegistry::Names() const {
  std::vector<std::string> names;
  for (const auto& e : state_->entries) names.push_back(e.name);
  std::sort(names.begin(), names.end());
  // unique drops neighbouring duplicates, hence the sort first.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

}  // namespace tb
