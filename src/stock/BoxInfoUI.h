// BoxInfoUI: the panel describing a box on the floor while the player aims at it: its picture (the
// product's icon, or the box size's picture when empty), the product's name and the count.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Style.h"

namespace tb {

class Box;

class BoxInfoUI : public Screen {
 public:
  // One picture per BoxSize, by its value (set by the content code; empty sprites draw nothing).
  std::vector<ui::Sprite> boxSpriteArray;
  // The picture of a product icon handle (ProductSO::productIcon); none when unset.
  std::function<ui::Sprite(int productIcon)> productIconSprite;

  // The name line and count line for a box.
  static std::string NameLine(const Box& box);
  static std::string CountLine(const Box& box);

  bool PanelShown() const { return boxInfoObject; }
  const std::string& NameText() const { return nameText; }
  const std::string& CountText() const { return countText; }
  // What the icon shows: the product's icon handle, or -1 - BoxSize value for an empty box.
  int IconShown() const { return iconShown_; }

  void Start() override;
  void OnDestroy() override;
  void OnGUI(ui::Ui& ui) override;

 private:
  void Fill(const Box& box);

  bool boxInfoObject = false;
  ui::Sprite icon;
  std::string nameText;
  std::string countText;
  int iconShown_ = 0;
  std::vector<Subscription> subscriptions_;
};

}  // namespace tb
