/*
 * Checks conversions between calendar fields and 64-bit tick counts of 100 ns since 1601, then the
 * clock readings and the local-time shift built on the same units. Two helpers pack and split a
 * FILETIME so that tests can compare and subtract plain integers. Tests that depend on the zone
 * hold a guard object that changes the process-wide TZ variable and puts it back on leaving the
 * scope.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

#include "platform/win/lasterror.h"
#include "platform/win/systime.h"

namespace {

std::uint64_t Ticks(const FILETIME& t) {
  // The high half is widened before the shift, because shifting a 32-bit value by 32 is undefined.
  return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}
FILETIME FromTicks(std::uint64_t t) { return {static_cast<DWORD>(t), static_cast<DWORD>(t >> 32)}; }

// Puts the process in another time zone for one test.
class ScopedZone {
 public:
  explicit ScopedZone(const char* zone) {
    // The old value is copied first, since setenv may invalidate the pointer getenv returned. An
    // unset TZ leaves old_ empty, which the destructor turns back into unset.
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  // Runs too when a failed ASSERT returns early from the test, so later tests see the earlier
  // zone.
  ~ScopedZone() {
    old_ ? setenv("TZ", old_->c_str(), 1) : unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

TEST(SystemTimeTest, CalendarAndFileTimesConvertBothWays) {
  struct Case {
    SYSTEMTIME time;  // wDayOfWeek as the conversion back gives it
    std::uint64_t ticks;
  } cases[] = {
      {{1601, 1, 1, 1, 0, 0, 0, 0}, 0},
      {{1970, 1, 4, 1, 0, 0, 0, 0}, 116444736000000000ull},
      {{2000, 2, 2, 29, 12, 34, 56, 789}, 125963012967890000ull},
      {{2024, 12, 2, 31, 23, 59, 59, 999}, 133801631999990000ull},
      {{30827, 12, 5, 31, 23, 59, 59, 999}, 0x7FFF35F4F06C58F0ull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time.wYear);
    FILETIME fileTime{};
    ASSERT_TRUE(SystemTimeToFileTime(&c.time, &fileTime));
    EXPECT_EQ(Ticks(fileTime), c.ticks);
    SYSTEMTIME back{};
    ASSERT_TRUE(FileTimeToSystemTime(&fileTime, &back));
    // A bytewise comparison works because SYSTEMTIME is eight 16-bit fields without padding.
    EXPECT_EQ(std::memcmp(&back, &c.time, sizeof back), 0)
        << back.wYear << "-" << back.wMonth << "-" << back.wDay << " dow " << back.wDayOfWeek << " " << back.wHour
        << ":" << back.wMinute << ":" << back.wSecond << "." << back.wMilliseconds;
  }
}

TEST(SystemTimeTest, FieldsOutOfRangeAreRefused) {
  const SYSTEMTIME bad[] = {
      {1600, 12, 0, 31, 0, 0, 0, 0}, {30828, 1, 0, 1, 0, 0, 0, 0}, {2023, 2, 0, 29, 0, 0, 0, 0},
      {2024, 13, 0, 1, 0, 0, 0, 0},  {2024, 0, 0, 1, 0, 0, 0, 0},   {2024, 4, 0, 31, 0, 0, 0, 0},
      {2024, 1, 0, 0, 0, 0, 0, 0},   {2024, 1, 0, 1, 24, 0, 0, 0},  {2024, 1, 0, 1, 0, 60, 0, 0},
      {2024, 1, 0, 1, 0, 0, 60, 0},  {2024, 1, 0, 1, 0, 0, 0, 1000},
  };
  for (const SYSTEMTIME& t : bad) {
    FILETIME out{};
    // Cleared on each pass so that an error code left by the previous entry cannot satisfy the
    // check below.
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(SystemTimeToFileTime(&t, &out)) << t.wYear << "-" << t.wMonth << "-" << t.wDay;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  SYSTEMTIME leapDay{2024, 2, 0, 29, 0, 0, 0, 0};  // the day of the week is not read
  FILETIME out{};
  EXPECT_TRUE(SystemTimeToFileTime(&leapDay, &out));
  // The lowest tick count with the top bit set, negative if read as signed.
  const FILETIME tooLate = FromTicks(0x8000000000000000ull);
  SYSTEMTIME s{};
  EXPECT_FALSE(FileTimeToSystemTime(&tooLate, &s));
}

TEST(SystemTimeTest, ClocksAgreeWithTheSystem) {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  // 11644473600 is the seconds from 1601 to 1970: 116444736000000000 ticks / 10,000,000.
  const long long seconds = static_cast<long long>(Ticks(now) / 10'000'000ull) - 11644473600ll;
  EXPECT_LE(std::llabs(seconds - static_cast<long long>(std::time(nullptr))), 2);

  ScopedZone zone("XST-3");  // three hours east of UTC, no daylight saving
  SYSTEMTIME utc{}, local{};
  GetSystemTime(&utc);
  GetLocalTime(&local);
  FILETIME u{}, l{};
  ASSERT_TRUE(SystemTimeToFileTime(&utc, &u));
  ASSERT_TRUE(SystemTimeToFileTime(&local, &l));
  // Signed operands keep a local time behind UTC negative instead of wrapping.
  const long long difference = (static_cast<long long>(Ticks(l)) - static_cast<long long>(Ticks(u))) / 10'000'000ll;
  EXPECT_NEAR(difference, 3 * 3600, 2);
}

TEST(SystemTimeTest, LocalFileTimesUseTheZoneOffset) {
  ScopedZone zone("XST-3");
  const FILETIME utc = FromTicks(133801631999990000ull);
  FILETIME local{}, back{};
  ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
  EXPECT_EQ(Ticks(local) - Ticks(utc), 3ull * 3600 * 10'000'000);
  ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
  EXPECT_EQ(Ticks(back), Ticks(utc));
}

}  // namespace
