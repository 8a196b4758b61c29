/*
 * Turns a finished day into one line of text, and compares successive signatures to tell how long
 * nothing has changed.
 */
#include "automation/DayReport.h"

#include <cmath>
#include <cstdio>

namespace tb {

namespace {
std::string Money(float v) {
  // NaN and infinity print as $0.00; the minus goes before the dollar sign, so -3.5 gives -$3.50.
  if (!std::isfinite(v)) v = 0.f;
  char buf[48];
  std::snprintf(buf, sizeof buf, v < 0.f ? "-$%.2f" : "$%.2f", std::fabs(v));
  return buf;
}
}  // namespace

std::string FormatDayReport(const DayReport& r) {
  return "Day " + std::to_string(r.day) + ": revenue " + Money(r.revenue) + ", spending " + Money(r.spending) +
         ", customers " + std::to_string(r.customers) + ", level " + std::to_string(r.level) + ", cash " +
         Money(r.cash) + ", staff " + std::to_string(r.staff);
}

bool StallDetector::Observe(const ProgressSignature& signature, double now) {
  // The first call after Reset only records a baseline.
  if (!started_ || !(signature == last_)) {
    last_ = signature;
    lastChange_ = now;
    started_ = true;
    stalled_ = false;
    return false;
  }
  if (now - lastChange_ >= limit_) stalled_ = true;
  return stalled_;
}

}  // namespace tb
