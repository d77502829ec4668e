// Date and time texts of the saves features: "Today at 09:30", "3 days ago",
// "14 Mar 2024 09:30". Local time of the system's time zone.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace velm {

// The clock the texts compare with: Unix seconds now. Tests put in their own;
// null goes back to the system clock.
using Clock = int64_t (*)();
void set_clock(Clock clock);
int64_t now_seconds();

// Whole days from t's local calendar date to now's, taken at noon of both so
// a daylight-saving change cannot shift the count. Negative for the future.
int day_difference(int64_t t, int64_t now);

// Relative time of a "Last saved" value: "Today at HH:MM", "Yesterday at
// HH:MM", "d days ago" (2-6), else the date with its year.
std::string when_text(int64_t t);

// "14 Mar" or, with the year, "14 Mar 2024".
std::string date_text(const std::tm& tm, bool with_year);

namespace saves {
// Compact time of a backup row: "?" when unknown, "Today HH:MM",
// "Yesterday HH:MM", else the date (with the year only when it is not this
// year's) and HH:MM.
std::string list_time(int64_t t);
}  // namespace saves

}  // namespace velm
