// ShapeBuilder: merges primitives into one mesh for a model, each part in its own colour.
//
// Parts added with Add() get texture coordinates that point at the white corner of a label
// texture (see LabelAtlas), so one textured material can serve a whole product: the plain parts
// show their vertex colour, the label parts (AddMapped) show the painted label.
#pragma once

#include "platform/render/Mesh.h"
#include "platform/render/Primitives.h"

namespace tb {

// Where the parts of a label texture are: the white strip along the top (plain parts) and the
// painted area below it.
struct LabelAtlas {
  static constexpr int kWidth = 256;
  static constexpr int kHeight = 128;
  static constexpr int kWhiteRows = 8;  // rows 0..7 are white
  // uv of the white strip (v = 0 is the image's bottom row).
  static Vec2 WhiteUv() { return {0.5f, 1.f - 0.5f * float(kWhiteRows) / float(kHeight)}; }
  // The painted area in uv: v from 0 up to this.
  static float LabelTopV() { return 1.f - float(kWhiteRows + 1) / float(kHeight); }
};

class ShapeBuilder {
 public:
  // A plain part: its uvs go to the white strip.
  ShapeBuilder& Add(Mesh mesh, const Mat4& transform, const Color& color);
  ShapeBuilder& Add(Mesh mesh, const Vec3& position, const Color& color, const Quat& rotation = Quat(1.f, 0.f, 0.f, 0.f),
                    const Vec3& scale = Vec3(1.f));
  // A label part: its own 0..1 uvs are mapped into `uvMin`..`uvMax` of the texture.
  ShapeBuilder& AddMapped(Mesh mesh, const Mat4& transform, const Color& color, const Vec2& uvMin, const Vec2& uvMax);
  bool Empty() const { return builder_.Empty(); }
  MeshPtr Build() { return builder_.Build(); }
  Mesh BuildValue() { return builder_.BuildValue(); }

 private:
  MeshBuilder builder_;
};

// Transform helpers.
Mat4 TRS(const Vec3& position, const Quat& rotation = Quat(1.f, 0.f, 0.f, 0.f), const Vec3& scale = Vec3(1.f));
Quat Euler(float pitch, float yaw, float roll = 0.f);  // degrees

}  // namespace tb
