// Wall-clock time in the platform's two forms: SYSTEMTIME (calendar fields)
// and FILETIME (100-nanosecond intervals since 1601-01-01 UTC).
#pragma once

#include "platform/win/wintypes.h"

void GetSystemTime(SYSTEMTIME* time);  // UTC
void GetLocalTime(SYSTEMTIME* time);
void GetSystemTimeAsFileTime(FILETIME* time);

// Fails with ERROR_INVALID_PARAMETER for a field out of range (the day of
// the week is not read) or a year outside 1601..30827.
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, FILETIME* fileTime);
// Fails with ERROR_INVALID_PARAMETER for a value of 2^63 or more.
BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime);
// Both use the local time zone's offset from UTC as it is now, not as it was
// at the given time, as the platform does.
BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, FILETIME* localFileTime);
BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, FILETIME* fileTime);

namespace vorm::win {

// A FILETIME for a POSIX time in seconds and nanoseconds.
FILETIME FileTimeFromUnix(std::int64_t seconds, long nanoseconds);

}  // namespace vorm::win
