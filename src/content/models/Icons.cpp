#include "content/models/Icons.h"

#include <algorithm>

#include "content/models/BoxModels.h"
#include "content/models/FurnitureModels.h"
#include "content/models/ModelLibrary.h"
#include "content/models/Paint.h"
#include "content/models/Palette.h"
#include "content/models/ProductModels.h"
#include "core/Catalogue.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Font.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"

namespace tb {

namespace {

// The view every icon is taken from: a little from the right and above, looking at the front.
const Vec3 kIconView = glm::normalize(Vec3(-0.35f, -0.42f, -1.f));

bool CanRender(RenderSystem* render) { return render && !render->headless(); }

// A plain painted picture: a soft card with the product's colours and label.
TexturePtr PaintIcon(const ProductSO& p, ModelLibrary& models) {
  Image img(kIconSize, kIconSize, Colors::Clear);
  const float s = float(kIconSize);
  const Color body(Vec3(p.model.color), 1.f), accent(Vec3(p.model.accent), 1.f);
  Paint::FillRoundedRect(img, {s * 0.22f, s * 0.1f, s * 0.56f, s * 0.8f}, s * 0.08f, Paint::Shade(body, 0.8f));
  Paint::FillRoundedRect(img, {s * 0.24f, s * 0.12f, s * 0.52f, s * 0.76f}, s * 0.07f, body);
  Paint::FillRect(img, {s * 0.24f, s * 0.36f, s * 0.52f, s * 0.3f}, accent);
  if (const Font* font = models.LabelFont()) {
    const Color ink = Paint::Contrasting(accent);
    Paint::Text(img, *font, p.model.label.empty() ? p.productName : p.model.label, {s * 0.26f, s * 0.4f, s * 0.48f, s * 0.22f},
                ink);
  }
  return Texture::FromImage(std::move(img));
}

TexturePtr PaintBoxPicture(BoxSize size, ModelLibrary& models) {
  Image img(kIconSize, kIconSize, Colors::Clear);
  const float s = float(kIconSize);
  const Color card{0.78f, 0.6f, 0.4f, 1.f};
  Paint::FillRect(img, {s * 0.14f, s * 0.34f, s * 0.72f, s * 0.52f}, card);
  Paint::FillRect(img, {s * 0.1f, s * 0.22f, s * 0.4f, s * 0.12f}, Paint::Shade(card, 1.1f));
  Paint::FillRect(img, {s * 0.5f, s * 0.22f, s * 0.4f, s * 0.12f}, Paint::Shade(card, 0.92f));
  Paint::FillRect(img, {s * 0.45f, s * 0.34f, s * 0.1f, s * 0.52f}, Color(0.9f, 0.8f, 0.58f, 1.f));
  if (const Font* font = models.LabelFont())
    Paint::Text(img, *font, BoxSizeText(size), {s * 0.16f, s * 0.55f, s * 0.68f, s * 0.22f}, Color(0.3f, 0.2f, 0.12f, 1.f));
  return Texture::FromImage(std::move(img));
}

OffscreenRequest Framed(const Bounds& bounds) {
  OffscreenRequest req;
  req.width = req.height = kIconSize;
  req.fieldOfView = 22.f;
  req.FrameBounds(bounds, kIconView, 1.02f);
  return req;
}

}  // namespace

int IconLibrary::Add(TexturePtr texture) {
  textures_.push_back(std::move(texture));
  return int(textures_.size()) - 1;
}

TexturePtr IconLibrary::Get(int handle) const {
  if (handle < 0 || handle >= int(textures_.size())) return nullptr;
  return textures_[std::size_t(handle)];
}

ui::Sprite IconLibrary::SpriteOf(const TexturePtr& texture, RenderSystem* render) {
  ui::Sprite sprite;
  if (!texture || !render) return sprite;
  sprite.texture = render->TextureHandle(texture);
  // The upload puts the picture's top row at v = 1 (GL's rows run bottom up) while the widgets
  // draw uv0 at the top left: take v from 1 down to 0 so the picture stands upright.
  sprite.uv0 = {0.f, 1.f};
  sprite.uv1 = {1.f, 0.f};
  sprite.size = Vec2(float(texture->width()), float(texture->height()));
  return sprite;
}

ui::Sprite IconLibrary::Sprite(int handle, RenderSystem* render) const { return SpriteOf(Get(handle), render); }

TexturePtr MakeProductIcon(const ProductSO& product, ModelLibrary& models, RenderSystem* render) {
  // Without a renderer nobody sees the picture until it is drawn: it is painted then.
  if (!CanRender(render)) return ModelLibrary::PaintLater([p = &product, m = &models] { return PaintIcon(*p, *m); });
  const ProductLook look = GetProductLook(product, models);
  OffscreenRequest req = Framed(look.mesh->bounds());
  req.mesh = look.mesh;
  req.material = look.material;
  Image img = render->RenderToImage(req);
  if (img.Empty()) return PaintIcon(product, models);
  auto tex = Texture::FromImage(std::move(img));
  tex->wrap = TextureWrap::Clamp;
  return tex;
}

void MakeProductIcons(Catalogue& catalogue, ModelLibrary& models, RenderSystem* render, IconLibrary& icons) {
  for (ProductSO& p : catalogue.products) p.productIcon = icons.Add(MakeProductIcon(p, models, render));
  // Furniture: rendered from a model built for the picture and taken down again.
  World* world = World::Current();
  for (FurnitureSO& f : catalogue.furniture) {
    TexturePtr tex;
    if (CanRender(render) && world) {
      GameObject* go = world->CreateObject("Icon " + f.model);
      const FurnitureAnchors a = BuildFurnitureModel(*go, f.model, models);
      go->SetActive(false);
      OffscreenRequest req = Framed(a.bounds);
      req.root = go;
      Image img = render->RenderToImage(req);
      world->DestroyImmediate(go);
      if (!img.Empty()) tex = Texture::FromImage(std::move(img));
    }
    if (!tex) {
      tex = Texture::Deferred([name = f.furnitureName, m = &models] {
        Image img(kIconSize, kIconSize, Colors::Clear);
        Paint::FillRoundedRect(img, {16.f, 16.f, 96.f, 96.f}, 14.f, StoreColors::Brand);
        if (const Font* font = m->LabelFont()) Paint::Text(img, *font, name, {22.f, 40.f, 84.f, 48.f}, Colors::White);
        return img;
      });
    }
    f.productIcon = icons.Add(tex);
  }
}

void MakeBoxPictures(ModelLibrary& models, RenderSystem* render, IconLibrary& icons) {
  icons.boxPictures.clear();
  World* world = World::Current();
  for (int i = 0; i < EnumCount<BoxSize>(); ++i) {
    const auto size = static_cast<BoxSize>(i);
    TexturePtr tex;
    if (CanRender(render) && world) {
      GameObject* go = world->CreateObject("Icon box");
      BuildBoxModel(*go, size, models);
      go->SetActive(false);
      const Vec3 o = models.specs().Box(size).outer;
      OffscreenRequest req = Framed({-o * 0.5f, o * 0.5f});
      req.root = go;
      Image img = render->RenderToImage(req);
      world->DestroyImmediate(go);
      if (!img.Empty()) tex = Texture::FromImage(std::move(img));
    }
    if (!tex) tex = ModelLibrary::PaintLater([size, m = &models] { return PaintBoxPicture(size, *m); });
    icons.boxPictures.push_back(tex);
  }
}

}  // namespace tb
