/*
 * Gives scripts two UI queries and three player actions, all registered with the world's
 * ScriptRegistry on the first frame that has one. Each action is a callback run once per frame
 * until it returns something other than Continue, so anything that must last between frames lives
 * in its ActionContext. walkto and face share one reading of their target words and hand the
 * movement to Steering.
 */
#include "automation/AutomationScript.h"

#include <charconv>
#include <cmath>
#include <memory>

#include <nlohmann/json.hpp>

#include "automation/LayoutCheck.h"
#include "automation/Steering.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/PresentSystem.h"
#include "platform/script/ScriptRegistry.h"
#include "platform/ui/UISystem.h"

namespace tb {

namespace {

// The whole word must be a finite number: "1.5" passes, while "1.5m" stops short of the end and
// "nan" parses but fails isfinite. An empty word is refused too.
std::optional<float> Number(const std::string& word) {
  float v = 0.f;
  const char* end = word.data() + word.size();
  auto [p, ec] = std::from_chars(word.data(), end, v);
  if (ec != std::errc() || p != end || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Kept in ctx.state, a std::any, which takes only copyable types; the shared pointer lets copies
// refer to the same Steering.
struct WalkState {
  std::shared_ptr<Steering> steer;
};

}  // namespace

std::optional<Vec3> AutomationScript::ResolvePoint(World& world, const std::vector<std::string>& words,
                                                   std::size_t& used, std::string& error) {
  used = 0;
  if (words.empty()) {
    error = "needs a point: a name or X Y Z";
    return std::nullopt;
  }
  // Coordinates are tried before names. "3 0 -2 0.5" gives used = 3, leaving 0.5 as the radius; "1
  // 2" is too short, so "1" is looked up as an object name.
  if (words.size() >= 3) {
    auto x = Number(words[0]), y = Number(words[1]), z = Number(words[2]);
    if (x && y && z) {
      used = 3;
      return Vec3(*x, *y, *z);
    }
  }
  if (GameObject* go = world.Find(words[0])) {
    used = 1;
    return go->transform.Position();
  }
  error = "no point or object named \"" + words[0] + "\"";
  return std::nullopt;
}

// Tries again every frame until a registry is found.
void AutomationScript::FrameBegin(World& world) {
  if (!registered_) Register(world);
}

void AutomationScript::Register(World& world) {
  ScriptRegistry* registry = ScriptRegistry::Of(world);
  if (!registry) return;
  // Set before the UI lookup, so a UI system added after this point gets no queries.
  registered_ = true;

  // What is on screen: every widget of the last frame, and what a player would trip over there.
  if (UISystem* ui = world.GetSystem<UISystem>()) {
    ui->SetWidgetListing(true);
    // The callback keeps the raw ui pointer, so the UI system must outlive the query. Without the
    // argument "all", widgets whose visible area is empty are left out.
    held_.push_back(registry->RegisterQuery("widgets", [ui](const std::vector<std::string>& args) {
      const bool all = !args.empty() && args[0] == "all";
      const LayoutCheckInput in = LayoutOf(*ui);
      nlohmann::json list = nlohmann::json::array();
      for (const LayoutWidget& w : in.widgets)
        if (all || !w.info.visible.Empty()) list.push_back(WidgetJson(w, in.pixelsPerDp));
      return list;
    }));
    held_.push_back(registry->RegisterQuery("layoutCheck", [ui](const std::vector<std::string>& args) {
      const LayoutCheckInput in = LayoutOf(*ui);
      nlohmann::json problems = nlohmann::json::array();
      for (const LayoutProblem& p : CheckLayout(in)) problems.push_back(p.rule + ": " + p.message);
      return nlohmann::json{{"name", args.empty() ? std::string() : args[0]},
                            {"screen", {in.screen.x, in.screen.y}},
                            {"pixelsPerDp", in.pixelsPerDp},
                            {"uiScale", in.userScale},
                            {"widgets", in.widgets.size()},
                            {"problems", problems}};
    }));
  }

  held_.push_back(registry->RegisterAction("walkto", [](ActionContext& ctx) -> ActionStatus {
    // The words are read and the Steering built on frame 0 only, so the goal stays where the
    // object stood then. The first Step follows in the same frame.
    if (ctx.frame == 0) {
      std::size_t used = 0;
      std::string error;
      auto goal = ResolvePoint(ctx.world, ctx.args, used, error);
      if (!goal) return ctx.Fail("walkto " + error);
      SteerSettings settings;
      if (used < ctx.args.size()) {
        auto r = Number(ctx.args[used]);
        if (!r || *r <= 0.f) return ctx.Fail("walkto: the radius must be a positive number");
        settings.arriveRadius = *r;
      }
      if (!Steering::Player()) return ctx.Fail("walkto: there is no player");
      auto steer = std::make_shared<Steering>(ctx.world, settings);
      steer->SetGoal(*goal);
      ctx.state = WalkState{steer};
    }
    auto* state = std::any_cast<WalkState>(&ctx.state);
    if (!state) return ctx.Fail("walkto: lost its way");
    switch (state->steer->Step()) {
      case SteerStatus::Arrived:
        state->steer->Stop();
        return ActionStatus::Done;
      case SteerStatus::Failed:
        state->steer->Stop();
        return ctx.Fail("walkto: " + state->steer->Error());
      default:
        return ActionStatus::Continue;
    }
  }));

  // Keeps nothing between frames: the point is resolved again each time, so a moving object is
  // followed. The turn is tried before the ten-second limit is checked.
  held_.push_back(registry->RegisterAction("face", [](ActionContext& ctx) -> ActionStatus {
    std::size_t used = 0;
    std::string error;
    auto point = ResolvePoint(ctx.world, ctx.args, used, error);
    if (!point) return ctx.Fail("face " + error);
    if (!Steering::Player()) return ctx.Fail("face: there is no player");
    Steering steer(ctx.world);
    if (steer.Face(*point)) return ActionStatus::Done;
    if (ctx.elapsed > 10.0) return ctx.Fail("face: the view does not turn");
    return ActionStatus::Continue;
  }));

  held_.push_back(registry->RegisterAction("screenshot", [](ActionContext& ctx) -> ActionStatus {
    if (ctx.args.size() != 1) return ctx.Fail("screenshot needs one file name");
    PresentSystem* present = ctx.world.GetSystem<PresentSystem>();
    if (!present) return ctx.Fail("screenshot needs a window (run without --headless)");
    // The request is made on frame 0 and the action ends on the next call, so a script cannot move
    // on or quit before that frame is presented.
    if (ctx.frame == 0) {
      present->RequestScreenshot(ctx.args[0]);
      return ActionStatus::Continue;
    }
    return ActionStatus::Done;  // the frame it was asked on has been presented
  }));
}

}  // namespace tb
