// The game's sound effects, by name. Each value indexes the effect table (SoundSO).
#pragma once

namespace tb {

enum class AudioName {
  ButtonClick = 0,
  Interact = 1,
  PlaceObject = 2,
  PlaceProduct = 3,
  Pop = 4,
  Purchase = 5,
  Error = 6,
  Cash = 7,
  Coin = 8,
  CheckoutBell = 9,
  ScanProduct = 10,
  TakeMoney = 11,
  GiveMoney = 12,
  Objective = 13,
};
inline constexpr int kAudioNameCount = 14;

// The value's name ("ButtonClick"), or "" for a number outside the list.
constexpr const char* AudioNameText(AudioName name) {
  constexpr const char* kNames[kAudioNameCount] = {"ButtonClick", "Interact",     "PlaceObject", "PlaceProduct",
                                                   "Pop",         "Purchase",     "Error",       "Cash",
                                                   "Coin",        "CheckoutBell", "ScanProduct", "TakeMoney",
                                                   "GiveMoney",   "Objective"};
  const int i = static_cast<int>(name);
  return i >= 0 && i < kAudioNameCount ? kNames[i] : "";
}

}  // namespace tb
