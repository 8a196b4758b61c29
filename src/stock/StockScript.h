// How boxes, displays and slots read in play scripts' query answers. Private to the stock folder.
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "core/SaveData.h"
#include "platform/core/Math.h"

namespace tb {
class Box;
class Display;
class DisplaySlot;
}  // namespace tb

namespace tb::stock_script {

nlohmann::json Vec3Json(const Vec3& v);
nlohmann::json ColorJson(const Color& c);
// {"id", "furnitureID", "available", "loose", "position", "slots"}.
nlohmann::json DisplayJson(int index, const Display* display, const DisplayData& record);
// {"display", "slot", "product", "quantity", "full", "marked", "price", "priceColor", "count"}.
nlohmann::json SlotJson(int displayIndex, int slotIndex, const DisplaySlot& slot);
// {"id", "product", "count", "open", "gift", "picked", "position", "size"}.
nlohmann::json BoxJson(int index, const Box& box);
// The whole number in `text`, or `fallback`.
int ParseInt(const std::string& text, int fallback);

}  // namespace tb::stock_script
