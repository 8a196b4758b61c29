// One rendered frame, one function per pass in the order Render() runs them: the view (SetUpView),
// the lights (GatherLights), the sun's shadow area (PlanShadows), culling and batching
// (CullAndBatch), the shadow map (DrawShadows), the scene (DrawScene: opaque, sky, translucent),
// world texts, outlines and the final upscale (Post); and off-screen renders for icons.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <unordered_map>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderGpu.h"
#include "platform/render/Shaders.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Window.h"

namespace tb {

namespace {

// Turns the registered renderers, lights, texts and outlines into draw calls. Planning is kept
// apart from drawing: MakeFrameView, ShadowArea and PlanFrame touch no GL state, so CountFrame
// reuses them to count a frame without drawing it. Objects become Items, runs of like Items become
// a DrawBatch, and a batch finds its instances by an offset into one shared array, which has to be
// uploaded before the batch is drawn. Items and batches hold pointers to mesh handles owned by
// renderers or caches, so those must stay put until the batches are resolved. Colours for lights,
// fog and clears are made linear on the CPU, and sRGB framebuffer writes encode the result.
float SrgbToLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
// A finite value, or the fallback: one bad number must not turn every pixel into NaN.
float Sane(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// Drops alpha and turns negative or non-finite channels into 0, but lets values above 1 through,
// so a colour may be brighter than white. A stored 0.5 becomes about 0.214.
Vec3 Linear(const Color& c) {
  return {SrgbToLinear(std::max(Sane(c.r, 0.f), 0.f)), SrgbToLinear(std::max(Sane(c.g, 0.f), 0.f)),
          SrgbToLinear(std::max(Sane(c.b, 0.f), 0.f))};
}
// The inverse of SrgbToLinear: 0.214 goes back to about 0.5. RenderOffscreen needs it to store
// pixels again after working on them in linear light.
float LinearToSrgb(float c) { return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.f / 2.4f) - 0.055f; }

// A point is inside the clip volume when -w <= x <= w, and likewise for y and z. Each of those six
// tests is the fourth matrix row plus or minus another row, dotted with the world point, so the
// planes come straight from the matrix with normals pointing inwards. glm indexes by column first,
// hence m[column][row].
void ExtractPlanes(const Mat4& m, Vec4 planes[6]) {
  const Vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
  const Vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
  const Vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
  const Vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
  planes[0] = r3 + r0;
  planes[1] = r3 - r0;
  planes[2] = r3 + r1;
  planes[3] = r3 - r1;
  planes[4] = r3 + r2;
  planes[5] = r3 - r2;
  for (int i = 0; i < 6; ++i) {
    // With a unit normal the plane equation gives a distance in metres, which SphereVisible
    // compares with a radius. A zero normal is left as it is rather than divided by zero.
    const float len = glm::length(Vec3(planes[i]));
    if (len > 0.f) planes[i] /= len;
  }
}

// Conservative: a sphere beyond a corner of the frustum can pass, but one that reaches inside is
// not rejected. A NaN centre fails the comparison and so counts as visible, which is why callers
// check for finite values first.
bool SphereVisible(const Vec4 planes[6], const Vec3& c, float r) {
  for (int i = 0; i < 6; ++i)
    if (glm::dot(Vec3(planes[i]), c) + planes[i].w < -r) return false;
  return true;
}

// The length of the longest axis column, with one square root for the winner. Scaling by (1, 2, 3)
// gives 3, so a bounding radius multiplied by it still covers an unevenly scaled object.
float MaxScale(const Mat4& m) {
  return std::sqrt(std::max({glm::dot(Vec3(m[0]), Vec3(m[0])), glm::dot(Vec3(m[1]), Vec3(m[1])),
                             glm::dot(Vec3(m[2]), Vec3(m[2]))}));
}

bool Finite(const Mat4& m) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      if (!std::isfinite(m[c][r])) return false;
  return true;
}

// Uniform values belong to a program object, so each mesh variant needs its own copy;
// UseMeshVariant sends them once per variant and pass. The two lamp arrays go to the program
// currently in use, so Use() must come before this.
void ApplyLighting(Program& p, const PassLighting& l) {
  p.Set("uViewProj", l.viewProj);
  p.Set("uCameraPos", l.cameraPos);
  p.Set("uSunDir", l.sunDir);
  p.Set("uSunColor", l.sunColor);
  p.Set("uAmbientSky", l.ambientSky);
  p.Set("uAmbientGround", l.ambientGround);
  p.Set("uLampCount", l.lamps);
  if (l.lamps > 0) {
    glUniform4fv(p.Loc("uLampPosRange"), l.lamps, &l.lampPosRange[0].x);
    glUniform3fv(p.Loc("uLampColor"), l.lamps, &l.lampColor[0].x);
  }
  p.Set("uFogColor", l.fogColor);
  p.Set("uFog", l.fog);
  p.Set("uShadowMatrix", l.shadowMatrix);
  p.Set("uShadowFocus", l.shadowFocus);
  p.Set("uShadowRadius", l.shadowRadius);
  p.Set("uShadowTexel", l.shadowTexel);
  p.Set("uShadowDepth", l.shadowDepth);
}

// Groups items into instanced batches, appending their instance data to `frame`.
void BuildBatches(std::vector<Item>& items, bool sortByState, std::vector<InstanceData>& frame,
                  std::vector<DrawBatch>& out) {
  // Only neighbouring items can share a batch, so sorting brings equal ones together. Translucent
  // items come in already sorted far to near and pass false, because regrouping them would break
  // their blending order.
  if (sortByState)
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
      // The pointer order itself means nothing; it just puts equal keys side by side. Material
      // leads because DrawBatches skips the material setup while it stays the same.
      if (a.material != b.material) return a.material < b.material;
      if (a.mesh->get() != b.mesh->get()) return a.mesh->get() < b.mesh->get();
      if (a.mirrored != b.mirrored) return a.mirrored < b.mirrored;
      return a.depth < b.depth;  // near first: hidden pixels are rejected before shading
    });
  for (const Item& it : items) {
    // Compares the meshes themselves, not the handles, so two renderers sharing one mesh join.
    // Unsorted items with meshes A A B A give three batches, with counts 2, 1, 1 starting at
    // offsets 0, 2 and 3 in an empty frame. The batch takes its depth from its first item, which
    // is the nearest one when the items were sorted by state.
    if (out.empty() || out.back().source->get() != it.mesh->get() || out.back().material != it.material ||
        out.back().mirrored != it.mirrored)
      out.push_back({nullptr, it.material, it.mirrored, frame.size(), 0, int((*it.mesh)->TriangleCount()), it.depth,
                     it.mesh});
    // The batch recorded frame.size() before this push, so its offset names this slot. Several
    // calls append to the same array, which lets one upload serve the opaque, caster and
    // translucent lists.
    frame.push_back(it.data);
    ++out.back().count;
  }
}

// Finds the GPU copy of every batch's mesh, dropping the batches whose mesh cannot be drawn.
template <class Find>
void ResolveMeshes(std::vector<DrawBatch>& batches, Find&& find) {
  for (DrawBatch& b : batches) b.mesh = find(*b.source);
  // The instances of a dropped batch stay in the array. Removing them would shift the offsets held
  // by the batches that remain.
  std::erase_if(batches, [](const DrawBatch& b) { return b.mesh == nullptr; });
}

// Takes the middle texel of each sky texture as the horizon colour and mixes them by the sky's
// blend; with one texture present, that one is used alone. Without textures it returns -1 in each
// channel, a marker that GatherLights recognises by the negative red.
Color SkyHorizon(const SkyMaterial& sky) {
  auto horizon = [](const TexturePtr& t) -> std::optional<Color> {
    if (!t) return std::nullopt;
    const Image& img = t->image();
    return img.At(img.width / 2, img.height / 2);
  };
  const std::optional<Color> a = horizon(sky.GetTexture("_Texture1"));
  const std::optional<Color> b = horizon(sky.GetTexture("_Texture2"));
  if (!a && !b) return Color(-1.f);
  const float blend = Clamp01(sky.GetFloat("_Blend", 0.f));
  const Color c = a && b ? glm::mix(*a, *b, blend) : (a ? *a : *b);
  return c * std::max(sky.GetFloat("_Exposure", 1.f), 0.f);
}

}  // namespace

// Keeps a pointer to `lit`, so the caller's object must outlive the pass. The new pass number
// makes the lighting of the programs stale at once without visiting them, and variant -1 forces
// the next UseMeshVariant to bind its program again.
void RenderSystem::Gpu::BeginMeshPass(const PassLighting& lit) {
  passLighting = &lit;
  ++meshPass;
  meshVariant = -1;
}

void RenderSystem::Gpu::UseMeshVariant(int variant) {
  Program& p = MeshProgram(variant);
  if (&p == meshProgram && meshVariant == variant) return;
  p.Use();
  // The slot comes from the program returned, not the variant asked for, because MeshProgram may
  // hand back the textured fallback. The stamp then records which program really received this
  // pass's lighting.
  const int built = int(&p - meshPrograms);
  if (passLighting && meshVariantPass[built] != meshPass) {
    ApplyLighting(p, *passLighting);
    meshVariantPass[built] = meshPass;
  }
  meshProgram = &p;
  meshVariant = variant;
}

void RenderSystem::Gpu::SetMaterial(const Material& m, bool frameShadows) {
  const GLuint tex = m.texture ? TextureName(m.texture) : 0;
  // The variant is a set of bits. A lit, textured material in a frame with soft shadows gets
  // kTextured | kShadowed | kSoftShadows; a texture whose GL name is 0 counts as no texture.
  int variant = 0;
  if (tex) variant |= shaders::kTextured;
  // Unlit materials skip the shadow bits. The others need three things to agree: the caller asks
  // for shadows, the material receives them, and the pass has a planned shadow map.
  if (m.unlit) variant |= shaders::kUnlit;
  else if (frameShadows && m.receiveShadows && passLighting && passLighting->shadows)
    variant |= shaders::kShadowed | (passLighting->softShadows ? shaders::kSoftShadows : 0);
  UseMeshVariant(variant);
  meshProgram->Set("uMaterialColor", Vec4(m.color));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, tex);
  meshProgram->Set("uSmoothness", std::clamp(m.smoothness, 0.f, 1.f));
  if (m.doubleSided) glDisable(GL_CULL_FACE);
  else glEnable(GL_CULL_FACE);
}

// In the shadow pass no material is set, so the program and culling chosen by DrawShadows stay in
// force for the whole list. The instances must already be uploaded. Shadow triangles are left out
// of the statistics; their draw calls are counted in both totals.
void RenderSystem::Gpu::DrawBatches(const std::vector<DrawBatch>& batches, bool shadowPass, bool frameShadows) {
  const Material* last = nullptr;
  for (const DrawBatch& b : batches) {
    if (!shadowPass && b.material != last) {
      SetMaterial(*b.material, frameShadows);
      last = b.material;
    }
    // A transform with a negative determinant turns triangles inside out, so their front faces run
    // clockwise on screen. Without the switch, back-face culling would remove the visible side of
    // a mirrored object.
    glFrontFace(b.mirrored ? GL_CW : GL_CCW);
    PointInstances(*b.mesh, b.firstInstance);
    glDrawElementsInstanced(GL_TRIANGLES, b.mesh->indexCount, GL_UNSIGNED_INT, nullptr, b.count);
    if (stats) {
      ++stats->drawCalls;
      if (shadowPass) ++stats->shadowDrawCalls;
      else stats->triangles += b.triangles * b.count;
    }
  }
  // Passes that do not set the winding themselves rely on the counter-clockwise default.
  glFrontFace(GL_CCW);
}

void RenderSystem::Gpu::DrawShadows(const std::vector<DrawBatch>& batches, const Mat4& lightViewProj, int size) {
  // The texture is rebuilt when the size changes, while the framebuffer object is created once and
  // gets the new texture attached. Going from the 16-texel placeholder to a real map takes this
  // path.
  if (!shadowTex || shadowSize != size) {
    if (shadowTex) glDeleteTextures(1, &shadowTex);
    if (!shadowFbo) glGenFramebuffers(1, &shadowFbo);
    glGenTextures(1, &shadowTex);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    // 16-bit depth: ample over the light's short range, and half the memory of 24 (kept in 32).
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Comparison mode makes a lookup return the result of a depth test rather than the depth.
    // Together with linear filtering, GL may blend neighbouring results, which softens the shadow
    // edge a little.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    // The framebuffer has depth but no colour. Desktop GL can treat it as incomplete unless
    // drawing and reading of colour are switched off.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    shadowSize = size;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glViewport(0, 0, size, size);
  // glClear obeys the depth mask, so writing must be on before the clear or old depths would
  // remain.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  // Leaves after the clear, so an empty list still gives a valid map in which nothing is in
  // shadow. Render and RenderOffscreen use this to create the placeholder.
  if (batches.empty()) return;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Both sides of a triangle cast, so open meshes such as a flat plane shade whichever way they
  // face.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth slightly away from the light, more on steep surfaces, so that a
  // surface does not shadow itself through rounding.
  glPolygonOffset(1.1f, 2.f);
  shadowProgram.Use();
  shadowProgram.Set("uViewProj", lightViewProj);
  DrawBatches(batches, true);
  glDisable(GL_POLYGON_OFFSET_FILL);
}

// Drawn after the opaque batches so that pixels they cover fail the depth test and are not shaded
// as sky. Does nothing when the view does not clear to the sky or no sky is set; the clear colour
// then stays.
void RenderSystem::Gpu::DrawSky(const CameraView& view, float aspect) {
  const SkyMaterial* sky = rs.settings_.sky.get();
  if (!view.clearToSky || !sky) return;
  const TexturePtr t1 = sky->GetTexture("_Texture1");
  const TexturePtr t2 = sky->GetTexture("_Texture2");
  skyProgram.Use();
  skyProgram.Set("uViewToWorld", glm::mat3_cast(view.rotation));
  // Half the size of the view at distance 1. A 60 degree field of view gives 0.577, and 1.026
  // across at 16:9. The clamp keeps the tangent finite and positive.
  const float t = std::tan(glm::radians(std::clamp(view.fieldOfView, 1.f, 179.f)) * 0.5f);
  skyProgram.Set("uTanHalf", Vec2(t * aspect, t));
  // Texture unit 1 held the shadow map until now, so DrawScene has to bind it again before the
  // translucent batches.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, t2 ? TextureName(t2) : 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, t1 ? TextureName(t1) : 0);
  skyProgram.Set("uHas1", t1 ? 1 : 0);
  skyProgram.Set("uHas2", t2 ? 1 : 0);
  skyProgram.Set("uBlend", sky->GetFloat("_Blend", 0.f));
  skyProgram.Set("uExposure", std::max(sky->GetFloat("_Exposure", 1.f), 0.f));
  skyProgram.Set("uRotation", glm::radians(sky->GetFloat("_Rotation", 0.f)));
  skyProgram.Set("uFallback", Vec4(Linear(view.clearColor), 1.f));
  // The cleared depth is 1.0, and GL_LESS would reject a fragment lying exactly there;
  // less-or-equal lets it through. Depth writes are off so the sky leaves the depth buffer as the
  // objects made it.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  // The three vertices have no attributes, but core profile GL still wants a vertex array object
  // bound for the draw.
  glBindVertexArray(emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  if (stats) ++stats->drawCalls;
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
}

// Builds the vertices of the visible texts on the CPU in world space, in one list per font
// (regular, then bold), so that each font costs one draw however many texts use it. Texts blend
// over the scene and are hidden by nearer objects.
void RenderSystem::Gpu::DrawTexts(const CameraView& view, const Mat4& viewProj, const Vec4 planes[6],
                                  float drawDistance) {
  if (rs.texts_.empty()) return;
  std::vector<float> verts[2];
  auto push = [](std::vector<float>& v, const Vec3& p, const Vec2& uv, const std::uint8_t rgba[4], const Vec4& card) {
    float packed;
    // The four colour bytes travel in the space of one float. Copying the bits keeps them intact,
    // where a numeric conversion would not. With this a vertex is ten floats, a number the draw
    // call below divides by and the vertex array layout must match.
    std::memcpy(&packed, rgba, 4);
    v.insert(v.end(), {p.x, p.y, p.z, uv.x, uv.y, packed, card.x, card.y, card.z, card.w});
  };
  auto quad = [&](std::vector<float>& v, const Mat4& m, Vec2 lo, Vec2 hi, float z, Vec2 uvLo, Vec2 uvHi,
                  const std::uint8_t rgba[4], const Vec4& card) {
    const Vec3 a(m * Vec4(lo.x, lo.y, z, 1.f)), b(m * Vec4(hi.x, lo.y, z, 1.f));
    const Vec3 c(m * Vec4(hi.x, hi.y, z, 1.f)), d(m * Vec4(lo.x, hi.y, z, 1.f));
    const Vec2 ua = uvLo, ub(uvHi.x, uvLo.y), uc = uvHi, ud(uvLo.x, uvHi.y);
    push(v, a, ua, rgba, card);
    push(v, b, ub, rgba, card);
    push(v, c, uc, rgba, card);
    push(v, a, ua, rgba, card);
    push(v, c, uc, rgba, card);
    push(v, d, ud, rgba, card);
  };
  auto bytes = [](const Color& c, std::uint8_t out[4]) {
    // Adding 0.5 rounds to the nearest byte, so 0.5 gives 128. A non-finite channel becomes 0.
    for (int i = 0; i < 4; ++i) out[i] = std::uint8_t(std::clamp(std::isfinite(c[i]) ? c[i] : 0.f, 0.f, 1.f) * 255.f + 0.5f);
  };

  for (TextMesh* t : rs.texts_) {
    if (!std::isfinite(t->size) || t->size <= 0.f || t->size > 1e4f) continue;
    // An empty text with a visible background still goes on, as it draws its card.
    if (t->text.empty() && t->background.a <= 0.f) continue;
    const Font* font = FontFor(t->bold);
    if (!font) continue;
    // Layouts are kept per text and redone when the words, font or alignment change. Size, colour
    // and padding are applied afterwards, so animating them costs no new layout. A new entry has
    // zero lines and so gets laid out on its first visit.
    CachedLayout& cl = layouts[t];
    if (cl.text != t->text || cl.bold != t->bold || cl.align != t->alignment || cl.valign != t->verticalAlignment ||
        (cl.layout.lines == 0)) {
      cl.text = t->text;
      cl.bold = t->bold;
      cl.align = t->alignment;
      cl.valign = t->verticalAlignment;
      cl.layout = font->Layout(t->text, t->alignment, t->verticalAlignment);
    }
    const TextLayout& lay = cl.layout;
    Mat4 m;
    if (t->billboard) {
      // A billboard takes the camera's rotation instead of its own, and keeps its position and
      // scale.
      m = glm::translate(Mat4(1.f), t->transform().Position()) * glm::mat4_cast(view.rotation);
      m = glm::scale(m, t->transform().LossyScale());
    } else {
      m = t->transform().LocalToWorld();
    }
    // Applied last in the product and so first to the points: the layout is in units of the text
    // size, and so is the padding added below.
    m = glm::scale(m, Vec3(t->size));
    if (!Finite(m)) continue;
    const float pad = std::clamp(std::isfinite(t->padding) ? t->padding : 0.f, 0.f, 10.f);
    const Vec2 lo = lay.min - Vec2(pad), hi = lay.max + Vec2(pad);
    const Vec3 centre(m * Vec4((lo + hi) * 0.5f, 0.f, 1.f));
    // Half the diagonal of the padded box, enlarged by the biggest axis scale. A 4 by 3 box at
    // scale 1 gives 2.5.
    const float radius = glm::length(hi - lo) * 0.5f * MaxScale(m);
    if (glm::distance(centre, view.position) - radius > drawDistance || !SphereVisible(planes, centre, radius)) continue;
    if (stats) ++stats->texts;

    std::vector<float>& v = verts[t->bold ? 1 : 0];
    if (t->background.a > 0.f) {
      std::uint8_t bg[4];
      bytes(t->background, bg);
      const Vec2 half = (hi - lo) * 0.5f;
      // The corner radius cannot exceed half of either side, so a small card becomes fully rounded
      // at its ends. The first component of the card vector is 1 for a card and 0 for a glyph,
      // which tells the two apart within one vertex list.
      const float corner = std::min({0.45f, half.x, half.y});
      // The card sits a little behind the glyphs; its uv is the position from its centre.
      quad(v, m, lo, hi, -0.02f, -half, half, bg, Vec4(1.f, half.x, half.y, corner));
    }
    std::uint8_t fg[4];
    bytes(t->color, fg);
    for (const GlyphQuad& g : lay.quads) quad(v, m, g.min, g.max, 0.f, g.uvMin, g.uvMax, fg, Vec4(0.f));
  }

  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Texts are tested against the scene's depth but write none, so the transparent parts of a quad
  // do not hide what is drawn after it.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.f, -2.f);  // text on a surface wins over the surface
  textProgram.Use();
  textProgram.Set("uViewProj", viewProj);
  glBindVertexArray(textVao);
  glBindBuffer(GL_ARRAY_BUFFER, textVbo);
  for (int f = 0; f < 2; ++f) {
    if (verts[f].empty()) continue;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, AtlasFor(f == 1));
    const std::size_t bytesNeeded = verts[f].size() * sizeof(float);
    // Grows to the larger of the need and twice the old size: from 1000 bytes, a need of 1500
    // gives 2000 and a need of 5000 gives 5000. Frequent small growth is avoided.
    if (bytesNeeded > textCapacity) textCapacity = std::max(bytesNeeded, textCapacity * 2);
    // Asking for fresh storage lets the driver set aside the old block while the GPU may still be
    // reading it, instead of waiting. The data then goes into the new block.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(textCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytesNeeded), verts[f].data());
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(verts[f].size() / 10));
    if (stats) ++stats->drawCalls;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Gathers the meshes under each outlined object first, uploads their transforms once, then draws
// each object twice using the stencil. The offsets in `parts` count from the start of this upload,
// not the frame's, so it must run after the scene's batches have been drawn.
void RenderSystem::Gpu::DrawOutlines(const Mat4& viewProj, glm::ivec2 renderSize, float pixelScale) {
  if (rs.outlines_.empty()) return;
  struct Part {
    GpuMesh* mesh;
    std::size_t instance;
  };
  std::vector<std::vector<Part>> parts(rs.outlines_.size());
  std::vector<InstanceData> data;
  for (std::size_t i = 0; i < rs.outlines_.size(); ++i) {
    const Outline* o = rs.outlines_[i];
    // Written as a negated comparison so that a NaN width is skipped too.
    if (o->color.a <= 0.f || !(o->width > 0.f)) continue;
    for (MeshRenderer* r : o->gameObject().GetComponentsInChildren<MeshRenderer>()) {
      if (!r->enabled() || !r->visible || !r->mesh) continue;
      GpuMesh* gm = MeshFor(r->mesh);
      if (!gm) continue;
      const Mat4 m = r->transform().LocalToWorld();
      if (!Finite(m)) continue;
      parts[i].push_back({gm, data.size()});
      data.push_back({m, Colors::White});
    }
  }
  if (data.empty()) return;
  UploadInstances(data);

  glEnable(GL_STENCIL_TEST);
  glStencilMask(0xFF);
  glClearStencil(0);
  glClear(GL_STENCIL_BUFFER_BIT);
  // With the depth test off an outline shows through whatever stands in front of it. It also means
  // the stencil mark is made for the object's hidden parts as well.
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  outlineProgram.Use();
  outlineProgram.Set("uViewProj", viewProj);
  outlineProgram.Set("uViewport", Vec2(renderSize));
  auto draw = [&](const std::vector<Part>& list) {
    for (const Part& p : list) {
      PointInstances(*p.mesh, p.instance);
      glDrawElementsInstanced(GL_TRIANGLES, p.mesh->indexCount, GL_UNSIGNED_INT, nullptr, 1);
      if (stats) ++stats->drawCalls;
    }
  };
  int ref = 0;
  for (std::size_t i = 0; i < rs.outlines_.size(); ++i) {
    if (parts[i].empty()) continue;
    const Outline* o = rs.outlines_[i];
    // The stencil is taken as 8 bits with 0 meaning unmarked, so marks run from 1 to 255. The
    // 256th outline clears the buffer and starts again at 1. A separate number per object lets one
    // outline be drawn across another outlined object.
    if (++ref > 255) {
      glClear(GL_STENCIL_BUFFER_BIT);
      ref = 1;
    }
    // Mark the object itself, then draw the widened copy only outside the mark.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glStencilFunc(GL_ALWAYS, ref, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    outlineProgram.Set("uWidth", 0.f);
    draw(parts[i]);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilFunc(GL_NOTEQUAL, ref, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    // Widths are given in window units and scaled to rendered pixels: a width of 3 in a window
    // rendered at twice its size becomes 6. The limit of 64 applies before scaling.
    outlineProgram.Set("uWidth", std::min(o->width, 64.f) * pixelScale);
    outlineProgram.Set("uColor", Vec4(Linear(o->color), Clamp01(Sane(o->color.a, 1.f))));
    draw(parts[i]);
    if (stats) ++stats->outlines;
  }
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
}

// Brings the resolved scene to the window, so scene.Resolve() must have run first. A plain copy is
// used when size and smoothing allow it; otherwise a full-screen triangle samples the scene.
void RenderSystem::Gpu::Post(glm::ivec2 drawable, bool fxaa) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, drawable.x, drawable.y);
  glDisable(GL_FRAMEBUFFER_SRGB);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  const bool sameSize = scene.size == drawable;
  if (sameSize && !fxaa) {
    // Nothing to scale or smooth: the scene's bytes are already sRGB and, with sRGB writes off,
    // are copied as they are.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene.resolveFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, drawable.x, drawable.y, 0, 0, drawable.x, drawable.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (stats) ++stats->drawCalls;
    return;
  }
  Program& variant = postVariants[sameSize][fxaa];
  if (!postVariantTried[sameSize][fxaa]) {
    // Marked before building, so a variant that fails to compile is not tried again each frame.
    // Its id stays 0 and the general postProgram takes its place.
    postVariantTried[sameSize][fxaa] = true;
    if (variant.Build(shaders::kFullscreenVertex, shaders::PostFragmentSource(sameSize, fxaa).c_str(), nullptr)) {
      variant.Use();
      variant.Set("uScene", 0);
    }
  }
  Program& post = variant.id() ? variant : postProgram;
  post.Use();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, scene.colorTex);
  // The step between neighbouring texels of the scene, not of the window, because the scene is
  // what the shader samples.
  post.Set("uTexel", Vec2(1.f) / Vec2(scene.size));
  glBindVertexArray(emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  if (stats) ++stats->drawCalls;
}

// Builds the new program before touching the old ones, so a compile error leaves the working
// programs and their lamp count in place. On success the other variants are released, since they
// were compiled for the old lamp count, and are rebuilt when next needed.
bool RenderSystem::Gpu::BuildMeshProgram(int lamps, std::string* error) {
  lamps = std::clamp(lamps, 0, shaders::kMaxLamps);
  Program built;
  // The textured variant is built here at once because MeshProgram falls back on it when another
  // variant fails.
  if (!built.Build(shaders::kMeshVertex, shaders::MeshFragmentSource(lamps, shaders::kTextured).c_str(), error))
    return false;
  for (int v = 0; v < shaders::kMeshVariants; ++v) {
    meshPrograms[v].Release();
    meshVariantTried[v] = false;
    meshVariantPass[v] = 0;
  }
  built.Use();
  built.Set("uTexture", 0);
  built.Set("uShadowMap", 1);
  meshPrograms[shaders::kTextured] = std::move(built);
  meshVariantTried[shaders::kTextured] = true;
  meshLamps = lamps;
  // Forgets the current program so that UseMeshVariant cannot mistake a rebuilt slot for the one
  // already bound.
  meshProgram = nullptr;
  meshVariant = -1;
  return true;
}

// Compiles a variant the first time it is asked for. A failure is recorded in lastError_ and not
// retried; the textured program then stands in, so that drawing can go on.
Program& RenderSystem::Gpu::MeshProgram(int variant) {
  variant = std::clamp(variant, 0, shaders::kMeshVariants - 1);
  if (!meshVariantTried[variant]) {
    meshVariantTried[variant] = true;
    Program& p = meshPrograms[variant];
    std::string error;
    if (p.Build(shaders::kMeshVertex, shaders::MeshFragmentSource(meshLamps, variant).c_str(), &error)) {
      p.Use();
      p.Set("uTexture", 0);
      p.Set("uShadowMap", 1);
    } else {
      rs.lastError_ = error;
    }
  }
  return meshPrograms[variant].id() ? meshPrograms[variant] : meshPrograms[shaders::kTextured];
}

// The frame, pass by pass.
void RenderSystem::Gpu::Render() {
  RenderStats& st = rs.stats_;
  st = RenderStats{};
  stats = &st;
  const glm::ivec2 drawable = window.DrawableSize();
  // An empty drawable would make the view's aspect ratio meaningless. The statistics were already
  // cleared, so they do not show the previous frame's numbers.
  if (drawable.x <= 0 || drawable.y <= 0 || window.IsMinimized()) return;
  if (SDL_GL_GetCurrentContext() != context) window.MakeCurrent();
  if (++frames % 240 == 0) CollectGarbage();

  const QualitySettings& q = rs.CurrentQuality();
  // A 1920 by 1080 window at scale 0.75 renders at 1440 by 810. At least one pixel remains in each
  // direction however small the scale.
  const glm::ivec2 size = glm::max(glm::ivec2(1), glm::ivec2(glm::round(Vec2(drawable) * rs.renderScale_)));
  // Limits the request to what the GPU offers and treats anything below 2 as off. If the
  // multisampled target cannot be made, the next line tries again without samples before giving
  // up.
  const int samples = std::min(q.msaaSamples, maxSamples) >= 2 ? std::min(q.msaaSamples, maxSamples) : 0;
  if (!scene.Ensure(size, samples) && !scene.Ensure(size, 0)) {
    rs.lastError_ = "cannot create the scene's render target";
    RestoreState(drawable);
    return;
  }
  st.renderSize = size;
  // The mesh program lights as many lamps as the level does, no more: each costs every pixel.
  if (std::clamp(q.maxLamps, 0, shaders::kMaxLamps) != meshLamps) {
    std::string error;
    if (!BuildMeshProgram(q.maxLamps, &error)) rs.lastError_ = error;
  }

  const FrameView frame = SetUpView(size);
  const Light* sun = rs.Sun();
  // The lighting is filled in two steps: lamps, sun and fog here, shadow values in PlanShadows.
  // Both come before CullAndBatch, which uses the shadow area to choose casters.
  PassLighting lit = GatherLights(frame, sun);
  Mat4 lightViewProj(1.f);
  const bool shadows = PlanShadows(frame, sun, lit, lightViewProj);
  const FrameBatches batches = CullAndBatch(frame, lit, shadows);

  if (shadows) DrawShadows(batches.casters, lightViewProj, std::clamp(q.shadowMapSize, 256, 4096));
  else if (!shadowTex) DrawShadows({}, Mat4(1.f), 16);  // a tiny map keeps the shadow sampler valid
  DrawScene(frame, lit, batches);
  DrawTexts(frame.view, frame.viewProj, frame.planes, frame.drawDistance);
  const float pixelScale = window.Size().x > 0 ? float(size.x) / float(window.Size().x) : 1.f;
  DrawOutlines(frame.viewProj, size, pixelScale);

  // Post reads the resolved image, so the samples have to be combined first. Smoothing then
  // depends on the samples the target really has, not on those asked for, since Ensure may have
  // fallen back to none.
  scene.Resolve();
  Post(drawable, q.fxaa && scene.samples == 0);
  RestoreState(drawable);
  stats = nullptr;
}

// The camera made safe to draw from, its frustum, and how far the quality level lets it see.
FrameView RenderSystem::MakeFrameView(glm::ivec2 size, CameraView* lastGood) const {
  const QualitySettings& q = CurrentQuality();
  FrameView f;
  f.size = size;
  f.aspect = float(size.x) / float(size.y);
  CameraView& view = f.view;
  view = CurrentView();
  const Vec4 rot(view.rotation.x, view.rotation.y, view.rotation.z, view.rotation.w);
  // Adding the four parts tests them together, as one NaN or infinity spoils the sum. A rotation
  // of nearly zero length has no direction and is refused too.
  if (Finite(view.position) && std::isfinite(rot.x + rot.y + rot.z + rot.w) && glm::dot(rot, rot) > 1e-12f)
    *lastGood = view;
  else
    view = *lastGood;  // a camera moved to nowhere: keep showing the last good view
  f.drawDistance = std::max(Sane(q.drawDistance, 90.f), 1.f);
  // Keeps the detail distance within the draw distance, so small objects are not drawn where large
  // ones have already gone.
  f.detailDistance = std::clamp(Sane(q.detailDistance, f.drawDistance), 0.f, f.drawDistance);
  view.nearClip = std::clamp(std::isfinite(view.nearClip) ? view.nearClip : 0.05f, 0.001f, 10.f);
  // The far plane lies 2% past the draw distance, 91.8 m for 90 m, unless the camera asks for
  // less. It stays at least 0.1 m beyond the near plane so that the projection does not divide by
  // zero.
  view.farClip = std::max(std::min(std::isfinite(view.farClip) ? view.farClip : 300.f, f.drawDistance * 1.02f),
                          view.nearClip + 0.1f);
  f.viewProj = view.ProjectionMatrix(f.aspect) * view.ViewMatrix();
  ExtractPlanes(f.viewProj, f.planes);
  return f;
}

// The sun, the nearest lamps in view and the fog.
PassLighting RenderSystem::Gpu::GatherLights(const FrameView& f, const Light* sun) {
  const QualitySettings& q = rs.CurrentQuality();
  const RenderSettings& set = rs.settings_;
  const Vec3 camPos = f.view.position;
  PassLighting lit;
  lit.viewProj = f.viewProj;
  lit.cameraPos = camPos;
  lit.ambientSky = Linear(set.ambientColor);
  lit.ambientGround = lit.ambientSky * std::clamp(Sane(set.groundAmbient, 0.6f), 0.f, 1.f);
  Vec3 sunTravel(0.f, -1.f, 0.f);
  if (sun) {
    const Vec3 d = sun->Direction();
    if (glm::dot(d, d) > 1e-8f && std::isfinite(d.x + d.y + d.z)) sunTravel = glm::normalize(d);
    // Light travels along sunTravel; shading wants the direction towards the sun, hence the sign.
    // PlanShadows turns it back. A direction of no length counts as straight down.
    lit.sunDir = -sunTravel;
    lit.sunColor = Linear(sun->color) * std::clamp(std::isfinite(sun->intensity) ? sun->intensity : 0.f, 0.f, 8.f);
  }
  {
    struct Lamp {
      float score;
      const Light* light;
    };
    std::vector<Lamp> lamps;
    for (const Light* l : rs.lights_) {
      if (l->type != LightType::Point || !(l->intensity > 0.f) || !(l->range > 0.f)) continue;
      const Vec3 p = l->transform().Position();
      if (!Finite(p) || !std::isfinite(l->range) || !std::isfinite(l->intensity)) continue;
      if (!SphereVisible(f.planes, p, l->range)) continue;
      // Ranks lamps by the distance to the edge of their reach, which is negative when the camera
      // is inside it. A lamp 10 m away with range 8 scores 2 and beats one 6 m away with range 2,
      // which scores 4.
      lamps.push_back({glm::distance(p, camPos) - l->range, l});
    }
    // Limited by meshLamps as well, because the mesh programs were compiled for that many. If
    // rebuilding them for a higher level failed, the extra lamps are left out.
    const int maxLamps = std::clamp(std::min(q.maxLamps, meshLamps), 0, shaders::kMaxLamps);
    const std::size_t n = std::min<std::size_t>(lamps.size(), std::size_t(maxLamps));
    std::partial_sort(lamps.begin(), lamps.begin() + std::ptrdiff_t(n), lamps.end(),
                      [](const Lamp& a, const Lamp& b) { return a.score < b.score; });
    for (std::size_t i = 0; i < n; ++i) {
      const Light* l = lamps[i].light;
      lit.lampPosRange[i] = Vec4(l->transform().Position(), std::min(l->range, 1000.f));
      lit.lampColor[i] = Linear(l->color) * std::min(l->intensity, 16.f);
    }
    lit.lamps = int(n);
    if (stats) stats->lampsLit = int(n);
  }
  if (set.fog) {
    // Fog runs from start to end and is complete at the draw distance, so objects fade before they
    // are cut off. The start is held to 60% of that distance: at most 24 m when the level draws to
    // 40 m.
    lit.fog = Vec2(std::clamp(Sane(set.fogStart, 30.f), 0.f, f.drawDistance * 0.6f), f.drawDistance);
    Color fogColor = set.fogColor;
    if (set.fogColorFromSky && set.sky) {
      const Color horizon = SkyHorizon(*set.sky);
      if (horizon.r >= 0.f) fogColor = horizon;
    }
    lit.fogColor = Linear(fogColor);
  }
  return lit;
}

// Shadows from the sun, when it is up and the level asks for them: false when there are none;
// otherwise the light's view and projection, and the shadow values of `lit` set.
bool RenderSystem::Gpu::PlanShadows(const FrameView& f, const Light* sun, PassLighting& lit, Mat4& lightViewProj) {
  const QualitySettings& q = rs.CurrentQuality();
  const Vec3 sunTravel = -lit.sunDir;  // straight down when there is no sun
  Vec3 focus;
  float radius;
  // ShadowArea looks up the sun itself, so this makes sure it is the same light that GatherLights
  // used for the direction.
  if (sun != rs.Sun() || !rs.ShadowArea(f, focus, radius)) return false;
  // lookAt needs an up vector that is not parallel to the view. For a nearly vertical sun the
  // world's up would be, so Z is used instead.
  const Vec3 up = std::abs(sunTravel.y) > 0.99f ? Vec3(0.f, 0.f, 1.f) : Axis::Up;
  const float back = radius + 60.f;  // casters up to 60 m beyond the area still shade it
  // With a radius of 12 m the light stands 72 m back and sees 104 m deep: 60 m for outside
  // casters, 24 m for the area itself and 20 m to spare behind it.
  const float depthRange = back + radius + 20.f;
  const Mat4 lightView = glm::lookAt(focus - sunTravel * back, focus, up);
  Mat4 lightProj = glm::ortho(-radius, radius, -radius, radius, 0.f, depthRange);
  // Snap to whole texels so edges do not crawl as the view moves.
  const int mapSize = std::clamp(q.shadowMapSize, 256, 4096);
  // Projects the world origin into the map and measures how far it falls from a whole texel. If it
  // lands at 100.3 texels, the shift is -0.3 texels, or -0.6 / mapSize in clip units.
  const Vec4 origin = lightProj * lightView * Vec4(0.f, 0.f, 0.f, 1.f);
  const Vec2 texel = Vec2(origin) * (float(mapSize) * 0.5f);
  const Vec2 offset = (glm::round(texel) - texel) * (2.f / float(mapSize));
  // The last column of an orthographic projection is a plain translation, so adding the shift
  // there moves the whole map by less than a texel.
  lightProj[3][0] += offset.x;
  lightProj[3][1] += offset.y;
  lightViewProj = lightProj * lightView;
  // Clip space runs from -1 to 1 but texture coordinates and stored depth run from 0 to 1. The
  // scale acts first: -1 becomes -0.5, then 0.
  const Mat4 bias = glm::translate(Mat4(1.f), Vec3(0.5f)) * glm::scale(Mat4(1.f), Vec3(0.5f));
  lit.shadows = true;
  lit.softShadows = q.softShadows;
  lit.shadowMatrix = bias * lightViewProj;
  lit.shadowFocus = focus;
  lit.shadowRadius = radius;
  // The width of one texel in metres: 24 m over 2048 texels is about 0.012 m.
  lit.shadowTexel = 2.f * radius / float(mapSize);
  lit.shadowDepth = depthRange;
  if (stats) stats->shadows = true;
  return true;
}

// Decides whether the frame has sun shadows and which sphere they cover, for both PlanShadows and
// CountFrame. `focus` and `radius` are written only when it returns true.
bool RenderSystem::ShadowArea(const FrameView& f, Vec3& focus, float& radius) const {
  const QualitySettings& q = CurrentQuality();
  const Light* sun = Sun();
  if (!q.shadows || !sun || !sun->castShadows || !std::isfinite(q.shadowDistance) || q.shadowDistance <= 1.f) return false;
  const Vec3 d = sun->Direction();
  // The sun must shine downwards by more than 0.05 of its unit direction, about 3 degrees above
  // the horizon. Lower light would stretch shadows over enormous lengths.
  if (!(glm::dot(d, d) > 1e-8f) || !std::isfinite(d.x + d.y + d.z) || glm::normalize(d).y >= -0.05f) return false;
  const float intensity = std::clamp(std::isfinite(sun->intensity) ? sun->intensity : 0.f, 0.f, 8.f);
  if (!(glm::length(Linear(sun->color) * intensity) > 1e-3f)) return false;
  // The sphere sits mostly in front of the camera. A shadow distance of 20 m gives a radius of 12
  // m centred 8 m ahead, so it reaches 20 m forward and 4 m back.
  radius = q.shadowDistance * 0.6f;
  focus = f.view.position + f.view.Forward() * (q.shadowDistance * 0.4f);
  return true;
}

// Small meshes that stand in the frame once each, with a material they share, are merged on the CPU
// into one mesh per material (the store's one-off fittings: floors, ceilings, roofs, lamp panels),
// so they cost one draw per material rather than one each. A merged mesh is kept, and not sent to
// the GPU again, while the same pieces stand in the same places.
// The shadow map ignores materials, so there every small one-off caster goes into one mesh.
void RenderSystem::MergeSmallPieces(std::vector<Item>& opaque, std::map<const Material*, MergedPieces>& cache,
                                    bool anyMaterial) const {
  constexpr std::size_t kMaxVertices = 1024;  // bigger meshes keep their own draw
  std::unordered_map<const Mesh*, int> uses;
  // A mesh used more than once is already drawn cheaply as instances, so only meshes that occur
  // once in the list are candidates.
  for (const Item& it : opaque) ++uses[it.mesh->get()];
  std::map<const Material*, std::vector<std::size_t>> groups;
  for (std::size_t i = 0; i < opaque.size(); ++i) {
    const Mesh& m = **opaque[i].mesh;
    if (uses[&m] == 1 && m.VertexCount() <= kMaxVertices)
      groups[anyMaterial ? nullptr : opaque[i].material].push_back(i);
  }
  // Groups found this frame are moved from the cache to here. Whatever stays behind is released
  // when the cache is replaced at the end.
  std::map<const Material*, MergedPieces> kept;
  std::vector<bool> merged(opaque.size(), false);
  std::vector<Item> added;
  for (auto& [material, members] : groups) {
    if (members.size() < 2) continue;
    MergedPieces& group = kept[material];
    auto old = cache.find(material);
    if (old != cache.end()) group = std::move(old->second);
    std::vector<MergedPieces::Key> keys;
    keys.reserve(members.size());
    float nearest = opaque[members.front()].depth;
    for (std::size_t i : members) {
      const Item& it = opaque[i];
      keys.push_back({(*it.mesh)->uid(), (*it.mesh)->version(), it.data.model, it.data.tint});
      nearest = std::min(nearest, it.depth);
      merged[i] = true;
    }
    // The keys cover mesh identity and version, transform and tint, in list order. A moved,
    // recoloured or edited piece, or one entering or leaving the list, rebuilds the whole group.
    if (!group.mesh || keys != group.keys) {
      if (!group.mesh) group.mesh = std::make_shared<Mesh>();
      Mesh& out = *group.mesh;
      out.positions.clear();
      out.normals.clear();
      out.uvs.clear();
      out.colors.clear();
      out.indices.clear();
      for (std::size_t i : members) {
        const Item& it = opaque[i];
        const Mesh& m = **it.mesh;
        const Mat4& model = it.data.model;
        // The inverse transpose keeps normals perpendicular to their surface under uneven scaling,
        // where the model matrix itself would tilt them.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
        // A piece's indices count from its own first vertex, so they are shifted by the vertices
        // already in the merged mesh.
        const auto base = std::uint32_t(out.positions.size());
        for (std::size_t v = 0; v < m.VertexCount(); ++v) {
          out.positions.push_back(Vec3(model * Vec4(m.positions[v], 1.f)));
          const Vec3 n = v < m.normals.size() ? normalMatrix * m.normals[v] : Axis::Up;
          out.normals.push_back(glm::dot(n, n) > 1e-20f ? glm::normalize(n) : Axis::Up);
          out.uvs.push_back(v < m.uvs.size() ? m.uvs[v] : Vec2(0.f));
          // The tint goes into the vertex colours because pieces with different tints end up in
          // one instance, which is then drawn with a white tint.
          out.colors.push_back((v < m.colors.size() ? m.colors[v] : Colors::White) * it.data.tint);
        }
        for (std::size_t k = 0; k + 2 < m.indices.size(); k += 3) {
          const std::uint32_t a = m.indices[k], b = m.indices[k + 1], c = m.indices[k + 2];
          // The merged item is drawn as unmirrored, so a mirrored piece has two corners of each
          // triangle swapped to face the right way again.
          if (it.mirrored) out.indices.insert(out.indices.end(), {base + a, base + c, base + b});
          else out.indices.insert(out.indices.end(), {base + a, base + b, base + c});
        }
      }
      out.Sanitize();
      out.RecalculateBounds();
      out.MarkChanged();
      group.keys = std::move(keys);
    }
    // The positions are already in world space, hence the identity transform. The item points at
    // the mesh handle inside `kept`; moving a map hands over its nodes without copying them, so
    // that address is still good once the cache owns them.
    added.push_back({&group.mesh, opaque[members.front()].material, false, nearest, {Mat4(1.f), Colors::White}});
  }
  cache = std::move(kept);
  if (added.empty()) return;
  // Closes the gaps left by the merged pieces, keeping the order of the rest, and then appends the
  // merged items.
  std::size_t w = 0;
  for (std::size_t i = 0; i < opaque.size(); ++i)
    if (!merged[i]) opaque[w++] = opaque[i];
  opaque.resize(w);
  opaque.insert(opaque.end(), added.begin(), added.end());
}

// Chooses what is drawn, at which level of detail and in what order, without GL calls, for both
// Render and CountFrame. It is const but still refreshes the cached placements and merged meshes.
// `out.batches` is appended to, so callers pass a fresh plan.
void RenderSystem::PlanFrame(const FrameView& f, bool shadows, const Vec3& shadowFocus, float shadowRadius,
                             FramePlan& out) const {
  const QualitySettings& q = CurrentQuality();
  const Vec3 camPos = f.view.position;
  const Vec3 camFwd = f.view.Forward();
  const float lodDistance = std::clamp(Sane(q.lodDistance, f.drawDistance), 0.f, f.drawDistance);
  const float standInDistance = std::clamp(Sane(q.standInDistance, f.drawDistance), lodDistance, f.drawDistance);
  std::vector<Item> opaque, translucent, casters;
  opaque.reserve(renderers_.size());
  for (const MeshRenderer* r : renderers_) {
    if (!r->visible || !r->mesh || r->mesh->indices.size() < 3) continue;
    const Mesh& mesh = *r->mesh;
    MeshRenderer::Placed& at = r->placed_;
    const std::uint64_t version = r->transform().Version();
    // Matrix, bounding sphere and mirroring are worked out again only when the transform or mesh
    // changed. The uid is compared as well as the address, because a new mesh can be allocated
    // where an old one was.
    if (at.transformVersion != version || at.mesh != &mesh || at.meshUid != mesh.uid() ||
        at.meshVersion != mesh.version()) {
      at.transformVersion = version;
      at.mesh = &mesh;
      at.meshUid = mesh.uid();
      at.meshVersion = mesh.version();
      at.model = r->transform().LocalToWorld();
      at.finite = Finite(at.model);
      if (at.finite) {
        at.centre = Vec3(at.model * Vec4(mesh.bounds().Center(), 1.f));
        at.radius = mesh.BoundingRadius() * MaxScale(at.model);
        at.mirrored = glm::determinant(glm::mat3(at.model)) < 0.f;
      }
    }
    if (!at.finite) continue;
    const Mat4& m = at.model;
    const Vec3 centre = at.centre;
    const float radius = at.radius;
    const Material* mat = r->material ? r->material.get() : &defaultMaterial_;
    const float distance = glm::distance(centre, camPos);
    const bool small = radius < kDetailRadius;
    const MeshDetail* detail = mat->translucent ? nullptr : mesh.detail.get();
    const bool standIn = detail && detail->standIn;
    // A small object with a stand-in stays in the picture out to the draw distance.
    const bool inView = distance - radius <= (small && !standIn ? f.detailDistance : f.drawDistance) &&
                        SphereVisible(f.planes, centre, radius);
    // Small objects cast only close to the view, where their shadows can be made out.
    const bool caster = shadows && r->castShadows && !mat->translucent && !mat->unlit &&
                        glm::distance(centre, shadowFocus) <= shadowRadius * 1.5f + radius &&
                        (!small || distance <= f.detailDistance * 0.5f);
    if (!inView) ++out.culled;
    // An object outside the view still goes on if it casts, since its shadow can fall inside the
    // picture. It counts as culled all the same.
    if (!inView && !caster) continue;
    // Depth is measured along the viewing direction rather than as a straight distance, which is
    // what the near-to-far and far-to-near sorts use.
    Item item{&r->mesh, mat, at.mirrored, glm::dot(centre - camPos, camFwd), {m, r->tint}};
    if (detail) {
      // Distances are for an object of the reference size: one twice as big looks as big from
      // twice as far, and keeps its detail that much farther.
      const float scaled = distance * kLodRadius / std::max(radius, kLodRadius * 0.5f);
      if (standIn && scaled > standInDistance) {
        const Bounds& bounds = mesh.bounds();
        item.mesh = &standInMesh_;
        item.material = &standInMaterial_;
        item.data.model = m * glm::translate(Mat4(1.f), bounds.Center()) * glm::scale(Mat4(1.f), glm::max(bounds.Size(), Vec3(1e-4f)));
        item.data.tint = r->tint * detail->standInColor;
      } else if (detail->middle && detail->middle->indices.size() >= 3 && scaled > lodDistance) {
        item.mesh = &detail->middle;
      }
    }
    if (inView) {
      (mat->translucent ? translucent : opaque).push_back(item);
      ++out.drawn;
    }
    // The caster is the same item, so its shadow comes from the simplified mesh when one was
    // chosen.
    if (caster) casters.push_back(item);
  }
  // Merging comes before batching because the merged items must be sorted with the others.
  // Translucent items are left out, as each needs its own place in the depth order.
  if (q.mergePieces) {
    MergeSmallPieces(opaque, merges_, false);
    MergeSmallPieces(casters, shadowMerges_, true);
  } else {
    merges_.clear();
    shadowMerges_.clear();
  }
  out.instances.clear();
  FrameBatches& b = out.batches;
  BuildBatches(opaque, true, out.instances, b.opaque);
  // Puts batches with the nearest content first so that they hide more of what follows. The
  // instances need not move, because a batch carries its own offset.
  std::stable_sort(b.opaque.begin(), b.opaque.end(),
                   [](const DrawBatch& x, const DrawBatch& y) { return x.nearest < y.nearest; });
  BuildBatches(casters, true, out.instances, b.casters);
  // Blending needs the far surfaces drawn first. BuildBatches is then told not to sort, and joins
  // items only where neighbours happen to match.
  std::sort(translucent.begin(), translucent.end(), [](const Item& x, const Item& y) { return x.depth > y.depth; });
  BuildBatches(translucent, false, out.instances, b.translucent);
}

// Culls and batches the renderers (PlanFrame) and uploads the frame's instances.
FrameBatches RenderSystem::Gpu::CullAndBatch(const FrameView& f, const PassLighting& lit, bool shadows) {
  FramePlan plan;
  // The array is lent to the plan and taken back after resolving, so its memory is reused from
  // frame to frame.
  plan.instances = std::move(instances);
  rs.PlanFrame(f, shadows, lit.shadowFocus, lit.shadowRadius, plan);
  if (stats) {
    stats->instances += plan.drawn;
    stats->culled += plan.culled;
  }
  auto find = [this](const MeshPtr& m) { return MeshFor(m); };
  ResolveMeshes(plan.batches.opaque, find);
  ResolveMeshes(plan.batches.casters, find);
  ResolveMeshes(plan.batches.translucent, find);
  instances = std::move(plan.instances);
  UploadInstances(instances);
  return std::move(plan.batches);
}

// Clears the scene target and draws the opaque batches, the sky behind them, then the translucent
// batches back to front.
void RenderSystem::Gpu::DrawScene(const FrameView& f, const PassLighting& lit, const FrameBatches& batches) {
  glBindFramebuffer(GL_FRAMEBUFFER, scene.drawFbo());
  glViewport(0, 0, f.size.x, f.size.y);
  glEnable(GL_FRAMEBUFFER_SRGB);
  // Clearing obeys the write masks, so they are opened first in case an earlier pass left them
  // closed.
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glStencilMask(0xFF);
  const Vec3 clear = Linear(f.view.clearColor);
  glClearColor(clear.r, clear.g, clear.b, 1.f);
  glClearDepth(1.0);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);

  // Puts the shadow map on unit 1, where the mesh programs look for it, and leaves unit 0 active
  // for the material textures.
  auto bindShadowMap = [&] {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glActiveTexture(GL_TEXTURE0);
  };
  BeginMeshPass(lit);
  bindShadowMap();
  DrawBatches(batches.opaque, false, lit.shadows);

  DrawSky(f.view, f.aspect);

  if (!batches.translucent.empty()) {
    meshVariant = -1;  // the sky's program came between
    bindShadowMap();
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Translucent surfaces are hidden by opaque ones but write no depth, so one does not block
    // another drawn later.
    glDepthMask(GL_FALSE);
    DrawBatches(batches.translucent, false, lit.shadows);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
}

// Counts what Render would draw using the same planning code, with no GL calls of its own. Texts
// are estimated, since there is no font layout here, and batches are counted without checking that
// their meshes reach the GPU.
RenderStats RenderSystem::CountFrame() const {
  RenderStats st;
  const glm::ivec2 size = glm::max(RenderSize(), glm::ivec2(1));
  st.renderSize = size;
  // Works on a copy, so counting does not change the view that rendering falls back to.
  CameraView lastGood = gpu_ ? gpu_->lastGoodView : CameraView{};
  const FrameView f = MakeFrameView(size, &lastGood);
  Vec3 focus(0.f);
  float radius = 1.f;
  st.shadows = ShadowArea(f, focus, radius);
  FramePlan plan;
  PlanFrame(f, st.shadows, focus, radius, plan);
  st.instances = plan.drawn;
  st.culled = plan.culled;
  for (const auto* list : {&plan.batches.opaque, &plan.batches.translucent})
    for (const DrawBatch& b : *list) {
      ++st.drawCalls;
      st.triangles += b.triangles * b.count;
    }
  st.shadowDrawCalls = int(plan.batches.casters.size());
  st.drawCalls += st.shadowDrawCalls;
  if (f.view.clearToSky && settings_.sky) ++st.drawCalls;
  // World texts: one draw per font that has any in view.
  bool font[2] = {false, false};
  for (const TextMesh* t : texts_) {
    if (!std::isfinite(t->size) || t->size <= 0.f || t->size > 1e4f) continue;
    if (t->text.empty() && t->background.a <= 0.f) continue;
    const Vec3 centre = t->transform().Position();
    if (!Finite(centre)) continue;
    std::size_t longest = 0, line = 0, lines = 1;
    for (char c : t->text) {
      if (c == '\n') {
        ++lines;
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so a two-byte
        // letter such as é adds one to the line.
        line = 0;
      } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
        longest = std::max(longest, ++line);
      }
    }
    const float pad = std::clamp(std::isfinite(t->padding) ? t->padding : 0.f, 0.f, 10.f);
    // Takes a character as 0.6 of the text size wide and a line as one size high. "Sale" without
    // padding is 2.4 by 1, giving a radius of 1.3 times size and scale.
    const float r = t->size * MaxScale(t->transform().LocalToWorld()) * 0.5f *
                    glm::length(Vec2(float(longest) * 0.6f, float(lines)) + Vec2(2.f * pad));
    if (glm::distance(centre, f.view.position) - r > f.drawDistance || !SphereVisible(f.planes, centre, r)) continue;
    ++st.texts;
    font[t->bold ? 1 : 0] = true;
  }
  st.drawCalls += int(font[0]) + int(font[1]);
  for (const Outline* o : outlines_) {
    if (o->color.a <= 0.f || !(o->width > 0.f)) continue;
    int parts = 0;
    for (MeshRenderer* r : o->gameObject().GetComponentsInChildren<MeshRenderer>())
      if (r->enabled() && r->visible && r->mesh && Finite(r->transform().LocalToWorld())) ++parts;
    if (parts == 0) continue;
    // Each part is drawn twice, once to mark the stencil and once widened.
    st.drawCalls += 2 * parts;
    ++st.outlines;
  }
  ++st.drawCalls;  // the upscale to the window
  return st;
}

// Draws one object tree, one mesh or both with a camera and light of its own and reads the pixels
// back, which makes the CPU wait for the GPU. It reuses the frame's instance array, programs and
// shadow texture, so it must not run in the middle of Render.
Image RenderSystem::Gpu::RenderOffscreen(const OffscreenRequest& req) {
  if (SDL_GL_GetCurrentContext() != context) window.MakeCurrent();
  const glm::ivec2 size(std::clamp(req.width, 1, 4096), std::clamp(req.height, 1, 4096));
  // One off-screen target is kept and reused while the size stays (icons come in series).
  SceneTarget& target = offscreen;
  const int samples = maxSamples >= 4 ? 4 : 0;
  if (!target.Ensure(size, samples) && !target.Ensure(size, 0)) {
    rs.lastError_ = "cannot create an off-screen render target";
    RestoreState(window.DrawableSize());
    return Image();
  }

  std::vector<Item> opaque, translucent;
  // An Item keeps the address of the mesh handle, so `add` must be given one that outlives the
  // batching. The renderers' and the request's own handles do; a temporary would not.
  auto add = [&](const MeshPtr& mesh, const Material* mat, const Mat4& m, const Color& tint) {
    if (!Finite(m) || !mesh || mesh->indices.size() < 3) return;
    if (!mat) mat = &rs.defaultMaterial_;
    const Item item{&mesh, mat, glm::determinant(glm::mat3(m)) < 0.f, 0.f, {m, tint}};
    (mat->translucent ? translucent : opaque).push_back(item);
  };
  if (req.root)
    for (MeshRenderer* r : req.root->GetComponentsInChildren<MeshRenderer>(true))
      if (r->visible && r->mesh) add(r->mesh, r->material.get(), r->transform().LocalToWorld(), r->tint);
  if (req.mesh) add(req.mesh, req.material.get(), req.meshTransform, Colors::White);

  CameraView view;
  view.position = req.cameraPosition;
  view.rotation = glm::normalize(req.cameraRotation);
  view.fieldOfView = req.fieldOfView;
  view.nearClip = std::max(req.nearClip, 0.0001f);
  view.farClip = std::max(req.farClip, view.nearClip + 0.01f);
  const float aspect = float(size.x) / float(size.y);
  Mat4 proj = view.ProjectionMatrix(aspect);
  if (req.orthographic) {
    // The size is half the visible height; the width follows from the aspect ratio.
    const float s = std::max(req.orthographicSize, 1e-4f);
    proj = glm::ortho(-s * aspect, s * aspect, -s, s, view.nearClip, view.farClip);
  }
  // Translucent items are sorted by the position of their origin along the view. Opaque ones keep
  // depth 0, since the depth test sorts them out.
  for (Item& it : translucent) it.depth = glm::dot(Vec3(it.data.model[3]) - view.position, view.Forward());
  std::sort(translucent.begin(), translucent.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });

  // A studio light: key from above, left and in front of the camera, soft fill from everywhere.
  PassLighting lit;
  lit.viewProj = proj * view.ViewMatrix();
  lit.cameraPos = view.position;
  // The direction is fixed relative to the camera and rotated into the world, so the object is lit
  // alike from whichever side it is viewed.
  lit.sunDir = glm::normalize(view.rotation * Vec3(-0.45f, 0.65f, 0.6f));
  lit.sunColor = Vec3(0.85f, 0.83f, 0.8f);
  lit.ambientSky = Vec3(0.5f, 0.52f, 0.56f);
  lit.ambientGround = Vec3(0.32f);

  instances.clear();
  std::vector<DrawBatch> ob, tb;
  BuildBatches(opaque, true, instances, ob);
  BuildBatches(translucent, false, instances, tb);
  auto find = [this](const MeshPtr& m) { return MeshFor(m); };
  ResolveMeshes(ob, find);
  ResolveMeshes(tb, find);
  UploadInstances(instances);
  // The mesh programs have a shadow sampler even though no shadows are asked for, so a small map
  // is made if no frame has created one yet.
  if (!shadowTex) DrawShadows({}, Mat4(1.f), 16);

  glBindFramebuffer(GL_FRAMEBUFFER, target.drawFbo());
  glViewport(0, 0, size.x, size.y);
  glEnable(GL_FRAMEBUFFER_SRGB);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  const Vec3 clear = Linear(req.clearColor);
  glClearColor(clear.r, clear.g, clear.b, Clamp01(req.clearColor.a));
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  BeginMeshPass(lit);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowTex);
  glActiveTexture(GL_TEXTURE0);
  DrawBatches(ob, false);
  if (!tb.empty()) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawBatches(tb, false);
    glDepthMask(GL_TRUE);
  }
  target.Resolve();

  Image img(size.x, size.y);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, target.resolveFbo);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
  // GL returns the bottom row first, while the image keeps its top row first.
  img.FlipVertically();
  // Edges were blended with the transparent background: undo that so icons have no dark fringe.
  const bool transparentBlack = req.clearColor == Colors::Clear;
  for (std::size_t i = 0; transparentBlack && i < img.pixels.size(); i += 4) {
    const std::uint8_t a = img.pixels[i + 3];
    // Alpha 0 has no colour to recover and would divide by zero; 255 has no background mixed in.
    if (a == 0 || a == 255) continue;
    const float k = float(a) / 255.f;
    for (int c = 0; c < 3; ++c) {
      // Divides the colour by its coverage in linear light, where the blending took place. A white
      // edge with alpha 128 was stored as about 188, which is 0.503 linear; divided by 0.502 and
      // capped at 1 it becomes 255 again.
      const float lin = std::min(SrgbToLinear(img.pixels[i + c] / 255.f) / k, 1.f);
      img.pixels[i + c] = std::uint8_t(LinearToSrgb(lin) * 255.f + 0.5f);
    }
  }
  RestoreState(window.DrawableSize());
  return img;
}

}  // namespace tb
