// Locator texts: the names by which the core's clients address artifacts,
//
//   Folvan|Directory(DirectoryPath='/srv/data')|File(FilePath='a.txt', Mode=2)
//
// a domain name, then segments, each an artifact type with its arguments by
// name. Values are quoted with ' (inside, \\ stands for \ and \' for ') or
// are plain numbers; arguments are separated by commas or blanks. The same
// segment form without a domain serves the picture requests (File(Path=...)
// |Format(Width=...)).
//
// Texts come from outside: the parser reads them into values and never
// builds anything else from them. A text that does not read throws
// LocatorSyntaxError, which says where and why.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorm::kdvi {

struct LocatorArgument {
  std::string name;
  std::string value;
};

struct LocatorSegment {
  std::string type;
  std::vector<LocatorArgument> arguments;

  // The value of the argument of that name (compared ignoring case), or null.
  const std::string* find(std::string_view name) const;
};

struct LocatorText {
  std::string domain;
  std::vector<LocatorSegment> segments;
};

class LocatorSyntaxError : public std::runtime_error {
 public:
  LocatorSyntaxError(const std::string& what, std::size_t position) : std::runtime_error(what), position_(position) {}
  std::size_t position() const { return position_; }

 private:
  std::size_t position_;
};

// A whole locator: a domain and at least one segment.
LocatorText ParseLocatorText(std::string_view text);
// Segments alone (a picture request); the empty text has none.
std::vector<LocatorSegment> ParseSegments(std::string_view text);

// The written forms, which the parsers read back to the same values.
std::string WriteSegment(const LocatorSegment& segment);
std::string WriteLocatorText(const LocatorText& locator);
std::string QuoteValue(std::string_view value);
// QuoteValue's text appended to `out`.
void AppendQuoted(std::string& out, std::string_view value);
// One argument of a segment as WriteSegment writes it, behind the type and
// "(" (`first`: no ", " before it); the segment is closed with ")".
void AppendArgument(std::string& out, bool first, std::string_view name, std::string_view value);

// Names compared the way the core compares type, argument and domain names
// given in texts: ignoring the case of ASCII letters.
bool SameName(std::string_view a, std::string_view b);

}  // namespace vorm::kdvi
