// How the document's writer escapes texts and values (markup.h).
#include "platform/msxml/markup.h"

#include <cstddef>

namespace vorm::msxml {

namespace {

// What a character becomes in markup; null when it stands as it is.
const char* Escaped(char c, bool attribute) {
  switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return attribute ? nullptr : "&gt;";
    case '"': return attribute ? "&quot;" : nullptr;
    case '\n': return attribute ? "&#10;" : nullptr;
    case '\r': return "&#13;";
    case '\t': return attribute ? "&#9;" : nullptr;
    default: return nullptr;
  }
}

}  // namespace

// The stretches between escapes appended whole.
void AppendEscapedMarkup(std::string& out, std::string_view text, bool attribute) {
  std::size_t copied = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char* escaped = Escaped(text[i], attribute);
    if (!escaped) continue;
    out.append(text, copied, i - copied).append(escaped);
    copied = i + 1;
  }
  out.append(text, copied, std::string_view::npos);
}

}  // namespace vorm::msxml
