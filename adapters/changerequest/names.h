// The adapter's text rules, free of any tool: how tracker names become the
// names of types, properties and relationships, how the core's filter
// operators become the tracker's, and how history texts are read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace murrel {

// Drops the characters \ blank / - & : ' > and writes a lower-case letter
// that starts a word (the first character, or one after ".") in upper case.
std::string NormalizeName(const std::string& name);

// A regular-expression value as the plain text it looks for: "^.*abc.*$",
// ".*abc.*" and ".*.*abc.*.*" give "abc"; none for any other pattern, or
// when that text is empty or not plain (PatternPrefix). The core's patterns
// match the whole value, so only these mean "contains".
std::optional<std::string> SimplifyPattern(const std::string& value);

// The plain text a regular-expression value asks the value to start with:
// "^abc.*", "abc.*$", "abc.*" and "^abc.*.*$" give "abc". None for any
// other pattern, or
// when that text is empty or not plain: a "\" stands only before one of
// .[]*^$\ (which it makes that character itself, as the core's basic
// expressions read it), and none of .*^$[]() nor a zero byte stands bare.
std::optional<std::string> PatternPrefix(const std::string& value);

// The kinds of the tracker's fields (a field's code in the schema it gives).
enum TrackerFieldKind : long {
  kFieldShortText = 1,
  kFieldMultiLineText = 2,
  kFieldInteger = 3,
  kFieldDateTime = 4,
  kFieldReference = 5,
  kFieldReferenceList = 6,
  kFieldAttachments = 7,
  kFieldIdentifier = 8,
  kFieldState = 9,
  kFieldHistory = 10,
  kFieldNumber = 11,
};

// Whether a field of this kind leads to other records (a reference, a list
// of them, attachments, a history) rather than holding a value.
inline bool HasReferencedType(long fieldKind) {
  return fieldKind == kFieldReference || fieldKind == kFieldReferenceList || fieldKind == kFieldAttachments ||
         fieldKind == kFieldHistory;
}

// The core's operator codes of a filter's conditions.
enum CoreCode : long {
  kCoreEqual = 0,
  kCoreNotEqual = 1,
  kCoreLess = 2,
  kCoreLessOrEqual = 3,
  kCoreGreater = 4,
  kCoreGreaterOrEqual = 5,
  kCoreMatches = 6,
  kCoreNotMatches = 7,
  kCoreIn = 10,
  kCoreIsClass = 12,
};

// The tracker's filter operators this adapter builds its terms from.
enum TrackerCode : long {
  kTrackerEqual = 1,
  kTrackerNotEqual = 2,      // null, or <>
  kTrackerLess = 3,          // numbers come before every text, null before neither
  kTrackerLessOrEqual = 4,
  kTrackerGreater = 5,
  kTrackerGreaterOrEqual = 6,
  kTrackerContains = 7,      // LIKE, blind to the case of ASCII letters
  kTrackerLacks = 8,         // null, or NOT LIKE
  kTrackerNullOrEmpty = 11,
  kTrackerNotNullOrEmpty = 12,
  kTrackerIn = 13,           // the list split at its commas, without empty items
};

// What the tracker is asked for one condition of the core: one of its own
// conditions (operator code and value, on the condition's field), or a
// group of such terms nested in the filter, all or (orGroup) one of which
// must hold.
struct TrackerTerm {
  long code = 0;
  std::string value;
  bool orGroup = false;
  std::vector<TrackerTerm> terms;

  bool IsGroup() const { return !terms.empty(); }
};

// The tracker's term for the core's operator `code` with `value`, on a
// field of the tracker's kind `fieldKind` (0 when the condition names no
// field the adapter knows): none when the tracker cannot give every record
// the core would keep, and then, in `why`, the reason. The core filters
// what comes back again, so a term may let more through; a prefix pattern
// on a field kept as text becomes a range of the tracker's byte-wise text
// order, exact for text values. The core compares as numbers when both
// sides read as numbers, so a comparison with a number goes to the tracker
// only on a field it keeps as numbers (integer and number fields, whose
// values are numbers or missing), with a whole number.
std::optional<TrackerTerm> TrackerOperator(long code, const std::string& value, long fieldKind,
                                           std::string* why = nullptr);

// The number at the start of the last line of a history text that holds a
// tab; 0 when there is none.
std::int32_t LatestHistoryDbid(const std::string& text);

// The integer of the leading decimal digits of a text (0 without any).
std::int32_t LeadingNumber(const std::string& text);

// Text in the process code page and as UTF-16.
std::u16string Wide(const std::string& text);
std::string Narrow(const std::u16string& text);

}  // namespace murrel
