// The stocked store for render figures (tests/content/game and bench/render): the largest store
// with every slot of 40 displays full and 500 boxes in the back, written as the game writes it.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "automation/GameRig.h"
#include "core/SaveController.h"
#include "stock/Display.h"
#include "stock/DisplaySlot.h"

namespace tb::test {

using bench::GameRig;
using bench::RigOptions;

// Writes the stocked store into `dir`: first the records (sections, licences, prices, boxes, 40
// displays), then a second play fills every slot through the slot itself and saves.
inline bool MakeStockedSave(const std::filesystem::path& dir, std::string& why) {
  {
    RigOptions o;
    o.saveDir = dir;
    GameRig rig(o);
    if (!rig.ok) return why = rig.error, false;
    rig.Frames(2);
    SaveController& save = *SaveController::Instance;
    const auto& products = rig.catalogue.products;
    save.Tutorial.Step = 13;
    save.Permissions.AllowAnalytics = true;  // no consent question or rating prompt over the store
    save.Permissions.HasRated = true;
    for (const SectionSO& s : rig.catalogue.sections) save.Progression.UnlockedSectionList.push_back(s.ID);
    for (const LicenseSO& l : rig.catalogue.licenses) save.Progression.UnlockedLicenseList.push_back(l.ID);
    for (const ProductSO& p : products) save.Price.PlayerProductPriceList.emplace_back(p.ID, p.marketPrice);
    auto& boxes = save.Progression.BoxDataList;
    boxes.clear();
    for (int i = 0; i < 500; ++i) {
      BoxData b;
      const ProductSO& p = products[std::size_t(i) % products.size()];
      b.productID = p.ID;
      b.productCount = std::max(1, p.gridLayoutInBox.productCount);
      b.boxSize = p.boxSize;
      b.pos = Vec3(-6.f + float(i % 20) * 0.35f, 0.2f + float(i / 200) * 0.4f, 6.f + float((i / 20) % 10) * 0.35f);
      boxes.push_back(b);
    }
    auto& displays = save.Progression.DisplayDataList;
    if (displays.empty()) return why = "the new game has no displays", false;
    const std::vector<DisplayData> base = displays;
    for (std::size_t i = displays.size(); i < 40; ++i) {
      DisplayData d = base[i % base.size()];
      d.pos += Vec3(float(i % 8) * 1.2f - 4.f, 0.f, float(i / 8) * 1.5f - 3.f);
      d.displayProductQuantityList.clear();
      displays.push_back(d);
    }
    save.Save();
  }
  RigOptions o;
  o.saveDir = dir;
  GameRig rig(o);
  if (!rig.ok) return why = rig.error, false;
  rig.Frames(2);
  std::size_t next = 0;
  const auto& products = rig.catalogue.products;
  for (Display* display : rig.world->FindAll<Display>())
    for (DisplaySlot* slot : display->displaySlotArray) {
      if (!slot) continue;
      for (std::size_t k = 0; k < products.size(); ++k) {
        const ProductSO& p = products[(next + k) % products.size()];
        if (p.furnitureType != display->GetFurnitureType() || p.gridLayoutInDisplay.productCount <= 0) continue;
        next = (next + k + 1) % products.size();
        DisplayProductQuantity contents;
        contents.productID = p.ID;
        contents.displayProductArray.assign(std::size_t(p.gridLayoutInDisplay.productCount), 1);
        slot->SetDisplayProductQuantity(contents);
        break;
      }
    }
  SaveController::Instance->Save();
  return true;
}


}  // namespace tb::test
