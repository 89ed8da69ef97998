// The rules of what HTML from a data source may keep (htmlrules.h).
#include "base/htmlrules.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

#include "platform/win/asciitext.h"

namespace vorm::base {
namespace {

// Elements that run code, embed or fetch other content, or change how the
// page is read.
const char* const kDroppedElements[] = {"script", "noscript", "iframe", "frame", "frameset", "object", "embed",
                                        "applet", "link", "meta", "base", "style", "form", "input", "button",
                                        "select", "textarea", "svg", "math", "audio", "video", "source", "track",
                                        "img", "image", "param", "template", "portal"};

// Attributes whose value the reader would load.
const char* const kLoadingAttributes[] = {"src", "srcset", "background", "lowsrc", "dynsrc", "data", "codebase",
                                          "action", "formaction", "poster", "longdesc", "usemap", "ping", "xmlns"};

// Attributes that hold an address.
const char* const kAddressAttributes[] = {"href", "xlink:href", "cite"};

const char* const kSafeSchemes[] = {"http", "https", "ftp", "mailto"};

// Schemes whose addresses are code or content of their own.
const char* const kScriptSchemes[] = {"javascript", "vbscript", "jscript", "livescript", "ecmascript", "mocha", "data"};

using vorm::win::AsciiLower;

template <size_t N>
bool OneOf(const std::string& name, const char* const (&list)[N]) {
  return std::any_of(list, list + N, [&](const char* item) { return name == item; });
}

bool SafeAddress(const std::string& address) {
  const std::string scheme = HtmlAddressScheme(address);
  return scheme.empty() || OneOf(scheme, kSafeSchemes);
}

bool SafeStyle(const std::string& style) {
  std::string compact;
  for (char c : AsciiLower(style))
    if (!std::isspace(static_cast<unsigned char>(c)) && c != '\\') compact += c;
  return compact.find("url(") == std::string::npos && compact.find("expression(") == std::string::npos &&
         compact.find("@import") == std::string::npos && compact.find("behavior") == std::string::npos &&
         compact.find("-moz-binding") == std::string::npos;
}

}  // namespace

bool IsUnsafeHtmlElement(const std::string& name) { return OneOf(AsciiLower(name), kDroppedElements); }

bool IsSafeHtmlAttribute(const std::string& name, const std::string& value) {
  const std::string lower = AsciiLower(name);
  if (lower.rfind("on", 0) == 0 || OneOf(lower, kLoadingAttributes)) return false;
  if (OneOf(lower, kAddressAttributes)) return SafeAddress(value);
  if (lower == "style") return SafeStyle(value);
  return true;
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
