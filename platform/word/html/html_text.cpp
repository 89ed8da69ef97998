/*
 * Builds escaped markup text and point values for HTML output. The escapers work byte by byte,
 * replacing markup characters with entities and sharing one filter for control bytes; CommentSafe
 * passes ordinary characters through AppendText.
 */
#include "platform/word/html/html_text.h"

#include <charconv>
#include <cctype>
#include <cmath>

namespace vorm::word::html {

namespace {

// Taking unsigned char matters: as negative signed values, UTF-8 bytes above 0x7F would count as
// below 0x20 and vanish.
bool Dropped(unsigned char c) { return c < 0x20 && c != '\t' && c != '\n' && c != '\r'; }

}  // namespace

void AppendText(std::string& out, std::string_view s) {
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default:
        if (!Dropped(static_cast<unsigned char>(c))) out += c;
    }
  }
}

std::string EscapeAttr(std::string_view s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default:
        if (!Dropped(static_cast<unsigned char>(c))) out += c;
    }
  }
  return out;
}

std::string CommentSafe(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '"') {
      out += "&quot;";
    } else if (c == '-' && !out.empty() && out.back() == '-') {
      out += "&#45;";
    } else {
      std::string one(1, c);
      AppendText(out, one);
    }
  }
  return out;
}

std::string PointText(double value, int minDecimals) {
  if (!std::isfinite(value)) value = 0;
  char buf[64];
  // Fixed format with two decimals guarantees the point searched for below; 72 gives "72.00".
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 2);
  std::string s(buf, r.ptr);
  const size_t dot = s.find('.');
  size_t keep = s.size();
  while (keep > dot + 1 + static_cast<size_t>(minDecimals) && s[keep - 1] == '0') --keep;
  // With minDecimals 0, "72." becomes "72"; with 1, "72.0" stays.
  if (keep == dot + 1) --keep;  // no decimals left: drop the point
  s.resize(keep);
  if (s.rfind("0.", 0) == 0) s.erase(0, 1);
  // Keeps the sign: "-0.5" becomes "-.5".
  if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
  return s;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Equal lengths were checked above, so b[i] is in range.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace vorm::word::html
