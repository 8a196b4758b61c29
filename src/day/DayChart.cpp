/*
 * Lays out and draws a bar or line chart in one pass, keeping no state between calls. The finite
 * values set the range, NiceAxis rounds it, and the width of the axis labels then fixes the plot
 * area that the grid, day labels and data share. Layout is in reference units, except that line
 * points are handed over in screen coordinates. A chart without days stops after the grid with a
 * short message.
 */
#include "day/DayChart.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "day/DayHistory.h"
#include "core/MoneyFormat.h"

namespace tb {

namespace {

// A rectangle inside the current container, from its top-left, in reference units (y down).
ui::Place At(float x, float y, float w, float h) { return {ui::Anchor::TopLeft, {x, -y}, {w, h}, {0.f, 0.f}}; }

std::string AxisLabel(float v, bool money) {
  if (money) return money::Format(v);
  return std::to_string(static_cast<long long>(std::llround(v)));
}

}  // namespace

// Rounds the raw step up to 1, 2, 2.5, 5 or 10 times a power of ten. For 0 to 870 in 4 steps, raw
// is 217.5, so the step is 250 and the axis runs from 0 to 1000. The step count may come out
// higher than asked.
ChartAxis NiceAxis(float minValue, float maxValue, int steps, bool wholeSteps) {
  ChartAxis axis;
  axis.steps = std::max(1, steps);
  float lo = std::min(0.f, std::isfinite(minValue) ? minValue : 0.f);
  float hi = std::max(0.f, std::isfinite(maxValue) ? maxValue : 0.f);
  // A flat range would make raw zero and its logarithm infinite.
  if (hi - lo < 1e-6f) hi = lo + 1.f;
  const double raw = double(hi - lo) / axis.steps;
  const double mag = std::pow(10.0, std::floor(std::log10(raw)));
  double step = mag;
  for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
    if (raw <= m * mag + 1e-9) {
      step = m * mag;
      break;
    }
  // Money never needs steps below a cent, counts never below one.
  step = std::max(step, wholeSteps ? 1.0 : 0.01);
  // Starting on a multiple of the step puts a grid line exactly on 0 even with negative data.
  double low = std::floor(double(lo) / step) * step;
  double high = low + step * axis.steps;
  // For -50 to 870 the step is 250 and low is -250, so four steps reach only 750; a fifth brings
  // the top to 1000.
  while (high < double(hi) - 1e-9) {  // the data needs one more step than the rounding gave
    axis.steps += 1;
    high += step;
  }
  axis.low = float(low);
  axis.high = float(high);
  return axis;
}

void DrawDayChart(ui::Ui& ui, std::string_view id, const ui::Place& place, const DayChartData& chart) {
  using namespace ui;
  auto group = ui.Group(id, place);
  // The box is in scaled units and is divided back to reference units; the floor avoids dividing
  // by zero.
  const float scale = std::max(ui.Scale(), 1e-4f);
  const Rect box = ui.CurrentRect();
  const float W = box.Width() / scale;
  const float H = box.Height() / scale;
  const float ts = chart.textSize;
  ui.Solid(Place::Fill(), Palette::PanelAlt, 20.f);

  // Title and legend on one line; the title takes the room the legend leaves.
  float lx = W - 16.f;
  // Placed from the right edge leftwards, so going backwards leaves the entries reading in series
  // order. Widths are estimated from the character count, not measured.
  for (auto it = chart.series.rbegin(); it != chart.series.rend(); ++it) {
    const float w = 26.f + float(it->name.size()) * ts * 0.55f;
    lx -= w;
    ui.Solid(At(lx, 8.f + ts * 0.45f, ts * 0.6f, ts * 0.6f), it->color, 4.f);
    ui.Text(it->name, At(lx + ts * 0.8f, 8.f, w - ts * 0.8f, ts * 1.5f), TextStyle::Of(ts, Palette::InkMuted, Align::Left));
    lx -= 14.f;
  }
  ui.Text(chart.title, At(20.f, 8.f, std::max(40.f, lx - 30.f), ts * 1.5f), TextStyle::Of(ts * 1.1f, Palette::Ink, Align::Left, true));

  float lo = 0.f, hi = 0.f;
  std::size_t days = chart.labels.size();
  for (const ChartSeries& s : chart.series) {
    // A series longer than the label list still gets a slot for each value.
    days = std::max(days, s.values.size());
    for (float v : s.values)
      if (std::isfinite(v)) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
  }
  const ChartAxis axis = NiceAxis(lo, hi, 4, !chart.money);
  // The wider of the two end labels sizes the column, since a negative low can be longer than the
  // high.
  std::string widest = AxisLabel(axis.high, chart.money);
  if (std::string l = AxisLabel(axis.low, chart.money); l.size() > widest.size()) widest = l;
  const float labelW = std::max(60.f, float(widest.size()) * ts * 0.58f);
  const float left = 16.f + labelW + 12.f;
  const float top = 8.f + ts * 1.8f;
  const float right = W - 20.f;
  const float bottom = H - ts * 1.6f;
  const float plotH = std::max(1.f, bottom - top);
  const float plotW = std::max(1.f, right - left);
  // y grows downwards, so low lands on bottom and high on top; NiceAxis guarantees a range above
  // zero.
  auto yOf = [&](float v) { return bottom - (v - axis.low) / (axis.high - axis.low) * plotH; };

  for (int i = 0; i <= axis.steps; ++i) {
    const float v = axis.low + (axis.high - axis.low) * float(i) / float(axis.steps);
    const float y = yOf(v);
    const bool zero = std::fabs(v) < 1e-6f;
    ui.Solid(At(left, y - (zero ? 1.5f : 0.75f), plotW, zero ? 3.f : 1.5f), zero ? Palette::InkMuted : Palette::Disabled);
    ui.Text(AxisLabel(v, chart.money), At(16.f, y - ts * 0.7f, labelW, ts * 1.4f), TextStyle::Of(ts, Palette::InkMuted, Align::Right));
  }
  // Must come before the slot width, which divides by days.
  if (days == 0) {
    ui.Text("No finished days yet", At(left, top, plotW, plotH), TextStyle::Of(ts * 1.1f, Palette::InkMuted));
    return;
  }

  const float slot = plotW / float(days);
  // Day labels: at most about one per 3 text widths, always the last one.
  const float labelSpace = ts * 3.6f;
  // With slots 30 wide and text size 26, a label needs 93.6, so every 4th day gets one.
  const std::size_t every = std::max<std::size_t>(1, std::size_t(std::ceil(labelSpace / slot)));
  for (std::size_t i = 0; i < chart.labels.size() && i < days; ++i) {
    // Counting back from the end is what keeps the last day labelled.
    if ((days - 1 - i) % every != 0) continue;
    const float cx = left + slot * (float(i) + 0.5f);
    ui.Text(chart.labels[i], At(cx - labelSpace * 0.5f, bottom + 4.f, labelSpace, ts * 1.4f), TextStyle::Of(ts, Palette::InkMuted));
  }

  const std::size_t n = std::max<std::size_t>(1, chart.series.size());
  if (chart.kind == DayChartData::Kind::Bars) {
    const float groupW = slot * 0.8f;
    const float barW = groupW / float(n);
    for (std::size_t si = 0; si < chart.series.size(); ++si) {
      const ChartSeries& s = chart.series[si];
      for (std::size_t i = 0; i < s.values.size(); ++i) {
        const float v = std::isfinite(s.values[i]) ? s.values[i] : 0.f;
        const float y0 = yOf(0.f), y1 = yOf(v);
        // The group fills 80 % of its slot: at slot 30 with two series, a margin of 3, then two
        // bars of 12 each.
        const float x = left + slot * float(i) + slot * 0.1f + barW * float(si);
        // A tiny non-zero value still shows as a 2-unit sliver, while zero and non-finite values
        // draw nothing. Negative bars hang below the zero line.
        const float h = std::max(std::fabs(y1 - y0), v != 0.f ? 2.f : 0.f);
        if (h > 0.f) ui.Solid(At(x + barW * 0.08f, std::min(y0, y1), std::max(1.f, barW * 0.84f), h), s.color, std::min(6.f, barW * 0.2f));
      }
    }
  } else {
    for (const ChartSeries& s : chart.series) {
      std::vector<Vec2> pts;
      pts.reserve(s.values.size());
      for (std::size_t i = 0; i < s.values.size(); ++i) {
        const float v = std::isfinite(s.values[i]) ? s.values[i] : 0.f;
        const float x = left + slot * (float(i) + 0.5f);
        // Polyline takes screen coordinates, so the points are scaled and offset here; the dots
        // below convert them back for At.
        pts.emplace_back(box.min.x + x * scale, box.min.y + yOf(v) * scale);
      }
      ui.Polyline(pts, s.color, 4.f);
      const float dot = std::min(12.f, std::max(4.f, slot * 0.3f));
      for (const Vec2& p : pts)
        ui.Solid(At((p.x - box.min.x) / scale - dot * 0.5f, (p.y - box.min.y) / scale - dot * 0.5f, dot, dot), s.color, dot * 0.5f);
    }
  }
}

}  // namespace tb
