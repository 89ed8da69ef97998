// Finds the message numbers that C++ source passes to the functions taking a
// message number, and how many inserts it passes with each, so the shipped
// resource library can be checked against the code.
//
// How a number is found:
// - The calls of the base library's functions that take a message number
//   (LoadResourceString, FormatResourceString, the VormStatus constructors,
//   setText, appendText, ShowResourceMessage, ShowFormattedMessage, the
//   ShowInformation family, AskYesNo, ShowHelpTopic, AddHelpTopic): their
//   number argument.
// - That argument is an expression of decimal numbers and names without
//   calls or texts (a text or a call there is another overload, or a call
//   found on its own). Subscripts are left out. A name stands for a constant
//   `const`/`constexpr unsigned NAME = N;` of the same file (else of a
//   header), for every value of an array `unsigned NAME[] = {...}`, for the
//   values of the array a range-for `for (unsigned NAME : ARRAY)` walks, or
//   for an `unsigned NAME` parameter of the enclosing function.
// - A function that passes such a parameter on is itself a function taking
//   a message number (Tell, Setting, FindBoundObject ...): its calls are
//   followed the same way, repeatedly, and a default value of the parameter
//   counts as used.
// - A constant may itself be made of the names of a header's constants
//   (`const unsigned kTopics[] = {kResTopicA, kResTopicB};`), and so may a
//   parameter's default value.
// The inserts of a call are its arguments after the number (for
// ShowFormattedMessage, without the box type and help context); a wrapper's
// calls have the inserts of the call inside it. Each number found carries the
// place where it is written as a number: the call itself for a bare number,
// else the constant's definition. The code names every number in
// base/messageids.h, so that is where each must be written.
#pragma once

#include <string>
#include <vector>

namespace vorm::testing {

struct SourceText {
  std::string path;
  std::string text;
};

struct MessageUse {
  unsigned id = 0;
  int inserts = 0;
  std::string where;      // "path:line" of the call
  std::string writtenAt;  // "path:line" where the number is written
  std::string reaches;    // the base library's function the number is passed to (through wrappers)
};

std::vector<MessageUse> FindMessageUses(const std::vector<SourceText>& sources);

// Where a status code is written as a number: the first argument of a
// VormStatus construction or of setCode, and a number compared with getCode().
// Returns "path:line" of each.
std::vector<std::string> FindStatusCodeNumbers(const std::vector<SourceText>& sources);

// A constant of the header of names: `inline constexpr int|unsigned NAME = N;`.
struct NamedNumber {
  std::string name;
  bool isStatusCode = false;  // an int: a status code; else a message number
  long value = 0;
  int line = 0;
};

std::vector<NamedNumber> ReadNamedNumbers(const std::string& headerText);

// The .h and .cpp files of the folders (relative to `root`) that exist,
// test folders left out; paths relative to `root`.
std::vector<SourceText> ReadSources(const std::string& root, const std::vector<std::string>& folders);

}  // namespace vorm::testing
