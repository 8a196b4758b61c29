/*
 * Runs one counter's sale, from laying out the goods to sending the customer off. Units arrive one
 * by one on delayed calls, and the last scan asks the customer at the head of the queue to pay.
 * The payment then opens the cash or card panel, and completing it empties the counter and moves
 * the queue up. The state goes Waiting, Scanning, Prompt, Payment and back to Waiting, and the
 * methods that move a sale on check it first, so a call out of turn does nothing. Scanned and
 * ready units are also in productList; productCount is what is still to be scanned.
 */
#include "checkout/Checkout.h"

#include <algorithm>

#include "checkout/CheckoutInteraction.h"
#include "checkout/CheckoutManager.h"
#include "checkout/MoneyGenerator.h"
#include "core/PaymentUtility.h"
#include "core/IDManager.h"
#include "customers/Customer.h"
#include "day/DailyStatisticsManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/Outline.h"
#include "platform/render/TextMesh.h"
#include "player/PlayerController.h"
#include "pricing/PriceController.h"
#include "kit/SoundController.h"
#include "stock/AnimationUtility.h"
#include "stock/Product.h"
#include "core/MoneyFormat.h"

namespace tb {

namespace {

constexpr const char* kTotalLabel = "<color=white>Total:</color>   ";

// World texts show no colour tags: "<color=white>Total:</color>   $2.00" reads "Total:   $2.00".
std::string StripTags(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<') {
      const std::size_t close = text.find('>', i);
      // A "<" that is never closed is kept as ordinary text.
      if (close != std::string::npos) {
        i = close;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

float SellingPrice(const ProductSO& product) {
  // Without a price controller the product's lowest price is charged.
  if (PriceController::Instance) return PriceController::Instance->GetSellingPrice(product);
  return product.minPrice;
}

void Play3D(AudioName name, Transform& at) {
  if (SoundController::Instance) SoundController::Instance->PlayAudioClip3D(name, at);
}

}  // namespace

// --- Life cycle and the player's side -----------------------------------------------------------

void Checkout::Awake() {
  if (!outline) outline = gameObject().GetComponent<Outline>();
  if (!outline) outline = gameObject().GetComponentInChildren<Outline>(true);
  if (outline) outline->SetEnabled(false);
  if (counterView && counterView->activeSelf()) counterView->SetActive(false);
  SetHasCashier(hasCashier);
  ShowWaiting(true);
  ShowTotal(false);
  ShowCashPanel(false);
  ShowCardPanel(false);
}

void Checkout::Start() {
  // Again once the whole scene exists: body parts added after the counter take its layer too.
  SetHasCashier(hasCashier);
}

void Checkout::StartInteraction() {
  if (outline) outline->SetEnabled(true);
}

void Checkout::StopInteraction() {
  if (outline) outline->SetEnabled(false);
}

bool Checkout::Interact() {
  if (counterView) counterView->SetActive(true);
  // Units that land later are outlined by AddProduct's landing call, so between them both cover
  // goods that arrive before and after the player steps up.
  for (std::size_t i = 0; i < productList.size(); ++i) {
    Product* unit = productList[i];
    if (unit && std::find(scannedList_.begin(), scannedList_.end(), unit) == scannedList_.end())
      unit->StartInteraction(OUTLINE_COLOR);
  }
  return true;
}

// Takes the player out of the counter's view and leaves the sale as it is: the state, the scanned
// units and the money given are all kept.
void Checkout::Leave() {
  if (counterView) counterView->SetActive(false);
  for (Product* unit : productList)
    if (unit) unit->StopInteraction();
  if (PlayerController::Instance && leaveTransform)
    PlayerController::Instance->SetPositionAndRotation(leaveTransform->Position(), EulerFromQuat(leaveTransform->Rotation()));
}

bool Checkout::InView() const { return counterView && counterView->activeInHierarchy(); }

// --- The queue ----------------------------------------------------------------------------------

void Checkout::AddCustomer(Customer* customer) {
  // Round the back of this line when the straight way runs through another counter's line.
  bool byEntry = false;
  if (Transform* spot = queue_.NextSpot(); customer && spot && CheckoutManager::Instance)
    for (const Checkout* other : CheckoutManager::Instance->CheckoutList())
      if (other && other != this && other->Queue().Crosses(customer->transform().Position(), spot->Position(), QUEUE_CLEARANCE))
        byEntry = true;
  queue_.Add(customer, byEntry);
}

// Handles a customer who leaves the line for a reason other than a completed sale; FinishSale
// takes its customer out of the queue directly.
void Checkout::RemoveCustomer(Customer* customer) {
  const int index = queue_.Remove(customer);
  // A negative index means the customer was not in this line, and nothing changes.
  if (index < 0) return;
  // Only the head owns the goods on the counter. While a sale is being completed they are left to
  // FinishSale, which also reseats the queue.
  if (index == 0 && !CompletingSale()) {
    // The sale in progress goes with its customer: the counter is cleared for the next one.
    for (int id : arrivalCalls_) world().tweens().Cancel(id);
    arrivalCalls_.clear();
    // Each unit is released before the list is cleared, as the list is what leads to them;
    // releasing also puts their colliders back as they were.
    for (Product* unit : productList) ReleaseUnit(unit);
    productList.clear();
    scannedList_.clear();
    readyList_.clear();
    for (Money* money : moneyStack)
      if (money) world().pool().Return(&money->gameObject());
    moneyStack.clear();
    productCount = 0;
    totalAmount = receivedAmount = giveAmount = 0.f;
    SetState(State::Waiting);
    ShowTotal(false);
    ShowCashPanel(false);
    ShowCardPanel(false);
    ShowWaiting(true);
  }
  // Those behind it move up; those ahead stay where they are.
  if (!CompletingSale()) queue_.Reseat(static_cast<std::size_t>(index));
}

// --- Laying out and scanning --------------------------------------------------------------------

Transform& Checkout::Surface() const { return productPlacementTransform ? *productPlacementTransform : transform(); }

Vec3 Checkout::DrawerPosition() const { return (moneySourceTransform ? *moneySourceTransform : transform()).Position(); }

// Schedules the units instead of placing them. `bagTransform` is read when each call runs, so it
// has to outlive the last arrival.
void Checkout::AddProducts(const std::vector<CartProductQuantity>& purchaseList, Transform* bagTransform) {
  // Calls left from an earlier list would add their units to this one.
  for (int id : arrivalCalls_) world().tweens().Cancel(id);
  arrivalCalls_.clear();
  productList.clear();
  scannedList_.clear();
  readyList_.clear();
  productCount = 0;
  const IDManager* ids = IDManager::Instance;
  for (const CartProductQuantity& entry : purchaseList) {
    // Only units that can be laid out are announced, so a sale always reaches its last scan.
    if (entry.productType != CartProduct::PRODUCT || !ids || !ids->GetProductFromID(entry.productID)) continue;
    for (int unit = 0; unit < entry.quantity; ++unit) {
      const int productId = entry.productID;
      // productCount runs on across the entries, so the spacing does too: with two units of one
      // product and one of another, the delays are 0, 1 and 2 intervals.
      const float delay = static_cast<float>(productCount) * PRODUCT_ARRIVAL_INTERVAL;
      const int call = world().tweens().DelayedCall(delay, [this, productId, bagTransform] {
        ArriveProduct(productId, bagTransform);
      }).SetTarget(this);
      arrivalCalls_.push_back(call);
      // Counted when scheduled, not when it lands. With three units announced and the only one on
      // the counter scanned, 2 remain, so a quick scanner can't end the sale before the rest
      // arrives.
      productCount += 1;
    }
  }
}

void Checkout::ArriveProduct(int productId, Transform* bag) {
  const ProductSO* product = IDManager::Instance ? IDManager::Instance->GetProductFromID(productId) : nullptr;
  if (!product) return;
  Product* unit = SpawnProduct(*product, Surface());
  if (!unit) return;
  const Transform& from = bag ? *bag : Surface();
  // The unit is put at the bag first because AddProduct starts the hop from wherever the unit is.
  // Without a bag it starts at the surface itself.
  unit->transform().SetPositionAndRotation(from.Position(), from.Rotation());
  AddProduct(unit);
}

void Checkout::AddProduct(Product* product) {
  if (!product) return;
  Transform& t = product->transform();
  Transform& surface = Surface();
  // Taken before the unit joins the list, so it is the unit's own index: the first gets grid
  // position 0, the second 1.
  const int i = static_cast<int>(productList.size());
  // Parented before the hop is set up, since its start and end are both given in the surface's
  // local space.
  t.SetParent(&surface, true);
  const ProductSO* so = product->GetProductSO();
  // The counter's scale and the product's own are multiplied: 0.5 and 0.8 would give 0.4.
  const float scale = gridLayoutInCheckout.scaleMultiplier * (so ? so->gridLayoutInDisplay.scaleMultiplier : 1.f);
  const Vec3 p1 = gridLayoutInCheckout.GetPositionFromIndex(i);
  const Quat r1 = QuatFromYaw(world().random().Range(0.f, 360.f));
  // Off during the hop, so the unit can't be hit until it has landed.
  SetUnitCollider(product, false);
  AnimationUtility::PlaceAlongArc(t, surface, t.localPosition, t.localRotation, Vec3(0.f), p1, r1, Vec3(scale), PLACE_TIME);
  // The hop's end, on the unit's own transform so it goes with the unit's other tweens.
  world().tweens().DelayedCall(PLACE_TIME, [this, product] {
    // By the time the hop ends the unit may have left with its customer or been scanned already;
    // in both cases it must not become tappable again.
    if (std::find(productList.begin(), productList.end(), product) == productList.end()) return;
    if (std::find(scannedList_.begin(), scannedList_.end(), product) != scannedList_.end()) return;
    SetUnitCollider(product, true);
    readyList_.push_back(product);
    const CheckoutInteraction* player = CheckoutInteraction::Instance;
    // Outlined only while the player is at this very counter; for others Interact does it on
    // arrival.
    if (player && player->Enabled() && player->GetCheckout() == this) product->StartInteraction(OUTLINE_COLOR);
  }).SetTarget(&t);
  productList.push_back(product);
  Play3D(AudioName::PlaceProduct, surface);
}

// Returns the price added to the total, or 0 when the scan is refused: a null unit, one not on
// this counter, one already scanned, or a sale past its scanning.
float Checkout::ScanProduct(Product* product) {
  if (!product || (currentState != State::Waiting && currentState != State::Scanning)) return 0.f;
  if (std::find(productList.begin(), productList.end(), product) == productList.end()) return 0.f;
  if (std::find(scannedList_.begin(), scannedList_.end(), product) != scannedList_.end()) return 0.f;
  if (productCount <= 0) return 0.f;
  // The first scan opens the sale, so the amounts of the previous one are cleared here and not
  // when that sale ended.
  if (currentState == State::Waiting) {
    SetState(State::Scanning);
    totalAmount = 0.f;
    giveAmount = 0.f;
    ShowWaiting(false);
    ShowTotal(true);
  }
  Transform& t = product->transform();
  // A unit still in its hop lands at once (so its slide starts from its place).
  world().tweens().CancelTarget(&t, true);
  scannedList_.push_back(product);
  // Comes after the tweens are finished, because the landing call turns the collider on. The
  // outline is removed below for the same reason.
  SetUnitCollider(product, false);
  world().tweens().MoveLocal(t, t.localPosition + Vec3(0.f, 0.f, scanSlideDistance), SCAN_SLIDE_TIME);
  product->StopInteraction();

  const ProductSO* so = product->GetProductSO();
  const float price = so ? SellingPrice(*so) : 0.f;
  // Rounded after every unit, so float errors do not pile up over a long list.
  totalAmount = PaymentUtility::Round(totalAmount + price);
  SetTotalText(kTotalLabel + money::Fixed(totalAmount));

  productCount -= 1;
  // With three units the count goes 3, 2, 1, 0, and the third scan asks for the payment. From here
  // on further scans are refused by the state, and ProcessPayment takes over.
  if (productCount == 0) {
    SetState(State::Prompt);
    if (Customer* head = GetCurrentCustomer()) head->PromptPayment();
  }
  Play3D(AudioName::ScanProduct, t);
  return price;
}

bool Checkout::IsScanned(const Product* product) const {
  return std::find(scannedList_.begin(), scannedList_.end(), product) != scannedList_.end();
}

// Ready means landed and not yet scanned. readyList_ keeps units after their scan, so both lists
// have to be asked.
bool Checkout::IsReady(const Product* product) const {
  return !IsScanned(product) && std::find(readyList_.begin(), readyList_.end(), product) != readyList_.end();
}

// Indexes follow the order of arrival and include scanned units; one out of range gives null.
Product* Checkout::GetProductFromIndex(int index) const {
  if (index < 0 || index >= static_cast<int>(productList.size())) return nullptr;
  return productList[static_cast<std::size_t>(index)];
}

// --- Payment ------------------------------------------------------------------------------------

float Checkout::ChangeAmount() const { return PaymentUtility::Round(receivedAmount - totalAmount); }

// Cash is also the answer when nobody is at the head, so it doesn't show that a payment is going
// on.
PaymentType Checkout::GetPaymentType() const {
  const Customer* head = GetCurrentCustomer();
  return head ? head->GetPaymentType() : PaymentType::Cash;
}

void Checkout::ProcessPayment() {
  Customer* head = GetCurrentCustomer();
  // Accepted once per sale: the state leaves Prompt right below, and a second call ends here.
  if (currentState != State::Prompt || !head) return;
  SetState(State::Payment);
  for (Money* money : moneyStack)
    if (money) world().pool().Return(&money->gameObject());
  moneyStack.clear();
  giveAmount = 0.f;
  // The customer decides what to hand over for the total. For a total of 7.35 paid with 10.00,
  // ChangeAmount is then 2.65.
  receivedAmount = PaymentUtility::Round(head->ProcessPayment(totalAmount));
  ShowTotal(false);
  if (head->GetPaymentType() == PaymentType::Card) {
    cardTotalText_ = kTotalLabel + money::Fixed(totalAmount);
    SetText(cardTotalAmountText, cardTotalText_);
    ShowCardPanel(true);
  } else {
    cashReceivedText_ = money::Fixed(receivedAmount);
    cashTotalText_ = money::Fixed(totalAmount);
    cashChangeText_ = money::Fixed(ChangeAmount());
    SetText(cashReceivedAmountText, cashReceivedText_);
    SetText(cashTotalAmountText, cashTotalText_);
    SetText(cashChangeAmountText, cashChangeText_);
    cashGiveText_ = "$0";
    shownGiveAmount_ = 0.f;
    // Nothing has been given yet, so this starts red unless no change is due; an exact payment is
    // green at once.
    cashGiveColor_ = giveAmount >= ChangeAmount() ? Colors::Green : Colors::Red;
    SetText(cashGiveAmountText, cashGiveText_, &cashGiveColor_);
    ShowCashPanel(true);
  }
  if (SoundController::Instance) SoundController::Instance->PlayAudioClip3D(AudioName::TakeMoney, DrawerPosition());
}

void Checkout::GiveCashChange(Cash cash) {
  // Money comes out of the drawer only during a cash payment; otherwise none is generated.
  if (currentState != State::Payment || GetPaymentType() != PaymentType::Cash || !MoneyGenerator::Instance) return;
  GiveMoney(MoneyGenerator::Instance->GenerateCash(cash, DrawerPosition()));
}

void Checkout::GiveCoinChange(Coin coin) {
  if (currentState != State::Payment || GetPaymentType() != PaymentType::Cash || !MoneyGenerator::Instance) return;
  GiveMoney(MoneyGenerator::Instance->GenerateCoin(coin, DrawerPosition()));
}

void Checkout::GiveMoney(Money* money) {
  if (!money) return;
  Transform& t = money->transform();
  Play3D(money->GetAudioName(), t);
  Random& random = world().random();
  const Vec3 base = (moneyDestinationTransform ? *moneyDestinationTransform : transform()).Position();
  // Each piece lies one step above those already there: the fourth goes at 3 steps. The small
  // random shift is sideways only.
  const Vec3 to = base + Vec3(random.Range(-MONEY_SPREAD, MONEY_SPREAD), MONEY_STACK_STEP * static_cast<float>(moneyStack.size()),
                              random.Range(-MONEY_SPREAD, MONEY_SPREAD));
  world().tweens().Move(t, to, MONEY_MOVE_TIME).SetEase(Ease::OutSine);
  // The amount and its text count the piece at once, while it is still on its way to the pile.
  giveAmount = PaymentUtility::Round(giveAmount + money->Value());
  RefreshGiveText(giveAmount);
  moneyStack.push_back(money);
}

void Checkout::ReturnMoney(Money* money) {
  if (money) world().pool().Return(&money->gameObject());
}

// Takes back the piece given last. The amount drops at once, but the text follows when the piece
// reaches the drawer.
void Checkout::UndoCashChange() {
  if (moneyStack.empty()) return;
  Money* money = moneyStack.back();
  moneyStack.pop_back();
  if (!money) return;
  giveAmount = PaymentUtility::Round(giveAmount - money->Value());
  // Kept for the callback, which shows the amount as it stood after this piece, whatever
  // giveAmount is by then.
  const float after = giveAmount;
  Transform& t = money->transform();
  if (SoundController::Instance) SoundController::Instance->PlayAudioClip3D(money->GetAudioName(), t.Position());
  // The piece may still be flying to the pile; that move has to end before it is sent back, or two
  // moves would pull at it.
  world().tweens().CancelTarget(&t);
  world().tweens().Move(t, DrawerPosition(), MONEY_MOVE_TIME).SetEase(Ease::InSine).OnComplete([this, money, after] {
    RefreshGiveText(after);
    ReturnMoney(money);
  });
}

void Checkout::ResetCashChange() {
  // Fixed before the loop, as the stack shrinks with each round.
  const std::size_t n = moneyStack.size();
  for (std::size_t k = 0; k < n; ++k) {
    Money* money = moneyStack.back();
    moneyStack.pop_back();
    if (!money) continue;
    // All subtractions happen within this call, while the text counts down as the pieces land. For
    // 5, 1 and 0.25 given in that order it shows 6.00, 5.00 and then 0.
    giveAmount = PaymentUtility::Round(giveAmount - money->Value());
    const float after = giveAmount;
    Transform& t = money->transform();
    world().tweens().CancelTarget(&t);
    world().tweens()
        .Move(t, DrawerPosition(), MONEY_MOVE_TIME)
        .SetEase(Ease::InSine)
        .SetDelay(static_cast<float>(k) * MONEY_MOVE_TIME)
        .OnComplete([this, money, after] {
          RefreshGiveText(after);
          if (SoundController::Instance)
            SoundController::Instance->PlayAudioClip3D(money->GetAudioName(), money->transform().Position());
          ReturnMoney(money);
        });
  }
}

void Checkout::RefreshGiveText(float amount) {
  // Trails giveAmount while money is on its way back to the drawer.
  shownGiveAmount_ = amount;
  cashGiveText_ = money::Fixed(amount);
  cashGiveColor_ = amount >= ChangeAmount() ? Colors::Green : Colors::Red;
  SetText(cashGiveAmountText, cashGiveText_, &cashGiveColor_);
}

// --- Completing the sale ------------------------------------------------------------------------

void Checkout::CheckoutCustomer() {
  Customer* head = GetCurrentCustomer();
  // The state changes right below, so a repeated confirmation for the same customer is refused
  // here.
  if (currentState != State::Payment || !head || CompletingSale()) return;
  SetState(State::Waiting);
  ShowCashPanel(false);
  ShowCardPanel(false);
  ShowWaiting(true);
  // The pieces go back to the pool, but giveAmount stays, as the comparison below needs it.
  for (Money* money : moneyStack) ReturnMoney(money);
  moneyStack.clear();

  // Too much change makes the customer cheer: with 2.65 due, 3.00 does and exactly 2.65 does not.
  const bool cheer = giveAmount > ChangeAmount();
  if (cheer)
    head->CheerAndExitStore();
  else
    head->ExitStore();
  // Must come before FinishSale, which empties the scanned list that the sales are read from.
  if (DailyStatisticsManager* stats = DailyStatisticsManager::Instance) {
    stats->AddCustomer();
    for (Product* unit : scannedList_)
      if (const ProductSO* so = unit ? unit->GetProductSO() : nullptr) stats->AddSale(so->ID, SellingPrice(*so));
  }

  if (cheer) {
    // A cheering customer keeps the head of the queue, and the goods stay on the counter, until
    // the wait is over. `head` has to live that long, since the call uses it.
    completingCall_ = world().tweens().DelayedCall(CHEER_WAIT, [this, head] {
      completingCall_ = -1;
      FinishSale(head);
    }).SetTarget(this);
  } else {
    FinishSale(head);
  }

  // Raised at once in both cases, so after a cheer the listeners still find the customer in the
  // queue.
  if (CheckoutManager::Instance) CheckoutManager::Instance->OnCheckoutCompleted.Raise();
  if (SoundController::Instance) SoundController::Instance->PlayAudioClip3D(AudioName::GiveMoney, DrawerPosition());
}

void Checkout::FinishSale(Customer* head) {
  // Removed from the queue directly, because RemoveCustomer would treat the customer as one who
  // walked out and clear the counter without the shrinking.
  queue_.Remove(head);
  for (Product* unit : productList) {
    if (!unit) continue;
    Transform& t = unit->transform();
    // The unit is released only when it has shrunk away. The callback holds the unit itself, so
    // the lists can be cleared now and the next customer's goods laid out meanwhile.
    world().tweens().ScaleLocal(t, Vec3(0.f), PRODUCT_SHRINK_TIME).SetDelay(PRODUCT_SHRINK_DELAY).OnComplete([this, unit] {
      ReleaseUnit(unit);
    });
  }
  productList.clear();
  scannedList_.clear();
  readyList_.clear();
  // After the removal, so that the next customer is already first when the places are given out.
  queue_.Reseat();
}

// --- Units' colliders ---------------------------------------------------------------------------

Collider* Checkout::ColliderOf(Product* unit) {
  // The first lookup is remembered, so wasEnabled keeps the collider's state from before the
  // counter began switching it.
  for (const UnitCollider& c : colliders_)
    if (c.unit == unit) return c.collider;
  Collider* collider = unit->gameObject().GetComponentInChildren<Collider>(true);
  bool wasEnabled = collider && collider->enabled();
  if (!collider) {
    // A unit without a body still has to be tapped on the counter: a trigger box of its size,
    // which never pushes anything and is switched off again when the unit leaves.
    const ProductSO* so = unit->GetProductSO();
    // No side is thinner than 0.02, so a flat product can still be hit; without product data a
    // cube of 0.1 is used.
    const Vec3 size = so ? glm::max(so->model.size, Vec3(0.02f)) : Vec3(0.1f);
    // Raised by half its height, so the box stands on the unit's origin and not halfway below it.
    auto* box = unit->gameObject().AddComponent<BoxCollider>(size, Vec3(0.f, size.y * 0.5f, 0.f));
    box->SetTrigger(true);
    collider = box;
    wasEnabled = false;
  }
  colliders_.push_back({unit, collider, wasEnabled});
  return collider;
}

void Checkout::SetUnitCollider(Product* unit, bool enabled) {
  if (!unit) return;
  if (Collider* c = ColliderOf(unit)) c->SetEnabled(enabled);
}

void Checkout::ReleaseUnit(Product* unit) {
  if (!unit) return;
  auto it = std::find_if(colliders_.begin(), colliders_.end(), [unit](const UnitCollider& c) { return c.unit == unit; });
  if (it != colliders_.end()) {
    // The collider gets its earlier state back before the unit is handed on, and the record goes
    // too: a later use of the same unit must not find an old one.
    if (it->collider) it->collider->SetEnabled(it->wasEnabled);
    colliders_.erase(it);
  }
  ReturnProduct(unit);
}

// --- Staff --------------------------------------------------------------------------------------

void Checkout::SetHasCashier(bool value) {
  hasCashier = value;
  const Layers& layers = world().layers();
  const int layer = value ? layers.NameToLayer(LayerNames::Default) : layers.NameToLayer(LAYER_NAME);
  // An unknown layer name leaves the layers alone, though hasCashier has already changed.
  if (layer < 0) return;
  gameObject().SetLayer(layer);
  // The counter's own body parts go with it; units lying on it keep their layer.
  for (Collider* c : gameObject().GetComponentsInChildren<Collider>(true))
    if (!c->gameObject().GetComponentInParent<Product>()) c->gameObject().SetLayer(layer);
}

// Falls back to the counter's own transform, so the result is never null.
Transform* Checkout::CashierTransform() const { return cashierTransform ? cashierTransform : &transform(); }

// --- The till's texts ---------------------------------------------------------------------------

void Checkout::SetState(State state) { currentState = state; }

void Checkout::ShowWaiting(bool shown) {
  // The flag is kept even when the counter has no such object, so the till's state can be read
  // without it; the other panels do the same.
  waitingShown_ = shown;
  if (waitingObject) waitingObject->SetActive(shown);
}

void Checkout::ShowTotal(bool shown) {
  totalShown_ = shown;
  if (totalAmountText) totalAmountText->gameObject().SetActive(shown);
}

void Checkout::ShowCashPanel(bool shown) {
  cashPanelShown_ = shown;
  if (cashPanel) cashPanel->SetActive(shown);
}

void Checkout::ShowCardPanel(bool shown) {
  cardPanelShown_ = shown;
  if (cardPanel) cardPanel->SetActive(shown);
}

void Checkout::SetTotalText(std::string text) {
  // The stored text keeps its colour tags; SetText strips them only for the mesh.
  totalText_ = std::move(text);
  SetText(totalAmountText, totalText_);
}

void Checkout::SetText(TextMesh* mesh, const std::string& text, const Color* color) {
  if (!mesh) return;
  mesh->text = StripTags(text);
  // Without a colour the mesh keeps the one it has.
  if (color) mesh->color = *color;
}

}  // namespace tb
