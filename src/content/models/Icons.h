// Icons: a picture of every product rendered from its model (the renderer's off-screen pass), a
// picture of every box size, and icons for the furniture pieces. Without a window (headless) the
// pictures are painted on the CPU instead, so handles and sizes are the same in every build.
//
//   IconLibrary icons;
//   MakeProductIcons(catalogue, models, render, icons);   // sets every ProductSO::productIcon
//   boxInfoUI->productIconSprite = [&](int h) { return icons.Sprite(h, render); };
#pragma once

#include <vector>

#include "core/Enums.h"
#include "platform/render/Texture.h"
#include "platform/ui/Style.h"

namespace tb {

class Catalogue;
class ModelLibrary;
class RenderSystem;
struct FurnitureSO;
struct ProductSO;

class IconLibrary {
 public:
  // Keeps a picture and returns its handle (0, 1, 2 ...).
  int Add(TexturePtr texture);
  // The picture of a handle; null for -1 or an unknown handle.
  TexturePtr Get(int handle) const;
  std::size_t size() const { return textures_.size(); }
  // The widget picture of a handle, uploaded through `render`; empty headless or for no picture.
  ui::Sprite Sprite(int handle, RenderSystem* render) const;
  static ui::Sprite SpriteOf(const TexturePtr& texture, RenderSystem* render);

  // One picture per BoxSize, by its value (filled by MakeBoxPictures).
  std::vector<TexturePtr> boxPictures;
  // One picture per hud::Icon, by its value (filled by MakeHudIcons).
  std::vector<TexturePtr> hudIcons;

 private:
  std::vector<TexturePtr> textures_;
};

inline constexpr int kIconSize = 128;

// The icon of one product: rendered when `render` has a window, painted otherwise.
TexturePtr MakeProductIcon(const ProductSO& product, ModelLibrary& models, RenderSystem* render);
// Icons for every product of the catalogue (setting productIcon) and every furniture piece.
void MakeProductIcons(Catalogue& catalogue, ModelLibrary& models, RenderSystem* render, IconLibrary& icons);
// One picture per box size into icons.boxPictures.
void MakeBoxPictures(ModelLibrary& models, RenderSystem* render, IconLibrary& icons);

// The HUD's icons, white shapes on clear (tinted where they are drawn), one per hud::Icon in its
// order: a lightning bolt (energy), a shop front (store level), a bank's portico (the bank), a
// screen with a play button (watching an ad) and a rising bar chart (the day's results).
std::vector<Image> PaintHudIcons();
// The same as textures, into icons.hudIcons.
void MakeHudIcons(IconLibrary& icons);

}  // namespace tb
