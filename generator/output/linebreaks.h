// Line breaks in value texts: where the next one is, and a value's lines as
// the report writes them (a line feed followed by a carriage return is one
// break; a carriage return followed by a line feed is two). Pure text work.
#pragma once

#include <vector>

#include "base/vormstring.h"

// False when the text from `from` on holds neither a carriage return nor a
// line feed; otherwise `start` is the position of the first of them and
// `end` the break's last position (start + 1 for a line feed followed by a
// carriage return, else start).
bool FindLineBreak(const VormString& text, int& start, int& end, int from = 0);

// The lines between the breaks: n breaks give n + 1 lines.
std::vector<VormString> SplitLines(const VormString& text);

// Every break replaced by `replacement` (the setting ParaReplacementChar):
// an empty replacement removes the break, a longer one is inserted whole.
// The replacement itself is never searched again.
VormString ReplaceLineBreaks(const VormString& text, const VormString& replacement);

// Stand-ins for the two characters to which a table section's table, while
// it is text, gives a meaning: its cell separator and its paragraph
// replacement. A value written there holds the stand-ins in their place, and
// the restored table gets the characters back. Unicode noncharacters (U+FDD0,
// U+FDD1), which no text interchanged holds.
inline constexpr char kSeparatorStandIn[] = "\xEF\xB7\x90";
inline constexpr char kReplacementStandIn[] = "\xEF\xB7\x91";

// `text` with every `separator` and every `replacement` (none when empty)
// as its stand-in.
VormString WithStandIns(const VormString& text, char separator, const VormString& replacement);
