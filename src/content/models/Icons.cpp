#include "content/models/Icons.h"

#include <algorithm>
#include <deque>
#include <functional>

#include "content/models/BoxModels.h"
#include "content/models/FurnitureModels.h"
#include "content/models/ModelLibrary.h"
#include "content/models/Paint.h"
#include "content/models/Palette.h"
#include "content/models/ProductModels.h"
#include "core/Catalogue.h"
#include "kit/HudStyle.h"
#include "platform/core/Component.h"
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

// Takes the pictures a few a frame, so that the game's first frame comes at once and the renders
// happen behind the loading screen. Each picture starts as its painted stand-in (the same size)
// and is replaced in place, under the same texture, when its render is done.
class IconRenderQueue : public Component {
 public:
  static constexpr int RENDERS_PER_FRAME = 4;
  std::deque<std::function<void()>> jobs;
  void Update() override {
    // The first frame is the loading screen's, shown at once: the pictures start with the next.
    if (!waited_) {
      waited_ = true;
      return;
    }
    for (int i = 0; i < RENDERS_PER_FRAME && !jobs.empty(); ++i) {
      std::function<void()> job = std::move(jobs.front());
      jobs.pop_front();
      job();
    }
    if (jobs.empty()) world().Destroy(&gameObject());
  }

 private:
  bool waited_ = false;
};

// The queue of this world (made on first use); null without a world, when pictures are taken at once.
IconRenderQueue* QueueOf(World* world) {
  if (!world) return nullptr;
  if (GameObject* existing = world->Find("IconRenderQueue"))
    if (auto* q = existing->GetComponent<IconRenderQueue>(); q && !existing->destroyed()) return q;
  return world->CreateObject("IconRenderQueue")->AddComponent<IconRenderQueue>();
}

// Puts a finished render into the stand-in and uploads it again (the widgets keep its handle).
void Replace(const TexturePtr& standIn, Image img, RenderSystem* render) {
  if (img.Empty()) return;
  standIn->SetPixels(std::move(img));
  render->TextureHandle(standIn);
}

OffscreenRequest Framed(const Bounds& bounds) {
  OffscreenRequest req;
  req.width = req.height = kIconSize;
  req.fieldOfView = 22.f;
  req.FrameBounds(bounds, kIconView, 1.02f);
  return req;
}

// --- The HUD's icons ----------------------------------------------------------------------------
// Shapes in units of the picture's side (0..1, y down), filled with 4 x 4 samples a pixel so the
// edges are smooth at any size the HUD draws them.

struct Shape {
  std::function<bool(Vec2)> inside;
  bool erase = false;  // cut out of what is there
  Vec2 min{0.f}, max{1.f};  // where it can be
};

Shape Polygon(std::vector<Vec2> points, bool erase = false) {
  Vec2 lo(1.f), hi(0.f);
  for (const Vec2& p : points) lo = glm::min(lo, p), hi = glm::max(hi, p);
  return {[points = std::move(points)](Vec2 p) {
            bool in = false;
            for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
              const Vec2 a = points[i], b = points[j];
              if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
            }
            return in;
          },
          erase, lo, hi};
}

Shape Box(float x0, float y0, float x1, float y1, float radius = 0.f, bool erase = false) {
  return {[=](Vec2 p) {
            if (p.x < x0 || p.x > x1 || p.y < y0 || p.y > y1) return false;
            const float cx = std::clamp(p.x, x0 + radius, x1 - radius), cy = std::clamp(p.y, y0 + radius, y1 - radius);
            const Vec2 d = p - Vec2(cx, cy);
            return glm::dot(d, d) <= radius * radius;
          },
          erase, {x0, y0}, {x1, y1}};
}

Image PaintShapes(const std::vector<Shape>& shapes) {
  Image img(kIconSize, kIconSize, Colors::Clear);
  constexpr int kSamples = 4;
  const float px = 1.f / float(kIconSize);
  for (const Shape& shape : shapes) {
    const int x0 = std::max(0, int(shape.min.x * kIconSize) - 1), x1 = std::min(kIconSize, int(shape.max.x * kIconSize) + 2);
    const int y0 = std::max(0, int(shape.min.y * kIconSize) - 1), y1 = std::min(kIconSize, int(shape.max.y * kIconSize) + 2);
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        int hits = 0;
        for (int sy = 0; sy < kSamples; ++sy)
          for (int sx = 0; sx < kSamples; ++sx)
            hits += shape.inside({(float(x) + (float(sx) + 0.5f) / kSamples) * px, (float(y) + (float(sy) + 0.5f) / kSamples) * px});
        if (hits == 0) continue;
        const float cover = float(hits) / float(kSamples * kSamples);
        Color c = img.At(x, y);
        c = Color(1.f, 1.f, 1.f, shape.erase ? c.a * (1.f - cover) : c.a + (1.f - c.a) * cover);
        img.Set(x, y, c);
      }
    }
  }
  return img;
}

std::vector<Shape> EnergyShapes() {
  return {Polygon({{0.6f, 0.04f}, {0.2f, 0.56f}, {0.46f, 0.56f}, {0.36f, 0.96f}, {0.8f, 0.4f}, {0.54f, 0.4f}, {0.68f, 0.04f}})};
}

std::vector<Shape> StoreShapes() {
  std::vector<Shape> s;
  // The awning over the front, scalloped along its lower edge, and the roof line above it.
  s.push_back(Box(0.08f, 0.1f, 0.92f, 0.18f, 0.03f));
  s.push_back(Polygon({{0.08f, 0.2f}, {0.92f, 0.2f}, {0.96f, 0.38f}, {0.04f, 0.38f}}));
  for (int i = 0; i < 5; ++i) {
    const float cx = 0.04f + 0.092f + 0.184f * float(i);
    s.push_back({[cx](Vec2 p) { return glm::distance(p, Vec2(cx, 0.38f)) <= 0.092f && p.y >= 0.38f; }, false,
                 {cx - 0.092f, 0.38f}, {cx + 0.092f, 0.48f}});
  }
  // The stripes of the awning, cut out.
  for (float x : {0.27f, 0.5f, 0.73f})
    s.push_back(Polygon({{x - 0.035f, 0.2f}, {x + 0.035f, 0.2f}, {x + 0.045f, 0.38f}, {x - 0.045f, 0.38f}}, true));
  // The shop below it with its door and window.
  s.push_back(Box(0.12f, 0.5f, 0.88f, 0.92f, 0.03f));
  s.push_back(Box(0.2f, 0.58f, 0.44f, 0.92f, 0.02f, true));
  s.push_back(Box(0.54f, 0.58f, 0.8f, 0.78f, 0.02f, true));
  return s;
}

std::vector<Shape> BankShapes() {
  std::vector<Shape> s;
  s.push_back(Polygon({{0.5f, 0.06f}, {0.94f, 0.32f}, {0.06f, 0.32f}}));
  s.push_back(Polygon({{0.5f, 0.15f}, {0.74f, 0.28f}, {0.26f, 0.28f}}, true));
  s.push_back(Box(0.1f, 0.36f, 0.9f, 0.43f));
  for (float x : {0.22f, 0.407f, 0.593f, 0.78f}) s.push_back(Box(x - 0.055f, 0.47f, x + 0.055f, 0.8f));
  s.push_back(Box(0.1f, 0.83f, 0.9f, 0.9f));
  s.push_back(Box(0.04f, 0.9f, 0.96f, 0.96f));
  return s;
}

std::vector<Shape> AdShapes() {
  return {Box(0.04f, 0.16f, 0.96f, 0.8f, 0.1f), Box(0.12f, 0.24f, 0.88f, 0.72f, 0.05f, true),
          Polygon({{0.4f, 0.33f}, {0.4f, 0.63f}, {0.66f, 0.48f}}), Box(0.3f, 0.86f, 0.7f, 0.92f, 0.03f)};
}

std::vector<Shape> DayResultsShapes() {
  return {Box(0.12f, 0.56f, 0.32f, 0.86f, 0.03f), Box(0.4f, 0.36f, 0.6f, 0.86f, 0.03f), Box(0.68f, 0.14f, 0.88f, 0.86f, 0.03f),
          Box(0.06f, 0.88f, 0.94f, 0.94f, 0.03f)};
}

}  // namespace

std::vector<Image> PaintHudIcons() {
  std::vector<Image> out(std::size_t(hud::Icon::Count));
  out[std::size_t(hud::Icon::Energy)] = PaintShapes(EnergyShapes());
  out[std::size_t(hud::Icon::StoreLevel)] = PaintShapes(StoreShapes());
  out[std::size_t(hud::Icon::Bank)] = PaintShapes(BankShapes());
  out[std::size_t(hud::Icon::Ad)] = PaintShapes(AdShapes());
  out[std::size_t(hud::Icon::DayResults)] = PaintShapes(DayResultsShapes());
  return out;
}

void MakeHudIcons(IconLibrary& icons) {
  icons.hudIcons.clear();
  for (Image& img : PaintHudIcons()) {
    TexturePtr texture = Texture::FromImage(std::move(img));
    texture->wrap = TextureWrap::Clamp;
    icons.hudIcons.push_back(std::move(texture));
  }
}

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

namespace {

Image RenderProduct(const ProductSO& product, ModelLibrary& models, RenderSystem* render) {
  const ProductLook look = GetProductLook(product, models);
  OffscreenRequest req = Framed(look.mesh->bounds());
  req.mesh = look.mesh;
  req.material = look.material;
  return render->RenderToImage(req);
}

// Furniture and boxes are rendered from a model built for the picture and taken down again.
Image RenderFurniture(World& world, const FurnitureSO& f, ModelLibrary& models, RenderSystem* render) {
  GameObject* go = world.CreateObject("Icon " + f.model);
  const FurnitureAnchors a = BuildFurnitureModel(*go, f.model, models);
  go->SetActive(false);
  OffscreenRequest req = Framed(a.bounds);
  req.root = go;
  Image img = render->RenderToImage(req);
  world.DestroyImmediate(go);
  return img;
}

Image RenderBox(World& world, BoxSize size, ModelLibrary& models, RenderSystem* render) {
  GameObject* go = world.CreateObject("Icon box");
  BuildBoxModel(*go, size, models);
  go->SetActive(false);
  const Vec3 o = models.specs().Box(size).outer;
  OffscreenRequest req = Framed({-o * 0.5f, o * 0.5f});
  req.root = go;
  Image img = render->RenderToImage(req);
  world.DestroyImmediate(go);
  return img;
}

// The painted stand-ins, painted when first drawn.
TexturePtr PaintedIcon(const ProductSO& p, ModelLibrary& models) {
  return ModelLibrary::PaintLater([product = &p, m = &models] { return PaintIcon(*product, *m); }, TextureWrap::Clamp,
                                  kIconSize, kIconSize);
}

TexturePtr PaintedFurniture(const FurnitureSO& f, ModelLibrary& models) {
  auto tex = Texture::Deferred([name = f.furnitureName, m = &models] {
    Image img(kIconSize, kIconSize, Colors::Clear);
    Paint::FillRoundedRect(img, {16.f, 16.f, 96.f, 96.f}, 14.f, StoreColors::Brand);
    if (const Font* font = m->LabelFont()) Paint::Text(img, *font, name, {22.f, 40.f, 84.f, 48.f}, Colors::White);
    return img;
  }, kIconSize, kIconSize);
  tex->wrap = TextureWrap::Clamp;
  return tex;
}

TexturePtr PaintedBox(BoxSize size, ModelLibrary& models) {
  return ModelLibrary::PaintLater([size, m = &models] { return PaintBoxPicture(size, *m); }, TextureWrap::Clamp,
                                  kIconSize, kIconSize);
}

// A stand-in now, and its render queued (or taken at once when there is no world to queue it in).
TexturePtr Picture(TexturePtr standIn, RenderSystem* render, IconRenderQueue* queue, std::function<Image()> take) {
  if (!CanRender(render)) return standIn;
  if (queue) {
    queue->jobs.push_back([standIn, render, take = std::move(take)] { Replace(standIn, take(), render); });
  } else {
    Replace(standIn, take(), render);
  }
  return standIn;
}

}  // namespace

TexturePtr MakeProductIcon(const ProductSO& product, ModelLibrary& models, RenderSystem* render) {
  return Picture(PaintedIcon(product, models), render, nullptr, [&] { return RenderProduct(product, models, render); });
}

void MakeProductIcons(Catalogue& catalogue, ModelLibrary& models, RenderSystem* render, IconLibrary& icons) {
  World* world = World::Current();
  IconRenderQueue* queue = CanRender(render) ? QueueOf(world) : nullptr;
  for (ProductSO& p : catalogue.products)
    p.productIcon = icons.Add(Picture(PaintedIcon(p, models), render, queue, [product = &p, m = &models, render] {
      return RenderProduct(*product, *m, render);
    }));
  for (FurnitureSO& f : catalogue.furniture) {
    std::function<Image()> take;
    if (world) take = [world, piece = &f, m = &models, render] { return RenderFurniture(*world, *piece, *m, render); };
    f.productIcon = icons.Add(take ? Picture(PaintedFurniture(f, models), render, queue, std::move(take)) : PaintedFurniture(f, models));
  }
}

void MakeBoxPictures(ModelLibrary& models, RenderSystem* render, IconLibrary& icons) {
  icons.boxPictures.clear();
  World* world = World::Current();
  IconRenderQueue* queue = CanRender(render) ? QueueOf(world) : nullptr;
  for (int i = 0; i < EnumCount<BoxSize>(); ++i) {
    const auto size = static_cast<BoxSize>(i);
    if (!world) {
      icons.boxPictures.push_back(PaintedBox(size, models));
      continue;
    }
    icons.boxPictures.push_back(Picture(PaintedBox(size, models), render, queue, [world, size, m = &models, render] {
      return RenderBox(*world, size, *m, render);
    }));
  }
}

}  // namespace tb
