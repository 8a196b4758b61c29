// RecyclingScrollList: a vertical list of many rows that draws only the rows in view.
//
// A data source says how many rows there are and how tall each is, makes row objects (cells)
// and draws them. The list keeps a few cells, enough to cover the view; a cell that scrolls out
// of view is bound to the row that scrolls in (ConfigureCell), so row state that must survive
// scrolling belongs in the data source, not in the cell.
//
//   class ProductRows : public ui::RecyclingScrollList::DataSource {
//     int RowCount() override { return int(amounts.size()); }
//     float RowHeight() override { return 220.f; }
//     std::unique_ptr<Cell> CreateCell() override { return std::make_unique<ProductCell>(); }
//     void ConfigureCell(Cell& c, int row) override { static_cast<ProductCell&>(c).Configure(row); }
//     void DrawCell(ui::Ui& ui, Cell& c, int row) override { static_cast<ProductCell&>(c).Draw(ui); }
//   };
//   list.SetDataSource(&rows);  ...  ui.ScrollList(list, {ui::Anchor::Fill});
//
// Inside DrawCell the current container is the row's rectangle. Touches drag the list (with a
// fling and a springy edge); a drag that starts on a row's button scrolls instead of pressing it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/Layout.h"

namespace tb::ui {

class Ui;

class RecyclingScrollList {
 public:
  // A row object; subclass it to hold a row's widgets' state.
  struct Cell {
    virtual ~Cell() = default;
    int row = -1;  // the row it shows now, -1 while unused
  };

  class DataSource {
   public:
    virtual ~DataSource() = default;
    virtual int RowCount() = 0;
    virtual float RowHeight() = 0;  // reference units, spacing excluded
    virtual std::unique_ptr<Cell> CreateCell() { return std::make_unique<Cell>(); }
    // The cell now shows `row` (it came into view, or the data was reloaded).
    virtual void ConfigureCell(Cell& cell, int row) {}
    virtual void DrawCell(Ui& ui, Cell& cell, int row) = 0;
  };

  RecyclingScrollList() = default;
  explicit RecyclingScrollList(DataSource* source) : source_(source) {}

  void SetDataSource(DataSource* source);
  DataSource* dataSource() const { return source_; }

  // Gap between rows, and padding around them (above the first, below the last, at the sides),
  // reference units.
  float spacing = 16.f;
  float padding = 16.f;

  // Scroll position: reference units from the top of the content.
  float ScrollOffset() const { return offset_; }
  void SetScrollOffset(float offset);
  void ScrollToRow(int row);
  float MaxScrollOffset() const;
  // Binds every cell in view again (after the rows' data changed).
  void ReloadData();

  // Rows drawn in the last frame (first, last inclusive); first > last when none.
  int FirstVisibleRow() const { return first_; }
  int LastVisibleRow() const { return last_; }
  std::size_t CellCount() const { return cells_.size(); }

  // Draws the list in `rect` (pixels); called by Ui::ScrollList.
  void Draw(Ui& ui, std::uint32_t id, const Rect& rect);

 private:
  Cell* CellFor(int row);

  DataSource* source_ = nullptr;
  std::vector<std::unique_ptr<Cell>> cells_;
  float offset_ = 0.f;
  float velocity_ = 0.f;     // reference units per second, while flinging
  float viewHeight_ = 0.f;   // reference units, from the last draw
  float contentHeight_ = 0.f;
  float barAlpha_ = 0.f;     // the scroll indicator fades when idle
  int first_ = 0;
  int last_ = -1;
  bool dragging_ = false;
};

}  // namespace tb::ui
