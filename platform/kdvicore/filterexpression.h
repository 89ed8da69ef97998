// Filters and sort orders of related artifacts.
//
// A filter is a group of conditions and nested groups, all of which must
// hold (an OR group: one of which). Its text form, which clients read and
// hand back, is
//
//   Name = 'x' AND (Size > '10' OR Kind IN ('a', 'b')) AND ISCLASS 'File'
//
// with the operators =, <>, <, <=, >, >=, MATCHES, NOT MATCHES, IN and
// ISCLASS. MATCHES takes a POSIX basic regular expression that must match
// the whole value. Values compare as numbers when both read as numbers,
// else as texts. A sort order is a comma-separated list of property names,
// each optionally followed by ASC or DESC.
//
// Texts that do not read throw LocatorSyntaxError (locatortext.h).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorm::kdvi {

enum class FilterOp { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual, Matches, NotMatches, In, IsClass };

// The operator of a client's operator code, or none for an unknown code.
std::optional<FilterOp> FilterOpFromCode(long code);

struct FilterNode {
  bool isGroup = true;
  bool orGroup = false;
  bool active = true;  // a group whose outcome the client decided stops filtering
  std::vector<std::shared_ptr<FilterNode>> children;
  // A condition:
  std::string attribute;
  FilterOp op = FilterOp::Equal;
  std::vector<std::string> values;  // one, or the list of IN
};

// What a filter asks of one artifact.
struct FilterSubject {
  // The text of a property's value; none when the artifact has no such property.
  std::function<std::optional<std::string>(const std::string& name)> property;
  // Whether the artifact's type, or one of its base types, has that name.
  std::function<bool(const std::string& type)> isKindOf;
};

// A condition; `value` of IN is split at its commas.
std::shared_ptr<FilterNode> MakeCondition(const std::string& attribute, FilterOp op, const std::string& value);

std::string WriteFilter(const FilterNode& filter);
// Reads a filter text into a top group; the empty text gives an empty group.
std::shared_ptr<FilterNode> ParseFilter(std::string_view text);
// Whether the artifact passes. A property the artifact lacks reads as the
// empty text. A pattern that does not compile throws std::invalid_argument.
bool Passes(const FilterNode& filter, const FilterSubject& subject);

struct SortKey {
  std::string property;
  bool descending = false;
};
std::vector<SortKey> ParseSortKeys(std::string_view text);
// The order of two values: numbers by value, else texts byte-wise; <0, 0, >0.
int CompareValues(const std::string& a, const std::string& b);

}  // namespace vorm::kdvi
