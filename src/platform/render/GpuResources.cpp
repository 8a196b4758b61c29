// GPU resources of the renderer: programs, mesh and texture uploads, render targets.
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <cstring>
#include <unordered_map>

#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderGpu.h"
#include "platform/render/Shaders.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Window.h"

namespace tb {

namespace {

// Returns a shader object that the caller must delete, or 0 on failure, in which case the
// half-made shader is already deleted and the driver's log, prefixed with the stage, goes to error
// if one was given.
GLuint Compile(GLenum type, const char* source, std::string* error) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {0};
    glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
    if (error) *error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Averages the normals of vertices that share a position, for outlines without gaps at hard edges.
std::vector<Vec3> SmoothNormals(const Mesh& m) {
  struct Key {
    int x, y, z;
    bool operator==(const Key& o) const { return x == o.x && y == o.y && z == o.z; }
  };
  struct Hash {
    std::size_t operator()(const Key& k) const {
      return std::size_t(k.x) * 73856093u ^ std::size_t(k.y) * 19349663u ^ std::size_t(k.z) * 83492791u;
    }
  };
  const std::size_t n = m.positions.size();
  std::unordered_map<Key, Vec3, Hash> sums;
  sums.reserve(n);
  // Rounding to a ten-thousandth of a unit lets positions that differ by float noise share a key:
  // x = 0.12341 and x = 0.12344 both become 1234.
  auto keyOf = [](const Vec3& p) { return Key{int(std::lround(p.x * 1e4f)), int(std::lround(p.y * 1e4f)), int(std::lround(p.z * 1e4f))}; };
  for (std::size_t i = 0; i < n; ++i) sums[keyOf(m.positions[i])] += i < m.normals.size() ? m.normals[i] : Axis::Up;
  std::vector<Vec3> out(n);
  for (std::size_t i = 0; i < n; ++i) {
    const Vec3 s = sums[keyOf(m.positions[i])];
    const float len = glm::length(s);
    // Opposite normals, as on the two sides of a thin sheet, cancel to almost zero. Dividing by
    // that length would give garbage or NaN, so such a vertex keeps its own normal, or up when it
    // has none.
    out[i] = len > 1e-4f ? s / len : (i < m.normals.size() ? m.normals[i] : Axis::Up);
  }
  return out;
}

// Rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128. NaN and infinities become 0 before the
// clamp, because converting a NaN to an integer is undefined.
std::uint8_t ToByte(float v) { return std::uint8_t(std::clamp(std::isfinite(v) ? v : 0.f, 0.f, 1.f) * 255.f + 0.5f); }

}  // namespace

// Compiles both stages, then links them. A compile failure returns before id_ is touched; a link
// failure leaves id_ at 0. The error text comes from the step that failed.
bool Program::Build(const char* vertex, const char* fragment, std::string* error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
  if (!vs) return false;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  // The shaders are still attached here, so GL only marks them for deletion and frees them
  // together with the program. This way neither outcome of the link check has to clean them up.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {0};
    glGetProgramInfoLog(id_, sizeof log - 1, nullptr, log);
    if (error) *error = std::string("shader link: ") + log;
    glDeleteProgram(id_);
    id_ = 0;
    return false;
  }
  return true;
}

// Asks the driver once per name and remembers the answer, including the -1 of a uniform the linker
// dropped, which GL ignores when it is set. Locations belong to one linked program, which is why
// Release forgets them.
GLint Program::Loc(const char* name) {
  auto it = locs_.find(name);
  if (it != locs_.end()) return it->second;
  const GLint loc = glGetUniformLocation(id_, name);
  locs_.emplace(name, loc);
  return loc;
}

void Program::Release() {
  if (id_) glDeleteProgram(id_);
  id_ = 0;
  locs_.clear();
}

// Makes the target match the wanted size and sample count, rebuilding it from scratch when either
// differs. Returns false when GL rejects the combination. A rebuild leaves the default framebuffer
// bound, so the caller has to bind the one it draws to afterwards.
bool SceneTarget::Ensure(glm::ivec2 want, int wantSamples) {
  // resolveFbo tells a built target from a released one; size and samples alone could match a
  // target that holds no GL objects.
  if (want == size && wantSamples == samples && resolveFbo) return true;
  Release();
  size = want;
  samples = wantSamples;
  glGenTextures(1, &colorTex);
  glBindTexture(GL_TEXTURE_2D, colorTex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenFramebuffers(1, &resolveFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTex, 0);
  glGenRenderbuffers(1, &depthStencil);
  glBindRenderbuffer(GL_RENDERBUFFER, depthStencil);
  // With samples, drawing goes to msaaFbo and Resolve copies the result into colorTex. Without
  // them, resolveFbo gets the depth buffer itself and is drawn to directly. Colour and depth must
  // have the same sample count, or the framebuffer is incomplete.
  if (samples > 0) {
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, size.x, size.y);
    glGenRenderbuffers(1, &msaaColor);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_SRGB8_ALPHA8, size.x, size.y);
    glGenFramebuffers(1, &msaaFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
  } else {
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size.x, size.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
  }
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  // Release also zeroes size and samples, so a failed attempt is not mistaken for a finished
  // target and the next call tries again.
  if (!complete) Release();
  return complete;
}

// Averages the samples into colorTex, so it must run after drawing and before colorTex is read.
// Without multisampling the picture is already there. It leaves the default framebuffer bound.
void SceneTarget::Resolve() const {
  if (samples <= 0) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo);
  // A multisampled source allows no scaling, so both rectangles have the same size. The blit obeys
  // the scissor test, which would cut the copy if left on.
  glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Can be called repeatedly, or on a target that was never built: zero names are skipped and the
// names are reset after deletion. The GL context that made them must be current.
void SceneTarget::Release() {
  if (resolveFbo) glDeleteFramebuffers(1, &resolveFbo);
  if (msaaFbo) glDeleteFramebuffers(1, &msaaFbo);
  if (colorTex) glDeleteTextures(1, &colorTex);
  if (msaaColor) glDeleteRenderbuffers(1, &msaaColor);
  if (depthStencil) glDeleteRenderbuffers(1, &depthStencil);
  resolveFbo = msaaFbo = colorTex = msaaColor = depthStencil = 0;
  size = glm::ivec2(0);
  samples = 0;
}

// Builds the programs first and the shared buffers after them. If a program fails, error is set
// and the constructor returns early without setting ok, so ok has to be checked before drawing.
RenderSystem::Gpu::Gpu(RenderSystem& r, Window& w) : rs(r), window(w) {
  window.MakeCurrent();
  context = window.glContext();
  std::string err;
  // The chain stops at the first program that fails, so err holds that program's message and no
  // later build overwrites it.
  if (!BuildMeshProgram(rs.CurrentQuality().maxLamps, &err) ||
      !shadowProgram.Build(shaders::kShadowVertex, shaders::kEmptyFragment, &err) ||
      !outlineProgram.Build(shaders::kOutlineVertex, shaders::kColorFragment, &err) ||
      !textProgram.Build(shaders::kTextVertex, shaders::kTextFragment, &err) ||
      !skyProgram.Build(shaders::kFullscreenVertex, shaders::kSkyFragment, &err) ||
      !postProgram.Build(shaders::kFullscreenVertex, shaders::PostFragmentSource(false, true).c_str(), &err)) {
    error = err;
    return;
  }
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  glGenVertexArrays(1, &emptyVao);
  glGenBuffers(1, &instanceVbo);

  glGenVertexArrays(1, &textVao);
  glGenBuffers(1, &textVbo);
  glBindVertexArray(textVao);
  glBindBuffer(GL_ARRAY_BUFFER, textVbo);
  // A text vertex takes 40 bytes: position in floats 0 to 2, uv in 3 and 4, a colour of four bytes
  // packed into the space of float 5, and four more floats in 6 to 9. The code that fills textVbo
  // must use the same layout.
  const GLsizei stride = 10 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);

  // Sampler units are stored in the program, so setting them once is enough. The program has to be
  // in use first, because GL sets uniforms on the current one.
  textProgram.Use();
  textProgram.Set("uAtlas", 0);
  skyProgram.Use();
  skyProgram.Set("uSky1", 0);
  skyProgram.Set("uSky2", 1);
  postProgram.Use();
  postProgram.Set("uScene", 0);
  glUseProgram(0);
  ok = true;
}

RenderSystem::Gpu::~Gpu() {
  // When the window (and its context) went first, the driver freed everything with it.
  if (!context || SDL_GL_GetCurrentContext() != context) return;
  for (auto& [uid, m] : meshes) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
  }
  for (auto& [uid, t] : textures) glDeleteTextures(1, &t.id);
  for (GLuint& a : atlas)
    if (a) glDeleteTextures(1, &a);
  if (shadowTex) glDeleteTextures(1, &shadowTex);
  if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
  scene.Release();
  offscreen.Release();
  if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
  if (textVao) glDeleteVertexArrays(1, &textVao);
  if (instanceVbo) glDeleteBuffers(1, &instanceVbo);
  if (textVbo) glDeleteBuffers(1, &textVbo);
  for (Program& p : meshPrograms) p.Release();
  for (auto& row : postVariants)
    for (Program& p : row) p.Release();
  for (Program* p : {&shadowProgram, &outlineProgram, &textProgram, &skyProgram, &postProgram}) p->Release();
}

// Returns the GPU copy of a mesh, uploading it when it is new or its version has changed. Returns
// nullptr when there is nothing to draw: no mesh, no positions, fewer than three indices, or no
// valid triangle left.
GpuMesh* RenderSystem::Gpu::MeshFor(const MeshPtr& mesh) {
  if (!mesh || mesh->positions.empty() || mesh->indices.size() < 3) return nullptr;
  GpuMesh& g = meshes[mesh->uid()];
  // A mesh whose triangles were all dropped is cached too, with indexCount 0, so it is not
  // processed again until its version changes.
  if (g.vao && g.version == mesh->version()) return g.indexCount > 0 ? &g : nullptr;

  // Interleave: position, normal, uv, colour (bytes), smoothed normal.
  const Mesh& m = *mesh;
  const std::size_t n = m.positions.size();
  const std::vector<Vec3> smooth = SmoothNormals(m);
  struct Vertex {
    float pos[3], normal[3], uv[2];
    std::uint8_t color[4];
    float smooth[3];
  };
  // 12 + 12 + 8 + 4 + 12 bytes, with no padding between the fields.
  static_assert(sizeof(Vertex) == 48);
  std::vector<Vertex> verts(n);
  for (std::size_t i = 0; i < n; ++i) {
    Vertex& v = verts[i];
    const Vec3 p = m.positions[i];
    // Normals, uvs and colours may be shorter than the positions; the missing ones become up, (0,
    // 0) and white. White leaves a colour unchanged when multiplied.
    const Vec3 nm = i < m.normals.size() ? m.normals[i] : Axis::Up;
    const Vec2 uv = i < m.uvs.size() ? m.uvs[i] : Vec2(0.f);
    const Color c = i < m.colors.size() ? m.colors[i] : Colors::White;
    std::memcpy(v.pos, &p.x, sizeof v.pos);
    std::memcpy(v.normal, &nm.x, sizeof v.normal);
    std::memcpy(v.uv, &uv.x, sizeof v.uv);
    v.color[0] = ToByte(c.r);
    v.color[1] = ToByte(c.g);
    v.color[2] = ToByte(c.b);
    v.color[3] = ToByte(c.a);
    std::memcpy(v.smooth, &smooth[i].x, sizeof v.smooth);
  }
  // Triangles that point past the vertices would read outside the buffer: drop them.
  std::vector<std::uint32_t> idx;
  idx.reserve(m.indices.size());
  // The i + 2 test ignores one or two leftover indices: with 8 indices only the triangles at 0 and
  // 3 are read. With 4 vertices, a triangle 0, 1, 4 is dropped because 4 is past the last one.
  for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3)
    if (m.indices[i] < n && m.indices[i + 1] < n && m.indices[i + 2] < n)
      idx.insert(idx.end(), {m.indices[i], m.indices[i + 1], m.indices[i + 2]});

  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(Vertex)), verts.data(), GL_STATIC_DRAW);
  // The vertex array remembers the element buffer bound while it is active, so this must come
  // after binding the vertex array, and the vertex array must be unbound before that binding is
  // changed.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(std::uint32_t)), idx.data(), GL_STATIC_DRAW);
  const auto off = [](std::size_t o) { return reinterpret_cast<void*>(o); };
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), off(offsetof(Vertex, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), off(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), off(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), off(offsetof(Vertex, color)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), off(offsetof(Vertex, smooth)));
  // Per-instance attributes; PointInstances aims them at each batch's slice of the buffer.
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  // Five vec4 attributes, 16 bytes apart, fill locations 5 to 9. A divisor of 1 advances them once
  // per instance rather than once per vertex. Each pointer call captures instanceVbo, the array
  // buffer bound at that moment.
  for (GLuint a = 5; a <= 9; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
    glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData), off((a - 5) * 16));
  }
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  g.owner = mesh;
  g.version = mesh->version();
  g.indexCount = GLsizei(idx.size());
  return g.indexCount > 0 ? &g : nullptr;
}

// Makes instance 0 of the next draw read element firstInstance of the buffer, by adding its byte
// offset to the attribute pointers. With firstInstance 3, attribute 7 starts at 3 *
// sizeof(InstanceData) + 32. The mesh's vertex array stays bound for the draw that follows.
void RenderSystem::Gpu::PointInstances(GpuMesh& mesh, std::size_t firstInstance) {
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  const std::size_t base = firstInstance * sizeof(InstanceData);
  for (GLuint a = 5; a <= 9; ++a)
    glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData), reinterpret_cast<void*>(base + (a - 5) * 16));
}

void RenderSystem::Gpu::UploadInstances(const std::vector<InstanceData>& data) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  // Counting at least one instance keeps the buffer from being allocated with zero bytes when
  // there is nothing to draw.
  const std::size_t bytes = std::max<std::size_t>(data.size(), 1) * sizeof(InstanceData);
  if (bytes > instanceCapacity) {
    // Doubling keeps regrowth rare: from 1000 bytes, a need of 1200 allocates 2000, while a need
    // of 5000 allocates 5000. The buffer keeps its name, so the attribute pointers already set in
    // the meshes' vertex arrays still refer to it.
    instanceCapacity = std::max(bytes, instanceCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity), nullptr, GL_STREAM_DRAW);
  } else {
    // Asking for fresh storage of the same size lets draws still in progress keep the old data, so
    // the write below need not wait for them.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity), nullptr, GL_STREAM_DRAW);  // orphan
  }
  if (!data.empty()) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(data.size() * sizeof(InstanceData)), data.data());
}

// Sends the pixels, sets filter and wrap, records the version sent, then lets the texture drop its
// own copy. It reuses the slot's name if there is one, so names already handed out by HandleFor
// stay valid. The texture is left bound on the active unit.
GLuint RenderSystem::Gpu::Upload(GpuTexture& slot, const Texture& tex) {
  if (!slot.id) glGenTextures(1, &slot.id);
  const Image& img = tex.image();
  // Our images run top to bottom; GL's rows run bottom to top (v = 0 is the bottom).
  const std::size_t row = std::size_t(img.width) * 4;
  std::vector<std::uint8_t> flipped(img.pixels.size());
  // With height 4, row 0 of the upload is image row 3. The read-back below flips again, so the
  // caller gets the original order.
  for (int y = 0; y < img.height; ++y)
    std::memcpy(&flipped[std::size_t(y) * row], &img.pixels[std::size_t(img.height - 1 - y) * row], row);
  glBindTexture(GL_TEXTURE_2D, slot.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
  const bool linear = tex.filter == TextureFilter::Linear;
  if (tex.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
  // Mipmap filters belong to the minifying side only. Choosing one without having built the
  // mipmaps would leave the texture incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  tex.mipmaps ? (linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST) : (linear ? GL_LINEAR : GL_NEAREST));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
  const GLint wrap = tex.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  slot.version = tex.version();
  slot.pending = false;
  // The GPU holds the pixels now: a painted texture can paint them again if they are ever read,
  // and any other reads them back from the GPU copy.
  const_cast<Texture&>(tex).ReleasePixels(
      [alive = std::weak_ptr<int>(alive), id = slot.id, w = img.width, h = img.height, this]() -> Image {
        // The callback can outlive this object, so the token is checked before any member is
        // touched; once it has expired, the result is an empty image.
        if (alive.expired()) return Image();
        if (SDL_GL_GetCurrentContext() != context) window.MakeCurrent();
        // The read may happen in the middle of drawing, so the texture bound before it is put back
        // afterwards.
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glBindTexture(GL_TEXTURE_2D, id);
        Image back(w, h);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, back.pixels.data());
        glBindTexture(GL_TEXTURE_2D, GLuint(bound));
        back.FlipVertically();
        return back;
      });
  return slot.id;
}

// Returns a name whose pixels are up to date, uploading at once if needed; 0 for no texture. The
// slot's owner lets CollectGarbage see when the texture has gone.
GLuint RenderSystem::Gpu::TextureName(const TexturePtr& tex) {
  if (!tex) return 0;
  GpuTexture& slot = textures[tex->uid()];
  if (!slot.id || slot.version != tex->version()) {
    slot.owner = tex;
    Upload(slot, *tex);
  }
  return slot.id;
}

// While the world is covered and not yet prepared, this returns a name at once and queues the
// upload for Prepare. Otherwise it works like TextureName. The later upload fills the same name,
// so whoever stored it need not ask again.
GLuint RenderSystem::Gpu::HandleFor(const TexturePtr& tex) {
  if (!tex) return 0;
  if (!covered || prepared) return TextureName(tex);
  GpuTexture& slot = textures[tex->uid()];
  if (!slot.id) {
    glGenTextures(1, &slot.id);
    slot.owner = tex;
    slot.version = 0;  // nothing sent yet
  }
  // The pending flag keeps a texture that is asked for many times from being queued more than
  // once; Upload clears it.
  if (slot.version != tex->version() && !slot.pending) {
    slot.pending = true;
    pendingUploads.push_back(tex);
  }
  return slot.id;
}

namespace {
// A steady clock does not jump when the system time is changed. Its start is arbitrary, so only
// differences between two calls have a meaning.
double Seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
// Each loading frame spends about this long preparing, so the loading screen stays lively.
constexpr double kPrepareBudget = 0.012;
}  // namespace

// Runs one loading frame. Without a visible drawing area it returns early and preparation does not
// advance. Otherwise it spends the budget on Prepare and then clears the window to black, unless
// Prepare finished and has already drawn the world.
void RenderSystem::Gpu::PrepareFrame() {
  RenderStats& st = rs.stats_;
  st = RenderStats{};
  const glm::ivec2 drawable = window.DrawableSize();
  if (drawable.x <= 0 || drawable.y <= 0 || window.IsMinimized()) return;
  // A budget of 1e9 seconds is in effect unlimited, so prepareAtOnce completes the remaining
  // stages within this call.
  if (SDL_GL_GetCurrentContext() != context) window.MakeCurrent();
  // The first frame shows the loading screen at once; the preparing starts with the next.
  if (preparingFrames++ > 0 && Prepare(prepareAtOnce ? 1e9 : kPrepareBudget)) return;  // its last step drew the world
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, drawable.x, drawable.y);
  glClearColor(0.f, 0.f, 0.f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT);
  RestoreState(drawable);
}

// In order: the two fonts and their atlases; the textures whose names went out early; every
// drawn object's mesh and texture, and the sky; then one whole frame of the world, which also
// makes the driver build the shaders' variants for the states it draws with.
bool RenderSystem::Gpu::Prepare(double budgetSeconds) {
  if (prepared) return true;
  const double until = Seconds() + budgetSeconds;
  bool first = true;
  // Lets the first step through whatever the budget, so each call makes progress. Time is checked
  // between steps, not during them, so one long step can overrun.
  auto more = [&] {
    const bool go = first || Seconds() < until;
    first = false;
    return go;
  };
  while (more()) {
    switch (prepareStage) {
      case 0:
      case 1:
        AtlasFor(prepareStage == 1);
        ++prepareStage;
        break;
      case 2:
        // HandleFor can append to the queue between frames, so the code goes by index and compares
        // with the current size instead of keeping an iterator. A texture that died while waiting
        // fails to lock and is skipped.
        if (prepareIndex < pendingUploads.size()) {
          if (TexturePtr t = std::const_pointer_cast<Texture>(pendingUploads[prepareIndex].lock())) TextureName(t);
          ++prepareIndex;
        } else {
          pendingUploads.clear();
          prepareIndex = 0;
          ++prepareStage;
        }
        break;
      case 3:
        if (prepareIndex < rs.renderers_.size()) {
          const MeshRenderer* r = rs.renderers_[prepareIndex++];
          MeshFor(r->mesh);
          if (r->material && r->material->texture) TextureName(r->material->texture);
        } else {
          if (const SkyMaterial* sky = rs.settings_.sky.get())
            for (const char* name : {"_Texture1", "_Texture2"})
              if (TexturePtr t = sky->GetTexture(name)) TextureName(t);
          prepareIndex = 0;
          ++prepareStage;
        }
        break;
      default:
        // Names handed out while this ran are sent before the world is drawn.
        for (const auto& weak : pendingUploads)
          if (TexturePtr t = std::const_pointer_cast<Texture>(weak.lock())) TextureName(t);
        pendingUploads.clear();
        // Set before Render so that HandleFor uploads on the spot during that frame; otherwise it
        // would queue textures that no later stage sends.
        prepared = true;
        Render();
        // The pictures taken behind the cover are done: a later one makes the target again.
        offscreen.Release();
#ifdef __GLIBC__
        // Painting and sending left many freed blocks inside the heap: give their pages back.
        malloc_trim(0);
#endif
        return true;
    }
  }
  return false;
}

// The entries hold weak references, so they do not keep a mesh or texture alive; once the owner is
// gone, its GL objects are freed here. The context must be current. Pointers from MeshFor to a
// removed entry become invalid.
void RenderSystem::Gpu::CollectGarbage() {
  for (auto it = meshes.begin(); it != meshes.end();) {
    if (it->second.owner.expired()) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ebo);
      it = meshes.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures.begin(); it != textures.end();) {
    if (it->second.owner.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = textures.erase(it);
    } else {
      ++it;
    }
  }
}

// Loads a font on first use and keeps ownership of it. A failure is remembered too: lastError_ is
// set once and later calls return nullptr without trying the file again.
const Font* RenderSystem::Gpu::FontFor(bool bold) {
  const int i = bold ? 1 : 0;
  if (!fontTried[i]) {
    fontTried[i] = true;
    std::string err;
    fonts[i] = Font::Load(Font::DefaultPath(bold), &err);
    if (!fonts[i]) rs.lastError_ = err;
  }
  return fonts[i].get();
}

GLuint RenderSystem::Gpu::AtlasFor(bool bold) {
  const Font* font = FontFor(bold);
  if (!font) return 0;
  const int i = bold ? 1 : 0;
  // A baked atlas never changes, so one upload is enough and no version is needed.
  if (!atlas[i]) {
    glGenTextures(1, &atlas[i]);
    glBindTexture(GL_TEXTURE_2D, atlas[i]);
    // The rows hold one byte per texel and are tightly packed. With GL's default alignment of 4, a
    // width of 1022 would be read as rows of 1024 bytes and the glyphs would slant.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Sent without the flip that Upload does, since glyph coordinates already put v = 0 at the
    // atlas's first row.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font->atlasWidth(), font->atlasHeight(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 font->atlas().data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  return atlas[i];
}

// Puts GL back into a known plain state, whatever the drawing before it left behind.
void RenderSystem::Gpu::RestoreState(glm::ivec2 drawable) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, drawable.x, drawable.y);
  glUseProgram(0);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_FRAMEBUFFER_SRGB);
  // Clears obey the write masks, so a mask left closed would make a later glClear skip that
  // buffer.
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glStencilMask(0xFF);
  glFrontFace(GL_CCW);
  // Unit 1 comes first so that unit 0 is the active one at the end, where later bind calls expect
  // it.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace tb
