/*
 * Calls ParseOptions directly, without starting the game: one test gives a full valid command line
 * and checks the parsed fields, the other gives bad ones and expects an error text. An empty error
 * means the line was accepted.
 */
#include <gtest/gtest.h>

#include "Options.h"

using tb::ParseOptions;

TEST(CommandLine, ReadsEveryOption) {
  auto r = ParseOptions({"--headless", "--save-dir", "/tmp/x", "--seed=7", "--frames", "300", "--fixed-dt", "0.05",
                         "--size", "2400x1080", "--script", "a.txt", "--screenshot", "s.png", "--ads", "instant",
                         "--autoplay", "--days", "3", "--report", "d.csv", "--record=r.script", "--store", "  Corner   Shop "});
  // Stops here on a refusal, because seed, frames, fixedDt and days are dereferenced below.
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(r.options.saveDir, "/tmp/x");
  EXPECT_EQ(*r.options.seed, 7u);
  EXPECT_EQ(*r.options.frames, 300);
  EXPECT_FLOAT_EQ(*r.options.fixedDt, 0.05f);
  EXPECT_EQ(r.options.width, 2400);
  EXPECT_EQ(r.options.height, 1080);
  EXPECT_EQ(r.options.script, "a.txt");
  EXPECT_EQ(r.options.ads, "instant");
  EXPECT_EQ(*r.options.days, 3);
  EXPECT_EQ(r.options.report, "d.csv");
  EXPECT_EQ(r.options.record, "r.script");
  // Spaces at the ends are dropped and inner runs become one.
  EXPECT_EQ(r.options.store, "Corner Shop");
}

TEST(CommandLine, RefusesBadInputWithAMessage) {
  // Here --days 2 stands alone and is refused, while the line above passes --days 3 beside
  // --autoplay.
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"},          {"--frames"},          {"--frames", "-1"},    {"--frames", "ten"},
      {"--seed", "1.5"},    {"--fixed-dt", "0"},   {"--fixed-dt", "nan"}, {"--size", "12x"},
      {"--size", "100x100"}, {"--ads", "sometimes"}, {"--days", "2"},       {"--headless=yes"},
      {"--save-dir", ""},   {"--report"},          {"--report", ""},      {"--record"},
      {"--record="},        {"--store"},           {"--store", ""},       {"--store", "../x"},
      {"--store", "a/b"},   {"--store", ".."},     {"--store=abcdefghijklmnopqrstuvwxyz"},
  };
  for (const auto& args : bad) {
    auto r = ParseOptions(args);
    EXPECT_NE(r.error, "") << args[0];
  }
}
