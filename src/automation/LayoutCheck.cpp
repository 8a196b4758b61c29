/*
 * Turns a snapshot of the laid-out widgets into a list of rule violations, and single widgets into
 * JSON. LayoutOf copies the widgets, screen size and scales out of the UISystem, so CheckLayout
 * works on plain data alone. CheckLayout finds where the widgets in play begin, then goes over
 * pairs of tappable controls, over texts, and over pairs of things drawn outside a card. It
 * depends on the widgets being in drawing order: the later of two is taken to lie on top.
 */
#include "automation/LayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tb {

namespace {

using Kind = WidgetInfo::Kind;

const char* KindName(Kind k) {
  switch (k) {
    case Kind::Panel: return "panel";
    case Kind::Scrim: return "scrim";
    case Kind::Button: return "button";
    case Kind::Slider: return "slider";
    case Kind::Text: return "text";
  }
  return "?";
}

// True when a and b share more than the slack in both directions.
bool Overlap(const ui::Rect& a, const ui::Rect& b) {
  const ui::Rect i = a.Intersect(b);
  return i.Width() > kSlackPx && i.Height() > kSlackPx;
}

bool Inside(const ui::Rect& inner, const ui::Rect& outer) {
  return inner.min.x >= outer.min.x - kSlackPx && inner.min.y >= outer.min.y - kSlackPx && inner.max.x <= outer.max.x + kSlackPx &&
         inner.max.y <= outer.max.y + kSlackPx;
}

std::string Name(const WidgetInfo& w) {
  std::string text = w.text;
  // 37 bytes plus three dots keep the quoted text within 40.
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return w.screen + " " + KindName(w.kind) + " \"" + text + "\"";
}

std::string RectText(const ui::Rect& r) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "[%.0f, %.0f, %.0f x %.0f]", r.min.x, r.min.y, r.Width(), r.Height());
  return buf;
}

bool IsControl(const WidgetInfo& w) { return w.kind == Kind::Button || w.kind == Kind::Slider; }

// The rectangle it shows: a text's lines where they were measured, its box otherwise.
ui::Rect Shown(const WidgetInfo& w) {
  if (w.kind == Kind::Text && !w.ink.Empty()) return w.ink.Intersect(w.visible.Empty() ? w.rect : w.visible);
  return w.visible;
}

bool IsBackdrop(const WidgetInfo& w, const ui::Rect& screen) {
  // A hidden scrim or panel must not put the widgets drawn before it out of play.
  if (w.visible.Empty()) return false;
  if (w.kind == Kind::Scrim) return true;
  // Inside allows the slack, so a panel that starts 1 px in from the screen's edge still counts as
  // covering it. A panel that lies in a card is part of that card and never a backdrop.
  return w.kind == Kind::Panel && w.card.Empty() && Inside(screen, w.rect);
}

}  // namespace

std::vector<LayoutProblem> CheckLayout(const LayoutCheckInput& in) {
  std::vector<LayoutProblem> out;
  const ui::Rect screen{{0.f, 0.f}, in.screen};
  // What lies above the last scrim or backdrop (a panel over the whole screen) is in play.
  std::size_t first = 0;
  // Runs to the end without a break so that the last backdrop wins: with backdrops at 2 and 7,
  // first becomes 8, which leaves out the backdrop itself. With none it stays 0 and the whole list
  // is checked.
  for (std::size_t i = 0; i < in.widgets.size(); ++i)
    if (IsBackdrop(in.widgets[i].info, screen)) first = i + 1;

  // Tappable controls.
  std::vector<const WidgetInfo*> taps;
  for (std::size_t i = first; i < in.widgets.size(); ++i)
    if (in.widgets[i].tappable && IsControl(in.widgets[i].info)) taps.push_back(&in.widgets[i].info);
  // Starting b after a reports each pair once. The visible parts are compared, so what is scrolled
  // or clipped away cannot collide.
  for (std::size_t a = 0; a < taps.size(); ++a)
    for (std::size_t b = a + 1; b < taps.size(); ++b)
      if (Overlap(taps[a]->visible, taps[b]->visible))
        out.push_back({"overlap", Name(*taps[a]) + " " + RectText(taps[a]->visible) + " overlaps " + Name(*taps[b]) + " " +
                                      RectText(taps[b]->visible)});
  if (in.userScale >= 1.f - 1e-3f && in.pixelsPerDp > 0.f) {
    // Half a pixel is allowed for rounding: at 2 px per dp the limit is 95.5 px, so a 94 px button
    // is reported as 47 dp.
    const float minPx = kMinTapDp * in.pixelsPerDp - 0.5f;
    for (const WidgetInfo* w : taps) {
      // Measured on the full rectangle, not the visible part, or a button half scrolled out of
      // view would count as small.
      const float across = std::min(w->rect.Width(), w->rect.Height());
      if (across < minPx) {
        char dp[48];
        std::snprintf(dp, sizeof dp, "%.0f dp", across / in.pixelsPerDp);
        out.push_back({"small", Name(*w) + " " + RectText(w->rect) + " is " + dp + " across (at least 48 dp)"});
      }
    }
  }

  // Texts.
  for (std::size_t i = first; i < in.widgets.size(); ++i) {
    const WidgetInfo& w = in.widgets[i].info;
    if (w.kind != Kind::Text || w.visible.Empty() || w.ink.Empty()) continue;
    // The order of these tests matters: a text that does not fit is reported even in a scroll
    // list, while the panel and screen tests are skipped for scrolled rows. A text gets at most
    // one problem.
    if (!w.fits) {
      out.push_back({"clipped", Name(w) + " does not fit its box " + RectText(w.rect) + " (needs " + RectText(w.ink) + ")"});
    } else if (w.scrolled) {
      continue;  // a row of a scroll list may be scrolled partly out of view
    } else if (!w.card.Empty() && !Inside(w.ink, w.card)) {
      out.push_back({"clipped", Name(w) + " " + RectText(w.ink) + " spills out of its panel " + RectText(w.card)});
    } else if (!Inside(w.ink, screen)) {
      out.push_back({"clipped", Name(w) + " " + RectText(w.ink) + " runs off the screen"});
    }
  }

  // What one screen draws over another.
  std::vector<const WidgetInfo*> tops;
  // Runs parallel to tops: the same index means the same widget, so both must be pushed together.
  std::vector<bool> tapTop;
  for (std::size_t i = first; i < in.widgets.size(); ++i) {
    const WidgetInfo& w = in.widgets[i].info;
    // Widgets inside a card are left out, and a scrim is left out because lying over other things
    // is its purpose.
    if (w.kind == Kind::Scrim || !w.card.Empty() || Shown(w).Empty()) continue;
    tops.push_back(&w);
    tapTop.push_back(in.widgets[i].tappable && IsControl(w));
  }
  for (std::size_t a = 0; a < tops.size(); ++a)
    for (std::size_t b = a + 1; b < tops.size(); ++b) {
      // Only pairs of two tappable controls are skipped; a button over a plain text or panel still
      // counts here.
      if (tapTop[a] && tapTop[b]) continue;  // an overlap, said above
      const ui::Rect ra = Shown(*tops[a]), rb = Shown(*tops[b]);
      // One screen's own card over the whole of another of its cards is a page on top (a keypad
      // opened over its form).
      if (tops[a]->screen == tops[b]->screen && (Inside(ra, rb) || Inside(rb, ra))) continue;
      if (Overlap(ra, rb))
        out.push_back({"covers", Name(*tops[b]) + " " + RectText(Shown(*tops[b])) + " covers " + Name(*tops[a]) + " " +
                                     RectText(Shown(*tops[a]))});
    }
  return out;
}

LayoutCheckInput LayoutOf(const UISystem& ui) {
  LayoutCheckInput in;
  in.screen = ui.ScreenSize();
  in.pixelsPerDp = ui.PixelsPerDp();
  in.userScale = ui.UserScale();
  for (const WidgetInfo& w : ui.Widgets()) in.widgets.push_back({w, ui.IsTappable(w)});
  return in;
}

nlohmann::json WidgetJson(const LayoutWidget& lw, float pixelsPerDp) {
  const WidgetInfo& w = lw.info;
  auto rect = [](const ui::Rect& r) { return nlohmann::json::array({r.min.x, r.min.y, r.Width(), r.Height()}); };
  nlohmann::json j{{"kind", KindName(w.kind)}, {"screen", w.screen}, {"text", w.text}, {"rect", rect(w.rect)}, {"tappable", lw.tappable}};
  if (w.visible.Empty()) j["hidden"] = true;
  // The smaller side in dp, rounded to one decimal: 100 px at 2.625 px per dp gives 38.1.
  if (IsControl(w) && pixelsPerDp > 0.f) j["dp"] = std::round(std::min(w.rect.Width(), w.rect.Height()) / pixelsPerDp * 10.f) / 10.f;
  if (w.kind == Kind::Text) {
    // A null ink marks a text whose lines were not measured, as opposed to a rectangle of zeros.
    j["ink"] = w.ink.Empty() ? nlohmann::json(nullptr) : rect(w.ink);
    j["fits"] = w.fits;
  }
  return j;
}

}  // namespace tb
