// Tagged texts: every form the game writes, nesting, and broken tags shown as typed.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/core/Random.h"
#include "platform/ui/RichText.h"

namespace tb::testing {
namespace {

using ui::ParseRichText;
using ui::TextRun;

// Three different channel values that match no named colour, so a run that wrongly falls back to
// the base colour, or mixes up channels, is noticed.
const Color kBase{0.1f, 0.2f, 0.3f, 1.f};
const Color kRed{1.f, 0.f, 0.f, 1.f};
// The name "green" stands for half intensity, 128, as in CSS, and not for the full 255 of #00FF00.
const Color kGreen{0.f, 128.f / 255.f, 0.f, 1.f};
const Color kBlue{0.f, 0.f, 1.f, 1.f};
const Color kWhite{1.f, 1.f, 1.f, 1.f};
const Color kYellow{1.f, 1.f, 0.f, 1.f};
const Color kOrange{1.f, 165.f / 255.f, 0.f, 1.f};
const Color kGrey{128.f / 255.f, 128.f / 255.f, 128.f / 255.f, 1.f};
const Color kBlack{0.f, 0.f, 0.f, 1.f};

// Turns byte channels into the 0 to 1 range, so 0x32 becomes 50 / 255, about 0.196. Alpha is
// opaque unless given.
Color Bytes(int r, int g, int b, int a = 255) { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }

// A tagged text and the runs expected from it, in order. An empty list means that nothing is left
// to draw.
struct RichCase {
  const char* text;
  std::vector<TextRun> runs;
};

class RichTextForms : public ::testing::TestWithParam<RichCase> {};

TEST_P(RichTextForms, ParseIntoColouredRuns) {
  const RichCase& c = GetParam();
  const std::vector<TextRun> runs = ParseRichText(c.text, kBase);
  // Has to be an ASSERT: the loop below indexes both lists by the same position and would read
  // past the shorter one if the sizes differed.
  ASSERT_EQ(runs.size(), c.runs.size()) << c.text;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].text, c.runs[i].text) << c.text;
    // Compares all four channels, alpha included, with a small tolerance for rounding in the
    // conversion from bytes.
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(runs[i].color[k], c.runs[i].color[k], 1e-6f) << c.text << " run " << i;
  }
}

// Some results are easy to misread. Neighbouring runs of equal colour are merged, so grey and gray
// give one "gg". Short hex doubles each digit, so #0f08 means 00 ff 00 88. An unclosed outer tag
// stays as text in the base colour, while a complete pair inside it still takes effect. The tests
// are named by position, so inserting a case in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Game, RichTextForms,
    ::testing::Values(
        // The forms the game's screens write.
        RichCase{"Tax(Free <color=green>3</color> day left!)", {{"Tax(Free ", kBase}, {"3", kGreen}, {" day left!)", kBase}}},
        RichCase{"Box: <color=red>Empty</color>!", {{"Box: ", kBase}, {"Empty", kRed}, {"!", kBase}}},
        RichCase{"Box: <color=#32E5D8>12</color> items", {{"Box: ", kBase}, {"12", Bytes(0x32, 0xE5, 0xD8)}, {" items", kBase}}},
        RichCase{"<color=#ECAF16>Name:</color>  Empty", {{"Name:", Bytes(0xEC, 0xAF, 0x16)}, {"  Empty", kBase}}},
        RichCase{"<color=white>Profit:</color>   $-1.20", {{"Profit:", kWhite}, {"   $-1.20", kBase}}},
        RichCase{"plain words", {{"plain words", kBase}}},
        RichCase{"", {}},
        // Every named colour the screens may use, names ignoring case, values quoted or not.
        RichCase{"<color=blue>b</color><color=yellow>y</color><color=orange>o</color>",
                 {{"b", kBlue}, {"y", kYellow}, {"o", kOrange}}},
        RichCase{"<color=grey>g</color><color=gray>g</color><color=black>k</color>", {{"gg", kGrey}, {"k", kBlack}}},
        RichCase{"<COLOR=Red>loud</Color>", {{"loud", kRed}}},
        RichCase{"<color=\"yellow\">q</color>", {{"q", kYellow}}},
        // Short and alpha hex forms.
        RichCase{"<color=#f00>r</color>", {{"r", kRed}}},
        RichCase{"<color=#00ff0080>half</color>", {{"half", Bytes(0, 255, 0, 128)}}},
        RichCase{"<color=#0f08>h</color>", {{"h", Bytes(0, 255, 0, 0x88)}}},
        // Nesting: the inner colour, then back to the outer one.
        RichCase{"<color=red>a<color=blue>b</color>c</color>d", {{"a", kRed}, {"b", kBlue}, {"c", kRed}, {"d", kBase}}},
        RichCase{"<color=red><color=blue>x</color></color>", {{"x", kBlue}}},
        RichCase{"<color=red></color>", {}},
        // Unclosed, unopened and malformed tags stay in the text as typed.
        RichCase{"<color=red>never closed", {{"<color=red>never closed", kBase}}},
        RichCase{"closes nothing</color>", {{"closes nothing</color>", kBase}}},
        RichCase{"<color=red>a<color=blue>b</color>", {{"<color=red>a", kBase}, {"b", kBlue}}},
        RichCase{"<color=pink>x</color>", {{"<color=pink>x</color>", kBase}}},
        RichCase{"<color=#12345>x</color>", {{"<color=#12345>x</color>", kBase}}},
        RichCase{"<color=#GGGGGG>x</color>", {{"<color=#GGGGGG>x</color>", kBase}}},
        RichCase{"<color=>x</color>", {{"<color=>x</color>", kBase}}},
        RichCase{"<color=red x</color>", {{"<color=red x</color>", kBase}}},
        RichCase{"<colour=red>x</colour>", {{"<colour=red>x</colour>", kBase}}},
        RichCase{"<b>bold</b>", {{"<b>bold</b>", kBase}}},
        RichCase{"<<color=red>x</color>>", {{"<", kBase}, {"x", kRed}, {">", kBase}}},
        RichCase{"1 < 2 > 0", {{"1 < 2 > 0", kBase}}},
        RichCase{"<color=red", {{"<color=red", kBase}}}),
    [](const ::testing::TestParamInfo<RichCase>& info) { return "Case" + std::to_string(info.index); });

TEST(RichText, AnyTextParsesAndDrawsWithoutLosingCharacters) {
  // Random texts built from tag fragments: parsing never fails, the runs hold every character
  // that is not part of a well-formed tag, and text without tags comes back unchanged.
  const char* fragments[] = {"<color=red>", "</color>", "<color=#", "0F0>", "<", ">", "color", "=", "/", "#", "ab", " ", "\n",
                             "<color=\"blue\">", "\xC3\xA9", "\xFF"};
  // The fixed seed makes every run build the same 2000 texts, so a failure can be repeated.
  Random random(3);
  for (int n = 0; n < 2000; ++n) {
    std::string text;
    const int pieces = random.Range(0, 12);
    // The upper bound is exclusive, as the array size used here requires, so a text has 0 to 11
    // pieces. Some fragments are only halves: "<color=#" followed by "0F0>" makes a valid opening
    // tag, while most other orders leave broken ones.
    for (int i = 0; i < pieces; ++i) text += fragments[random.Range(0, int(std::size(fragments)))];
    std::string joined;
    for (const TextRun& r : ParseRichText(text, kBase)) {
      // An empty run would be useless to draw, so a pair with nothing inside must yield no run at
      // all.
      EXPECT_FALSE(r.text.empty());
      joined += r.text;
    }
    // ParseRichText and StripRichText must agree on what counts as a tag; if one dropped a broken
    // tag that the other kept, the two texts would differ here.
    EXPECT_EQ(joined, ui::StripRichText(text)) << text;
    // Every tag starts with "<", so without one there is nothing to remove and even the stray 0xFF
    // byte must come through untouched.
    if (text.find('<') == std::string::npos) {
      EXPECT_EQ(joined, text);
    }
  }
}

TEST(RichText, ColourNamesAndHexValues) {
  // The result is an optional, and comparing it with a colour also fails when it is empty. Names
  // ignore case but must match as a whole, which is why "reddish" is refused below.
  EXPECT_EQ(ui::ParseColor("ORANGE"), kOrange);
  EXPECT_EQ(ui::ParseColor("#FFFFFF"), kWhite);
  EXPECT_FALSE(ui::ParseColor("#").has_value());
  EXPECT_FALSE(ui::ParseColor("").has_value());
  EXPECT_FALSE(ui::ParseColor("reddish").has_value());
}

// Tagged texts of every kind, drawn in a frame: wrapped, fitted, shadowed, at two sizes.
TEST_F(UiWorld, TaggedTextsDrawInEveryStyle) {
  std::vector<std::string> texts = {"<color=red>a<color=blue>b</color>", "<color=#32E5D8>12</color> items", "",
                                    "<color=red>never closed", "line one\nline two <color=green>green</color>",
                                    std::string(400, 'W'), "\xFF\xFE broken bytes <color=red>x</color>"};
  // The lambda captures texts by reference and runs again in every frame, while the screen lives
  // on in the fixture's world. Frames may therefore only be stepped inside this test body.
  AddScreen("TextUI", [&](ui::Ui& u) {
    // Starts afresh in each frame; the seven texts step down by 140, so the last begins at -880,
    // still within the 1080 high screen.
    float y = -40.f;
    for (const std::string& t : texts) {
      ui::TextStyle wrapped = ui::TextStyle::Of(ui::TextSize::Body);
      wrapped.wrap = true;
      u.Text(t, {ui::Anchor::Top, {-400.f, y}, {600.f, 120.f}}, wrapped);
      u.Text(t, {ui::Anchor::Top, {400.f, y}, {600.f, 60.f}}, ui::TextStyle::Hud());
      // A box of zero size, which gives the text no room to fit into and must still draw without
      // trouble.
      u.Text(t, {ui::Anchor::Top, {0.f, y}, {0.f, 0.f}}, ui::TextStyle::Title());
      y -= 140.f;
    }
  });
  Frames(3);
  // Draws the same texts again on a much smaller screen, where the boxes designed for 1920 x 1080
  // have far fewer pixels.
  input->SetScreenSize({320.f, 200.f});
  Frames(2);
  // Nothing is measured here: the test passes by getting through all five frames.
  SUCCEED();
}

}  // namespace
}  // namespace tb::testing
