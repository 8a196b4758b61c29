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
    QueryHandler query;    // one of the two is set
    ActionHandler action;
  };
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
  std::weak_ptr<S> weak = state;
  return Subscription([weak, id] {
    if (auto s = weak.lock()) std::erase_if(s->entries, [id](const auto& e) { return e.id == id; });
  });
}
}  // namespace

Subscription ScriptRegistry::RegisterQuery(std::string name, QueryHandler handler) {
  if (name.empty() || !handler) return {};
  const std::uint64_t id = ++state_->nextId;
  state_->entries.push_back({id, std::move(name), std::move(handler), {}});
  return Remover(state_, id);
}

Subscription ScriptRegistry::RegisterAction(std::string name, ActionHandler handler) {
  if (name.empty() || !handler) return {};
  const std::uint64_t id = ++state_->nextId;
  state_->entries.push_back({id, std::move(name), {}, std::move(handler)});
  return Remover(state_, id);
}

const QueryHandler* ScriptRegistry::FindQuery(const std::string& name) const {
  for (auto it = state_->entries.rbegin(); it != state_->entries.rend(); ++it)
    if (it->name == name) return it->query ? &it->query : nullptr;
  return nullptr;
}

const ActionHandler* ScriptRegistry::FindAction(const std::string& name) const {
  for (auto it = state_->entries.rbegin(); it != state_->entries.rend(); ++it)
    if (it->name == name) return it->action ? &it->action : nullptr;
  return nullptr;
}

std::vector<std::string> ScriptRegistry::Names() const {
  std::vector<std::string> names;
  for (const auto& e : state_->entries) names.push_back(e.name);
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

}  // namespace tb
