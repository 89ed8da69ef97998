// Locator texts of the bridge: "<Domain>|Segment(Key='value',...)|...",
// quotes inside a value doubled. Also the picture request and answer texts,
// which have the same segments without a domain in front. A text that does
// not have this form raises LocatorSyntaxError (its message never repeats the
// text, which may hold a password).
#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vorm::bridge {

class LocatorSyntaxError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TextSegment {
  std::string name;
  std::vector<std::pair<std::string, std::string>> keys;

  // The value of a key (names compared without regard to case), or null.
  const std::string* find(const std::string& key) const;
};

// Segments joined by "|"; the first field of a locator text is its domain.
std::vector<TextSegment> ParseSegments(const std::string& text);
std::string FormatSegment(const TextSegment& segment);

}  // namespace vorm::bridge
