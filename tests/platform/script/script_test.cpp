// Play scripts run headless against a small fixture: the input system and a stand-in for the
// widgets (named rectangles that fire when a touch begins and ends on them).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/input/CameraRig.h"
#include "platform/input/InputSystem.h"
#include "platform/script/ScriptSystem.h"

using namespace tb;

namespace {

// The fixed step that Run uses. The frame counts expected below follow from it: 2 s of unscaled
// time is 120 frames.
constexpr float kDt = 1.f / 60.f;

// Buttons as the widget layer would report them: a touch that began on one and ends on it fires it.
struct FakeWidgets : WorldSystem {
  struct Button {
    // Opposite corners in screen pixels; At counts both edges as inside.
    Vec2 min, max;
    int fired = 0;
  };
  // Sorted by label, which is also the order in which the lister gives the labels. A map does not
  // move its elements, so pointers from At stay valid when buttons are added.
  std::map<std::string, Button> buttons;
  std::vector<std::string> log;  // labels in the order they fired
  std::vector<Vec2> worldTaps;   // presses the 3D view saw end
  std::vector<double> worldHeld; // and how long (game seconds) each was held
  std::vector<Vec2> lifted;      // every finger lifted off the screen
  std::vector<double> buttonHeld;  // how long (game seconds) each button press was held

  // Where buttons overlap, the one whose label sorts first wins.
  Button* At(Vec2 p) {
    for (auto& [label, b] : buttons)
      if (p.x >= b.min.x && p.y >= b.min.y && p.x <= b.max.x && p.y <= b.max.y) return &b;
    return nullptr;
  }
  void FrameEnd(World& world) override {
    auto* input = world.GetSystem<InputSystem>();
    for (const Touch& t : input->Touches()) {
      // Recorded before the check for UI touches, so tests can see where a finger lifted whether
      // or not a button was there.
      if (t.phase == TouchPhase::Ended) lifted.push_back(t.position);
      if (t.phase != TouchPhase::Ended || !t.overUI) continue;
      // Both ends of the touch must be on the same button. A finger that slides off, or onto
      // another button, fires nothing.
      Button* b = At(t.startPosition);
      if (b && b == At(t.position)) {
        ++b->fired;
        buttonHeld.push_back(world.time().time - t.startGameTime);
        // A Button does not hold its own label, so the label is found by comparing addresses.
        for (auto& [label, bb] : buttons)
          if (&bb == b) log.push_back(label);
      }
    }
    // Presses on the 3D view are read separately from the touches above, which lets a test prove
    // that a button press did not also reach the store behind it.
    if (const WorldPress* p = input->WorldTouches().Ended()) {
      worldTaps.push_back(p->position);
      worldHeld.push_back(p->endTime - p->startTime);
    }
  }
};

struct ScriptWorld {
  // Must stay the first member: the initialisers below add their systems to it.
  World world{11};
  ScriptSystem* script = world.AddSystem<ScriptSystem>();
  InputSystem* input = world.AddSystem<InputSystem>();
  FakeWidgets* ui = world.AddSystem<FakeWidgets>();
  std::ostringstream out, err;
  int frames = 0;

  ScriptWorld() {
    script->SetOutput(&out);
    script->SetErrorOutput(&err);
    // Tells the input system which points belong to a button; touches there are kept from the 3D
    // view.
    input->SetUiHitTest([this](Vec2 p) { return ui->At(p) != nullptr; });
    // Turns a label into the point to touch, the middle of the button: {1000, 600} to {1200, 680}
    // gives {1100, 640}. The script then makes a real touch there, so the press runs through the
    // input system and FrameEnd. No value means that there is no such button, which stops the
    // script.
    script->SetButtonPresser([this](const std::string& label) -> std::optional<Vec2> {
      auto it = ui->buttons.find(label);
      if (it == ui->buttons.end()) return std::nullopt;
      return (it->second.min + it->second.max) * 0.5f;
    });
    // These labels appear in the error for a missing button, as in (buttons: "OK").
    script->SetButtonLister([this] {
      std::vector<std::string> labels;
      for (auto& [label, b] : ui->buttons) labels.push_back(label);
      return labels;
    });
    world.Start();
  }
  // Runs the script to its end (or a frame limit) and returns the number of frames it took.
  int Run(const std::string& text, int maxFrames = 10000) {
    script->LoadText(text, "play.txt");
    frames = 0;
    // The script asks the world to quit when it ends or fails. The frame limit keeps a script that
    // never does so from hanging the tests.
    while (!world.quitRequested() && frames < maxFrames) {
      world.Step(kDt);
      ++frames;
    }
    return frames;
  }
  std::vector<nlohmann::json> Answers() const {
    std::vector<nlohmann::json> answers;
    std::istringstream lines(out.str());
    // The output holds one JSON value on each line. Parsing throws on other text, so stray output
    // fails the test.
    for (std::string line; std::getline(lines, line);) answers.push_back(nlohmann::json::parse(line));
    return answers;
  }
};

}  // namespace

TEST(Script, PressesAButtonWaitsAndPrintsWhatTheQueryReturns) {
  ScriptWorld w;
  w.ui->buttons["Open Store"] = {{1000, 600}, {1200, 680}};
  // The returned subscription must be kept in a variable, since the query is removed as soon as it
  // is destroyed.
  auto query = w.script->Registry().RegisterQuery("presses", [&](const std::vector<std::string>&) {
    return nlohmann::json(w.ui->buttons["Open Store"].fired);
  });
  w.Run(
      "# open the store, then look\n"
      "query presses\n"
      "press \"Open Store\"\n"
      "wait 0.5\n"
      "presses\n");
  EXPECT_EQ(w.script->ExitCode(), 0) << w.err.str();
  // The first answer comes before the press and the second after it. The script asks once with the
  // word query and once by the bare name, and both print the same form; "args" is left out when
  // there are none.
  EXPECT_EQ(w.out.str(), "{\"query\":\"presses\",\"value\":0}\n{\"query\":\"presses\",\"value\":1}\n");
  EXPECT_TRUE(w.ui->worldTaps.empty());  // the press belonged to the button, not to the store
  EXPECT_TRUE(w.script->Finished());
}

TEST(Script, PressWithSecondsHoldsTheButtonDownThatLong) {
  ScriptWorld w;
  w.ui->buttons["PLACE"] = {{1000, 600}, {1200, 680}};
  w.Run("press \"PLACE\"\npress \"PLACE\" 1.5\n");
  EXPECT_EQ(w.script->ExitCode(), 0) << w.err.str();
  ASSERT_EQ(w.ui->buttonHeld.size(), 2u);
  EXPECT_LT(w.ui->buttonHeld[0], 0.1);  // a tap
  // A press can only end on a frame, so the length may be off by up to 2.5 frames, about 0.04 s.
  EXPECT_NEAR(w.ui->buttonHeld[1], 1.5, 2.5 * kDt);
  EXPECT_TRUE(w.ui->worldTaps.empty());
}

TEST(Script, FailingLinesStopWithTheirLineNumberAndCodeTwo) {
  struct Case {
    const char* name;
    const char* badLine;
    const char* message;  // part of the error
  };
  // The UTF-8 cases put the bad byte in a command, a query name, an argument and a quoted label.
  // The word number counts from 1 and includes the command itself.
  const Case cases[] = {
      {"misspelt command", "lok 20 0", "unknown command \"lok\" (did you mean look?)"},
      {"missing button", "press \"Buy\"", "no button \"Buy\" on screen (buttons: \"OK\")"},
      {"bad number", "look left 0", "look: DX and DY are pixels"},
      {"too many words", "wait 1 2", "usage: wait SECONDS"},
      {"bad hold", "press \"OK\" long", "not a duration"},
      {"negative wait", "wait -1", "not a duration"},
      {"joystick out of range", "joystick 2 0 1", "-1 to 1"},
      {"tap off screen", "tap 2000 10", "outside the screen"},
      {"unknown query", "query cashh", "unknown query \"cashh\""},
      {"bad interact", "interact twice", "usage: interact tap"},
      {"frames not whole", "frames 2.5", "frames: N is a whole number"},
      {"save without a hook", "save", "saving is not available"},
      {"until without a test", "until 5 cash", "usage: until SECONDS"},
      {"until with an unknown test", "until 5 cash equals 40", "usage: until SECONDS"},
      {"until comparing a text", "until 5 cash >= lots", ">= compares numbers"},
      {"until on an unknown query", "until 5 cashh is 40", "unknown query \"cashh\""},
      {"until that never holds", "until 0.5 cash > 40", "until: cash still 40 after 0.5 s"},
      {"until with a bad pointer", "until 1 slots a /x~9 is 1", "not a JSON pointer"},
      // Bytes that are not UTF-8 text, wherever they stand (the JSON writer used to throw on them).
      {"bad byte in an argument", "query cash \xff", "word 3 is not UTF-8 text (byte 0xFF after \"\")"},
      {"bad byte as the query name", "query \xff", "word 2 is not UTF-8 text (byte 0xFF"},
      {"bad byte in a command", "nosuch\xff", "word 1 is not UTF-8 text (byte 0xFF after \"nosuch\")"},
      {"cut-short sequence", "query slots \xc3", "word 3 is not UTF-8 text (byte 0xC3"},
      {"overlong encoding", "press \"\xc0\xaf\"", "word 2 is not UTF-8 text (byte 0xC0"},
      {"encoded surrogate", "cash \xed\xa0\x80", "word 2 is not UTF-8 text (byte 0xED"},
      {"bad byte in a quoted label", "press \"O\xffK\"", "byte 0xFF after \"O\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptWorld w;
    // The only button, so the missing button case can expect the exact list of labels.
    w.ui->buttons["OK"] = {{0, 0}, {50, 50}};
    // Stands on the line after the bad one. If the script went on, its answer would show up in the
    // output.
    auto q = w.script->Registry().RegisterQuery("after", [](const std::vector<std::string>&) { return 1; });
    // Fixed at 40, so "cash > 40" never holds and the until line has to run out of time.
    auto cash = w.script->Registry().RegisterQuery("cash", [](const std::vector<std::string>&) { return 40; });
    auto slots = w.script->Registry().RegisterQuery("slots", [](const std::vector<std::string>& a) { return a; });
    // The bad line is the fourth: the blank line and the comment before it count too, so the
    // reported number matches what an editor shows.
    w.Run(std::string("frames 2\n\n# comment\n") + c.badLine + "\nafter\n");
    EXPECT_EQ(w.script->ExitCode(), 2);
    EXPECT_TRUE(w.world.quitRequested());
    EXPECT_EQ(w.err.str().rfind("play.txt:4: ", 0), 0u) << w.err.str();
    EXPECT_NE(w.err.str().find(c.message), std::string::npos) << w.err.str();
    EXPECT_EQ(w.out.str(), "");  // nothing after the failure ran
  }
}

TEST(Script, UnreadableScriptsFailBeforeAnythingRuns) {
  ScriptWorld w;
  w.Run("frames 1\npress \"unterminated\n");
  EXPECT_EQ(w.script->ExitCode(), 2);
  EXPECT_EQ(w.script->Error(), "play.txt:2: unterminated quote");
  // Allows the single step in which the world may notice the request to quit.
  EXPECT_LE(w.frames, 1);

  ScriptWorld missing;
  EXPECT_FALSE(missing.script->LoadFile("/nonexistent/dir/play.txt"));
  EXPECT_EQ(missing.script->ExitCode(), 2);
  EXPECT_NE(missing.err.str().find("cannot read"), std::string::npos);
}

TEST(Script, WaitCountsGameTime) {
  for (float scale : {1.f, 2.f}) {
    SCOPED_TRACE(scale);
    ScriptWorld w;
    w.world.time().timeScale = scale;
    // The frame query gives the number of the current frame. Only differences are compared, so the
    // frames spent before the first answer do not matter.
    w.Run("frame\nwait 2\nframe\nframes 10\nframe\n");
    const auto a = w.Answers();
    ASSERT_EQ(a.size(), 3u) << w.err.str();
    // 2 s of game time is 120 frames at normal speed, 60 (1 s of frames) at double speed.
    EXPECT_EQ(a[1]["value"].get<int>() - a[0]["value"].get<int>(), int(120 / scale));
    // The frames command counts frames, so the time scale does not change it.
    EXPECT_EQ(a[2]["value"].get<int>() - a[1]["value"].get<int>(), 10);
  }
}

TEST(Script, UntilAsksEachFrameAndGoesOnOnceTheAnswerPasses) {
  ScriptWorld w;
  int asked = 0;
  // A counter that reaches 30 after half a second, inside an object with a text beside it.
  auto q = w.script->Registry().RegisterQuery("state", [&](const std::vector<std::string>& args) {
    // Counts the calls, to show that until asks again and again while it prints only the answer
    // that passed.
    ++asked;
    const int n = int(w.world.time().frameCount);
    return nlohmann::json{{"n", n}, {"phase", n >= 30 ? "Paying" : "Scanning"}, {"args", args}};
  });
  // Words before the one starting with "/" go to the query as arguments, and that word points into
  // its answer. In the last line /args/1 picks the text "2" out of ["counter", "2"]. The third
  // condition already holds when it is reached, since the counter has passed 30.
  w.Run("until 5 state counter /phase is Paying\n"
        "until 5 state /n >= 40\n"
        "until 5 state /phase isnt \"Scanning\"\n"
        "until 5 state counter 2 /args/1 is 2\n");
  EXPECT_EQ(w.script->ExitCode(), 0) << w.err.str();
  const auto a = w.Answers();
  // Four until lines give four answers, although the query was asked at least 40 times.
  ASSERT_EQ(a.size(), 4u);
  EXPECT_EQ(a[0]["value"]["phase"], "Paying");
  EXPECT_EQ(a[0]["value"]["n"].get<int>(), 30);  // the first frame it held, not later
  EXPECT_EQ(a[0]["args"], nlohmann::json::array({"counter"}));
  EXPECT_EQ(a[1]["value"]["n"].get<int>(), 40);
  EXPECT_GE(asked, 40);
}

TEST(Script, LookDragFollowsTheLookNumbers) {
  ScriptWorld w;
  // The player's side: look input = drag pixels x sensitivity, recorded each frame.
  CameraRig rig;
  std::vector<Vec2> inputs;
  // A local class cannot use the variables of the function around it, so it gets pointers, which
  // must be set before the script runs.
  struct Player : WorldSystem {
    CameraRig* rig;
    std::vector<Vec2>* inputs;
    void FrameEnd(World& world) override {
      const Vec2 d = world.GetSystem<InputSystem>()->Look().Delta();
      // Frames without a look movement are skipped, so inputs holds exactly the frames in which
      // the drag moved.
      if (d != Vec2(0.f)) inputs->push_back(rig->ApplyLook(d, CameraRig::SensitivityFromSetting(0.25f)));
    }
  };
  auto* player = w.world.AddSystem<Player>();
  player->rig = &rig;
  player->inputs = &inputs;
  // A widget where a drag would start by default: the look must begin beside it.
  w.ui->buttons["Interact"] = {{900, 300}, {1000, 420}};
  w.Run("look 20 0\nlook 60 -30 3\n");
  ASSERT_EQ(w.script->ExitCode(), 0) << w.err.str();
  // The first look takes one frame and the second three, which makes four.
  ASSERT_EQ(inputs.size(), 4u);
  // With this setting a pixel is worth 0.025, so 20 pixels give 0.5.
  EXPECT_NEAR(inputs[0].x, 0.5f, 1e-6f);
  EXPECT_NEAR(inputs[0].y, 0.f, 1e-6f);
  // The drag of 60 and -30 pixels is spread evenly over three frames: 20 and -10 in each, which
  // gives 0.5 and -0.25.
  for (int i = 1; i < 4; ++i) {
    EXPECT_NEAR(inputs[i].x, 0.5f, 1e-5f);
    EXPECT_NEAR(inputs[i].y, -0.25f, 1e-5f);
  }
  EXPECT_TRUE(w.ui->log.empty());
}

TEST(Script, PointsArePixelsOrFractionsOfTheScreen) {
  struct Case {
    const char* args;
    Vec2 expected;
  };
  // The expected values follow from a screen of 1280 by 720: 0.25 of the height is 180 and 0.1 of
  // the width is 128. The way a number is written decides its meaning, so "1" is a pixel but "1.0"
  // is the full width.
  const Case cases[] = {
      {"0.5 0.5", {640, 360}},
      {"640 360", {640, 360}},
      {"1 1", {1, 1}},          // whole numbers are pixels
      {"1.0 0.25", {1280, 180}},
      {"0.1 700", {128, 700}},  // each coordinate on its own
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    ScriptWorld w;
    w.Run(std::string("tap ") + c.args + "\n");
    EXPECT_EQ(w.script->ExitCode(), 0) << w.err.str();
    // Uses lifted, which records the finger wherever it was, because there are no buttons here to
    // fire.
    ASSERT_EQ(w.ui->lifted.size(), 1u);
    EXPECT_NEAR(w.ui->lifted[0].x, c.expected.x, 1e-3f);
    EXPECT_NEAR(w.ui->lifted[0].y, c.expected.y, 1e-3f);
  }
}

TEST(Script, TypeTapsTheKeypadKeysInOrder) {
  ScriptWorld w;
  const std::string keys = "0123456789.";
  // Keys are 50 pixels wide and start 60 apart, so none overlap. The last one, ".", covers 700 to
  // 750 and stays clear of OK at 800.
  for (std::size_t i = 0; i < keys.size(); ++i)
    w.ui->buttons[std::string(1, keys[i])] = {{100.f + 60 * i, 600}, {150.f + 60 * i, 650}};
  w.ui->buttons["OK"] = {{800, 600}, {900, 650}};
  w.Run("type \"12.50\"\npress OK\ntype \"7x\"\n");
  // The final "7" shows that keys are looked up one at a time: it was pressed before "x" turned
  // out to be missing.
  EXPECT_EQ(w.ui->log, (std::vector<std::string>{"1", "2", ".", "5", "0", "OK", "7"}));
  EXPECT_EQ(w.script->ExitCode(), 2);
  EXPECT_NE(w.script->Error().find("play.txt:3: type: no keypad key \"x\""), std::string::npos);
}

TEST(Script, JoystickInteractHoldAndActionsTakeTheirFrames) {
  ScriptWorld w;
  int joystickFrames = 0, interactFrames = 0;
  struct Watch : WorldSystem {
    int* joy;
    int* interact;
    void FrameEnd(World& world) override {
      auto* in = world.GetSystem<InputSystem>();
      // Counts only frames with the stick pushed almost fully up, so the frames after its release
      // do not count.
      if (in->Joystick().Vertical() > 0.99f) ++*joy;
      if (in->Interact().held) ++*interact;
    }
  };
  auto* watch = w.world.AddSystem<Watch>();
  watch->joy = &joystickFrames;
  watch->interact = &interactFrames;

  // A module's own action that takes three frames and keeps its state between them.
  std::vector<int> calls;
  // The handler is called once per frame, with c.frame counting from 0, until it returns Done.
  // With "count 3" it stores 3 in the first call, and in the call for frame 2 the test 2 + 1 >= 3
  // ends it.
  auto action = w.script->Registry().RegisterAction("count", [&](ActionContext& c) {
    if (c.frame == 0) c.state = std::stoi(c.args.at(0));
    calls.push_back(c.frame);
    return c.frame + 1 >= std::any_cast<int>(c.state) ? ActionStatus::Done : ActionStatus::Continue;
  });
  auto sum = w.script->Registry().RegisterQuery("sum", [](const std::vector<std::string>& args) {
    int total = 0;
    for (const auto& a : args) total += std::stoi(a);
    return nlohmann::json(total);
  });

  // Each frame now lasts 1/30 s of game time. One second of joystick is therefore 30 frames and
  // half a second of interact is 15.
  w.world.time().timeScale = 2.f;  // half the frames for the same game time
  w.Run(
      "joystick 0 1 1\nquery joystick\ninteract hold 0.5\ninteract tap\nhold 0.75 0.5 1.5\ncount 3\n"
      "query sum 2 3\nquit\nsum 1\n");
  EXPECT_EQ(w.script->ExitCode(), 0) << w.err.str();
  EXPECT_EQ(joystickFrames, 30);
  // The hold takes 15 frames and the tap adds one.
  EXPECT_EQ(interactFrames, 15 + 1);
  ASSERT_EQ(w.ui->worldHeld.size(), 1u);
  // Measured in game seconds, so the doubled speed shortens the press in frames but not in this
  // value.
  EXPECT_NEAR(w.ui->worldHeld[0], 1.5, 1e-6);
  EXPECT_EQ(calls, (std::vector<int>{0, 1, 2}));
  const auto a = w.Answers();
  ASSERT_EQ(a.size(), 2u);  // nothing after quit
  // Zero right after the joystick command, so the stick is let go before the next line runs.
  EXPECT_EQ(a[0], nlohmann::json::parse(R"({"query":"joystick","value":[0.0,0.0]})"));
  // Compares the raw text after the first line, which also fixes the order of the keys and shows
  // that arguments are printed as the words they were.
  EXPECT_EQ(w.out.str().substr(w.out.str().find('\n') + 1), "{\"query\":\"sum\",\"args\":[\"2\",\"3\"],\"value\":5}\n");
}

TEST(Script, HandlersThatThrowOrFailStopTheScript) {
  ScriptWorld w;
  auto q = w.script->Registry().RegisterQuery("slot", [](const std::vector<std::string>& args) -> nlohmann::json {
    // For "x" it is stoi that throws. The script system has to catch this and report it as an
    // error of that line, instead of letting it leave the frame.
    return std::stoi(args.at(0));  // throws on a missing or bad index
  });
  w.Run("slot 4\nslot x\nslot 5\n");
  EXPECT_EQ(w.script->ExitCode(), 2);
  EXPECT_EQ(w.out.str(), "{\"query\":\"slot\",\"args\":[\"4\"],\"value\":4}\n");
  EXPECT_NE(w.script->Error().find("play.txt:2: query slot: "), std::string::npos) << w.script->Error();

  ScriptWorld v;
  bool saved = false;
  v.script->SetSaveHook([&] {
    saved = true;
    return false;  // the disk is full
  });
  v.Run("save\n");
  // Shows that the hook was really called, so the error comes from its false and not from a
  // missing hook.
  EXPECT_TRUE(saved);
  EXPECT_EQ(v.script->Error(), "play.txt:1: save: the game could not be saved");
}

TEST(Script, RegistrationsEndWithTheirSubscription) {
  ScriptWorld w;
  {
    auto first = w.script->Registry().RegisterQuery("level", [](const auto&) { return 1; });
    {
      // A second registration under the same name hides the first without removing it. When the
      // inner subscription ends, the first one answers again.
      auto second = w.script->Registry().RegisterQuery("level", [](const auto&) { return 2; });
      EXPECT_EQ((*w.script->Registry().FindQuery("level"))({}), 2);
    }
    EXPECT_EQ((*w.script->Registry().FindQuery("level"))({}), 1);
  }
  EXPECT_EQ(w.script->Registry().FindQuery("level"), nullptr);
  // Of finds the registry through the world, and gives null for a world that has no script system.
  EXPECT_EQ(ScriptRegistry::Of(w.world), &w.script->Registry());
  World bare;
  EXPECT_EQ(ScriptRegistry::Of(bare), nullptr);
}

TEST(Script, RenamedEntriesStillAnswerToTheirFormerNames) {
  ScriptWorld w;
  int placed = 0;
  // The list in braces holds former names, which lead to the same handler as the current one.
  auto query = w.script->Registry().RegisterQuery("heldBox", {"held_box"}, [](const auto&) { return 3; });
  auto action = w.script->Registry().RegisterAction("boxPlace", {"box_place"}, [&](ActionContext&) {
    ++placed;
    return ActionStatus::Done;
  });
  w.Run("held_box\nquery heldBox\nbox_place\nboxPlace\n");
  EXPECT_EQ(w.script->ExitCode(), 0) << w.err.str();
  // Printed under the name the script wrote, so readers of older output still find their lines.
  EXPECT_EQ(w.out.str(), "{\"query\":\"held_box\",\"value\":3}\n{\"query\":\"heldBox\",\"value\":3}\n");
  EXPECT_EQ(placed, 2);
  // Former names stay out of the list (and so out of "did you mean"), which names the current one.
  const auto names = w.script->Registry().Names();
  EXPECT_NE(std::find(names.begin(), names.end(), "heldBox"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), "held_box"), names.end());
  ScriptWorld v;
  auto again = v.script->Registry().RegisterQuery("heldBox", {"held_box"}, [](const auto&) { return 3; });
  // Command names are case sensitive, so this is unknown. The suggestion must be the current name,
  // although the former one is also close.
  v.Run("heldbox\n");
  EXPECT_EQ(v.script->Error(), "play.txt:1: unknown command \"heldbox\" (did you mean heldBox?)");

  // A later registration under the former name hides the renamed entry until it goes; the
  // subscription takes the former name with it.
  {
    auto newer = w.script->Registry().RegisterQuery("held_box", [](const auto&) { return 7; });
    EXPECT_EQ((*w.script->Registry().FindQuery("held_box"))({}), 7);
    EXPECT_EQ((*w.script->Registry().FindQuery("heldBox"))({}), 3);
  }
  EXPECT_EQ((*w.script->Registry().FindQuery("held_box"))({}), 3);
  EXPECT_EQ(w.script->Registry().FindAction("held_box"), nullptr) << "a query is not an action";
  // Ending the subscription removes the current name and its former names together.
  query.Reset();
  action.Reset();
  EXPECT_EQ(w.script->Registry().FindQuery("held_box"), nullptr);
  EXPECT_EQ(w.script->Registry().FindAction("box_place"), nullptr);
}

TEST(ScriptLine, SplitsWordsQuotesAndComments) {
  struct Case {
    const char* line;
    std::vector<std::string> words;
  };
  // Inside quotes a # is plain text, and a backslash keeps a quote or another backslash. Empty
  // quotes still make a word, and a carriage return at the end counts as space, so files with
  // Windows line endings work.
  const Case cases[] = {
      {"  look  20\t-5 ", {"look", "20", "-5"}},
      {"press \"Open Store\"", {"press", "Open Store"}},
      {R"(type "say \"hi\" \\ now")", {"type", "say \"hi\" \\ now"}},
      {"press \"#1\" # the first slot", {"press", "#1"}},
      {"# just a comment", {}},
      {"press \"\"", {"press", ""}},
      {"wait 1\r", {"wait", "1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<std::string> words;
    std::string error;
    // A line with only a comment succeeds with no words; false is kept for lines that cannot be
    // split.
    EXPECT_TRUE(SplitScriptLine(c.line, words, error));
    EXPECT_EQ(words, c.words);
  }
  std::vector<std::string> words;
  std::string error;
  EXPECT_FALSE(SplitScriptLine("press \"Open", words, error));
  // The splitter reports only the reason. The file name and line number are put in front when a
  // script is loaded, as in "play.txt:2: unterminated quote".
  EXPECT_EQ(error, "unterminated quote");
}

TEST(Script, WordsInUtf8OtherThanAsciiRunAsWritten) {
  ScriptWorld w;
  // The counterpart of the bad byte cases: well-formed UTF-8 of two, three and four bytes must
  // pass through unchanged. This source file has to stay saved as UTF-8 for the labels to match.
  w.ui->buttons["Café €4"] = {{1000, 600}, {1200, 680}};
  auto echo = w.script->Registry().RegisterQuery("echo", [](const std::vector<std::string>& a) { return a; });
  w.Run("press \"Café €4\"\necho 🍎 ñ\n");
  EXPECT_EQ(w.script->ExitCode(), 0) << w.err.str();
  EXPECT_EQ(w.ui->buttons["Café €4"].fired, 1);
  ASSERT_EQ(w.Answers().size(), 1u);
  // The answer is compared after parsing, so it does not matter whether the output writes these
  // letters directly or as escapes.
  EXPECT_EQ(w.Answers()[0]["value"], nlohmann::json::array({"🍎", "ñ"}));
}
