// The recycling scroll list: only rows in view are drawn, cells are reused, touches scroll it.
#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "UiFixture.h"
#include "platform/ui/RecyclingScrollList.h"

namespace tb::testing {
namespace {

using ui::Anchor;
using Cell = ui::RecyclingScrollList::Cell;

class CountingRows : public ui::RecyclingScrollList::DataSource {
 public:
  int count = 40;
  float height = 100.f;
  int created = 0;
  int tapped = -1;
  std::vector<int> drawn;                        // rows drawn since last cleared
  std::vector<std::pair<Cell*, int>> configured;  // cell and the row it was bound to
  std::set<Cell*> cells;

  int RowCount() override { return count; }
  float RowHeight() override { return height; }
  std::unique_ptr<Cell> CreateCell() override {
    ++created;
    auto c = std::make_unique<Cell>();
    cells.insert(c.get());
    return c;
  }
  void ConfigureCell(Cell& c, int row) override { configured.push_back({&c, row}); }
  void DrawCell(ui::Ui& ui, Cell& c, int row) override {
    drawn.push_back(row);
    EXPECT_EQ(c.row, row);
    if (ui.Button("Add##" + std::to_string(row), {Anchor::Right, {-20.f, 0.f}, {200.f, 80.f}})) tapped = row;
  }
};

std::vector<int> Range(int first, int last) {
  std::vector<int> v;
  for (int i = first; i <= last; ++i) v.push_back(i);
  return v;
}

class ScrollList : public UiWorld {
 protected:
  ScrollList() {
    list.SetDataSource(&rows);
    // 500 px tall at one pixel per unit: rows of 100 with 16 between and 16 of padding.
    AddScreen("ProductsUI", [this](ui::Ui& u) {
      auto panel = u.Panel("Page", {Anchor::Center, {0.f, 0.f}, {900.f, 600.f}});
      u.ScrollList(list, {Anchor::Center, {0.f, 0.f}, {800.f, 500.f}});
    });
  }
  CountingRows rows;
  ui::RecyclingScrollList list;
};

TEST_F(ScrollList, DrawsOnlyTheRowsInViewAndReusesTheirCells) {
  Frames(1);
  EXPECT_EQ(rows.drawn, Range(0, 4));
  EXPECT_EQ(rows.created, 5);
  EXPECT_EQ(list.MaxScrollOffset(), 32.f + 40.f * 100.f + 39.f * 16.f - 500.f);

  // Jump ten rows down: the same five cells now show rows 10..14, each bound once.
  rows.drawn.clear();
  rows.configured.clear();
  list.SetScrollOffset(10.f * 116.f);
  Frames(1);
  EXPECT_EQ(rows.drawn, Range(10, 14));
  EXPECT_EQ(rows.created, 5);
  ASSERT_EQ(rows.configured.size(), 5u);
  std::set<Cell*> reused;
  for (auto [cell, row] : rows.configured) {
    EXPECT_TRUE(rows.cells.count(cell));
    reused.insert(cell);
  }
  EXPECT_EQ(reused.size(), 5u);

  // Staying put binds nothing again.
  rows.configured.clear();
  Frames(3);
  EXPECT_TRUE(rows.configured.empty());

  // Buttons of rows out of view are not offered; those in view are.
  EXPECT_FALSE(ui->FindButton("Add##3").has_value());
  EXPECT_TRUE(ui->FindButton("Add##12").has_value());

  // All the way down: the last row is in view, and a partly visible row never costs a 7th cell.
  for (float off = 0.f; off < 5000.f; off += 37.f) {
    list.SetScrollOffset(off);
    Frames(1);
  }
  EXPECT_EQ(list.LastVisibleRow(), 39);
  EXPECT_LE(rows.created, 6);
}

TEST_F(ScrollList, ADragScrollsInsteadOfPressingTheRowItStartedOn) {
  Frames(1);
  const Vec2 add2 = *ui->FindButton("Add##2");
  input->Scripted().Drag(add2, {0.f, -300.f}, 10);
  Frames(14);
  EXPECT_EQ(rows.tapped, -1);
  EXPECT_GT(list.ScrollOffset(), 200.f);
  EXPECT_FALSE(probe->sawWorldTouch);

  // After the fling settles, a tap presses the row under it.
  Seconds(2.f);
  const float settled = list.ScrollOffset();
  Frames(5);
  EXPECT_FLOAT_EQ(list.ScrollOffset(), settled);
  const int row = list.FirstVisibleRow() + 1;
  Press("Add##" + std::to_string(row));
  EXPECT_EQ(rows.tapped, row);
}

TEST_F(ScrollList, DraggingPastTheTopSpringsBack) {
  Frames(1);
  input->Scripted().Drag(ui->ScreenSize() * 0.5f, {0.f, 300.f}, 6);
  Frames(7);
  EXPECT_LT(list.ScrollOffset(), 0.f);  // pulled past the top, with resistance
  EXPECT_GT(list.ScrollOffset(), -300.f);
  Seconds(1.f);
  EXPECT_FLOAT_EQ(list.ScrollOffset(), 0.f);
}

TEST_F(ScrollList, SurvivesBadAndChangingData) {
  list.SetScrollOffset(0.f);
  Frames(1);
  list.SetScrollOffset(3000.f);
  Frames(1);

  // The data shrinks under a scrolled list: it settles back inside the new content.
  rows.count = 3;
  list.ReloadData();
  Seconds(1.f);
  EXPECT_EQ(list.ScrollOffset(), 0.f);
  EXPECT_EQ(list.LastVisibleRow(), 2);

  // Nonsense counts and heights draw nothing or one-unit rows, never fail.
  const float heights[] = {0.f, -5.f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
  for (float h : heights) {
    rows.height = h;
    rows.count = 1000;
    Frames(1);
  }
  rows.height = 100.f;
  rows.count = -7;
  rows.drawn.clear();
  Frames(1);
  EXPECT_TRUE(rows.drawn.empty());

  list.SetDataSource(nullptr);
  Frames(1);
  EXPECT_EQ(list.CellCount(), 0u);
}

}  // namespace
}  // namespace tb::testing
