/*
 * Lets the player run the sale at one counter by turning world taps, counted change and typed card
 * amounts into calls on the Checkout it holds, and raising events as the sale moves on. The
 * counter owns the amounts and the stage; without a counter, taps and sale calls do nothing. Taps
 * scan units and then take the payment, after which the change or card calls settle it. Each
 * settling path ends in SaleSucceeds, which credits the money because the counter leaves that to
 * its caller.
 */
#include "checkout/CheckoutInteraction.h"

#include <cmath>

#include "checkout/CheckoutScript.h"
#include "core/PaymentUtility.h"
#include "core/Definitions.h"
#include "core/MoneyController.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/script/ScriptRegistry.h"
#include "player/InteractionController.h"
#include "kit/SoundController.h"
#include "kit/NotificationController.h"
#include "stock/Product.h"

namespace tb {

namespace {
// Prices are whole cents; a band edge within a fraction of a cent counts as the edge itself.
constexpr double kPriceEpsilon = 5e-4;
}  // namespace

void CheckoutInteraction::Awake() {
  // Off until the player's tap on a counter is accepted (so its own start step waits till then:
  // what must be ready before is done here).
  Component::SetEnabled(false);
  // A mask set before Awake is kept; zero counts as unset and gets the three default layers.
  if (interactableLayer == 0)
    interactableLayer = world().layers().Mask({LayerNames::Interactable, LayerNames::Product, LayerNames::Walker});
  if (ScriptRegistry* reg = ScriptRegistry::Of(world())) {
    script_ = checkout_script::Register(*reg, *this);
  }
}

IInteractable* CheckoutInteraction::GetInteractionObject() const { return checkout; }

// An object that is null or not a Checkout leaves checkout null, and listeners are told in either
// case, since CheckoutState and GetPaymentType then fall back to Waiting and Cash.
void CheckoutInteraction::SetInteractionObject(IInteractable* interactable) {
  checkout = dynamic_cast<Checkout*>(interactable);
  OnStateChanged.Raise();
  if (SoundController::Instance) SoundController::Instance->PlayAudioClip(AudioName::CheckoutBell);
}

Checkout::State CheckoutInteraction::CheckoutState() const {
  return checkout ? checkout->CurrentState() : Checkout::State::Waiting;
}

PaymentType CheckoutInteraction::GetPaymentType() const {
  return checkout ? checkout->GetPaymentType() : PaymentType::Cash;
}

// The head customer is checked as well as the stage because the counter reports Cash for an empty
// queue, which would otherwise pass for a cash payment.
bool CheckoutInteraction::AtSale(Checkout::State state) const {
  return checkout && checkout->CurrentState() == state && checkout->GetCurrentCustomer();
}

// --- Taps on the counter ------------------------------------------------------------------------

void CheckoutInteraction::Update() {
  if (!checkout) return;
  InputSystem* input = world().GetSystem<InputSystem>();
  if (!input) return;
  const WorldPress* press = input->WorldTouches().Began();
  if (!press) return;
  const Checkout::State state = checkout->CurrentState();
  // Change and card amounts arrive through their own calls, so a world tap during Payment is
  // dropped before any ray is cast.
  if (state == Checkout::State::Payment) return;
  RaycastHit hit;
  if (!TouchRay(press->position, hit)) return;
  if (state == Checkout::State::Waiting || state == Checkout::State::Scanning) {
    // The collider hit may sit on a child of the unit, so the Product is looked up through the
    // parents; a hit on anything else scans nothing.
    if (Product* unit = hit.gameObject ? hit.gameObject->GetComponentInParent<Product>() : nullptr) ScanProduct(unit);
  } else if (state == Checkout::State::Prompt) {
    ProcessPayment();
  }
}

// Casts a ray from a touch point into the interactable layers and fills hit only on success.
// Non-finite points and an empty screen are rejected first, as the divisions below would give a
// meaningless ray.
bool CheckoutInteraction::TouchRay(Vec2 point, RaycastHit& hit) const {
  PhysicsSystem* physics = world().GetSystem<PhysicsSystem>();
  const InputSystem* input = world().GetSystem<InputSystem>();
  if (!physics || !input || !std::isfinite(point.x) || !std::isfinite(point.y)) return false;
  const Vec2 screen = input->ScreenSize();
  if (!(screen.x > 0.f && screen.y > 0.f)) return false;
  Vec3 origin, direction;
  if (const RenderSystem* render = world().GetSystem<RenderSystem>()) {
    // Touches are in the input system's screen size and the renderer may use another: x = 640 of
    // 1280 becomes 960 on a 1920 wide render target.
    const ViewRay ray = render->ScreenPointToRay(point / screen * render->ScreenSize());
    origin = ray.origin;
    direction = ray.direction;
  } else {
    // Without a renderer: through the counter's own view.
    const Camera* camera = checkout && checkout->counterView ? checkout->counterView->GetComponent<Camera>() : nullptr;
    if (!camera) return false;
    const Transform& cam = camera->transform();
    const float tanHalf = std::tan(glm::radians(camera->fieldOfView) * 0.5f);
    // Maps pixels to the view plane at depth 1, with y flipped because screen y grows downwards.
    // The centre of a 1280 x 720 screen, (640, 360), gives (0, 0, -1), straight ahead.
    const Vec3 local{(2.f * point.x / screen.x - 1.f) * tanHalf * (screen.x / screen.y), (1.f - 2.f * point.y / screen.y) * tanHalf, -1.f};
    origin = cam.Position();
    direction = glm::normalize(cam.Rotation() * local);
  }
  // Brings the colliders up to date with transforms moved since the last physics step; otherwise
  // the ray could miss a unit where it is now drawn.
  physics->SyncTransforms();
  auto found = physics->Raycast(origin, direction, raycastDistance, interactableLayer, QueryTriggers::Collide);
  if (!found || !found->gameObject) return false;
  hit = *found;
  return true;
}

// The reverse of TouchRay's mapping, giving a point in input screen units. With neither renderer
// nor counter camera it falls back to the screen centre.
Vec2 CheckoutInteraction::ScreenPointOf(const Vec3& point) const {
  const InputSystem* input = world().GetSystem<InputSystem>();
  const Vec2 screen = input ? input->ScreenSize() : Vec2(1280.f, 720.f);
  if (const RenderSystem* render = world().GetSystem<RenderSystem>()) {
    const Vec3 p = render->WorldToScreenPoint(point);
    return Vec2(p.x, p.y) / render->ScreenSize() * screen;
  }
  const Camera* camera = checkout && checkout->counterView ? checkout->counterView->GetComponent<Camera>() : nullptr;
  if (!camera) return screen * 0.5f;
  const Transform& cam = camera->transform();
  const Vec3 c = glm::conjugate(glm::normalize(cam.Rotation())) * (point - cam.Position());
  // The camera looks along -z, so depth is -c.z; the floor keeps a point at or behind the camera
  // from dividing by zero or flipping sign.
  const float depth = std::max(-c.z, 1e-6f);
  const float t = std::tan(glm::radians(camera->fieldOfView) * 0.5f);
  const float nx = c.x / (depth * t * (screen.x / screen.y)), ny = c.y / (depth * t);
  return Vec2((nx * 0.5f + 0.5f) * screen.x, (0.5f - ny * 0.5f) * screen.y);
}

// Green from the lower edge up to but not including the upper one, both shifted down by the
// epsilon. With a lower edge of 8.00, a price of 7.9998 is still Green, as the test is against
// 7.9995. A market price of 0 gives Red.
Color CheckoutInteraction::PriceColor(float price, float marketPrice) {
  const double p = price, m = marketPrice;
  if (p < m * MinIndicatorMultiplier - kPriceEpsilon) return Colors::Red;
  if (p < m * MaxIndicatorMultiplier - kPriceEpsilon) return Colors::Green;
  return Colors::Red;
}

void CheckoutInteraction::ScanProduct(Product* product) {
  if (!checkout || !product) return;
  const Checkout::State before = checkout->CurrentState();
  const int unitsBefore = checkout->ProductCount();
  const float price = checkout->ScanProduct(product);
  // The unit count tells whether the scan took place; the returned price cannot, since 0 is also
  // what a refused unit returns.
  if (checkout->ProductCount() == unitsBefore) return;  // not a unit waiting to be scanned
  const ProductSO* so = product->GetProductSO();
  OnProductScannedEventArgs e;
  e.amount = price;
  e.position = ScreenPointOf(product->transform().Position());
  e.band = BandOf(price, so ? so->marketPrice : 0.f, kPriceEpsilon);
  e.color = ColorBlindBand() ? BandTextColor(e.band, true) : PriceColor(price, so ? so->marketPrice : 0.f);
  OnProductScanned.Raise(e);
  // Raised just when this scan moved the stage, such as the first unit leaving Waiting or the last
  // one reaching Prompt.
  if (checkout->CurrentState() != before) OnStateChanged.Raise();
}

void CheckoutInteraction::ProcessPayment() {
  if (!AtSale(Checkout::State::Prompt)) return;
  checkout->ProcessPayment();
  OnStateChanged.Raise();
}

// --- Change and confirmation --------------------------------------------------------------------

void CheckoutInteraction::GiveCashChange(Cash cash) {
  if (checkout) checkout->GiveCashChange(cash);
}

void CheckoutInteraction::GiveCoinChange(Coin coin) {
  if (checkout) checkout->GiveCoinChange(coin);
}

void CheckoutInteraction::UndoCashChange() {
  if (checkout) checkout->UndoCashChange();
}

void CheckoutInteraction::ResetCashChange() {
  if (checkout) checkout->ResetCashChange();
}

void CheckoutInteraction::GiveCashChange() {
  // Only a cash payment that has been taken can be settled (never a sale out of nothing).
  if (!AtSale(Checkout::State::Payment) || checkout->GetPaymentType() != PaymentType::Cash) return;
  // Compared in whole cents so float noise cannot refuse exact change. Only too little is refused;
  // giving more than due goes through at the player's cost.
  if (MoneyController::ToCents(checkout->GiveAmount()) < MoneyController::ToCents(checkout->ChangeAmount())) {
    Refuse(PAYMENT_INCORRECT);
    return;
  }
  // Net cash leaving the player: 20 received and 25 given is 5 to cover, while 3.45 given makes it
  // -16.55, a gain. The credit passed on below is the same figure with its sign turned.
  const float paidOut = checkout->GiveAmount() - checkout->ReceivedAmount();
  const bool canPay = !MoneyController::Instance || MoneyController::Instance->HasMoney(paidOut);
  if (!canPay) {
    Refuse(NOT_ENOUGH_CASH);
    return;
  }
  SaleSucceeds(checkout->ReceivedAmount() - checkout->GiveAmount());
}

void CheckoutInteraction::GiveCardChange(const std::string& totalAmountText) {
  if (!AtSale(Checkout::State::Payment) || checkout->GetPaymentType() != PaymentType::Card) return;
  const std::optional<float> typed = PaymentUtility::ParseAmount(totalAmountText);
  if (!typed) {
    CardError(INVALID_AMOUNT);
    return;
  }
  // TotalAmount is stored rounded to 2 decimals, so the typed amount is rounded too before the
  // exact comparison.
  if (PaymentUtility::Round(*typed) != checkout->TotalAmount()) {
    CardError(PAYMENT_INCORRECT);
    return;
  }
  SaleSucceeds(checkout->ReceivedAmount());
}

// Settles a card sale without a typed amount, so the stage and payment type are the only
// conditions.
void CheckoutInteraction::AutopayCardChange() {
  if (!AtSale(Checkout::State::Payment) || checkout->GetPaymentType() != PaymentType::Card) return;
  SaleSucceeds(checkout->ReceivedAmount());
}

// Callers must have checked the stage and amounts, as checkout is used here without a null test.
// The credit and OnSaleSucceeded come before CheckoutCustomer, so listeners are called before the
// counter sends the customer off.
void CheckoutInteraction::SaleSucceeds(float credit) {
  if (MoneyController::Instance) MoneyController::Instance->UpdateMoney(credit);
  OnSaleSucceeded.Raise();
  checkout->CheckoutCustomer();
  if (NotificationController::Instance) NotificationController::Instance->DisplayMessage(CHECKOUT_SUCCESS, Colors::Green);
  OnStateChanged.Raise();
}

void CheckoutInteraction::Refuse(const char* message) {
  if (NotificationController::Instance) NotificationController::Instance->DisplayMessage(message, Colors::Red);
  if (SoundController::Instance) SoundController::Instance->PlayAudioClip(AudioName::Error);
}

// Adds an event to the usual refusal so that card listeners can react; the sale stays in Payment
// and another amount can be entered.
void CheckoutInteraction::CardError(const char* message) {
  Refuse(message);
  OnCardError.Raise();
}

void CheckoutInteraction::Leave() {
  // A sale under way cannot be abandoned.
  if (checkout && checkout->CurrentState() != Checkout::State::Waiting) return;
  if (checkout) checkout->Leave();
  // Cleared before the interaction ends, so later taps and sale calls find no counter. The
  // controller ends the interaction when there is one; otherwise the component switches itself
  // off.
  checkout = nullptr;
  if (InteractionController::Instance)
    InteractionController::Instance->InteractionEnd(this);
  else
    Interaction::SetEnabled(false);
}

}  // namespace tb
