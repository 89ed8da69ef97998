// Templates and data of the shape tests (shape_markup.h).
#include "addin/tests/shape_markup.h"

#include "platform/word/model/document.h"

namespace shelltest {

std::string Escaped(const std::string& path) {
  std::string out;
  for (const char c : path) out += c == '/' ? "\\x2F" : c == '.' ? "\\x2E" : std::string(1, c);
  return out;
}

int32_t InsertMarkup(vorm::word::Document& doc, int32_t at, const std::string& markup) {
  using vorm::word::Story;
  const int32_t first = at;
  for (size_t i = 0; i < markup.size();) {
    if (markup[i] != '<') {
      const size_t next = markup.find('<', i);
      at += doc.insertText(Story::Main, at, markup.substr(i, next == std::string::npos ? std::string::npos : next - i));
      i = next == std::string::npos ? markup.size() : next;
      continue;
    }
    const size_t bar = markup.find('|', i), close = markup.find('>', bar);
    doc.addComment(at, at, markup.substr(bar + 1, close - bar - 1), "Test", markup.substr(i + 1, bar - i - 1));
    ++at;
    i = close + 1;
  }
  return at - first;
}

std::string DataFile(const std::vector<Record>& records) {
  std::string text = "#FIELD_DELIMITER ,\n#KEY_FIELDS 1\n";
  for (const Record& r : records) text += r.key + "," + r.name + "," + r.material + "," + r.count + "\n";
  return text;
}

}  // namespace shelltest
