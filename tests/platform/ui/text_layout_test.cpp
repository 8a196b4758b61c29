// Texts are laid out once and the layout reused while nothing it depends on changes: a text that
// changes after frames on screen must land exactly where the same text shown afresh lands.
#include <functional>
#include <optional>
#include <string>

#include "UiFixture.h"
#include "platform/ui/Layout.h"

namespace tb::testing {
namespace {

using ui::Anchor;
using ui::Place;

// What one text shows and how, as a screen draws it.
struct Shown {
  std::string text;
  ui::TextStyle style;
  Place place;
  float userScale = 1.f;
};

// A world of its own with one screen drawing `shown`, listing its widgets.
class TextWorld {
 public:
  explicit TextWorld(Shown shown) : shown_(std::move(shown)) {
    auto* input = world_.AddSystem<InputSystem>();
    input->SetPumpEvents(false);
    input->SetScreenSize({1920.f, 1080.f});
    ui_ = world_.AddSystem<UISystem>();
    ui_->SetWidgetListing(true);
    auto* screen = world_.CreateObject("TextUI")->AddComponent<LambdaScreen>();
    screen->gui = [this](ui::Ui& u) { u.Text(shown_.text, shown_.place, shown_.style); };
  }

  // Shows `shown` for `frames` frames and answers the text widget of the last one.
  std::optional<WidgetInfo> Show(const Shown& shown, int frames = 1) {
    shown_ = shown;
    ui_->SetUserScale(shown.userScale);
    for (int i = 0; i < frames; ++i) world_.Step(1.f / 60.f);
    for (const WidgetInfo& w : ui_->Widgets())
      if (w.kind == WidgetInfo::Kind::Text) return w;
    return std::nullopt;
  }

 private:
  World world_{7};
  UISystem* ui_ = nullptr;
  Shown shown_;
};

const Place kBox{Anchor::Center, {0.f, 0.f}, {600.f, 200.f}};

Shown Of(std::string text, ui::TextStyle style = {}, Place place = kBox) {
  Shown s;
  s.text = std::move(text);
  s.style = style;
  s.place = place;
  return s;
}

ui::TextStyle Wrapped(float size) {
  ui::TextStyle s = ui::TextStyle::Of(size);
  s.wrap = true;
  return s;
}

struct ChangeCase {
  const char* name;
  Shown before;
  std::function<void(Shown&)> change;
  std::optional<bool> inkMoves;  // whether the change lands the text elsewhere (none: either way)
  friend void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }
};

class TextChanges : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(TextChanges, LandWhereTheSameTextShownAfreshLands) {
  const ChangeCase& c = GetParam();
  Shown after = c.before;
  c.change(after);

  std::optional<WidgetInfo> kept, changed, fresh;
  {
    TextWorld world(c.before);
    kept = world.Show(c.before, 3);  // on screen for a while: its layout is kept
    changed = world.Show(after, 2);
  }
  {
    TextWorld world(after);
    fresh = world.Show(after);
  }
  ASSERT_TRUE(kept && changed && fresh) << c.name;
  EXPECT_FALSE(changed->ink.Empty()) << c.name;
  EXPECT_EQ(changed->ink.min, fresh->ink.min) << c.name;
  EXPECT_EQ(changed->ink.max, fresh->ink.max) << c.name;
  EXPECT_EQ(changed->fits, fresh->fits) << c.name;
  EXPECT_EQ(changed->text, fresh->text) << c.name;
  const bool moved = kept->ink.min != changed->ink.min || kept->ink.max != changed->ink.max;
  if (c.inkMoves) {
    EXPECT_EQ(moved, *c.inkMoves) << c.name << ": the case changes what it says it changes";
  }
}

const std::string kLong = "Every shelf in the store is full and the customers are queueing at the till";

INSTANTIATE_TEST_SUITE_P(
    TextLayout, TextChanges,
    ::testing::Values(
        ChangeCase{"new_words", Of("Price $1.20"), [](Shown& s) { s.text = "Price $12.40"; }, true},
        ChangeCase{"same_length_other_words", Of("Milk"), [](Shown& s) { s.text = "Wine"; }, true},
        ChangeCase{"tagged_words", Of("Box: 12 items"), [](Shown& s) { s.text = "Box: <color=#32E5D8>12</color> items"; }, std::nullopt},
        ChangeCase{"colour", Of("Box: 12 items"), [](Shown& s) { s.style.color = Color(1.f, 0.f, 0.f, 1.f); }, false},
        ChangeCase{"bigger", Of("Price $1.20"), [](Shown& s) { s.style.size = 52.f; }, true},
        ChangeCase{"bold", Of("Price $1.20"), [](Shown& s) { s.style.bold = true; }, true},
        ChangeCase{"wrap_width_narrowed", Of(kLong, Wrapped(36.f)), [](Shown& s) { s.place.size.x = 300.f; }, true},
        ChangeCase{"wrapping_switched_off", Of(kLong, Wrapped(36.f), {Anchor::Center, {0.f, 0.f}, {600.f, 400.f}}),
                   [](Shown& s) { s.style.wrap = false; }, true},
        ChangeCase{"fitted_into_less_height", Of("Price $1.20", ui::TextStyle::Of(52.f)), [](Shown& s) { s.place.size.y = 30.f; }, true},
        ChangeCase{"fitting_switched_off", Of("Price $1.20", ui::TextStyle::Of(52.f), {Anchor::Center, {0.f, 0.f}, {600.f, 30.f}}),
                   [](Shown& s) { s.style.fit = false; }, true},
        ChangeCase{"moved_only", Of("Price $1.20"), [](Shown& s) { s.place.position = {-250.f, 120.f}; }, true},
        ChangeCase{"ui_scale", Of("Price $1.20"), [](Shown& s) { s.userScale = 1.5f; }, true}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tb::testing
