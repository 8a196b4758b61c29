// AutomationScript: the script actions that move and look like a player, and the screenshot.
//   walkto NAME [RADIUS]        walk to the named scene point or object (world.Find), steering
//   walkto X Y Z [RADIUS]       the joystick along a navigation path; done within RADIUS (0.6 m)
//   face NAME | face X Y Z      turn the view towards a point with look drags
//   screenshot FILE             write the next presented frame to a PNG (needs a window)
// Added as a world system after the script system: it registers its actions on its first frame.
//   world.AddSystem<AutomationScript>();
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"

namespace tb {

class AutomationScript : public WorldSystem {
 public:
  void FrameBegin(World& world) override;
  bool Registered() const { return registered_; }

  // Where a script's words point: a named object's position, or three numbers. nullopt with a
  // message otherwise. `used` says how many words were taken.
  static std::optional<Vec3> ResolvePoint(World& world, const std::vector<std::string>& words, std::size_t& used,
                                          std::string& error);

 private:
  void Register(World& world);
  bool registered_ = false;
  std::vector<Subscription> held_;
};

}  // namespace tb
