// The day history, the Reports page, --report and --record through the real executable, the way a
// player or a balancing run reaches them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "RunGame.h"

namespace fs = std::filesystem;
using namespace tb::apptest;

namespace {

// Rounds to whole cents, so amounts read from text, JSON and CSV compare as integers. Rounding
// matters: 0.29 * 100 falls just under 29 in a double, and a plain cast would give 28.
long Cents(double v) { return std::lround(v * 100.0); }

// PrintedDays fills this by position, so the field order must match its push_back, not the order
// of the printed line, where cash comes last.
struct PrintedDay {
  int day;
  double revenue, spending, cash;
  int customers, level;
};

std::vector<PrintedDay> PrintedDays(const std::string& out) {
  // Money takes two groups, the sign before the dollar and the digits after it: 2 and 3 for
  // revenue, 4 and 5 for spending, 8 and 9 for cash. Adding a group shifts the numbers used below.
  static const std::regex line(
      R"(Day (\d+): revenue (-?)\$([0-9.]+), spending (-?)\$([0-9.]+), customers (\d+), level (\d+), cash (-?)\$([0-9.]+))");
  std::vector<PrintedDay> days;
  // Walks the matches in output order and passes over other text; the default-built end marks that
  // no match is left.
  for (std::sregex_iterator it(out.begin(), out.end(), line), end; it != end; ++it) {
    const auto& m = *it;
    // An empty sign group means a positive amount: -$3.50 gives "-" and "3.50", so -3.5.
    auto money = [&](int sign, int value) { return (m[sign].str().empty() ? 1.0 : -1.0) * std::stod(m[value].str()); };
    days.push_back({std::stoi(m[1]), money(2, 3), money(4, 5), money(8, 9), std::stoi(m[6]), std::stoi(m[7])});
  }
  return days;
}

// Splits at each comma with no regard for quotes. getline yields no cell after a trailing comma,
// so "a,b," gives two cells, and an empty line gives a row with none.
std::vector<std::vector<std::string>> CsvRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::stringstream cs(line);
    std::string cell;
    while (std::getline(cs, cell, ',')) cells.push_back(cell);
    rows.push_back(cells);
  }
  return rows;
}

}  // namespace

TEST(Reports, FiveAutoplayedDaysShowOnTheReportsPageAndInTheCsvAsTheAutopilotPrintedThem) {
  const fs::path dir = FreshDir("five");
  const fs::path csv = dir / "days.csv";
  RunResult play = RunGame({"--headless", "--autoplay", "--days", "5", "--seed", "2", "--fixed-dt", "0.05", "--save-dir",
                            (dir / "save").string(), "--report", csv.string()});
  ASSERT_EQ(play.code, 0) << play.out;
  const std::vector<PrintedDay> printed = PrintedDays(play.out);
  ASSERT_EQ(printed.size(), 5u) << play.out;

  // The player opens the computer and its Reports tab on the saved game.
  std::ofstream(dir / "look.script") << "wait 3.2\npress \"Not now\"\nwait 2.8\npress \"Computer\"\nwait 1.5\npress \"Reports\"\nwait 1\n"
                                        "query portal\nquery reports\npress \"All days\"\nwait 0.5\nquery reports\n";
  RunResult look = RunGame({"--headless", "--seed", "2", "--save-dir", (dir / "save").string(), "--script",
                            (dir / "look.script").string()});
  ASSERT_EQ(look.code, 0) << look.out;
  const auto portal = look.Answers("portal");
  ASSERT_EQ(portal.size(), 1u);
  EXPECT_EQ(portal[0]["tab"], "Reports");
  // The script asks for reports before and after pressing "All days", and Answers keeps that
  // order.
  const auto reports = look.Answers("reports");
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0]["range"], "7 days");
  EXPECT_EQ(reports[1]["range"], "All days");
  const auto& days = reports[0]["days"];
  ASSERT_EQ(days.size(), 5u);
  // Five days fit inside the seven-day range, so both ranges must list the same days.
  EXPECT_EQ(reports[1]["days"], days);

  const auto rows = CsvRows(ReadAll(csv));
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[0][0], "day");
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE("day " + std::to_string(i));
    const PrintedDay& p = printed[i];
    const auto& d = days[i];
    EXPECT_EQ(d["day"], p.day);
    EXPECT_EQ(Cents(d["revenue"].get<double>()), Cents(p.revenue));
    EXPECT_EQ(Cents(d["spending"].get<double>()), Cents(p.spending));
    EXPECT_EQ(Cents(d["cash"].get<double>()), Cents(p.cash));
    EXPECT_EQ(d["customers"], p.customers);
    EXPECT_EQ(d["level"], p.level);
    // Row 0 is the header, so day i stands in row i + 1.
    const auto& row = rows[i + 1];
    // The checks below fix the column places: 0 day, 1 revenue, 2 spending, 3 to 5 the parts of
    // spending, 6 a further cost outside spending, 7 profit, 8 customers, 13 level, 14 cash. With
    // revenue 100, spending 60 and 5 in column 6, profit is 35.
    ASSERT_EQ(row.size(), 16u);
    EXPECT_EQ(std::stoi(row[0]), p.day);
    EXPECT_EQ(Cents(std::stod(row[1])), Cents(p.revenue));
    EXPECT_EQ(Cents(std::stod(row[2])), Cents(p.spending));
    EXPECT_EQ(std::stoi(row[8]), p.customers);
    EXPECT_EQ(std::stoi(row[13]), p.level);
    EXPECT_EQ(Cents(std::stod(row[14])), Cents(p.cash));
    // The split adds up, and profit is what came in less all that went out.
    EXPECT_NEAR(Cents(std::stod(row[3]) + std::stod(row[4]) + std::stod(row[5])), Cents(p.spending), 1);
    // (Each figure is rounded to the cent on its own, so the difference may be a cent off.)
    EXPECT_NEAR(Cents(std::stod(row[7])), Cents(p.revenue - p.spending - std::stod(row[6])), 1);
  }
  // Something sold; the best sellers (sales only) are part of the revenue (which also counts
  // level-up bonuses).
  ASSERT_FALSE(reports[0]["bestSellers"].empty());
  double sold = 0.0;
  for (const auto& b : reports[0]["bestSellers"]) {
    EXPECT_GT(b["units"].get<int>(), 0);
    sold += b["revenue"].get<double>();
  }
  double revenue = 0.0;
  for (const PrintedDay& p : printed) revenue += p.revenue;
  EXPECT_GT(sold, 0.0);
  // The seven-day best sellers cover the same five days as this total. Comparing in cents keeps
  // tiny errors of adding doubles from deciding the result.
  EXPECT_LE(Cents(sold), Cents(revenue));

  // Alone on the save, --report writes the same file without playing.
  const std::string before = ReadAll(dir / "save" / "save.json");
  ASSERT_EQ(RunGame({"--report", (dir / "again.csv").string(), "--save-dir", (dir / "save").string()}).code, 0);
  // The run with the script came between the two reports, so this also requires that opening the
  // store and looking at the reports left the day history unchanged.
  EXPECT_EQ(ReadAll(dir / "again.csv"), ReadAll(csv));
  EXPECT_EQ(ReadAll(dir / "save" / "save.json"), before);
  fs::remove_all(dir);
}

TEST(Reports, AReportThatCannotBeWrittenIsRefusedAndTheSaveIsKept) {
  const fs::path dir = FreshDir("badpath");
  ASSERT_EQ(RunGame({"--headless", "--frames", "30", "--seed", "1", "--save-dir", dir.string()}).code, 0);
  const std::string before = ReadAll(dir / "save.json");
  ASSERT_FALSE(before.empty());
  // One path lies in folders that do not exist, the other names a folder, not a file.
  for (const std::string& bad : {(dir / "no" / "such" / "folder.csv").string(), dir.string()}) {
    SCOPED_TRACE(bad);
    EXPECT_NE(RunGame({"--headless", "--autoplay", "--days", "1", "--seed", "1", "--save-dir", dir.string(), "--report", bad}).code, 0);
    EXPECT_NE(RunGame({"--report", bad, "--save-dir", dir.string()}).code, 0);
    // Also rules out a day played and saved before the refusal, since that would change the save.
    EXPECT_EQ(ReadAll(dir / "save.json"), before);
  }
  EXPECT_NE(RunGame({"--report"}).code, 0);
  fs::remove_all(dir);
}

TEST(Recording, ARecordedTwoDayAutoplayReplaysToAByteIdenticalSave) {
  for (const char* seed : {"1", "4"}) {
    SCOPED_TRACE(std::string("seed ") + seed);
    const fs::path dir = FreshDir(std::string("auto") + seed);
    const fs::path rec = dir / "run.script";
    RunResult play = RunGame({"--headless", "--autoplay", "--days", "2", "--seed", seed, "--fixed-dt", "0.05", "--save-dir",
                              (dir / "a").string(), "--record", rec.string()});
    ASSERT_EQ(play.code, 0);
    // Two printed days show that the recording holds real play, not an early exit.
    ASSERT_EQ(PrintedDays(play.out).size(), 2u);
    // Replayed on a fresh save, with no seed or frame time given: the recording brings them.
    RunResult replay = RunGame({"--headless", "--save-dir", (dir / "b").string(), "--script", rec.string()});
    ASSERT_EQ(replay.code, 0);
    const std::string a = ReadAll(dir / "a" / "save.json");
    // ReadAll returns an empty string for a file it cannot open, so without this check two missing
    // saves would count as equal.
    ASSERT_FALSE(a.empty());
    // A plain == under EXPECT_TRUE keeps both whole saves out of the failure message.
    EXPECT_TRUE(a == ReadAll(dir / "b" / "save.json"));
    fs::remove_all(dir);
  }
}

TEST(Recording, AHandPlayedScriptReplaysWithTheSameSaveAndTheSameAnswers) {
  const fs::path dir = FreshDir("hand");
  // The first steps of the tutorial and an order on the computer, played with the on-screen
  // controls, then what the game says at the end.
  const std::string answers = "query cash\nquery energy\nquery tutorial\nquery portal\nquery target\nquery boxes\n";
  std::ofstream(dir / "hand.script") << "wait 3.2\npress \"Not now\"\nwait 4.8\npress \"Start\"\nwait 1\nlook 400 0 40\nlook -400 0 40\n"
                                        "joystick 0 1 1.2\njoystick 0 -1 1.2\nwait 1\npress \"Close\"\nwait 1\n"
                                        "press \"Computer\"\nwait 1.5\npress \"+##product:1\"\npress \"Add##product:1\"\n"
                                        "press \"Cart\"\nwait 0.5\npress \"Buy##cart\"\nwait 4\n"
                                     << answers;
  const fs::path rec = dir / "hand.rec";
  RunResult played = RunGame({"--headless", "--seed", "5", "--save-dir", (dir / "a").string(), "--script",
                              (dir / "hand.script").string(), "--record", rec.string()});
  ASSERT_EQ(played.code, 0) << played.out;
  // The same questions asked at the end of the replay.
  std::ofstream(rec, std::ios::app) << answers;
  RunResult replayed = RunGame({"--headless", "--save-dir", (dir / "b").string(), "--script", rec.string()});
  ASSERT_EQ(replayed.code, 0) << replayed.out;
  // The replay answers only the six queries appended to it: the recording carries none of the
  // script's own, or it would print twelve lines.
  EXPECT_EQ(replayed.QueryLines(), played.QueryLines());
  ASSERT_EQ(played.QueryLines().size(), 6u);
  EXPECT_LT(played.Answers("cash")[0].get<double>(), 40.0) << "the order was paid";
  const std::string a = ReadAll(dir / "a" / "save.json");
  ASSERT_FALSE(a.empty());
  EXPECT_TRUE(a == ReadAll(dir / "b" / "save.json"));

  // Another catalogue than the recorded one is refused.
  std::string text = ReadAll(rec);
  const auto at = text.find(" hash ");
  ASSERT_NE(at, std::string::npos);
  // " hash " is six characters long, so at + 6 is where the value begins; sixteen characters are
  // overwritten with sixteen, and the rest of the recording stays as it was.
  text.replace(at + 6, 16, "0000000000000000");
  std::ofstream(dir / "other.rec", std::ios::binary) << text;
  EXPECT_EQ(RunGame({"--headless", "--save-dir", (dir / "c").string(), "--script", (dir / "other.rec").string()}).code, 2);
  fs::remove_all(dir);
}

TEST(Recording, TheTutorialRoadWithItsShortcutsReplaysToTheSameSaveAndAnswers) {
  // The tutorial's script: on-screen controls and the script's own shortcuts (teleport, scan,
  // takePayment), which change the game without input and are kept with the frame they ran on.
  const fs::path dir = FreshDir("tutorial");
  const std::string answers = "query tutorial\nquery objective\nquery cash\nquery energy\nquery boxes\nquery target\n";
  // The added newline keeps the first query on a line of its own even when the tutorial script
  // does not end with one.
  std::ofstream(dir / "road.script") << ReadAll(std::string(TB_GAME_SCRIPTS) + "/tutorial.script") << "\n" << answers;
  const fs::path rec = dir / "road.rec";
  RunResult played = RunGame({"--headless", "--seed", "1", "--save-dir", (dir / "a").string(), "--script",
                              (dir / "road.script").string(), "--record", rec.string()});
  ASSERT_EQ(played.code, 0);
  // The leading newline limits the match to lines that begin with "at".
  EXPECT_NE(ReadAll(rec).find("\nat "), std::string::npos);
  std::ofstream(rec, std::ios::app) << answers;
  RunResult replayed = RunGame({"--headless", "--save-dir", (dir / "b").string(), "--script", rec.string()});
  ASSERT_EQ(replayed.code, 0) << replayed.out;
  const auto a = played.QueryLines(), b = replayed.QueryLines();
  ASSERT_EQ(b.size(), 6u);
  ASSERT_GE(a.size(), 6u);
  // The tutorial script may print answers of its own, so just the last six of the played run are
  // compared with the replay, which has only the appended queries. The size check above keeps
  // end() - 6 inside the vector.
  EXPECT_EQ(std::vector<std::string>(a.end() - 6, a.end()), b);
  EXPECT_EQ(replayed.Answers("tutorial")[0]["step"], 13) << "the tutorial was finished";
  const std::string saved = ReadAll(dir / "a" / "save.json");
  ASSERT_FALSE(saved.empty());
  EXPECT_TRUE(saved == ReadAll(dir / "b" / "save.json"));
  fs::remove_all(dir);
}
