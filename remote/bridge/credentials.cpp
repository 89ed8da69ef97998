// Masking the bridge's passwords and keeping its log-ins (credentials.h).
#include "remote/bridge/credentials.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "domains/object.h"
#include "platform/bridge/locatortext.h"
#include "platform/win/asciitext.h"

namespace vorm::remote {
namespace {

constexpr const char* kPasswordName = "Password";

// Both maps live for the whole process: logins by login key, holding user name then password, and
// texts by masked locator text, holding the real one.
struct Store {
  std::map<std::string, std::pair<std::string, std::string>> logins;
  std::map<std::string, std::string> texts;
};

// The store is built on the first call, so no other static object's initialisation can reach it
// too early.
Store& Credentials() {
  static Store store;
  return store;
}

using vorm::win::AsciiLower;

}  // namespace

void MaskLocatorPassword(IBridgeLocator* locator) {
  // GetNext leads from segment to segment until it gives null, so a null locator simply ends the
  // loop at once.
  for (IBridgeLocatorPtr segment(locator); segment; segment = segment->GetNext()) {
    IBridgeArgumentCollectionPtr arguments = segment->GetArguments();
    if (!arguments) continue;
    for (long i = 0, count = arguments->GetCount(); i < count; ++i) {
      IBridgeArgumentPtr argument = arguments->GetItem(_variant_t(i));
      if (!argument) continue;
      const _bstr_t name = argument->GetName();
      if (name.length() != 0 && vorm::domains::IsSecretName(static_cast<const char*>(name)))
        argument->PutValue(_variant_t(kMaskedPassword));
    }
  }
}

std::string MaskPasswordsInText(const std::string& text) {
  std::vector<vorm::bridge::TextSegment> segments;
  try {
    segments = vorm::bridge::ParseSegments(text);
  } catch (const vorm::bridge::LocatorSyntaxError&) {
    // The position found in the lower-cased copy is used to cut the original, which relies on
    // lower-casing keeping the length. "open PASSWORD=abc;x" becomes "open Password=****":
    // everything after the key is dropped, because where the value ends is unknown.
    std::size_t at = AsciiLower(text).find("password");
    return at == std::string::npos ? text : text.substr(0, at) + kPasswordName + "=" + kMaskedPassword;
  }
  std::string result;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    vorm::bridge::TextSegment& segment = segments[i];
    for (auto& [key, value] : segment.keys)
      if (vorm::domains::IsSecretName(key)) value = kMaskedPassword;
    // In "Sales|Table(Name='x')" the first "|" is at 5 and the first "(" at 11, so "Sales" is
    // written bare. In "Sales()|Table(Name='x')" the "(" comes first, and FormatSegment writes the
    // segment.
    if (i > 0) result += "|";
    // The first field of a locator text is the bare domain name.
    result += i == 0 && segment.keys.empty() && text.find('(') > text.find('|') ? segment.name
                                                                                : vorm::bridge::FormatSegment(segment);
  }
  return result;
}

void StoreLogin(const std::string& key, const std::string& userName, const std::string& password) {
  Credentials().logins[key] = {userName, password};
}

bool FindLogin(const std::string& key, std::string& userName, std::string& password) {
  auto it = Credentials().logins.find(key);
  if (it == Credentials().logins.end()) return false;
  userName = it->second.first;
  password = it->second.second;
  return true;
}

void RememberLocatorText(const std::string& masked, const std::string& real) {
  // Equal texts hide nothing, so RealLocatorText answers nullopt for them and the caller's own
  // text is already the real one.
  if (masked != real) Credentials().texts[masked] = real;
}

std::optional<std::string> RealLocatorText(const std::string& masked) {
  auto it = Credentials().texts.find(masked);
  if (it == Credentials().texts.end()) return std::nullopt;
  return it->second;
}

void ForgetBridgeCredentials() {
  Credentials().logins.clear();
  Credentials().texts.clear();
}

}  // namespace vorm::remote
