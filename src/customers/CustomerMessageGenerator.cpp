/*
 * Shows short texts above a speaker on pooled objects that keep turning towards the view.
 * SpeechBubble::Say ends the bubble on show, takes a new one from the generator, sets its text and
 * books its return to the pool; End returns it at once. CustomerMessage does the turning, once
 * when enabled and then in each LateUpdate.
 */
#include "customers/CustomerMessageGenerator.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/TextMesh.h"

namespace tb {

namespace {
constexpr float kTextSize = 0.11f;
constexpr Color kBubbleInk{0.16f, 0.19f, 0.21f, 1.f};
}  // namespace

// --- The bubble ---------------------------------------------------------------------------------

void CustomerMessage::Awake() {
  if (!messageText) messageText = gameObject().GetComponentInChildren<TextMesh>(true);
}

void CustomerMessage::OnEnable() {
  // Set anew at each enabling, so a `source` assigned earlier does not survive a trip through the
  // pool.
  source = &transform();
  Face();
}

void CustomerMessage::SetText(const std::string& text) {
  text_ = text;
  if (messageText) messageText->text = text;
}

const std::string& CustomerMessage::Text() const { return text_; }

void CustomerMessage::LateUpdate() { Face(); }

bool CustomerMessage::Face() {
  if (!source) source = &transform();
  // The view it turns to: the camera the world is seen through now, or the one it was given.
  Vec3 eye;
  if (const RenderSystem* render = world().GetSystem<RenderSystem>(); render && render->ActiveCamera()) {
    eye = render->CurrentView().position;
  } else if (destination) {
    eye = destination->Position();
  } else {
    return false;
  }
  const Vec3 from = source->Position();
  const float x = from.x - eye.x, z = from.z - eye.z;
  // With the eye straight above or below there is no horizontal direction to take, so the last
  // rotation stays.
  if (std::abs(x) + std::abs(z) < 1e-5f) return false;
  // Upright, its forward pointing away from the viewer, so the text reads towards them.
  source->SetRotation(QuatFromYaw(glm::degrees(std::atan2(-x, -z))));
  return true;
}

// --- The generator ------------------------------------------------------------------------------

CustomerMessageGenerator::CustomerMessageGenerator() {
  customerMessageTemplate = Prefab{"CustomerMessage", [](GameObject& go) {
                                     auto* text = go.AddComponent<TextMesh>(std::string(), kBubbleInk, kTextSize);
                                     text->bold = true;
                                     text->background = Colors::White;
                                     text->padding = 0.45f;
                                     go.AddComponent<CustomerMessage>()->messageText = text;
                                   }};
}

CustomerMessage* CustomerMessageGenerator::GenerateCustomerMessage(Transform& parent) {
  GameObject* go = world().pool().Spawn(customerMessageTemplate, parent);
  if (!go) return nullptr;
  go->transform.localPosition = localOffset;
  CustomerMessage* message = go->GetComponent<CustomerMessage>();
  // A replaced template may come without the component; its Awake then looks for the text itself.
  if (!message) message = go->AddComponent<CustomerMessage>();
  if (!message->destination) {
    if (GameObject* camera = world().Find("Main Camera")) message->destination = &camera->transform;
  }
  // A reused bubble still holds its last speaker's words.
  message->SetText(std::string());
  return message;
}

void SpeechBubble::Say(Component& speaker, const std::string& text, float seconds) {
  // Comes before the generator check, so the old bubble goes even when no new one can be made.
  End(speaker.world());
  CustomerMessageGenerator* generator = CustomerMessageGenerator::Instance;
  if (!generator) return;
  CustomerMessage* bubble = generator->GenerateCustomerMessage(speaker.transform());
  if (!bubble) return;
  bubble->SetText(text);
  message_ = bubble;
  GameObject* object = &bubble->gameObject();
  removalId_ = speaker.world().tweens().DelayedCall(seconds, [this, bubble, object] {
    object->world().pool().Return(object);
    // Only the bubble this call was booked for is forgotten; a newer one keeps its state.
    if (message_ == bubble) Forget();
  }).SetTarget(&speaker);
}

void SpeechBubble::End(World& world) {
  // The booked return must not outlast this use, as the pooled object may by then serve another
  // speaker.
  if (removalId_ >= 0) world.tweens().Cancel(removalId_, true);
  removalId_ = -1;
  if (message_) world.pool().Return(&message_->gameObject());
  // Cleared so that a second End does not return the same object again.
  message_ = nullptr;
}

}  // namespace tb
