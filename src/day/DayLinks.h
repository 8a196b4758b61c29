// What the day's code asks of neighbouring subsystems (sections and rent, the customers in the
// store, the tutorial, sounds), in one place, with sensible answers when one of them is absent
// from the world (small test worlds, tools).
#pragma once

#include <functional>

#include "platform/core/Event.h"
#include "settings/AudioName.h"

namespace tb::day_links {

// The day's rent: the section controller's when there is one, otherwise the catalogue's base
// daily rent plus the daily rent of the last section owned.
float CurrentRent();
// Customers inside the store now (0 without a customer controller).
int CustomersInStore();
// The minute from which no more customers come.
int CustomerEndTime();
// Calls `handler` whenever the last customer in the store has been counted out.
Subscription OnAllCustomersRemoved(std::function<void()> handler);
// The tutorial's step (-1 without a saved game) and its advance.
int TutorialStep();
void TutorialNextStep();
// A flat sound effect, when the game has a sound controller.
void PlaySound(AudioName name);

}  // namespace tb::day_links
