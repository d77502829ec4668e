// Fixtures shared by the save tests: saves made with the save maker, a fixed
// clock, local times in a zone with daylight saving, a working folder.
#pragma once

#include "shell/saves/time_text.h"
#include "test_support.h"
#include "tools/make_test_save/save_maker.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <filesystem>
#include <string>
#include <vector>

namespace savetest {

// Writes a whole file, making its folder (a bare name needs none).
inline void write_file(const std::filesystem::path& path, const std::string& bytes) {
  if (!path.parent_path().empty()) std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::vector<uint8_t> codes(const std::string& text) {
  std::vector<uint8_t> out;
  char bad = 0;
  EXPECT_TRUE(lngtools::encode_save_text(text, &out, &bad)) << bad;
  return out;
}

inline lngtools::SaveBlockSpec block(const std::string& town, const std::string& player, uint32_t bells) {
  lngtools::SaveBlockSpec b;
  b.town = codes(town);
  b.players[0] = codes(player);
  b.bells = bells;
  return b;
}

// A whole save whose two copies hold the same.
inline std::vector<uint8_t> save(const std::string& town = "Pine", const std::string& player = "Ana",
                                 uint32_t bells = 1234567, size_t size = lngtools::kSaveFileSize) {
  lngtools::SaveBlockSpec b = block(town, player, bells);
  return lngtools::make_save_file(b, b, size);
}

inline std::string text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The clock the date texts read.
inline int64_t& fixed_now() {
  static int64_t s_now = 0;
  return s_now;
}
inline int64_t read_fixed_now() { return fixed_now(); }

// US Eastern rules: daylight saving from the second Sunday of March 02:00 to
// the first Sunday of November 02:00. Written out, so no zone files are needed.
inline const char* dst_zone() { return "EST5EDT,M3.2.0,M11.1.0"; }

// Unix seconds of a local time in the current zone.
inline int64_t local_seconds(int year, int month, int day, int hour, int minute, int second = 0) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&tm));
}

// The time zone and clock for one test, put back afterwards.
class ClockAndZone {
 public:
  explicit ClockAndZone(int64_t now) : zone_("TZ", dst_zone()) {
    tzset();
    fixed_now() = now;
    velm::set_clock(read_fixed_now);
  }
  ~ClockAndZone() {
    velm::set_clock(nullptr);
  }
  void set(int64_t now) { fixed_now() = now; }

 private:
  lngtest::ScopedEnv zone_;
};

}  // namespace savetest
