/*
 * Turns displays, slots and boxes into JSON objects for queries and reads whole numbers from text.
 * The builders only read the objects they are given, so a query changes no game state.
 */
#include "stock/StockScript.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "core/Enums.h"
#include "platform/core/GameObject.h"
#include "stock/Box.h"
#include "stock/Display.h"
#include "stock/DisplaySlot.h"
#include "stock/PriceTag.h"

namespace tb::stock_script {

nlohmann::json Vec3Json(const Vec3& v) { return nlohmann::json::array({v.x, v.y, v.z}); }

nlohmann::json ColorJson(const Color& c) { return nlohmann::json::array({c.r, c.g, c.b, c.a}); }

// Works with or without a live display. With one, position, yaw and slot count come from the
// object in the world; with a null one, they come from the saved record and the display counts as
// unavailable.
nlohmann::json DisplayJson(int index, const Display* display, const DisplayData& record) {
  nlohmann::json out{{"id", index}, {"furnitureID", record.furnitureID}};
  out["available"] = display ? display->IsAvailable() : false;
  // Taken from the record in both cases, as is furnitureID.
  out["loose"] = record.isThrown;
  out["position"] = Vec3Json(display ? display->transform().Position() : record.pos);
  out["yaw"] = EulerFromQuat(display ? display->transform().Rotation() : record.rot).y;
  out["slots"] = display ? static_cast<int>(display->displaySlotArray.size())
                         : static_cast<int>(record.displayProductQuantityList.size());
  return out;
}

nlohmann::json SlotJson(int displayIndex, int slotIndex, const DisplaySlot& slot) {
  nlohmann::json out{{"display", displayIndex}, {"slot", slotIndex}};
  out["product"] = slot.ProductID();
  out["quantity"] = slot.GetProductCount();
  out["full"] = slot.IsFull();
  out["marked"] = slot.MarkedForStocking();
  out["available"] = slot.IsAvailable();
  // These four keys are left out when the slot has no tag, so readers must not expect them in each
  // answer.
  if (const PriceTag* tag = slot.priceTag) {
    out["price"] = tag->PriceText();
    out["priceColor"] = ColorJson(tag->PriceColor());
    out["count"] = tag->CountText();
    out["tagShowsProduct"] = tag->ProductInfoShown();
  }
  return out;
}

nlohmann::json BoxJson(int index, const Box& box) {
  nlohmann::json out{{"id", index}};
  out["product"] = box.ProductID();
  out["count"] = box.GetProductCount();
  out["open"] = box.IsOpen();
  out["gift"] = box.IsGiftBox();
  out["picked"] = box.IsPicked();
  out["size"] = std::string(EnumName(box.GetBoxSize()));
  out["position"] = Vec3Json(box.transform().Position());
  return out;
}

int ParseInt(const std::string& text, int fallback) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be consumed: "12" gives 12 and "-3" gives -3, while "12a", " 12", "+5", an
  // empty text and a number too large for int give the fallback.
  return ec == std::errc() && ptr == end ? value : fallback;
}

}  // namespace tb::stock_script
