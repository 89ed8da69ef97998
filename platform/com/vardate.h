// Dates of OLE Automation as text, shared by the VARIANT conversions.
//
// We have no locale, so dates are written in one invariant form:
// "YYYY-MM-DD HH:MM:SS", the date alone when the time is midnight and the
// time alone on day zero (1899-12-30). Read back are:
//   dates  YYYY-MM-DD, M/D/YYYY, M/D/YY (00-29 are 2000-2029, 30-99 1930-1999)
//   times  H:MM or H:MM:SS, with an optional AM or PM (12-hour clock)
//   a date, a time, or a date followed by a blank or "T" and a time,
// with blanks allowed around the whole text.
#pragma once

#include <string>
#include <string_view>

#include "platform/com/oleauto.h"

namespace vorm::com {

// False when the date lies outside the years 100 to 9999.
bool DateToText(DATE date, std::string& text);
bool TextToDate(std::string_view text, DATE& date);

}  // namespace vorm::com
