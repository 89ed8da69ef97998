// Reading the name=value items of a locator.
#include "generator/core/locatoritems.h"

namespace vorm::generator {

namespace {

// A quoted value from just after its opening quote; `at` ends after the
// closing quote. False when the text ends first.
bool ReadQuoted(const std::string& text, size_t& at, std::string& value) {
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '\\' && at + 1 < text.size()) {
      value += text[++at];
    } else if (c == '\'') {
      ++at;
      return true;
    } else {
      value += c;
    }
  }
  return false;
}

}  // namespace

bool ReadLocatorItems(const std::string& text, std::vector<LocatorItem>& items) {
  items.clear();
  size_t at = 0;
  while (at < text.size()) {
    const size_t equals = text.find('=', at);
    if (equals == std::string::npos) return false;
    LocatorItem item;
    item.name = text.substr(at, equals - at);
    if (item.name.empty() || item.name.find(',') != std::string::npos) return false;
    at = equals + 1;
    if (at < text.size() && text[at] == '\'') {
      ++at;
      if (!ReadQuoted(text, at, item.value)) return false;
      if (at < text.size() && text[at] != ',') return false;
    } else {
      const size_t comma = text.find(',', at);
      item.value = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
      at = comma == std::string::npos ? text.size() : comma;
    }
    if (at < text.size()) ++at;  // the ","
    items.push_back(std::move(item));
  }
  return true;
}

}  // namespace vorm::generator
