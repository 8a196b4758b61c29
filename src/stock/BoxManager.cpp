#include "stock/BoxManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/SaveController.h"
#include "platform/core/World.h"
#include "platform/script/ScriptRegistry.h"
#include "stock/Box.h"
#include "stock/BoxGenerator.h"
#include "stock/StockScript.h"

namespace tb {

BoxManager::BoxManager() = default;

void BoxManager::Awake() {
  SaveController* save = SaveController::Instance;
  records_.Attach(save ? &save->Progression.BoxDataList : nullptr);
  BoxGenerator* generator = BoxGenerator::Instance;
  std::vector<BoxData>& list = records_.Data();
  for (std::size_t i = 0; i < list.size(); ++i) {
    Box* box = generator ? generator->SpawnBox(list[i].boxSize, SanePosition(list[i].pos), SaneRotation(list[i].rot)) : nullptr;
    // A size with no template: the record stays saved as it was.
    if (!box) continue;
    box->SetBoxData(list[i]);
    if (std::find(boxList.begin(), boxList.end(), box) == boxList.end()) boxList.push_back(box);
  }
}

void BoxManager::Start() {
  ScriptRegistry* reg = ScriptRegistry::Of(world());
  if (!reg) return;
  // Every box in the store: the registered ones by their place in the list, then the others
  // (gift boxes nobody has taken yet) with id -1.
  script_.push_back(reg->RegisterQuery("boxes", [this](const std::vector<std::string>&) {
    nlohmann::json out = nlohmann::json::array();
    for (std::size_t i = 0; i < boxList.size(); ++i) out.push_back(stock_script::BoxJson(static_cast<int>(i), *boxList[i]));
    for (const Box* box : world().FindAll<Box>())
      if (std::find(boxList.begin(), boxList.end(), box) == boxList.end()) out.push_back(stock_script::BoxJson(-1, *box));
    return out;
  }));
}

void BoxManager::OnDestroy() {
  script_.clear();
}

void BoxManager::AddBox(Box* box) {
  if (!box) return;
  records_.Append(box->record_);
  if (std::find(boxList.begin(), boxList.end(), box) == boxList.end()) boxList.push_back(box);
}

void BoxManager::RemoveBox(Box* box) {
  if (!box) return;
  records_.Remove(box->record_);
  std::erase(boxList, box);
}

}  // namespace tb
