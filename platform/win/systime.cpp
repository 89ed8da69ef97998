/*
 * Converts between POSIX time, calendar fields and FILETIME. The FILETIME conversions work on one
 * 64-bit count of 100-nanosecond ticks since 1601; dates reach it through a day number counted
 * from 1970 and moved by kUnixEpochDays. The current-time functions read the real-time clock, and
 * the local conversions add or subtract the zone's present offset.
 */
#include "platform/win/systime.h"

#include <ctime>

#include "platform/win/lasterror.h"

namespace {

constexpr std::int64_t kTicksPerSecond = 10'000'000;
constexpr std::int64_t kTicksPerDay = kTicksPerSecond * 86'400;
// Days from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kUnixEpochDays = 134'774;

// The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
std::uint64_t Ticks(const FILETIME& t) {
  return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

FILETIME FromTicks(std::uint64_t ticks) {
  return {static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, which puts the leap day last; January and February belong to the
  // year before. For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306 and doe 135080, and 4 *
  // 146097 + 135080 - 719468 is 0.
  y -= m <= 2;
  // Division truncates toward zero, so negative years are moved down first to round to the era
  // below.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days before dividing by 365. The last day of an era, 146096, gives 146096 -
  // 100 + 4 - 1 = 145999 and so year 399, not 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
}

bool IsLeap(unsigned year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, as it indexes the table.
unsigned DaysInMonth(unsigned year, unsigned month) {
  static const unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : days[month - 1];
}

SYSTEMTIME FromTm(const std::tm& tm, long nanoseconds) {
  SYSTEMTIME t{};
  t.wYear = static_cast<WORD>(tm.tm_year + 1900);
  t.wMonth = static_cast<WORD>(tm.tm_mon + 1);
  t.wDayOfWeek = static_cast<WORD>(tm.tm_wday);
  t.wDay = static_cast<WORD>(tm.tm_mday);
  t.wHour = static_cast<WORD>(tm.tm_hour);
  t.wMinute = static_cast<WORD>(tm.tm_min);
  // A leap second (60) is shown as 59, because SystemTimeToFileTime refuses anything above 59.
  t.wSecond = static_cast<WORD>(tm.tm_sec > 59 ? 59 : tm.tm_sec);
  t.wMilliseconds = static_cast<WORD>(nanoseconds / 1'000'000);
  return t;
}

// The local zone's offset from UTC now, in ticks.
std::int64_t CurrentBias() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  // tm_gmtoff is positive east of UTC: one hour ahead is 3600 seconds, or 36,000,000,000 ticks.
  return static_cast<std::int64_t>(local.tm_gmtoff) * kTicksPerSecond;
}

BOOL Shift(const FILETIME* in, FILETIME* out, std::int64_t bias) {
  if (!in || !out) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::int64_t ticks = static_cast<std::int64_t>(Ticks(*in)) + bias;
  // A shift can lead to before 1601, which a FILETIME cannot hold: 00:30 on the first day, less
  // one hour, is refused.
  if (ticks < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *out = FromTicks(static_cast<std::uint64_t>(ticks));
  return TRUE;
}

}  // namespace

namespace vorm::win {

FILETIME FileTimeFromUnix(std::int64_t seconds, long nanoseconds) {
  // Nanoseconds below 100 are dropped. Second 0 gives 116444736000000000 ticks; a time before 1601
  // becomes 0.
  const std::int64_t ticks = (seconds + kUnixEpochDays * 86'400) * kTicksPerSecond + nanoseconds / 100;
  return FromTicks(ticks < 0 ? 0 : static_cast<std::uint64_t>(ticks));
}

}  // namespace vorm::win

void GetSystemTime(SYSTEMTIME* time) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::tm tm{};
  ::gmtime_r(&now.tv_sec, &tm);
  *time = FromTm(tm, now.tv_nsec);
}

void GetLocalTime(SYSTEMTIME* time) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::tm tm{};
  ::localtime_r(&now.tv_sec, &tm);
  *time = FromTm(tm, now.tv_nsec);
}

void GetSystemTimeAsFileTime(FILETIME* time) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  *time = vorm::win::FileTimeFromUnix(now.tv_sec, now.tv_nsec);
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* s, FILETIME* fileTime) {
  // The order matters: the pointers are tested before they are read, and the month before
  // DaysInMonth uses it as an index.
  if (!s || !fileTime || s->wYear < 1601 || s->wYear > 30827 || s->wMonth < 1 || s->wMonth > 12 || s->wDay < 1 ||
      s->wDay > DaysInMonth(s->wYear, s->wMonth) || s->wHour > 23 || s->wMinute > 59 || s->wSecond > 59 ||
      s->wMilliseconds > 999) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::int64_t days = DaysFromCivil(s->wYear, s->wMonth, s->wDay) + kUnixEpochDays;
  const std::int64_t ticks = days * kTicksPerDay +
                             ((s->wHour * 60 + s->wMinute) * 60 + s->wSecond) * kTicksPerSecond +
                             static_cast<std::int64_t>(s->wMilliseconds) * 10'000;
  *fileTime = FromTicks(static_cast<std::uint64_t>(ticks));
  return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* s) {
  // The limit keeps the year within a WORD and the value within what Shift can treat as signed.
  if (!fileTime || !s || Ticks(*fileTime) >= 0x8000000000000000ull) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::uint64_t ticks = Ticks(*fileTime);
  const std::int64_t days = static_cast<std::int64_t>(ticks / kTicksPerDay);
  std::uint64_t rest = ticks % kTicksPerDay;
  std::int64_t year = 0;
  unsigned month = 0, day = 0;
  CivilFromDays(days - kUnixEpochDays, year, month, day);
  s->wYear = static_cast<WORD>(year);
  s->wMonth = static_cast<WORD>(month);
  s->wDay = static_cast<WORD>(day);
  s->wDayOfWeek = static_cast<WORD>((days + 1) % 7);  // 1601-01-01 was a Monday
  // Milliseconds must be taken before the next line reduces rest to whole seconds.
  s->wMilliseconds = static_cast<WORD>((rest % kTicksPerSecond) / 10'000);
  rest /= kTicksPerSecond;
  s->wSecond = static_cast<WORD>(rest % 60);
  s->wMinute = static_cast<WORD>((rest / 60) % 60);
  s->wHour = static_cast<WORD>(rest / 3600);
  return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, FILETIME* localFileTime) {
  return Shift(fileTime, localFileTime, CurrentBias());
}

BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, FILETIME* fileTime) {
  return Shift(localFileTime, fileTime, -CurrentBias());
}
