// GLSL sources of the renderer (OpenGL 3.3 core). Kept small and branch-light so Mesa's
// software renderer runs them well. Authored colours arrive in sRGB and are linearised (in the
// vertex stage where possible); the scene target is sRGB, so blending happens in linear light.
#pragma once

#include <algorithm>
#include <string>

namespace tb::shaders {

// Must match the length of uLampPosRange and uLampColor in kMeshFragment, where 16 is written out.
// MeshFragmentSource clamps the loop length to this value, so raising it alone would let the loop
// index past the end of both arrays.
inline constexpr int kMaxLamps = 16;

// Vertex layout shared by every mesh: 0 position, 1 normal, 2 uv, 3 colour, 4 smoothed normal
// (outlines); per instance: 5..8 model matrix, 9 tint.
inline constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 5) in mat4 aModel;
layout(location = 9) in vec4 aTint;
uniform mat4 uViewProj;
uniform vec4 uMaterialColor;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
// The same depth whichever variant of the fragment shader this is linked with (unused outputs
// let the compiler reorder the maths), so texts and decals on a surface never flicker against it.
invariant gl_Position;
// Authored (sRGB) colour to linear light, the exact curve so colours round-trip unchanged.
vec3 ToLinear(vec3 c) {
  c = max(c, vec3(0.0));
  return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(vec3(0.04045), c));
}
void main() {
  vec4 world = aModel * vec4(aPos, 1.0);
  mat3 m = mat3(aModel);
  // Normals of a scaled object: divide by the squared axis scales (exact for rotate-and-scale).
  vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
  vNormal = m * (aNormal / max(s2, vec3(1e-10)));
  vec4 c = aColor * aTint * uMaterialColor;
  vColor = vec4(ToLinear(c.rgb), c.a);
  vUv = aUv;
  vWorldPos = world.xyz;
  gl_Position = uViewProj * world;
}
)";

inline constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;
uniform vec3 uShadowFocus;
uniform float uShadowRadius;
uniform float uShadowTexel;   // metres per shadow-map texel
uniform float uShadowDepth;   // metres covered by the map's depth range
uniform vec3 uSunDir;      // towards the sun
uniform vec3 uSunColor;    // linear, times intensity
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform float uSmoothness;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFog;         // start, end (end <= start: no fog)
uniform int uLampCount;    // at most MAX_LAMPS
uniform vec4 uLampPosRange[16];
uniform vec3 uLampColor[16];
out vec4 oColor;
// Authored (sRGB) colour to linear light, the exact curve so colours round-trip unchanged.
vec3 ToLinear(vec3 c) {
  c = max(c, vec3(0.0));
  return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(vec3(0.04045), c));
}

float Shadow(vec3 n, float ndl) {
  // Biases in world units (a texel or two), turned into the map's depth units.
  vec3 p = vWorldPos + n * uShadowTexel;
  vec4 s = uShadowMatrix * vec4(p, 1.0);
  vec3 c = s.xyz / s.w;
  if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
  float z = c.z - uShadowTexel * (1.0 + 2.0 * (1.0 - ndl)) / uShadowDepth;
#if SOFT_SHADOWS
  vec2 t = vec2(1.0 / float(textureSize(uShadowMap, 0).x));
  float lit = 0.25 * (texture(uShadowMap, vec3(c.xy + vec2(-0.75, -0.75) * t, z)) +
                      texture(uShadowMap, vec3(c.xy + vec2(0.75, -0.75) * t, z)) +
                      texture(uShadowMap, vec3(c.xy + vec2(-0.75, 0.75) * t, z)) +
                      texture(uShadowMap, vec3(c.xy + vec2(0.75, 0.75) * t, z)));
#else
  float lit = texture(uShadowMap, vec3(c.xy, z));
#endif
  // Fade out towards the edge of the shadowed area rather than stopping at a line.
  float d = length(vWorldPos - uShadowFocus) / uShadowRadius;
  return mix(lit, 1.0, smoothstep(0.8, 1.0, d));
}

// Linear up to 0.8, then a soft shoulder so bright light never clips harshly.
vec3 Shoulder(vec3 x) {
  vec3 over = max(x - 0.8, vec3(0.0));
  return min(x, vec3(0.8)) + 0.2 * (1.0 - exp(-over / 0.2));
}

void main() {
  vec4 base = vColor;
#if HAS_TEXTURE
  vec4 t = texture(uTexture, vUv);
  base *= vec4(ToLinear(t.rgb), t.a);
#endif
#if UNLIT
  oColor = base;
#else
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
  float ndl = max(dot(n, uSunDir), 0.0);
  float shadow = 1.0;
#if SHADOWS
  if (ndl > 0.0) shadow = Shadow(n, ndl);
#endif
  vec3 toEye = normalize(uCameraPos - vWorldPos);
  vec3 h = normalize(uSunDir + toEye);
  float spec = pow(max(dot(n, h), 0.0), mix(8.0, 96.0, uSmoothness)) * uSmoothness * 0.6 * ndl;
  vec3 light = ambient + uSunColor * (ndl * shadow);
  // A loop of fixed length: unrolled, each lamp's uniforms are read directly rather than by an
  // index per pixel, which costs the software renderer far more than the lighting itself.
  for (int i = 0; i < MAX_LAMPS; ++i) {
    if (i < uLampCount) {
      vec3 d = uLampPosRange[i].xyz - vWorldPos;
      float r = uLampPosRange[i].w;
      float dist2 = dot(d, d);
      float fall = clamp(1.0 - dist2 / (r * r), 0.0, 1.0);
      float nl = max(dot(n, d * inversesqrt(max(dist2, 1e-6))), 0.0);
      light += uLampColor[i] * ((nl * 0.85 + 0.15) * fall * fall);
    }
  }
  vec3 color = base.rgb * light + uSunColor * (spec * shadow);
  color = Shoulder(color);
  if (uFog.y > uFog.x) {
    float f = clamp((length(uCameraPos - vWorldPos) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
    color = mix(color, uFogColor, f * f * (3.0 - 2.0 * f));
  }
  oColor = vec4(color, base.a);
#endif
}
)";

// What a mesh program is built for: the software renderer runs both sides of every branch, so
// each material's kind gets a program holding only the work it needs.
enum MeshVariant : int {
  // The values are separate bits, meant to be combined with |: a textured material receiving soft
  // shadows is 1 + 4 + 8 = 13.
  kTextured = 1,     // the material has a texture
  kUnlit = 2,        // its colour as it is
  // Has no effect together with kUnlit, as an unlit surface takes no light that a shadow could
  // remove.
  kShadowed = 4,     // receives the sun's shadows this frame
  // Counts only together with kShadowed; alone it changes nothing. It averages four shadow lookups
  // around the point instead of taking one.
  kSoftShadows = 8,  // with wider filtering of the edges
  // One past the highest combination, so a table indexed by variant needs this many entries;
  // another bit would double it. Since some bits cancel others, the 16 values give just 8
  // different sources for one lamp count: textured or not, times unlit, unshadowed, hard or soft
  // shadows.
  kMeshVariants = 16
};

// The mesh fragment shader lighting at most `lamps` point lights (0..kMaxLamps), for `variant`
// (MeshVariant bits).
inline std::string MeshFragmentSource(int lamps, int variant = kTextured) {
  const bool unlit = (variant & kUnlit) != 0;
  // Masking the shadow bit here keeps SHADOWS and SOFT_SHADOWS at 0 for unlit materials, whatever
  // the caller passes.
  const bool shadowed = !unlit && (variant & kShadowed) != 0;
  // A count of 40 becomes 16 and -1 becomes 0, which leaves the lamp loop with no passes. The
  // shader still compares with uLampCount, so a program built for 8 lamps can also draw with 3.
  std::string defines = "#define MAX_LAMPS " + std::to_string(std::clamp(lamps, 0, kMaxLamps)) + "\n";
  // Each switch is written as 0 or 1 rather than left out, because GLSL treats an undefined name
  // in #if as an error. Variant 5 gives HAS_TEXTURE 1, UNLIT 0, SHADOWS 1 and SOFT_SHADOWS 0.
  defines += std::string("#define HAS_TEXTURE ") + ((variant & kTextured) ? "1" : "0") + "\n";
  defines += std::string("#define UNLIT ") + (unlit ? "1" : "0") + "\n";
  defines += std::string("#define SHADOWS ") + (shadowed ? "1" : "0") + "\n";
  defines += std::string("#define SOFT_SHADOWS ") + (shadowed && (variant & kSoftShadows) ? "1" : "0") + "\n";
  std::string s = kMeshFragment;
  // GLSL wants #version ahead of everything but comments and blank space, so the defines go in
  // right after the first line break. This relies on the source opening with #version on the same
  // line as its raw string; a line break before it would put the defines first and the shader
  // would not compile.
  s.insert(s.find('\n') + 1, defines);
  return s;
}

// Depth only, for the sun's shadow map.
inline constexpr const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 5) in mat4 aModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (aModel * vec4(aPos, 1.0)); }
)";

// Has no colour output, since depth is written without the fragment shader's help. It reads
// nothing from the vertex stage, so it links with kShadowVertex as it is.
inline constexpr const char* kEmptyFragment = R"(#version 330 core
void main() {}
)";

// Outlines: the silhouette pushed out along the smoothed normals by a width in pixels.
inline constexpr const char* kOutlineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 4) in vec3 aSmoothNormal;
layout(location = 5) in mat4 aModel;
uniform mat4 uViewProj;
uniform vec2 uViewport;
uniform float uWidth;
void main() {
  vec4 clip = uViewProj * (aModel * vec4(aPos, 1.0));
  vec3 n = mat3(aModel) * aSmoothNormal;
  vec2 dir = (uViewProj * vec4(n, 0.0)).xy;
  float len = length(dir);
  if (uWidth > 0.0 && len > 1e-6) clip.xy += (dir / len) * (2.0 * uWidth / uViewport) * clip.w;
  gl_Position = clip;
}
)";

// Writes uColor unchanged, with no ToLinear as in the mesh and text shaders, so the caller must
// pass a linear colour when the target is sRGB. It takes no inputs from the vertex stage and
// therefore fits kOutlineVertex, which passes only a position.
inline constexpr const char* kColorFragment = R"(#version 330 core
uniform vec4 uColor;
out vec4 oColor;
void main() { oColor = uColor; }
)";

// World text: glyphs from a distance-field atlas and rounded cards behind them.
inline constexpr const char* kTextVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aCard;   // x > 0.5: a card; yz its half size, w the corner radius
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
out vec4 vCard;
// Authored (sRGB) colour to linear light, the exact curve so colours round-trip unchanged.
vec3 ToLinear(vec3 c) {
  c = max(c, vec3(0.0));
  return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(vec3(0.04045), c));
}
void main() {
  vUv = aUv;
  vColor = vec4(ToLinear(aColor.rgb), aColor.a);
  vCard = aCard;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Both branches turn a distance into coverage, with fwidth setting the edge's width so it stays
// about a pixel wide at any size. For a card, d is negative inside and zero on the border: half
// size 1 × 0.5, radius 0.1 and the point (1, 0) give q = (0.1, -0.4), d = 0.1 - 0.1 = 0 and alpha
// 0.5. The atlas works the other way, with values above 0.5 inside the glyph. The floors on w
// prevent a division by zero and a smoothstep with equal edges. The discard stops invisible pixels
// from writing depth.
inline constexpr const char* kTextFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec4 vCard;
uniform sampler2D uAtlas;
out vec4 oColor;
void main() {
  float alpha;
  if (vCard.x > 0.5) {
    // Rounded rectangle: uv is the position from the card's centre.
    vec2 q = abs(vUv) - (vCard.yz - vec2(vCard.w));
    float d = length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - vCard.w;
    float w = max(fwidth(d), 1e-5);
    alpha = clamp(0.5 - d / w, 0.0, 1.0);
  } else {
    float d = texture(uAtlas, vUv).r;
    float w = max(fwidth(d) * 0.75, 1e-4);
    alpha = smoothstep(0.5 - w, 0.5 + w, d);
  }
  if (alpha <= 0.002) discard;
  oColor = vec4(vColor.rgb, vColor.a * alpha);
}
)";

// Full-screen triangle without vertex buffers.
inline constexpr const char* kFullscreenVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);   // at the far plane: the sky fills only what is empty
}
)";

// Turns each pixel into a world direction and looks it up by longitude and latitude. Straight
// ahead along -Z lands on uv (0.5, 0.5), +X on u = 0.75 and straight up on v = 1. The level is
// fixed at 0 because u jumps from 1 to 0 towards +Z, where an automatic level would see a huge
// step and draw a seam. Rotation can push u outside 0..1, so the textures need to repeat sideways.
// Without a second texture b equals a, and uBlend changes nothing.
inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat3 uViewToWorld;
uniform vec2 uTanHalf;     // tan(fov / 2) × aspect, tan(fov / 2)
uniform sampler2D uSky1;
uniform sampler2D uSky2;
uniform float uBlend;
uniform float uExposure;
uniform float uRotation;   // radians
uniform vec4 uFallback;    // linear colour when there is no texture
uniform bool uHas1;
uniform bool uHas2;
out vec4 oColor;
const float PI = 3.14159265;
// Authored (sRGB) colour to linear light, the exact curve so colours round-trip unchanged.
vec3 ToLinear(vec3 c) {
  c = max(c, vec3(0.0));
  return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(vec3(0.04045), c));
}
void main() {
  vec3 dir = normalize(uViewToWorld * vec3(vNdc * uTanHalf, -1.0));
  vec2 uv = vec2(atan(dir.x, -dir.z) / (2.0 * PI) + 0.5 + uRotation / (2.0 * PI),
                 asin(clamp(dir.y, -1.0, 1.0)) / PI + 0.5);
  vec3 a = uHas1 ? ToLinear(textureLod(uSky1, uv, 0.0).rgb) : uFallback.rgb;
  vec3 b = uHas2 ? ToLinear(textureLod(uSky2, uv, 0.0).rgb) : a;
  oColor = vec4(mix(a, b, clamp(uBlend, 0.0, 1.0)) * uExposure, 1.0);
}
)";

// Final pass: scale the scene to the window, optional FXAA (PostFragmentSource), encode to sRGB.
inline constexpr const char* kPostFragment = R"(#version 330 core
in vec2 vNdc;
uniform sampler2D uScene;   // sRGB texture: reads come back linear
uniform vec2 uTexel;        // 1 / scene size
out vec4 oColor;
vec3 Encode(vec3 c) {
  c = clamp(c, 0.0, 1.0);
  return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), c));
}
// The scene has one level: an explicit level 0 reads the same texels and spares the software
// renderer working out a level of detail for every pixel, which costs it more than the filtering.
vec3 Tap(vec2 uv) { return textureLod(uScene, uv, 0.0).rgb; }
float Luma(vec3 c) { return sqrt(dot(c, vec3(0.299, 0.587, 0.114))); }
vec3 Fxaa(vec2 uv) {
#ifdef SAME_SIZE
  // The scene is the window's size: the taps fall on whole texels, read without filtering.
  ivec2 p = ivec2(gl_FragCoord.xy), top = textureSize(uScene, 0) - 1;
  vec3 m = texelFetch(uScene, p, 0).rgb;
  float lNW = Luma(texelFetch(uScene, clamp(p + ivec2(-1, -1), ivec2(0), top), 0).rgb);
  float lNE = Luma(texelFetch(uScene, clamp(p + ivec2(1, -1), ivec2(0), top), 0).rgb);
  float lSW = Luma(texelFetch(uScene, clamp(p + ivec2(-1, 1), ivec2(0), top), 0).rgb);
  float lSE = Luma(texelFetch(uScene, clamp(p + ivec2(1, 1), ivec2(0), top), 0).rgb);
#else
  vec3 m = Tap(uv);
  float lNW = Luma(Tap(uv + vec2(-1.0, -1.0) * uTexel));
  float lNE = Luma(Tap(uv + vec2(1.0, -1.0) * uTexel));
  float lSW = Luma(Tap(uv + vec2(-1.0, 1.0) * uTexel));
  float lSE = Luma(Tap(uv + vec2(1.0, 1.0) * uTexel));
#endif
  float lM = Luma(m);
  float lo = min(lM, min(min(lNW, lNE), min(lSW, lSE)));
  float hi = max(lM, max(max(lNW, lNE), max(lSW, lSE)));
  if (hi - lo < max(0.04, hi * 0.12)) return m;
  // Blur along the edge, not across it.
  vec2 dir = vec2(-((lNW + lNE) - (lSW + lSE)), (lNW + lSW) - (lNE + lSE));
  float reduce = max((lNW + lNE + lSW + lSE) * 0.03125, 1.0 / 128.0);
  float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
  dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * uTexel;
  vec3 a = 0.5 * (Tap(uv + dir * (1.0 / 3.0 - 0.5)) +
                  Tap(uv + dir * (2.0 / 3.0 - 0.5)));
  vec3 b = a * 0.5 + 0.25 * (Tap(uv - dir * 0.5) + Tap(uv + dir * 0.5));
  float lB = Luma(b);
  return (lB < lo || lB > hi) ? a : b;
}
void main() {
  vec2 uv = vNdc * 0.5 + 0.5;
#if FXAA
  vec3 c = Fxaa(uv);
#else
  vec3 c = Tap(uv);
#endif
  oColor = vec4(Encode(c), 1.0);
}
)";

// The final pass with or without FXAA, for a scene of the window's own size (its taps on whole
// texels) or scaled.
inline std::string PostFragmentSource(bool sameSize, bool fxaa) {
  // Pass sameSize only when the scene and the target have equal pixel sizes: Fxaa then uses
  // gl_FragCoord as the texel position, which does not scale. Without FXAA the flag makes no
  // difference to the picture, as the only code it switches is inside Fxaa.
  std::string s = kPostFragment;
  // The two switches are tested differently. SAME_SIZE is checked with #ifdef, so it must be
  // absent when off, as even a value of 0 would turn it on; FXAA is checked with #if and must have
  // a value either way. As with the mesh shader, both go below the #version line.
  s.insert(s.find('\n') + 1, std::string(sameSize ? "#define SAME_SIZE 1\n" : "") + "#define FXAA " + (fxaa ? "1" : "0") + "\n");
  return s;
}

}  // namespace tb::shaders
