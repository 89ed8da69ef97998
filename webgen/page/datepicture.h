// Date and time fields as Word leaves them in a saved page: a comment with
// the field code ('DATE \@ &quot;M/d/yyyy&quot;') before the last shown
// result. These functions read the picture out of the code and format a
// time with it; the page pass is PageWalk::ExpandDateTimeFields.
#pragma once

#include <ctime>
#include <optional>
#include <string>

namespace vorm::webgen {

// The picture of a field comment: the text between the first ";" at or
// after the keyword ("DATE", else "TIME", at a position above 0) and the
// next "&quot". Nothing when the comment is no field, or its code has no
// quoted picture.
std::optional<std::string> DateFieldPicture(const std::string& comment);

// The time formatted with a Word date picture (MMMM, MMM, MM, M, yyyy, yy,
// dddd, dd, d, am/pm, h, HH, mm, ss).
std::string FormatDatePicture(const std::string& picture, const std::tm& time);

}  // namespace vorm::webgen
