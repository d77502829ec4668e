/*
 * Checks the date texts velm builds from Unix seconds against a fixed clock in a zone with
 * daylight saving. The tests cover when_text's day buckets, day_difference across the spring and
 * autumn clock changes, list_time's rule for showing the year, and date_text's month names. Each
 * test that calls local_seconds constructs ClockAndZone first, because mktime reads the zone that
 * ClockAndZone sets.
 */
#include "saves_support.h"
#include "shell/saves/time_text.h"

namespace {

using savetest::ClockAndZone;
using savetest::local_seconds;

TEST(TimeText, WhenTextByDays) {
  ClockAndZone clock(0);
  // The constructor has already set the zone, so local_seconds can now work out the clock's time,
  // which is 15:00 on 20 Jun 2025.
  clock.set(local_seconds(2025, 6, 20, 15, 0));
  struct Case {
    int64_t t;
    const char* text;
  };
  // Days count by calendar date, not by 24-hour spans: 19 Jun 00:01 and 18 Jun 23:59 are both
  // about 39 hours back, but they fall on different dates, so one is Yesterday and the other is 2
  // days ago. Six days back still counts as days; seven gives a date.
  const Case cases[] = {
      {local_seconds(2025, 6, 20, 9, 5), "Today at 09:05"},
      {local_seconds(2025, 6, 20, 23, 59), "Today at 23:59"},  // later today
      {local_seconds(2025, 6, 22, 8, 0), "Today at 08:00"},    // the future counts as today
      {local_seconds(2025, 6, 19, 0, 1), "Yesterday at 00:01"},
      {local_seconds(2025, 6, 18, 23, 59), "2 days ago"},
      {local_seconds(2025, 6, 17, 12, 0), "3 days ago"},
      {local_seconds(2025, 6, 14, 12, 0), "6 days ago"},
      {local_seconds(2025, 6, 13, 12, 0), "13 Jun 2025"},
      {local_seconds(2024, 3, 14, 9, 30), "14 Mar 2024"},
  };
  for (const Case& c : cases) EXPECT_EQ(velm::when_text(c.t), c.text);
}

TEST(TimeText, DaysCountAcrossDaylightSaving) {
  ClockAndZone clock(0);
  // Clocks went forward at 02:00 on 10 Mar 2024 and back on 3 Nov 2024.
  struct Case {
    int64_t now, t;
    int days;
  };
  // Across the spring change, 10 Mar 00:10 to 11 Mar 00:30 is only 23 h 20 min. Across the autumn
  // change, 3 Nov 00:05 to 4 Nov 00:15 is 25 h 10 min. Both must still count as one day.
  const Case cases[] = {
      {local_seconds(2024, 3, 11, 0, 30), local_seconds(2024, 3, 10, 0, 10), 1},
      {local_seconds(2024, 3, 10, 23, 0), local_seconds(2024, 3, 9, 0, 5), 1},
      {local_seconds(2024, 3, 10, 12, 0), local_seconds(2024, 3, 10, 1, 0), 0},
      {local_seconds(2024, 11, 4, 0, 15), local_seconds(2024, 11, 3, 0, 5), 1},
      {local_seconds(2024, 11, 3, 23, 30), local_seconds(2024, 11, 2, 0, 1), 1},
      {local_seconds(2024, 11, 10, 0, 0), local_seconds(2024, 11, 1, 23, 59), 9},
  };
  for (const Case& c : cases) EXPECT_EQ(velm::day_difference(c.t, c.now), c.days) << c.now;
  // when_text and list_time must agree with day_difference on the first case; list_time leaves out
  // the "at".
  clock.set(cases[0].now);
  EXPECT_EQ(velm::when_text(cases[0].t), "Yesterday at 00:10");
  EXPECT_EQ(velm::saves::list_time(cases[0].t), "Yesterday 00:10");
}

TEST(TimeText, ListTimeShowsTheYearOnlyWhenItDiffers) {
  ClockAndZone clock(0);
  clock.set(local_seconds(2025, 6, 20, 15, 0));
  struct Case {
    int64_t t;
    const char* text;
  };
  // Zero and negative times read as unknown. The year shows only for 2024, not for 1 Jan 2025,
  // which is in the clock's year.
  const Case cases[] = {
      {0, "?"},
      {-5, "?"},
      {local_seconds(2025, 6, 20, 7, 45), "Today 07:45"},
      {local_seconds(2025, 6, 19, 21, 0), "Yesterday 21:00"},
      {local_seconds(2025, 6, 17, 9, 30), "17 Jun 09:30"},
      {local_seconds(2025, 1, 1, 0, 0), "1 Jan 00:00"},
      {local_seconds(2024, 3, 14, 9, 30), "14 Mar 2024 09:30"},
  };
  for (const Case& c : cases) EXPECT_EQ(velm::saves::list_time(c.t), c.text);
}

TEST(TimeText, DateText) {
  // No zone or clock is set here; only the day, month and year are filled in.
  std::tm tm{};
  tm.tm_mday = 3;
  // tm_mon counts from 0, so 11 is December.
  tm.tm_mon = 11;
  tm.tm_year = 2026 - 1900;
  EXPECT_EQ(velm::date_text(tm, false), "3 Dec");
  EXPECT_EQ(velm::date_text(tm, true), "3 Dec 2026");
  tm.tm_mon = 12;  // out of range wraps instead of reading past the table
  EXPECT_EQ(velm::date_text(tm, false), "3 Jan");
}

}  // namespace
