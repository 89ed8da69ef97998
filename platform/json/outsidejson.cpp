// The outside JSON files' policy; see outsidejson.h.
#include "platform/json/outsidejson.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace vorm::json {
namespace {

std::string TooLarge() {
  return "it is larger than " + std::to_string(kMaxSize >> 20) + " MiB";
}

// "line L, column C" of the byte at `offset`, both counted from 1.
std::string PlaceOf(std::string_view text, std::size_t offset) {
  const std::size_t line = 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + offset, '\n'));
  const std::size_t lineStart = offset == 0 ? std::string_view::npos : text.rfind('\n', offset - 1);
  const std::size_t column = lineStart == std::string_view::npos ? offset + 1 : offset - lineStart;
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

std::string BeyondLimits(std::string_view text) {
  if (text.size() > kMaxSize) return TooLarge();
  int depth = 0;
  bool inText = false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (inText) {
      if (c == '\\')
        ++at;  // the escaped character cannot end the text
      else if (c == '"')
        inText = false;
      continue;
    }
    if (c == '"') {
      inText = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxNesting)
        return "it nests its arrays and objects more than " + std::to_string(kMaxNesting) + " levels deep, at " +
               PlaceOf(text, at);
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return {};
}

bool ReadOutsideJson(const std::string& path, std::string& text, std::string& problem) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    problem = std::string("the file cannot be opened (") + std::strerror(errno) + ")";
    return false;
  }
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (!error && size > kMaxSize) {
    problem = TooLarge();
    return false;
  }
  text.clear();
  char block[65536];
  while (file.read(block, sizeof block) || file.gcount() > 0) {
    text.append(block, static_cast<std::size_t>(file.gcount()));
    if (text.size() > kMaxSize) {
      problem = TooLarge();
      return false;
    }
  }
  if (file.bad()) {
    problem = "the file cannot be read";
    return false;
  }
  problem = BeyondLimits(text);
  return problem.empty();
}

}  // namespace vorm::json
