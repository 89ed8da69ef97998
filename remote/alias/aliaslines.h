// The check of an alias file's lines before its sections are read. The
// file is read with the platform's profile functions, which pass over lines
// they cannot place and read only the first section of a name; an
// administrator's mistake there would quietly change what the domain shows.
// A line that is passed over is reported with its number, and the rest of
// the file still counts, as those functions read it. A file those
// functions would read as less than it says is refused, naming the line:
// what it hides must not show.
#pragma once

#include <string>

namespace vorm::remote {

struct AliasLineCheck {
  // "line N: why" for the first line the reader passes over; "" for none.
  std::string passedOver;
  // "line N: why" when the file cannot be read as it is written (a section
  // given a second time, text in UTF-16 or UTF-32); "" when it can.
  std::string refusal;
};

AliasLineCheck CheckAliasLines(const std::string& text);

}  // namespace vorm::remote
