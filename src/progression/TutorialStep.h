// The first-play tutorial's steps, in order. The saved TutorialContainer.Step holds these values
// (Finished once the tutorial is over). Each step names what the player is asked to do; the
// tutorial hears it done through the events of the subsystem where it happens.
#pragma once

namespace tb {

enum class TutorialStep {
  Intro = 0,          // the intro panel is confirmed (TutorialUI)
  LookAround = 1,     // 1 s of looking (PlayerController::OnLookedAround)
  MoveAround = 2,     // 1 s of walking (PlayerController::OnMovedAround)
  PickUpBox = 3,      // a box taken (BoxInteraction::OnInteractionStarted)
  OpenBox = 4,        // the box opened (BoxInteraction::OnBoxOpened)
  PlaceProducts = 5,  // the box emptied onto a shelf (BoxInteraction::OnBoxEmptied)
  RecycleBox = 6,     // a box thrown in the trash bin (TrashBinManager::OnBoxRecycled)
  SetPrice = 7,       // a price confirmed (PriceController::OnConfirmPrice)
  OpenStore = 8,      // the store sign turned (StoreStatus::OnSignTurned)
  StartCheckout = 9,  // at the checkout (CheckoutInteraction::OnInteractionStarted)
  Checkouts = 10,     // two customers checked out (CheckoutManager::OnCheckoutCompleted)
  UseComputer = 11,   // at the computer (ComputerInteraction::OnInteractionStarted)
  OrderProduct = 12,  // an ordered product's box delivered (DeliveryController::OnProductDelivered)
  Finished = 13,
};

}  // namespace tb
