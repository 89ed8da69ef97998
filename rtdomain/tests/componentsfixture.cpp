// The fixture of the component and deployment tests: see componentsfixture.h.
#include "rtdomain/tests/componentsfixture.h"

#include <gtest/gtest.h>

namespace vorm::rt::modeltesting::components {

namespace {

// In an answer the separator comes as four characters, a backslash, x, 3 and e. The doubled
// backslash keeps the compiler from reading the literal as ">", which would never match.
constexpr char kEscapedSeparator[] = "\\x3e";

// "<class> <id>" of an escaped key line.
std::string Line(const std::string& key) { return key.substr(0, key.find(kEscapedSeparator)) + " " + IdOf(key); }

}  // namespace

std::string ComponentsTest::Construct(const std::string& className, const std::string& id) {
  const Answer answer = Request("#Construct#", className, kComponents, id);
  EXPECT_TRUE(answer.ok) << className << " " << id << ": " << answer.text;
  return answer.text;
}

std::string ComponentsTest::Connect(const std::string& className, const std::string& argument1,
                                    const std::string& argument2) {
  const Answer answer = Request("#Connect#", className, kComponents, argument1, argument2);
  EXPECT_TRUE(answer.ok) << className << " " << argument1 << " " << argument2 << ": " << answer.text;
  return answer.text;
}

Lines ComponentsTest::ElementLines(const Answer& answer) {
  EXPECT_TRUE(answer.ok) << answer.text;
  Lines lines;
  std::size_t start = 0;
  // An empty answer gives no lines, and a final newline adds no empty one, since `start` then
  // equals the size. "a\nb" gives two: the second search finds no newline, so the rest of the text
  // is taken whole and the loop breaks.
  while (start < answer.text.size()) {
    const std::size_t end = answer.text.find('\n', start);
    lines.push_back(Line(answer.text.substr(start, end == std::string::npos ? end : end - start)));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace vorm::rt::modeltesting::components
