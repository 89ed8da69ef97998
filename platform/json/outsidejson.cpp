// The outside JSON files' policy; see outsidejson.h.
#include "platform/json/outsidejson.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/text/utf8.h"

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

// One hexadecimal digit's value, or -1.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The four hexadecimal digits at `at`, or -1.
long Hex4(std::string_view text, std::size_t at) {
  if (at + 4 > text.size()) return -1;
  long value = 0;
  for (std::size_t i = at; i < at + 4; ++i) {
    const int digit = HexDigit(text[i]);
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

// The text whose opening quote is at `open`, its escapes read as the JSON
// library reads them (so that "a" and "\u0061" are one key); `end` is set
// to its closing quote, or the end of `text`. An escape that is no JSON is
// kept as it stands: the library refuses it and says where.
std::string ReadText(std::string_view text, std::size_t open, std::size_t& end) {
  std::string out;
  std::size_t at = open + 1;
  for (; at < text.size() && text[at] != '"'; ++at) {
    if (text[at] != '\\' || at + 1 >= text.size()) {
      out += text[at];
      continue;
    }
    const char e = text[++at];
    static constexpr std::string_view kFrom = "\"\\/bfnrt", kTo = "\"\\/\b\f\n\r\t";
    if (const std::size_t simple = kFrom.find(e); simple != std::string_view::npos) {
      out += kTo[simple];
      continue;
    }
    long c = e == 'u' ? Hex4(text, at + 1) : -1;
    if (c < 0) {
      out += '\\';
      out += e;
      continue;
    }
    at += 4;
    if (c >= 0xD800 && c <= 0xDBFF && at + 2 < text.size() && text[at + 1] == '\\' && text[at + 2] == 'u') {
      const long low = Hex4(text, at + 3);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        at += 6;
      }
    }
    vorm::text::AppendUtf8(out, static_cast<char32_t>(c));
  }
  end = at;
  return out;
}

// An object or array open at the walk's place.
struct Open {
  bool object = false;
  bool atKey = false;  // in an object, the next text is a key
  std::set<std::string> keys;
};

}  // namespace

std::string BeyondLimits(std::string_view text) {
  if (text.size() > kMaxSize) return TooLarge();
  std::vector<Open> open;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '"') {
      std::size_t end = at;
      const std::string value = ReadText(text, at, end);
      // The readers hand texts on zero-ended: a name would be cut there.
      if (value.find('\0') != std::string::npos)
        return "it holds a zero character (\\u0000) in a text, at " + PlaceOf(text, at);
      if (!open.empty() && open.back().object && open.back().atKey) {
        // The library keeps the last of a key given twice and drops the
        // rest without a word.
        if (!open.back().keys.insert(value).second)
          return "it gives the key \"" + value + "\" twice in one object, at " + PlaceOf(text, at);
        open.back().atKey = false;
      }
      at = end;
    } else if (c == '[' || c == '{') {
      if (open.size() >= static_cast<std::size_t>(kMaxNesting))
        return "it nests its arrays and objects more than " + std::to_string(kMaxNesting) + " levels deep, at " +
               PlaceOf(text, at);
      open.push_back(Open{c == '{', c == '{', {}});
    } else if ((c == ']' || c == '}') && !open.empty()) {
      open.pop_back();
    } else if (c == ',' && !open.empty() && open.back().object) {
      open.back().atKey = true;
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
