#include "platform/ui/UISystem.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include "platform/input/InputSystem.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiContext.h"

namespace tb {
namespace {

// Latin-1 and the few symbols the game's texts use (dashes, bullet, ellipsis, euro, arrows,
// check marks, stars).
constexpr ImWchar kGlyphRanges[] = {
    0x0020, 0x00FF, 0x2013, 0x2014, 0x2022, 0x2022, 0x2026, 0x2026, 0x20AC, 0x20AC,
    0x2190, 0x2193, 0x2713, 0x2715, 0x2605, 0x2606, 0,
};

// Font heights loaded per weight, in reference units; text in between is scaled from the next
// larger one.
constexpr float kRegularSizes[] = {24.f, 36.f, 52.f};
constexpr float kBoldSizes[] = {24.f, 36.f, 52.f, 72.f, 100.f};

bool FileReadable(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

namespace ui::detail {

ImFont* Context::Font(bool bold, float pixelSize) const {
  const auto& list = fonts[bold ? 1 : 0].empty() ? fonts[0] : fonts[bold ? 1 : 0];
  if (list.empty()) return nullptr;
  for (const FontEntry& f : list)
    if (f.pixelSize >= pixelSize * 0.92f) return f.font;
  return list.back().font;
}

const Item* Context::TopmostAt(Vec2 p) const {
  for (auto it = lastItems.rbegin(); it != lastItems.rend(); ++it)
    if (it->rect.Contains(p)) return &*it;
  return nullptr;
}

bool Context::Blocks(Vec2 p) const { return TopmostAt(p) != nullptr; }

WidgetAnim& Context::Anim(std::uint32_t id) {
  WidgetAnim& a = anims[id];
  a.lastFrame = frame;
  return a;
}

}  // namespace ui::detail

namespace {

// A font file read whole, shared by every size made from it (the atlas does not own it).
std::vector<unsigned char> ReadFontFile(const std::string& path) {
  std::vector<unsigned char> data;
  if (!FileReadable(path)) return data;
  std::ifstream in(path, std::ios::binary);
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (!in || size <= 0 || size > (64 << 20)) return data;
  data.resize(static_cast<std::size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(data.data()), size)) data.clear();
  return data;
}

// Loads the game's fonts at the sizes this scale needs and builds the atlas on the CPU: its
// glyphs' metrics, which laying out text needs, and, when the widgets are drawn, its pixels in the
// form the GL backend sends. The files' bytes stay in ctx.fontFiles while the atlas needs them
// (every size reads them in place).
void BuildFonts(ui::detail::Context& ctx, const UISystemOptions& options, float scale, bool forDrawing) {
    ImGuiIO& io = ImGui::GetIO();
    ImFontAtlas* atlas = io.Fonts;
    atlas->Clear();
    atlas->Flags |= ImFontAtlasFlags_NoMouseCursors;
    // As tall as the glyphs need, not rounded up to a power of two (up to half of it unused).
    atlas->Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
    ctx.fonts[0].clear();
    ctx.fonts[1].clear();
    ctx.texts.Clear();  // laid out in the fonts let go of here
    ctx.fontFiles[0] = ReadFontFile(options.fontRegular);
    ctx.fontFiles[1] = ReadFontFile(options.fontBold);
    auto load = [&](float referenceSize, int weight) {
      const float px = std::clamp(std::round(referenceSize * scale), 8.f, 220.f);
      ImFontConfig cfg;
      cfg.OversampleH = px > 40.f ? 1 : 2;
      cfg.OversampleV = 1;
      cfg.SizePixels = px;
      ImFont* font = AddFontInPlace(*atlas, ctx.fontFiles[std::size_t(weight)], px, cfg, kGlyphRanges);
      if (!font) {
        cfg.FontDataOwnedByAtlas = true;
        font = atlas->AddFontDefault(&cfg);
      }
      ctx.fonts[weight].push_back({font, px});
    };
    for (float size : kRegularSizes) load(size, 0);
    for (float size : kBoldSizes) load(size, 1);
    // Drawn, the glyphs are rasterised into the atlas; otherwise only their metrics are made.
    atlas->FontBuilderIO = forDrawing ? nullptr : MetricsOnlyFontBuilder();
    if (forDrawing) {
      unsigned char* pixels = nullptr;
      int w = 0, h = 0;
      atlas->GetTexDataAsAlpha8(&pixels, &w, &h);
    } else {
      atlas->Build();
    }
    ctx.fontScale = scale;
}

// The font atlas's GL texture (0 for none): its name is kept as the atlas's texture id.
GLuint AtlasTexture() {
  return static_cast<GLuint>(reinterpret_cast<std::intptr_t>(ImGui::GetIO().Fonts->TexID));
}

// Sends the atlas as one channel, the glyphs' coverage, read back as white with that coverage as
// alpha: the same pixels the backend's four-channel copy holds, in a quarter of the memory.
// `texture` is the name to fill (0: a new one).
void SendFontAtlas(GLuint texture) {
  ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  atlas->GetTexDataAsAlpha8(&pixels, &w, &h);
  if (!pixels) return;
  GLint bound = 0, alignment = 4;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  if (!texture) glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
  const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
  glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
  glBindTexture(GL_TEXTURE_2D, GLuint(bound));
  atlas->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture)));
}

}  // namespace

UISystem::UISystem(UISystemOptions options) : options_(std::move(options)), ctx_(std::make_unique<ui::detail::Context>()) {
  IMGUI_CHECKVERSION();
  ctx_->imgui = ImGui::CreateContext();
  ImGui::SetCurrentContext(ctx_->imgui);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
  // Long draw lists are split rather than overflowing 16-bit indices (the GL backend draws with
  // vertex offsets; headless nothing is drawn at all).
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  ImGui::StyleColorsLight();
  ctx_->onClickSound = [this] { OnButtonSound.Raise(); };
  if (World* world = World::Current()) ConnectInput(*world);
}

UISystem::~UISystem() {
  for (Screen* s : screens_) s->system_ = nullptr;
  if (World* world = World::Current())
    if (auto* input = world->GetSystem<InputSystem>(); input && inputConnected_) input->SetUiHitTest(nullptr);
  ImGui::SetCurrentContext(ctx_->imgui);
  if (imguiFrame_) ImGui::EndFrame();
  if (ctx_->renderer && SDL_GL_GetCurrentContext()) {
    ImGui_ImplOpenGL3_Shutdown();  // lets go of the backend's own font texture, if it made one
    if (GLuint atlas = AtlasTexture()) glDeleteTextures(1, &atlas);  // else the one we sent
  }
  ImGui::DestroyContext(ctx_->imgui);
}

void UISystem::ConnectInput(World& world) {
  if (inputConnected_) return;
  if (auto* input = world.GetSystem<InputSystem>()) {
    input->SetUiHitTest([this](Vec2 p) { return HitTest(p); });
    inputConnected_ = true;
  }
}

float UISystem::Scale() const { return ctx_->scale; }
float UISystem::BaseScale() const { return ctx_->baseScale; }
float UISystem::UserScale() const { return ctx_->userScale; }
float UISystem::PixelsPerDp() const { return ctx_->baseScale * kUnitsPerDp; }

void UISystem::SetUserScale(float factor) {
  ctx_->userScale = std::isfinite(factor) ? std::clamp(factor, kMinUserScale, kMaxUserScale) : 1.f;
  ctx_->scale = ctx_->baseScale * ctx_->userScale;
}

void UISystem::SetWidgetListing(bool on) {
  ctx_->listWidgets = on;
  if (!on) {
    ctx_->widgets.clear();
    ctx_->lastWidgets.clear();
  }
}

const std::vector<WidgetInfo>& UISystem::Widgets() const { return ctx_->lastWidgets; }

bool UISystem::IsTappable(const WidgetInfo& w) const {
  if (!w.interactable || w.visible.Empty()) return false;
  const ui::detail::Item* top = ctx_->TopmostAt(w.visible.Center());
  return top && top->id == w.widgetId;
}
Vec2 UISystem::ScreenSize() const { return ctx_->screen; }
bool UISystem::HasRenderer() const { return ctx_->renderer; }

void UISystem::RegisterScreen(Screen* screen) {
  if (screen && std::find(screens_.begin(), screens_.end(), screen) == screens_.end()) screens_.push_back(screen);
}

void UISystem::UnregisterScreen(Screen* screen) { std::erase(screens_, screen); }

void UISystem::UpdateScreenSize(World& world) {
  Vec2 size{0.f};
  Vec2 fbScale{1.f};
  if (SDL_GL_GetCurrentContext()) {
    if (SDL_Window* window = SDL_GL_GetCurrentWindow()) {
      int w = 0, h = 0, dw = 0, dh = 0;
      SDL_GetWindowSize(window, &w, &h);
      SDL_GL_GetDrawableSize(window, &dw, &dh);
      if (w > 0 && h > 0) {
        size = {float(w), float(h)};
        if (dw > 0 && dh > 0) fbScale = {float(dw) / float(w), float(dh) / float(h)};
      }
    }
  }
  if (size.x <= 0.f || size.y <= 0.f)
    if (auto* input = world.GetSystem<InputSystem>()) size = input->ScreenSize();
  if (!(size.x >= 1.f && size.y >= 1.f) || !std::isfinite(size.x) || !std::isfinite(size.y)) size = options_.fallbackScreenSize;
  ctx_->screen = size;
  ctx_->framebufferScale = fbScale;
  const Vec2 ref = glm::max(options_.referenceSize, Vec2(1.f));
  ctx_->baseScale = std::clamp(std::min(size.x / ref.x, size.y / ref.y), options_.minScale, options_.maxScale);
  ctx_->scale = ctx_->baseScale * ctx_->userScale;
}

void UISystem::EnsureRenderer() {
  if (ctx_->renderer || !SDL_GL_GetCurrentContext()) return;
  if (ImGui_ImplOpenGL3_Init("#version 330 core")) {
    ctx_->renderer = true;
    // Made now, not by the first NewFrame: that would make the font texture over again and leave
    // the one FrameBegin sent behind (a whole atlas, 4 MB, for the life of the window).
    ImGui_ImplOpenGL3_CreateDeviceObjects();
  } else {
    static_cast<void>(std::fprintf(stderr, "ui: could not set up GL drawing of the widgets; they run undrawn\n"));
    ImGui_ImplOpenGL3_Shutdown();
  }
}

void UISystem::FeedPointer(World& world) {
  ui::detail::Pointer& p = ctx_->ptr;
  p.pressed = p.released = p.canceled = false;
  p.delta = Vec2(0.f);
  static const std::vector<Touch> kNoTouches;
  const InputSystem* input = world.GetSystem<InputSystem>();
  const std::vector<Touch>& touches = input ? input->Touches() : kNoTouches;

  if (p.finger >= 0) {
    const Touch* t = nullptr;
    for (const Touch& touch : touches)
      if (touch.fingerId == p.finger) t = &touch;
    if (!t) {
      p.released = p.canceled = true;
      p.down = false;
    } else {
      p.delta = t->position - p.pos;
      p.pos = t->position;
      if (t->phase == TouchPhase::Ended) {
        p.released = true;
        p.down = false;
      } else if (t->phase == TouchPhase::Canceled) {
        p.released = p.canceled = true;
        p.down = false;
      }
    }
  } else {
    for (const Touch& t : touches) {
      if (t.phase != TouchPhase::Began || !t.overUI) continue;
      p.finger = t.fingerId;
      p.down = p.pressed = true;
      p.pos = p.pressPos = t.position;
      p.dragging = false;
      const ui::detail::Item* item = ctx_->TopmostAt(p.pos);
      p.activeId = item && item->interactive ? item->id : 0;
      p.pressOwner = item ? item->scrollOwner : 0;
      break;
    }
  }

  ImGuiIO& io = ImGui::GetIO();
  io.MousePos = p.finger >= 0 && !p.canceled ? ImVec2(p.pos.x, p.pos.y) : ImVec2(-FLT_MAX, -FLT_MAX);
  io.MouseDown[0] = p.down;
}

void UISystem::FrameBegin(World& world) {
  ImGui::SetCurrentContext(ctx_->imgui);
  if (frameOpen_) {  // the last frame never reached FrameEnd
    if (imguiFrame_) ImGui::EndFrame();
    frameOpen_ = imguiFrame_ = false;
  }
  ConnectInput(world);
  UpdateScreenSize(world);
  EnsureRenderer();

  const float scale = ctx_->scale;
  if (ctx_->fontScale <= 0.f || std::abs(scale / ctx_->fontScale - 1.f) > 0.1f || (ctx_->renderer && !fontsDrawable_)) {
    // The backend's own texture (made with its device objects) goes; a name we sent is reused.
    if (ctx_->renderer) ImGui_ImplOpenGL3_DestroyFontsTexture();
    const GLuint sent = ctx_->renderer ? AtlasTexture() : 0;
    BuildFonts(*ctx_, options_, scale, ctx_->renderer);
    if (ctx_->renderer) {
      SendFontAtlas(sent);
      fontsSent_ = false;
    } else {
      // Headless only the glyphs' metrics are used: the atlas's pixels and the files' bytes go.
      ImGui::GetIO().Fonts->ClearTexData();
      ImGui::GetIO().Fonts->ClearInputData();
      ctx_->fontFiles = {};
    }
    fontsDrawable_ = ctx_->renderer;
  }

  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(ctx_->screen.x, ctx_->screen.y);
  io.DisplayFramebufferScale = ImVec2(ctx_->framebufferScale.x, ctx_->framebufferScale.y);
  const float dt = world.time().unscaledDeltaTime;
  ctx_->dt = std::isfinite(dt) ? std::clamp(dt, 0.f, 0.25f) : 0.f;
  io.DeltaTime = std::max(ctx_->dt, 1e-5f);
  FeedPointer(world);

  // Headless nothing is drawn: the widgets lay out, take touches and list their buttons as ever
  // (they need ImGui's fonts, not its frame), but build no shapes and open no ImGui frame.
  const bool drawing = ctx_->renderer && SDL_GL_GetCurrentContext();
  if (drawing) {
    ImGui_ImplOpenGL3_NewFrame();
    if (!fontsSent_) {
      // The atlas is on the GPU now (the backend's first frame sends it again): its CPU pixels and
      // the font files' copies are not needed again (a new scale builds from the files afresh).
      fontsSent_ = true;
      ImGui::GetIO().Fonts->ClearTexData();
      ImGui::GetIO().Fonts->ClearInputData();
      ctx_->fontFiles = {};
    }
    ImGui::NewFrame();
    imguiFrame_ = true;
  }
  frameOpen_ = true;
  ctx_->draw = drawing ? ImGui::GetBackgroundDrawList() : nullptr;
  ctx_->items.clear();
  ctx_->buttonCount = 0;
  ctx_->widgets.clear();
}

void UISystem::FrameEnd(World& world) {
  if (!frameOpen_) return;
  ImGui::SetCurrentContext(ctx_->imgui);

  // Ascending sort order, screens of one order as they were made: an insertion sort (stable, and
  // nothing to allocate for the few dozen screens there are).
  std::vector<Screen*>& order = order_;
  order.clear();
  for (Screen* s : screens_) {
    if (!s->IsActiveAndEnabled()) continue;
    order.push_back(s);
    for (std::size_t i = order.size() - 1; i > 0 && order[i - 1]->SortOrder() > s->SortOrder(); --i) std::swap(order[i - 1], order[i]);
  }
  for (Screen* s : order) {
    // A screen's OnGUI may hide, show or destroy others.
    if (std::find(screens_.begin(), screens_.end(), s) == screens_.end() || !s->IsActiveAndEnabled()) continue;
    const std::string& name = s->gameObject().name;
    if (s->idName_ != name || name.empty()) {
      s->idName_ = name;
      s->idSeed_ = ui::Ui::IdSeed(name);
    }
    ui::Ui ui(*ctx_, name, s->idSeed_, s->Alpha(), s->IsInteractable());
    s->OnGUI(ui);
  }

  frameOpen_ = false;
  if (imguiFrame_) {
    ImGui::Render();
    imguiFrame_ = false;
    if (ctx_->renderer && SDL_GL_GetCurrentContext()) ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  }
  ctx_->draw = nullptr;

  std::swap(ctx_->lastItems, ctx_->items);
  ctx_->buttons.resize(ctx_->buttonCount);
  std::swap(ctx_->lastButtons, ctx_->buttons);
  std::swap(ctx_->lastWidgets, ctx_->widgets);
  ui::detail::Pointer& p = ctx_->ptr;
  if (p.released) {
    p.finger = -1;
    p.activeId = 0;
    p.pressOwner = 0;
    p.dragging = false;
    p.down = false;
  }
  ++ctx_->frame;
  if (ctx_->frame % 120 == 0) {
    std::erase_if(ctx_->anims, [&](const auto& kv) { return kv.second.lastFrame < ctx_->frame - 120; });
    ctx_->texts.Prune(ctx_->frame - 120);
  }
}

bool UISystem::HitTest(Vec2 windowPos) const { return ctx_->Blocks(windowPos); }

const std::vector<ButtonInfo>& UISystem::Buttons() const { return ctx_->lastButtons; }

namespace {

bool Matches(const ButtonInfo& b, std::string_view query) {
  if (query == b.label || query == b.id) return true;
  if (query.size() > b.screen.size() + 1 && query.substr(0, b.screen.size()) == b.screen && query[b.screen.size()] == '/') {
    const std::string_view rest = query.substr(b.screen.size() + 1);
    return rest == b.label || rest == b.id;
  }
  return false;
}

}  // namespace

std::optional<Vec2> UISystem::FindButton(std::string_view label) const {
  const auto& buttons = ctx_->lastButtons;
  for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
    if (!it->interactable || it->visible.Empty() || !Matches(*it, label)) continue;
    const Vec2 c = it->visible.Center();
    const ui::detail::Item* top = ctx_->TopmostAt(c);
    if (top && top->id == it->widgetId) return c;
  }
  return std::nullopt;
}

std::vector<std::string> UISystem::VisibleButtonLabels() const {
  std::vector<std::string> out;
  for (const ButtonInfo& b : ctx_->lastButtons) {
    if (!b.interactable || b.visible.Empty()) continue;
    const ui::detail::Item* top = ctx_->TopmostAt(b.visible.Center());
    if (top && top->id == b.widgetId) out.push_back(b.screen + "/" + b.label);
  }
  return out;
}

std::optional<std::vector<Vec2>> UISystem::KeypadTapPoints(std::string_view text, bool pressOk, std::string* missing) const {
  std::vector<Vec2> points;
  auto add = [&](std::string_view key) {
    if (auto p = FindButton(key)) {
      points.push_back(*p);
      return true;
    }
    if (missing) *missing = std::string(key);
    return false;
  };
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || c == '.')) {
      if (missing) *missing = std::string(1, c);
      return std::nullopt;
    }
    if (!add(std::string_view(&c, 1))) return std::nullopt;
  }
  if (pressOk && !add("OK")) return std::nullopt;
  return points;
}

}  // namespace tb
