// Word date pictures turned into strftime formats (see datepicture.h).
#include "webgen/page/datepicture.h"

#include <utility>

namespace vorm::webgen {

namespace {

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// Word's picture elements and their specifiers, replaced in this order so
// that the longer elements go first.
constexpr std::pair<const char*, const char*> kPictureElements[] = {
    {"MMMM", "%B"}, {"MMM", "%b"}, {"MM", "%m"},  {"yyyy", "%Y"}, {"yy", "%y"}, {"dddd", "%A"},
    {"dd", "%d"},   {"am/pm", "%p"}, {"h", "%I"}, {"HH", "%H"},   {"mm", "%M"}, {"ss", "%S"},
};

// The first `letter` that is not part of a specifier becomes `number`.
void ReplaceSingle(std::string& picture, char letter, int number) {
  const size_t at = picture.find(letter);
  if (at == std::string::npos || (at > 0 && picture[at - 1] == '%')) return;
  picture.replace(at, 1, std::to_string(number));
}

}  // namespace

std::optional<std::string> DateFieldPicture(const std::string& comment) {
  size_t keyword = comment.find("DATE");
  if (keyword == std::string::npos) keyword = comment.find("TIME");
  if (keyword == std::string::npos || keyword == 0) return std::nullopt;
  const size_t semicolon = comment.find(';', keyword);
  if (semicolon == std::string::npos) return std::nullopt;
  const size_t quote = comment.find("&quot", semicolon + 1);
  if (quote == std::string::npos) return std::nullopt;
  return comment.substr(semicolon + 1, quote - semicolon - 1);
}

std::string FormatDatePicture(const std::string& picture, const std::tm& time) {
  std::string format = picture;
  for (const auto& [element, specifier] : kPictureElements) ReplaceAll(format, element, specifier);
  ReplaceSingle(format, 'M', time.tm_mon + 1);
  ReplaceSingle(format, 'd', time.tm_mday);
  if (format.empty()) return "";
  // strftime answers 0 both for a buffer too small and for an empty
  // result; grow until the text fits or the buffer is far beyond any picture.
  for (size_t size = 64 + format.size() * 4; size <= 65536; size *= 4) {
    std::string out(size, '\0');
    const size_t written = std::strftime(out.data(), out.size(), format.c_str(), &time);
    if (written > 0) return out.substr(0, written);
  }
  return "";
}

}  // namespace vorm::webgen
