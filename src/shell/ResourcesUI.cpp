/*
 * Keeps the text, pop-up and tween ids of the two counters and draws them. MoneyController's
 * events lead to OnCashChanged and OnEnergyChanged, which write the pop-up text, hand the pop-up
 * to ShowPopup and start the roll. From then on tweens change the Counter fields, and OnGUI merely
 * reads them. An id of -1 means that no such tween is running.
 */
#include "shell/ResourcesUI.h"

#include <cmath>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "core/MoneyController.h"
#include "platform/core/World.h"
#include "platform/script/ScriptRegistry.h"
#include "platform/ui/Ui.h"
#include "kit/HudStyle.h"
#include "shell/OverlayUI.h"
#include "core/MoneyFormat.h"

namespace tb {

namespace {
constexpr Color kGain = ui::Rgb(0x7BE06A);
constexpr Color kLoss = ui::Rgb(0xFF6A55);
constexpr float kPopupWidth = 220.f;
constexpr float kPopupHeight = 70.f;
}  // namespace

ResourcesUI::ResourcesUI() {
  SetSortOrder(hud::kOverlayOrder);
}

void ResourcesUI::Start() {
  if (MoneyController* money = MoneyController::Instance) {
    subscriptions_.push_back(money->OnMoneyUpdated.Scoped([this](float e) { OnCashChanged(e); }));
    subscriptions_.push_back(money->OnEnergyUpdated.Scoped([this](int e) { OnEnergyChanged(e); }));
  }
  // The events arrive with changes, so the opening balances have to be fetched here.
  Refresh();
  if (ScriptRegistry* reg = ScriptRegistry::Of(world())) {
    // Both queries take a copy of this lambda, as the local one is gone once Start returns.
    auto counter = [](const Counter& c) {
      return nlohmann::json{{"text", c.text}, {"popup", c.popupShown}, {"popupText", c.changeText}};
    };
    script_.push_back(reg->RegisterQuery("hudCash", [this, counter](const auto&) { return counter(cash_); }));
    script_.push_back(reg->RegisterQuery("hudEnergy", [this, counter](const auto&) { return counter(energy_); }));
  }
}

void ResourcesUI::OnDestroy() {
  subscriptions_.clear();
  script_.clear();
}

void ResourcesUI::Refresh() {
  const MoneyController* money = MoneyController::Instance;
  // Without a MoneyController both counters show zero.
  cash_.text = money::Fixed(money ? money->Money() : 0.f);
  energy_.text = std::to_string(money ? money->Energy() : 0);
}

// Runs the pop-up in two stages: it grows in, and the end of that growth schedules the hide. A
// fresh pop-up is therefore up for 0.2 + 1.5 = 1.7 s. The stage is told by the ids: popupScaleId
// is set during the growth, popupDelayId during the wait.
void ResourcesUI::ShowPopup(Counter& c) {
  TweenScheduler& tweens = world().tweens();
  if (c.popupDelayId >= 0 && tweens.IsActive(c.popupDelayId)) {
    tweens.Cancel(c.popupDelayId);  // a pop-up is up: it stays, at the size it has
  } else {
    // Also reached when a change comes during the growth, as no hide is pending yet; the pop-up
    // then starts again from the large size.
    c.popupScale = POPUP_SCALE;
  }
  c.popupDelayId = -1;
  // A grow still running would start its own hide when it ends.
  if (c.popupScaleId >= 0) tweens.Cancel(c.popupScaleId);
  c.popupShown = true;
  // Runs even when the scale is already 1, because its completion is what schedules the new hide.
  // The captured c is a member of this screen, so the reference holds as long as the screen does.
  c.popupScaleId = tweens.Value(c.popupScale, 1.f, POPUP_GROW_TIME, [&c](float v) { c.popupScale = v; })
                       .SetTarget(this)
                       .OnComplete([this, &c] {
                         c.popupScaleId = -1;
                         c.popupDelayId = world()
                                              .tweens()
                                              .DelayedCall(POPUP_HIDE_DELAY,
                                                           [&c] {
                                                             c.popupShown = false;
                                                             c.popupDelayId = -1;
                                                           })
                                              .SetTarget(this);
                       });
}

void ResourcesUI::OnCashChanged(float e) {
  // A NaN or infinite amount would spoil both the pop-up text and the start of the roll.
  if (!std::isfinite(e)) return;
  // The sign is written separately, so the amount is formatted without one.
  cash_.changeText = std::string(e >= 0.f ? "+" : "-") + " " + money::Fixed(std::fabs(e));
  cash_.changeColor = e > 0.f ? kGain : kLoss;
  ShowPopup(cash_);
  TweenScheduler& tweens = world().tweens();
  // The old roll would fight the new one over the text. The new roll starts at the balance before
  // this change, not at the number on show: after +10 and then +20 on 100, the second runs from
  // 130 - 20 = 110 to 130, even if the first had only reached 104.
  if (cash_.rollId >= 0) tweens.Cancel(cash_.rollId);
  // Expects the balance to include the change already. With no controller the roll runs from 0 to
  // e.
  const float money = MoneyController::Instance ? MoneyController::Instance->Money() : e;
  cash_.rollId = tweens.Value(money - e, money, ROLL_TIME, [this](float v) { cash_.text = money::Fixed(v); })
                     .SetTarget(this)
                     .OnComplete([this] { cash_.rollId = -1; });
}

void ResourcesUI::OnEnergyChanged(int e) {
  energy_.changeText = std::string(e < 0 ? "-" : "+") + std::to_string(std::abs(e));
  energy_.changeColor = e > 0 ? kGain : kLoss;
  ShowPopup(energy_);
  TweenScheduler& tweens = world().tweens();
  if (energy_.rollId >= 0) tweens.Cancel(energy_.rollId);
  const int energy = MoneyController::Instance ? MoneyController::Instance->Energy() : e;
  // The tween works in floats, and the text drops the fraction: a loss of 5 that leaves 15 rolls
  // from 20 to 15, and 17.8 on the way shows as 17.
  energy_.rollId = tweens.Value(float(energy - e), float(energy), ROLL_TIME,
                                [this](float v) { energy_.text = std::to_string(int(std::trunc(v))); })
                       .SetTarget(this)
                       .OnComplete([this] { energy_.rollId = -1; });
}

void ResourcesUI::OnGUI(ui::Ui& ui) {
  using namespace ui;
  const OverlayUI* overlay = OverlayUI::Instance;
  // Without an overlay the counters are still drawn, at the plain screen edge.
  if (overlay && (!overlay->TopLeftShown() || !overlay->IsShown())) return;
  const float x = hud::kEdge + (overlay ? overlay->TopLeftX() : 0.f);

  // Takes top as a positive distance down from the screen's top and negates it for the placement.
  auto drawCounter = [&](const char* id, const Counter& c, float top, Color badge, std::string_view badgeText, bool energy) {
    {
      // The braces end this chip's life before the pop-up is drawn, so the pop-up is placed on the
      // screen and not inside the chip.
      auto chip = hud::Chip(ui, id, {Anchor::TopLeft, {x, -top}, {hud::kCashChipWidth, hud::kChipHeight}});
      if (energy)
        hud::Badge(ui, {Anchor::Left, {12.f, 0.f}, {68.f, 68.f}}, badge, hud::Icon::Energy);
      else
        hud::Badge(ui, {Anchor::Left, {12.f, 0.f}, {68.f, 68.f}}, badge, badgeText);
      // The text starts 96 in from the left, and taking 116 off the width leaves a margin of 20 on
      // the right.
      ui.Text(c.text, {Anchor::Left, {96.f, 0.f}, {hud::kCashChipWidth - 116.f, hud::kChipHeight}},
              TextStyle::Hud(TextSize::Large, Align::Left));
    }
    if (!c.popupShown) return;
    const float s = c.popupScale;
    // Keeps the pop-up centred on the counter's middle line while it shrinks: at scale 1.5 it is
    // 105 high and starts 52.5 above that line, at scale 1 it is 70 high and starts 35 above. The
    // left edge stays put, and the width goes from 330 to 220.
    const Place popup{Anchor::TopLeft,
                      {x + hud::kCashChipWidth + 14.f, -(top + hud::kChipHeight * 0.5f - kPopupHeight * s * 0.5f)},
                      {kPopupWidth * s, kPopupHeight * s}};
    auto chip = hud::Chip(ui, std::string(id) + "Change", popup, 0.9f);
    TextStyle ts = TextStyle::Of(TextSize::Body * s, c.changeColor, Align::Center, true);
    ts.shadow = true;
    ui.Text(c.changeText, Place::Fill(10.f), ts);
  };
  drawCounter("Cash", cash_, hud::kEdge, Palette::Primary, "$", false);
  drawCounter("Energy", energy_, hud::kEdge + hud::kChipHeight + hud::kGap, Palette::Accent, "", true);
}

}  // namespace tb
