// Small text helpers of the html library: escaping for the page we write
// and number formats that do not follow the user's locale. Internal.
#pragma once

#include <string>
#include <string_view>

#include "platform/word/model/utf8.h"

namespace vorm::word::html {

// Text content: & < > escaped; control characters XML cannot hold dropped.
void AppendText(std::string& out, std::string_view utf8);
// An attribute value for either quote: & < > " ' escaped.
std::string EscapeAttr(std::string_view utf8);
// Text inside an HTML comment that must stay a well-formed XML comment:
// & < > " escaped and no "--".
std::string CommentSafe(std::string_view utf8);
// A number of points with a "." whatever the locale: at most two decimals,
// at least `minDecimals`, no leading zero before the point ("1.0", ".5", "72").
std::string PointText(double value, int minDecimals);
using model::AppendUtf8;
bool EqualNoCase(std::string_view a, std::string_view b);

}  // namespace vorm::word::html
