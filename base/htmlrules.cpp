// The rules of what HTML from a data source may keep (htmlrules.h): lists of
// what is allowed, so that what nobody thought of is dropped.
#include "base/htmlrules.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/win/asciitext.h"

namespace vorm::base {
namespace {

// Elements that run code, embed or fetch other content, or change how the
// page is read: dropped with everything in them. Among the last are those
// whose content a browser reads as text up to their end tag (xmp, noembed,
// noframes, title, textarea, plaintext, style, script, iframe, noscript):
// what another parser reads inside them as a comment or an attribute
// value, the browser ends the element in, and reads the rest as markup.
// A form control a browser makes (isindex, keygen) goes too.
const char* const kDroppedElements[] = {"script", "noscript", "iframe", "frame", "frameset", "object", "embed",
                                        "applet", "link", "meta", "base", "style", "form", "input", "button",
                                        "select", "textarea", "svg", "math", "audio", "video", "source", "track",
                                        "img", "image", "param", "template", "portal", "xmp", "noembed",
                                        "noframes", "title", "plaintext", "isindex", "keygen"};

// The attributes formatted text keeps: its layout, its tables, its lists,
// its links and the names the word processor's HTML gives its parts.
const char* const kAllowedAttributes[] = {
    "abbr",    "align",   "alt",    "axis",        "bgcolor", "border",  "cellpadding", "cellspacing", "char",
    "charoff", "cite",    "class",  "clear",       "color",   "cols",    "colspan",     "compact",     "datetime",
    "dir",     "face",    "frame",  "headers",     "height",  "href",    "hreflang",    "hspace",      "id",
    "lang",    "name",    "noshade", "nowrap",     "rel",     "rows",    "rowspan",     "rules",       "scope",
    "size",    "span",    "start",  "style",       "summary", "target",  "title",       "type",        "v:shapes",
    "valign",  "value",   "vspace", "width",       "xml:lang"};

// Attributes that hold an address.
const char* const kAddressAttributes[] = {"href", "cite"};

const char* const kSafeSchemes[] = {"http", "https", "ftp", "mailto"};

// Schemes whose addresses are code or content of their own.
const char* const kScriptSchemes[] = {"javascript", "vbscript", "jscript", "livescript", "ecmascript", "mocha", "data"};

// The style properties formatted text keeps: how its text, boxes, tables
// and lists look. None of them takes a picture or other content of its own
// (background-image, list-style-image, border-image, content, cursor and
// their kin are left out).
const char* const kAllowedProperties[] = {
    "background", "background-color", "border", "border-bottom", "border-bottom-color", "border-bottom-style",
    "border-bottom-width", "border-collapse", "border-color", "border-left", "border-left-color",
    "border-left-style", "border-left-width", "border-right", "border-right-color", "border-right-style",
    "border-right-width", "border-spacing", "border-style", "border-top", "border-top-color", "border-top-style",
    "border-top-width", "border-width", "caption-side", "clear", "color", "direction", "display", "empty-cells",
    "float", "font", "font-family", "font-size", "font-stretch", "font-style", "font-variant", "font-weight",
    "height", "layout-grid-mode", "letter-spacing", "line-height", "list-style", "list-style-position",
    "list-style-type", "margin", "margin-bottom", "margin-left", "margin-right", "margin-top", "max-height",
    "max-width", "min-height", "min-width", "padding", "padding-bottom", "padding-left", "padding-right",
    "padding-top", "page-break-after", "page-break-before", "page-break-inside", "tab-stops", "table-layout",
    "text-align", "text-autospace", "text-decoration", "text-indent", "text-transform", "unicode-bidi",
    "vertical-align", "white-space", "width", "word-spacing", "word-wrap"};
// The word processor's own properties ("mso-...") only say how it laid the
// text out.
constexpr const char* kOfficePropertyPrefix = "mso-";

// The functions a kept value may call: colours and sizes worked out. Any
// other (url(, image-set(, src(, image(, cross-fade(, element(, an
// expression(), a function whose name is written with escapes) may name
// something to fetch or run.
const char* const kAllowedFunctions[] = {"rgb", "rgba", "hsl", "hsla", "calc"};

using vorm::win::AsciiLower;

template <size_t N>
bool OneOf(const std::string& name, const char* const (&list)[N]) {
  return std::any_of(list, list + N, [&](const char* item) { return name == item; });
}

bool SafeAddress(const std::string& address) {
  const std::string scheme = HtmlAddressScheme(address);
  return scheme.empty() || OneOf(scheme, kSafeSchemes);
}

bool AllowedProperty(const std::string& property) {
  return OneOf(property, kAllowedProperties) ||
         (property.rfind(kOfficePropertyPrefix, 0) == 0 &&
          std::all_of(property.begin(), property.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; }));
}

// A value is kept when it calls only allowed functions, holds no escape
// (with which a browser would read a function name it was not shown), no
// comment, no at-rule and no quoted text that could be an address (font
// names in quotes stay).
bool SafeValue(const std::string& value) {
  if (value.find_first_of("\\@<>{}") != std::string::npos || value.find("/*") != std::string::npos) return false;
  char quote = 0;
  std::string name;
  for (char c : value) {
    if (quote != 0) {
      if (c == quote) quote = 0;
      else if (c == ':' || c == '/' || c == '(') return false;
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '(') {
      if (!OneOf(AsciiLower(name), kAllowedFunctions)) return false;
      name.clear();
    } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') {
      name += c;
    } else {
      name.clear();
    }
  }
  return quote == 0;
}

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n\f");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n\f") - first + 1);
}

// The declarations of a style attribute, split at the semicolons outside
// quotes and brackets.
std::vector<std::string> Declarations(const std::string& style) {
  std::vector<std::string> declarations;
  std::string current;
  char quote = 0;
  int depth = 0;
  for (char c : style) {
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')' && depth > 0) {
      --depth;
    } else if (c == ';' && depth == 0) {
      declarations.push_back(current);
      current.clear();
      continue;
    }
    current += c;
  }
  declarations.push_back(current);
  return declarations;
}

}  // namespace

bool IsUnsafeHtmlElement(const std::string& name) { return OneOf(AsciiLower(name), kDroppedElements); }

std::string SafeHtmlStyle(const std::string& style) {
  std::string kept;
  for (const std::string& declaration : Declarations(style)) {
    const size_t colon = declaration.find(':');
    if (colon == std::string::npos) continue;
    const std::string property = AsciiLower(Trimmed(declaration.substr(0, colon)));
    const std::string value = Trimmed(declaration.substr(colon + 1));
    if (!AllowedProperty(property) || !SafeValue(value)) continue;
    if (!kept.empty()) kept += ';';
    kept += property + ':' + value;
  }
  return kept;
}

std::optional<std::string> SafeHtmlAttributeValue(const std::string& name, const std::string& value) {
  const std::string lower = AsciiLower(name);
  if (!OneOf(lower, kAllowedAttributes)) return std::nullopt;
  if (OneOf(lower, kAddressAttributes) && !SafeAddress(value)) return std::nullopt;
  if (lower != "style") return value;
  std::string kept = SafeHtmlStyle(value);
  if (kept.empty()) return std::nullopt;
  return kept;
}

bool IsSafeHtmlAttribute(const std::string& name, const std::string& value) {
  const std::optional<std::string> kept = SafeHtmlAttributeValue(name, value);
  return kept && *kept == value;
}

std::string HtmlAddressScheme(const std::string& address) {
  std::string compact;
  for (char c : address)
    if (static_cast<unsigned char>(c) > ' ') compact += c;
  const size_t colon = compact.find(':');
  if (colon == std::string::npos) return "";
  const std::string scheme = AsciiLower(compact.substr(0, colon));
  const bool plain = std::all_of(scheme.begin(), scheme.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
  });
  // A colon after a path or query character belongs to a relative address.
  return plain ? scheme : "";
}

bool IsScriptAddress(const std::string& address) { return OneOf(HtmlAddressScheme(address), kScriptSchemes); }

}  // namespace vorm::base
