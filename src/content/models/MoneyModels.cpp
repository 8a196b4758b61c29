/*
 * Builds the meshes for notes, coins, the card and the fan of cash, and puts each on the given
 * root as a MeshRenderer. Each mesh is made on the first request for its cache key and shared
 * afterwards. Notes also get a material of their own with a printed face, painted only when it is
 * first drawn; the other models use the library's shared materials and take their colours from the
 * mesh.
 */
#include "content/models/MoneyModels.h"

#include <algorithm>
#include <cstdio>

#include "content/models/ModelLibrary.h"
#include "content/models/Paint.h"
#include "content/models/Palette.h"
#include "content/models/ShapeBuilder.h"
#include "platform/core/GameObject.h"
#include "platform/render/Font.h"
#include "platform/render/MeshRenderer.h"

namespace tb {

namespace {

namespace P = Primitives;

// The note and coin tables are indexed by denomination, in the order of kBanknoteValues and
// kCoinValues, so a change of order there must be made here too.
const Color kNote[5] = {{0.56f, 0.76f, 0.52f, 1.f}, {0.5f, 0.64f, 0.88f, 1.f}, {0.93f, 0.66f, 0.38f, 1.f},
                        {0.74f, 0.55f, 0.82f, 1.f}, {0.92f, 0.5f, 0.48f, 1.f}};
const char* const kNoteText[5] = {"1", "5", "10", "20", "50"};
const float kCoinRadius[5] = {0.0095f, 0.0106f, 0.0090f, 0.0121f, 0.0135f};
const Color kCopper{0.78f, 0.5f, 0.32f, 1.f}, kSilver{0.8f, 0.81f, 0.83f, 1.f}, kGold{0.86f, 0.72f, 0.38f, 1.f};

// Keeps table lookups in range: -3 becomes 0 and 9 becomes 4. Cache keys use the clamped value, so
// out-of-range indices share the end models.
int Clamp5(int i) { return std::clamp(i, 0, 4); }

TexturePtr PaintNote(int i, const Font* font) {
  Image atlas(LabelAtlas::kWidth, LabelAtlas::kHeight, Colors::White);
  // The rows above `top` stay white; the print is laid out in the remaining height `h`.
  const float top = float(LabelAtlas::kWhiteRows), w = float(LabelAtlas::kWidth), h = float(LabelAtlas::kHeight) - top;
  const Color base = kNote[i];
  Paint::FillRect(atlas, {0.f, top, w, h}, Paint::Shade(base, 1.25f));
  // Each rectangle is inset 6 pixels more than the last, which leaves a light edge, a band of the
  // base colour and a light field inside.
  Paint::FillRoundedRect(atlas, {6.f, top + 6.f, w - 12.f, h - 12.f}, 10.f, base);
  Paint::FillRoundedRect(atlas, {12.f, top + 12.f, w - 24.f, h - 24.f}, 8.f, Paint::Shade(base, 1.3f));
  Paint::FillCircle(atlas, {w * 0.62f, top + h * 0.5f}, h * 0.32f, Paint::Shade(base, 0.85f));
  Paint::FillCircle(atlas, {w * 0.62f, top + h * 0.5f}, h * 0.26f, Paint::Shade(base, 1.15f));
  // Without a font the note keeps its colours and circles but has no text.
  if (font) {
    const Color ink = Paint::Shade(base, 0.45f);
    Paint::Text(atlas, *font, std::string("$") + kNoteText[i], {18.f, top + 16.f, w * 0.38f, h * 0.62f}, ink);
    Paint::Text(atlas, *font, kNoteText[i], {w * 0.8f, top + 14.f, w * 0.16f, h * 0.3f}, ink);
    Paint::Text(atlas, *font, "TILLBROOK", {w * 0.5f, top + h * 0.82f, w * 0.26f, h * 0.12f}, ink);
  }
  return Texture::FromImage(std::move(atlas));
}

}  // namespace

float CoinRadius(int index) { return kCoinRadius[Clamp5(index)]; }

MeshRenderer* BuildBanknoteModel(GameObject& root, int index, ModelLibrary& lib) {
  const int i = Clamp5(index);
  const std::string key = "money:note:" + std::to_string(i);
  MeshPtr mesh = lib.CachedMesh(key, [&] {
    ShapeBuilder b;
    const Vec3 s = kBanknoteSize;
    b.Add(P::Box({s.x, s.y * 0.5f, s.z}), {0.f, -s.y * 0.25f, 0.f}, kNote[i]);
    // White vertex colour leaves the printed texture untinted.
    b.AddMapped(P::Quad(s.x, s.z), TRS({0.f, 0.f, 0.f}, Euler(-90.f, 0.f)), Colors::White, {0.f, 0.f},
                {1.f, LabelAtlas::LabelTopV()});
    return b.Build();
  });
  MaterialPtr mat = lib.CachedMaterial(key, [&] {
    // Cloned because the texture and smoothness set below would otherwise change the shared Solid
    // material.
    auto m = lib.Material(MaterialKind::Solid)->Clone();
    // Runs long after this function has returned, so `i` is copied. The library is held by plain
    // pointer and must still exist when the note is first drawn.
    m->texture = ModelLibrary::PaintLater([i, models = &lib] { return PaintNote(i, models->LabelFont()); });
    m->smoothness = 0.05f;
    return m;
  });
  return root.AddComponent<MeshRenderer>(mesh, mat);
}

MeshRenderer* BuildCoinModel(GameObject& root, int index, ModelLibrary& lib) {
  const int i = Clamp5(index);
  MeshPtr mesh = lib.CachedMesh("money:coin:" + std::to_string(i), [&] {
    const float r = kCoinRadius[i], t = kCoinThickness;
    // Index 0 is copper, 4 is gold, and 1 to 3 are silver.
    const Color metal = i == 0 ? kCopper : (i == 4 ? kGold : kSilver);
    ShapeBuilder b;
    const Quat facing = Euler(90.f, 0.f);  // the disc's axis along z
    b.Add(P::Cylinder(r, t * 0.8f, 18), TRS({0.f, 0.f, 0.f}, facing), metal);
    // The body reaches 0.4t either side of the middle. These discs are 0.1t thick and centred at
    // 0.45t, so they fill 0.4t to 0.5t and bring the coin to exactly kCoinThickness.
    for (float s : {-1.f, 1.f})
      b.Add(P::Cylinder(r * 0.78f, t * 0.1f, 18), TRS({0.f, 0.f, s * t * 0.45f}, facing), Paint::Shade(metal, 0.85f));
    return b.Build();
  });
  return root.AddComponent<MeshRenderer>(mesh, lib.Material(MaterialKind::Glossy));
}

MeshRenderer* BuildCardProp(GameObject& root, ModelLibrary& lib) {
  MeshPtr mesh = lib.CachedMesh("money:card", [&] {
    ShapeBuilder b;
    const Vec3 s = kCardSize;
    b.Add(P::RoundedBox(s, 0.003f, 2), {0.f, 0.f, 0.f}, Color(0.16f, 0.3f, 0.62f, 1.f));
    // The coloured parts are slightly deeper than the card (1.05 and 1.1 times), so they stand out
    // of both faces instead of sharing a surface with them.
    b.Add(P::Box({s.x, s.y * 0.2f, s.z * 1.05f}), {0.f, s.y * 0.18f, 0.f}, Color(0.26f, 0.45f, 0.82f, 1.f));
    b.Add(P::Box({0.012f, 0.009f, s.z * 1.1f}), {-s.x * 0.3f, -s.y * 0.05f, 0.f}, Color(0.9f, 0.78f, 0.4f, 1.f));
    // Steps of 0.016 with blocks 0.012 wide leave gaps of 0.004 between the four groups.
    for (int k = 0; k < 4; ++k)
      b.Add(P::Box({0.012f, 0.003f, s.z * 1.1f}), {-s.x * 0.3f + 0.016f * float(k), -s.y * 0.32f, 0.f},
            Color(0.85f, 0.88f, 0.95f, 1.f));
    return b.Build();
  });
  return root.AddComponent<MeshRenderer>(mesh, lib.Material(MaterialKind::Glossy));
}

MeshRenderer* BuildCashProp(GameObject& root, ModelLibrary& lib) {
  MeshPtr mesh = lib.CachedMesh("money:cash", [&] {
    ShapeBuilder b;
    const Vec3 s = kCashPropSize;
    // Three notes fanned out, standing up.
    for (int k = 0; k < 3; ++k) {
      // The angles are -12, 0 and 12 degrees. Each note also moves 0.006 along z, more than its
      // 0.002 thickness, so the crossing notes do not cut into each other.
      const float a = -12.f + 12.f * float(k);
      b.Add(P::Box({s.x * 0.92f, s.y * 0.82f, 0.002f}), TRS({0.f, 0.f, -0.006f + 0.006f * float(k)}, Euler(0.f, 0.f, a)),
            kNote[(k + 1) % 5]);
      // Deeper than the note by 0.0002, so the light patch shows on both sides.
      b.Add(P::Box({s.x * 0.3f, s.y * 0.4f, 0.0022f}), TRS({0.f, 0.f, -0.006f + 0.006f * float(k)}, Euler(0.f, 0.f, a)),
            Paint::Shade(kNote[(k + 1) % 5], 1.3f));
    }
    return b.Build();
  });
  return root.AddComponent<MeshRenderer>(mesh, lib.Material(MaterialKind::Solid));
}

}  // namespace tb
