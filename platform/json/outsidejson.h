// The one policy in front of every reader of an outside JSON file of ours
// (the bridge's fixture, the model server's models, the suite library's
// fixture): a file larger than kMaxSize, or whose arrays and objects nest
// deeper than kMaxNesting, is refused before the JSON library sees it. The
// library's values copy, compare and print themselves by recursion, so a
// text nested deep enough would otherwise run a reader out of stack at
// whatever step first copies it. A text that would read as less than it
// says is refused too: an object that gives a key twice (the library keeps
// the last value and drops the others without a word) and a text holding
// the zero character "\u0000" (the readers hand texts on zero-ended, so a
// name would be cut there). The check is one pass over the text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vorm::json {

// The deepest nesting of arrays and objects an outside file may have.
inline constexpr int kMaxNesting = 256;
// The largest outside JSON file read.
inline constexpr std::size_t kMaxSize = std::size_t{64} << 20;

// What is wrong with `text` under the policy, in words that follow "cannot
// be read: " (such as "it nests its arrays and objects more than 256 levels
// deep, at line 1, column 257", or "it gives the key "name" twice in one
// object, at line 4, column 7"); empty when nothing is. Text that is not
// JSON is left to the parser, which says where.
std::string BeyondLimits(std::string_view text);

// Reads the whole file at `path` into `text` and checks it under the
// policy. False, with what is wrong in `problem` (in the same words), when
// the file cannot be opened or read, is too large or nests too deeply.
bool ReadOutsideJson(const std::string& path, std::string& text, std::string& problem);

}  // namespace vorm::json
