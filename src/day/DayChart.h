// DayChart: a small chart of daily figures drawn with the widget layer: bars side by side or
// lines, a value axis with four steps (money as "$1,234.00", or counts) and day labels below.
// Used by the day summary and the computer's Reports page.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Ui.h"

namespace tb {

struct ChartSeries {
  std::string name;
  Color color;
  std::vector<float> values;  // one per day, in the order of the labels
};

struct DayChartData {
  enum class Kind { Bars, Lines };
  std::string title;
  Kind kind = Kind::Bars;
  bool money = true;                 // value labels as money, else as whole numbers
  std::vector<std::string> labels;   // one per day ("Day 3")
  std::vector<ChartSeries> series;
  float textSize = 26.f;             // reference units
};

// The value axis: from `low` to `high` in `steps` equal steps, round numbers, 0 included.
struct ChartAxis {
  float low = 0.f;
  float high = 1.f;
  int steps = 4;
};
// With `wholeSteps` (counts) a step is never below 1, so no label repeats a rounded number.
ChartAxis NiceAxis(float minValue, float maxValue, int steps = 4, bool wholeSteps = false);

// The chart over `place` (a rounded light well with the title, the legend, the axes and the data).
void DrawDayChart(ui::Ui& ui, std::string_view id, const ui::Place& place, const DayChartData& chart);

}  // namespace tb
