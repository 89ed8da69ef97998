// Text rules of the page generator (see pagetext.h).
#include "webgen/page/pagetext.h"

#include <cctype>
#include <charconv>
#include <cstdio>

namespace vorm::webgen {

namespace {

// The cast keeps bytes of 0x80 and above, as in UTF-8 texts, from reaching isalpha as negative
// numbers, for which its behaviour is undefined.
bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text, so a `to` that contains `from` is not replaced
  // again. `from` must not be empty: it would be found everywhere and the loop would not end.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// A decimal number at `at` read whatever the locale; `end` receives where
// it stops. False when no number stands there.
bool ReadNumber(const std::string& text, size_t at, double& value, size_t& end) {
  // A start right at the end of the text is allowed and reads as no number. Leading blanks are not
  // skipped, so the number must stand directly at `at`.
  if (at > text.size()) return false;
  const char* first = text.data() + at;
  const auto [stop, error] = std::from_chars(first, text.data() + text.size(), value);
  if (error != std::errc()) return false;
  end = static_cast<size_t>(stop - text.data());
  return true;
}

// The number after `key` when its unit is "in" (inches) or, with
// `points`, "pt" (read as inches); false otherwise.
bool ReadLength(const std::string& style, const std::string& key, bool points, double& inches) {
  // Only the first place where `key` stands is looked at, and `inches` is left untouched on false.
  // With `points`, "width:36pt" gives 36 / 72 = 0.5.
  const size_t at = style.find(key);
  if (at == std::string::npos) return false;
  double value = 0;
  size_t end = 0;
  if (!ReadNumber(style, at + key.size(), value, end)) return false;
  if (style.compare(end, 2, "in") == 0) {
    inches = value;
    return true;
  }
  if (points && style.compare(end, 2, "pt") == 0) {
    inches = value / 72.0;
    return true;
  }
  return false;
}

}  // namespace

// Keeps letters and digits from the first letter on: "2. Price list 2" becomes "Pricelist2". A
// text without letters gives an empty name.
std::string MakeAnchorName(const std::string& text) {
  std::string name;
  bool started = false;
  for (char c : text) {
    if (!started && !IsLetter(c)) continue;
    started = true;
    if (IsLetter(c) || IsDigit(c)) name += c;
  }
  constexpr size_t kMaxLength = 39;
  // A long name keeps its end, not its beginning. The cut can leave digits in front, which are
  // dropped next: "A1" followed by 38 letters loses the "A" here and then the "1", leaving 38
  // characters.
  if (name.size() > kMaxLength) name.erase(0, name.size() - kMaxLength);
  size_t first = 0;
  while (first < name.size() && !IsLetter(name[first])) ++first;
  return name.substr(first);
}

std::string FormatStyleNumber(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  std::string text = buffer;
  // snprintf writes the decimal separator of the current locale, but a style needs a full stop.
  // With two decimals the separator is the third character from the end: "1,50" becomes "1.50".
  if (text.size() >= 3) text[text.size() - 3] = '.';
  return text;
}

std::string LinkDisplayName(const std::string& value) {
  std::string text = value;
  std::string scheme;
  const size_t colon = text.find(':');
  if (colon != std::string::npos && colon >= 1) {
    const std::string head = text.substr(0, colon);
    // Only these schemes in lower case are taken off. The "C" of a path with a drive letter is
    // none of them, so the path stays whole for the steps below.
    if (head == "mailto" || head == "ftp" || head == "http" || head == "file") {
      scheme = head;
      text.erase(0, colon + 1);
    }
  }
  if (scheme != "mailto") {
    // The last backslash decides, and a slash counts only when there is no backslash beyond the
    // first character. "C:\docs\report.doc" becomes "report.doc", and then "report" without its
    // extension.
    size_t slash = text.rfind('\\');
    if (slash == std::string::npos || slash < 1) slash = text.rfind('/');
    if (slash != std::string::npos) text.erase(0, slash + 1);
    if (text.rfind("//", 0) == 0) text.erase(0, 2);
    const size_t dot = text.rfind('.');
    // A dot in first place is no extension, so ".profile" keeps its name.
    if (dot != std::string::npos && dot >= 1) text.erase(dot);
  } else {
    const size_t at = text.find('@');
    if (at != std::string::npos && at >= 1) text.erase(at);
  }
  return text.empty() ? "No Name" : text;
}

std::string MakeHyperlinkUrl(const std::string& text) {
  // Without a colon the whole text is compared. The comparison ignores case, but the text is
  // returned as it was written.
  const std::string scheme = Upper(text.substr(0, text.find(':')));
  if (scheme == "HTTP" || scheme == "FILE" || scheme == "FTP" || scheme == "MAILTO") return text;
  const size_t dot = text.rfind('.');
  const std::string extension = dot == std::string::npos ? "" : Upper(text.substr(dot + 1));
  // This test comes before the one for '@', so a page file whose name holds an '@' is still linked
  // as a file.
  if (extension == "HTML" || extension == "HTM") return "file://" + text;
  if (!extension.empty() && text.substr(0, dot).find('@') != std::string::npos) return "mailto:" + text;
  return "file://" + text;
}

bool HasHiddenMarker(const std::string& style) { return style.find(kHiddenMarker) != std::string::npos; }

std::string HiddenStyle(const std::string& style) {
  // Such a style comes back unchanged, without kHiddenMarker put in front.
  if (style.find(kWordHiddenStyle) != std::string::npos) return style;
  return std::string(kHiddenMarker) + ";" + style;
}

std::string ShownStyle(const std::string& style) {
  std::string shown = style;
  // HiddenStyle puts the marker and a semicolon in front, so both go together and the earlier
  // style returns exactly. The bare marker is looked for only when no such pair is found.
  const std::string withSeparator = std::string(kHiddenMarker) + ";";
  if (shown.find(withSeparator) != std::string::npos)
    ReplaceAll(shown, withSeparator, "");
  else
    ReplaceAll(shown, kHiddenMarker, "");
  return shown;
}

double TabIntervalOf(const std::string& bodyStyle) {
  double interval = 0;
  // Only an interval in inches is read; a missing one or one in another unit gives 0.5.
  return ReadLength(bodyStyle, "tab-interval:", false, interval) ? interval : 0.5;
}

std::string IndentedStyle(const std::string& style, double step) {
  const std::string key = "margin-left:";
  const size_t at = style.find(key);
  if (at == std::string::npos) return style + ";margin-left:" + FormatStyleNumber(step) + "in";
  double value = 0;
  size_t end = 0;
  const size_t first = at + key.size();
  // A margin in another unit keeps its value: adding inches to it would
  // move the paragraph by a wrong amount.
  if (!ReadNumber(style, first, value, end) || style.compare(end, 2, "in") != 0) return style;
  // `end` stands at the unit, so "in" and what follows are kept: "margin-left:0.5in" with a step
  // of 0.5 becomes "margin-left:1.00in".
  return style.substr(0, first) + FormatStyleNumber(value + step) + style.substr(end);
}

std::string NextLevelName(const std::string& name, int level) {
  std::string base = name;
  // Exactly one character gives way to the new level, so the old level must be a single digit:
  // "List1" with level 2 becomes "List2".
  if (!base.empty()) base.pop_back();
  return base + std::to_string(level);
}

PictureBox TemplateBoxOf(const std::string& shapeStyle) {
  PictureBox box;
  // The width may already be read when the height fails, so a fresh box is returned and not one
  // with half its sizes.
  if (!ReadLength(shapeStyle, "width:", true, box.width) || !ReadLength(shapeStyle, "height:", true, box.height))
    return PictureBox();
  return box;
}

PictureBox FitIntoBox(const PictureBox& picture, const PictureBox& box) {
  PictureBox fitted = box;
  // Both picture sizes must be above 0, since each ends up as a divisor. In a box of 3 by 3, a 4
  // by 2 picture has ratio 2 and gets height 1.5; a 2 by 4 picture has ratio 0.5 and gets width
  // 1.5. A picture smaller than the box is enlarged to it.
  const double ratio = picture.width / picture.height;
  if (fitted.width < ratio * fitted.height) fitted.height = fitted.width / ratio;
  if (!(fitted.height >= fitted.width / ratio)) fitted.width = ratio * fitted.height;
  return fitted;
}

}  // namespace vorm::webgen
