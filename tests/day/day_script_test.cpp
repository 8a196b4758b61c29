// A whole day played through a script (full_day.script, which also runs in the real game): open
// with the sign, let the day run on long frames, read the summary and go on to the next morning
// with the rent paid.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "day/DayWorld.h"

namespace tb::testing {
namespace {


TEST(DayScript, AFullDayFromOpeningToTheNextMorning) {
  DayWorld w({.script = true, .loading = true});
  std::ostringstream out, err;
  w.script->SetOutput(&out);
  w.script->SetErrorOutput(&err);
  w.script->SetQuitAtEnd(false);
  w.script->SetButtonPresser([&](const std::string& label) { return w.ui->FindButton(label); });
  w.script->SetButtonLister([&] { return w.ui->VisibleButtonLabels(); });
  ASSERT_TRUE(w.script->LoadFile(TB_DAY_TESTS "/full_day.script"));
  ASSERT_TRUE(w.RunUntil([&] { return w.script->Finished(); }, 5000, 0.5f)) << err.str();
  ASSERT_EQ(w.script->ExitCode(), 0) << w.script->Error();

  std::vector<nlohmann::json> answers;
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) answers.push_back(nlohmann::json::parse(line)["value"]);
  ASSERT_EQ(answers.size(), 9u) << out.str();

  EXPECT_EQ(answers[0]["currentTime"], 360);
  EXPECT_EQ(answers[0]["storeOpen"], false);
  EXPECT_EQ(answers[1]["storeOpen"], true);
  // The day's end: midnight of day 1, the store closed by the clock itself.
  EXPECT_EQ(answers[2]["currentTime"], 0);
  EXPECT_EQ(answers[2]["day"], 1);
  EXPECT_EQ(answers[2]["dayEnded"], true);
  EXPECT_EQ(answers[2]["storeOpen"], false);
  EXPECT_EQ(answers[3]["button"], true);
  EXPECT_EQ(answers[4]["rent"], 10.0);
  EXPECT_EQ(answers[4]["balance"], 30.0);
  // The next morning at 06:00 with the rent paid.
  EXPECT_EQ(answers[5]["currentTime"], 360);
  EXPECT_EQ(answers[5]["displayTime"], "06:00");
  EXPECT_EQ(answers[5]["dayEnded"], false);
  EXPECT_EQ(answers[5]["day"], 1);
  EXPECT_EQ(answers[6]["text"], "$30.00");
  EXPECT_EQ(answers[7]["summary"], false);
  EXPECT_EQ(answers[7]["skipToMorningButton"], false);
  EXPECT_EQ(answers[8]["cash"], "$30.00");
  EXPECT_EQ(answers[8]["day"], "Day 01");
  EXPECT_EQ(answers[8]["time"], "06:00");
  EXPECT_EQ(answers[8]["loading"], false);
  EXPECT_EQ(answers[8]["fader"], false);
  EXPECT_EQ(answers[8]["dayInfo"], true);
  EXPECT_EQ(w.money->Money(), 30.f);
}

}  // namespace
}  // namespace tb::testing
