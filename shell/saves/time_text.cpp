/*
 * Formats save and backup times relative to now, in local time. now_seconds reads the clock that
 * tests set through set_clock, and falls back to the system clock. day_difference compares the two
 * local calendar dates at noon. when_text and list_time use that count to choose "Today",
 * "Yesterday", a number of days ago, or a date.
 */
#include "shell/saves/time_text.h"

#include "platform/platform.h"

#include <chrono>
#include <cmath>

namespace velm {

namespace {

Clock s_clock = nullptr;

const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The local time of `t`, zero-filled when the system cannot tell it.
std::tm local(int64_t t) {
  std::tm tm{};
  if (!platform_local_time(t, &tm)) tm = std::tm{};
  return tm;
}

std::string hh_mm(const std::tm& tm) {
  char text[16];
  std::strftime(text, sizeof text, "%H:%M", &tm);
  return text;
}

// Noon of the local calendar date of `tm`, as a time value.
double noon(std::tm tm) {
  tm.tm_hour = 12;
  tm.tm_min = 0;
  tm.tm_sec = 0;
  tm.tm_isdst = -1;  // the system decides for that date
  return static_cast<double>(std::mktime(&tm));
}

}  // namespace

void set_clock(Clock clock) { s_clock = clock; }

int64_t now_seconds() {
  if (s_clock) return s_clock();
  auto since = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::seconds>(since).count();
}

int day_difference(int64_t t, int64_t now) {
  double a = noon(local(t));
  double b = noon(local(now));
  // From noon to noon across a daylight-saving change is 23 or 25 hours. For example, 90000 /
  // 86400 ≈ 1.04, which lround makes 1 day.
  return static_cast<int>(std::lround((b - a) / 86400.0));
}

std::string date_text(const std::tm& tm, bool with_year) {
  // The modulo keeps the kMonths index in range. For example, tm_mon of -1 gives -1 % 12 = -1, and
  // adding 12 gives 11, which is "Dec".
  int month = tm.tm_mon % 12;
  if (month < 0) month += 12;
  std::string text = std::to_string(tm.tm_mday) + " " + kMonths[month];
  if (with_year) text += " " + std::to_string(1900 + tm.tm_year);
  return text;
}

std::string when_text(int64_t t) {
  int d = day_difference(t, now_seconds());
  std::tm tm = local(t);
  // A negative count (a time in the future) also reads as today.
  if (d <= 0) return "Today at " + hh_mm(tm);
  if (d == 1) return "Yesterday at " + hh_mm(tm);
  // Counts of 2 to 6 read as days ago; a count of 7 or more shows the date with its year.
  if (d < 7) return std::to_string(d) + " days ago";
  return date_text(tm, true);
}

namespace saves {

std::string list_time(int64_t t) {
  if (t <= 0) return "?";
  int64_t now = now_seconds();
  int d = day_difference(t, now);
  std::tm tm = local(t);
  if (d <= 0) return "Today " + hh_mm(tm);
  if (d == 1) return "Yesterday " + hh_mm(tm);
  return date_text(tm, tm.tm_year != local(now).tm_year) + " " + hh_mm(tm);
}

}  // namespace saves

}  // namespace velm
