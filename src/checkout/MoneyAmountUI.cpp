/*
 * Plays the floating price as four tweens that write this component's alpha, scale and rise, and
 * gives the object back to the pool when the rise ends.
 */
#include "checkout/MoneyAmountUI.h"

#include "core/PaymentUtility.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "core/MoneyFormat.h"

namespace tb {

void MoneyAmountUI::SetAmount(float amount, Vec2 pos, const Color& color) {
  TweenScheduler& tweens = world().tweens();
  // Tweens left from an earlier call would go on writing the same fields.
  tweens.CancelTarget(this);
  text = money::Fixed(amount);
  this->color = color;
  anchor = pos;
  rise = START_RISE;
  alpha = 0.f;
  scale = 0.f;
  tweens.Value(0.f, 1.f, FADE_TIME, [this](float v) { alpha = v; }).SetTarget(this);
  // Ends at 0.75 + 0.25 = 1 s, together with the rise, so the label has faded when it is returned.
  tweens.Value(1.f, 0.f, FADE_TIME, [this](float v) { alpha = v; }).SetDelay(FADE_OUT_DELAY).SetTarget(this);
  tweens.Value(0.f, 1.f, FADE_TIME, [this](float v) { scale = v; }).SetTarget(this);
  GameObject* self = &gameObject();
  tweens.Value(START_RISE, END_RISE, RISE_TIME, [this](float v) { rise = v; })
      .SetTarget(this)
      .OnComplete([self] { self->world().pool().Return(self); });
}

void MoneyAmountUI::OnDisable() { world().tweens().CancelTarget(this); }

}  // namespace tb
