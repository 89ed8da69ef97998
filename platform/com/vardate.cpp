/*
 * Converts DATE values to and from calendar fields and text. Split takes a DATE apart and Join
 * checks fields and builds one, both by way of a day number counted from 1970. DateToText formats
 * what Split returns. TextToDate moves one Reader through the text with ReadDate and ReadTime,
 * which check mostly the form, and leaves the calendar ranges to Join. The two SYSTEMTIME
 * functions wrap the same Split and Join.
 */
#include "platform/com/vardate.h"

#include <cmath>
#include <cstdio>

namespace {

// DATE 0 is 1899-12-30; the valid range is the years 100 to 9999.
constexpr double kMinDate = -657434.0;         // 0100-01-01
constexpr double kMaxDateExclusive = 2958466.0;  // 10000-01-01
constexpr long kSecondsPerDay = 86400;

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
long DaysFromCivil(long y, unsigned m, unsigned d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // falls at the year's end.
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted first to round down: -1 belongs
  // to era -1, not 0.
  const long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // The formula gives the days before each month counted from March: 0 for March, 31 for April, 61
  // for May.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days. For 1970-01-01, era 4 and day 135080 of it add up to
  // 719468, so the result is 0.
  return era * 146097 + static_cast<long>(doe) - 719468;
}

void CivilFromDays(long z, long& y, unsigned& m, unsigned& d) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // The corrections take out the leap days before dividing. Day 1460 is the leap day ending year
  // 3: (1460 - 1) / 365 is 3, where a bare division would give 4.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

const long kDayZero = DaysFromCivil(1899, 12, 30);

bool IsLeap(long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned DaysInMonth(long y, unsigned m) {
  static const unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// A DATE's integer part counts days from day zero; its fraction is the time
// of day, with the sign of the whole value: -1.25 is 1899-12-29 06:00.
bool Split(DATE date, SYSTEMTIME& st) {
  // Written as a negated range test so that NaN, which fails every comparison, is refused as well.
  if (!(date >= kMinDate && date < kMaxDateExclusive)) return false;
  double dayPart;
  // modf gives both parts the sign of the date: -1.25 becomes -1 and -0.25, and the absolute value
  // makes that 06:00.
  const double fraction = std::fabs(std::modf(date, &dayPart));
  long days = static_cast<long>(dayPart);
  long seconds = std::lround(fraction * kSecondsPerDay);
  // Rounding can reach a full day: 2.999999 gives 86400 seconds and becomes day 3 at midnight.
  // Adding a day is right for negative dates too, since days always run forward.
  if (seconds >= kSecondsPerDay) {
    seconds -= kSecondsPerDay;
    days += 1;
  }
  long y;
  unsigned m, d;
  const long civil = kDayZero + days;
  CivilFromDays(civil, y, m, d);
  // That carry can also lead from the last second of 9999 into the year 10000, which the range
  // test above let through.
  if (y > 9999) return false;
  st.wYear = static_cast<WORD>(y);
  st.wMonth = static_cast<WORD>(m);
  st.wDay = static_cast<WORD>(d);
  // 1970-01-01 was a Thursday.
  st.wDayOfWeek = static_cast<WORD>(((civil % 7) + 7 + 4) % 7);
  st.wHour = static_cast<WORD>(seconds / 3600);
  st.wMinute = static_cast<WORD>(seconds / 60 % 60);
  st.wSecond = static_cast<WORD>(seconds % 60);
  st.wMilliseconds = 0;
  return true;
}

bool Join(long y, unsigned m, unsigned d, unsigned h, unsigned min, unsigned s, DATE& date) {
  // The month is tested before DaysInMonth uses it as a table index; `date` is left alone on
  // failure.
  if (y < 100 || y > 9999 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m) || h > 23 || min > 59 || s > 59)
    return false;
  const long days = DaysFromCivil(y, m, d) - kDayZero;
  const double time = static_cast<double>(h * 3600 + min * 60 + s) / kSecondsPerDay;
  // Before day zero the time is subtracted, the form Split expects: 1899-12-29 06:00 is day -1 and
  // 0.25, giving -1.25.
  date = days >= 0 ? static_cast<double>(days) + time : static_cast<double>(days) - time;
  return true;
}

// A small cursor over the text being read.
struct Reader {
  std::string_view s;
  std::size_t pos = 0;

  bool AtEnd() const { return pos >= s.size(); }
  void SkipBlanks() {
    while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t')) ++pos;
  }
  bool Take(char c) {
    if (pos < s.size() && s[pos] == c) {
      ++pos;
      return true;
    }
    return false;
  }
  // One to `maxDigits` decimal digits; answers how many were read.
  int Number(long& value, int maxDigits) {
    int n = 0;
    value = 0;
    // Further digits stay unread: "12345" with a limit of 4 yields 1234 and leaves the "5" to make
    // the caller's next step fail.
    while (n < maxDigits && pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
      value = value * 10 + (s[pos++] - '0');
      ++n;
    }
    return n;
  }
  // `word` must be in capitals, as only the text's letters are raised. The position moves only on
  // a full match.
  bool TakeWord(const char* word) {
    std::size_t n = 0;
    while (word[n]) {
      if (pos + n >= s.size()) return false;
      char c = s[pos + n];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (c != word[n]) return false;
      ++n;
    }
    pos += n;
    return true;
  }
};

bool ReadDate(Reader& r, long& y, long& m, long& d) {
  const std::size_t start = r.pos;
  long a;
  int digits = r.Number(a, 4);
  if (digits == 4 && r.Take('-')) {  // YYYY-MM-DD
    y = a;
    return r.Number(m, 2) > 0 && r.Take('-') && r.Number(d, 2) > 0;
  }
  if (digits >= 1 && digits <= 2 && r.Take('/')) {  // M/D/YYYY or M/D/YY
    m = a;
    if (r.Number(d, 2) == 0 || !r.Take('/')) return false;
    // The number of digits decides, not the value: "99" means 1999, while "0099" stays year 99,
    // which Join refuses.
    const int yearDigits = r.Number(y, 4);
    if (yearDigits == 2)
      y += y < 30 ? 2000 : 1900;
    else if (yearDigits != 4)
      return false;
    return true;
  }
  r.pos = start;
  return false;
}

bool ReadTime(Reader& r, long& h, long& m, long& s) {
  s = 0;
  if (r.Number(h, 2) == 0 || !r.Take(':') || r.Number(m, 2) != 2) return false;
  if (r.Take(':') && r.Number(s, 2) != 2) return false;
  const std::size_t beforeBlanks = r.pos;
  r.SkipBlanks();
  const bool am = r.TakeWord("AM");
  const bool pm = !am && r.TakeWord("PM");
  if (am || pm) {
    if (h < 1 || h > 12) return false;
    // 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13.
    h = (h % 12) + (pm ? 12 : 0);
  } else {
    r.pos = beforeBlanks;
  }
  return true;
}

}  // namespace

namespace vorm::com {

bool DateToText(DATE date, std::string& text) {
  SYSTEMTIME st;
  if (!Split(date, st)) return false;
  char buffer[64];
  // Day zero is tested before midnight, so DATE 0 comes out as "00:00:00" and not as a date.
  const bool dayZero = st.wYear == 1899 && st.wMonth == 12 && st.wDay == 30;
  const bool midnight = st.wHour == 0 && st.wMinute == 0 && st.wSecond == 0;
  if (dayZero)
    std::snprintf(buffer, sizeof buffer, "%02u:%02u:%02u", st.wHour, st.wMinute, st.wSecond);
  else if (midnight)
    std::snprintf(buffer, sizeof buffer, "%04u-%02u-%02u", st.wYear, st.wMonth, st.wDay);
  else
    std::snprintf(buffer, sizeof buffer, "%04u-%02u-%02u %02u:%02u:%02u", st.wYear, st.wMonth, st.wDay, st.wHour,
                  st.wMinute, st.wSecond);
  text = buffer;
  return true;
}

bool TextToDate(std::string_view text, DATE& date) {
  Reader r{text};
  r.SkipBlanks();
  // Parts missing from the text keep these values, day zero at midnight: "6:00" alone gives 0.25.
  long y = 1899, mo = 12, d = 30, h = 0, mi = 0, s = 0;
  const std::size_t start = r.pos;
  if (ReadDate(r, y, mo, d)) {
    if (r.Take('T')) {
      if (!ReadTime(r, h, mi, s)) return false;
    } else {
      const std::size_t afterDate = r.pos;
      r.SkipBlanks();
      // Something after the date must be a time set off by at least one blank, so
      // "2024-01-0210:00" is refused.
      if (!r.AtEnd() && (r.pos == afterDate || !ReadTime(r, h, mi, s))) return false;
    }
  } else {
    // ReadDate may have stopped midway with some fields set. They can't reach Join: text that got
    // past a "-" or "/" there has no ":" where ReadTime needs one.
    r.pos = start;
    if (!ReadTime(r, h, mi, s)) return false;
  }
  r.SkipBlanks();
  if (!r.AtEnd()) return false;
  if (mo < 1 || mo > 12 || d < 1 || d > 31) return false;
  return Join(y, static_cast<unsigned>(mo), static_cast<unsigned>(d), static_cast<unsigned>(h),
              static_cast<unsigned>(mi), static_cast<unsigned>(s), date);
}

}  // namespace vorm::com

// wDayOfWeek is not read, so a wrong one is no error.
INT SystemTimeToVariantTime(const SYSTEMTIME* st, DATE* date) {
  if (!st || !date) return FALSE;
  // Milliseconds are not kept: a DATE holds whole seconds.
  return Join(st->wYear, st->wMonth, st->wDay, st->wHour, st->wMinute, st->wSecond, *date) ? TRUE : FALSE;
}

INT VariantTimeToSystemTime(DATE date, SYSTEMTIME* st) {
  if (!st) return FALSE;
  SYSTEMTIME result;
  if (!Split(date, result)) return FALSE;
  *st = result;
  return TRUE;
}
