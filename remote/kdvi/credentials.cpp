// Masking of passwords in locators and locator texts (credentials.h).
#include "remote/kdvi/credentials.h"

#include <cctype>
#include <map>
#include <string>

#include "domains/object.h"
#include "remote/kdvi/comtext.h"

namespace vorm::kdvi {

namespace {

bool IsNameCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// The end of a value starting at `i`: behind its closing quote for a quoted
// value (backslash escapes the next character), else at the first ",", ")"
// or "|".
std::size_t ValueEnd(const std::string& s, std::size_t i) {
  if (i < s.size() && (s[i] == '\'' || s[i] == '"')) {
    char quote = s[i];
    for (++i; i < s.size(); ++i) {
      if (s[i] == '\\') {
        ++i;
      } else if (s[i] == quote) {
        return i + 1;
      }
    }
    return s.size();
  }
  while (i < s.size() && s[i] != ',' && s[i] != ')' && s[i] != '|') ++i;
  return i;
}

std::map<std::string, std::string>& UnmaskTable() {
  static std::map<std::string, std::string> table;
  return table;
}

}  // namespace

void MaskLocatorPassword(IArtifactLocator* locator) {
  if (locator == nullptr) return;
  IArgumentCollectionPtr arguments = locator->GetArguments();
  if (!arguments) return;
  for (long i = 0; i < arguments->GetCount(); ++i) {
    IArgumentPtr argument = arguments->GetItem(_variant_t(i));
    if (vorm::domains::IsPasswordName(Text(argument->GetName())) || argument->GetKind() == ArgumentPassword)
      argument->PutValue(_variant_t(kMaskedPassword));
  }
}

VormString MaskPasswordText(const VormString& text) {
  const std::string& s = text.str();
  std::string out;
  std::size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    if (c == '\'' || c == '"') {
      std::size_t end = ValueEnd(s, i);
      out.append(s, i, end - i);
      i = end;
      continue;
    }
    if (!IsNameCharacter(c)) {
      out += c;
      ++i;
      continue;
    }
    std::size_t nameEnd = i;
    while (nameEnd < s.size() && IsNameCharacter(s[nameEnd])) ++nameEnd;
    std::string name = s.substr(i, nameEnd - i);
    std::size_t eq = nameEnd;
    while (eq < s.size() && s[eq] == ' ') ++eq;
    out += name;
    if (eq < s.size() && s[eq] == '=' && vorm::domains::IsPasswordName(VormString(name))) {
      std::size_t value = eq + 1;
      while (value < s.size() && s[value] == ' ') ++value;
      out += "='";
      out += kMaskedPassword;
      out += "'";
      i = ValueEnd(s, value);
    } else {
      i = nameEnd;
    }
  }
  return VormString(out);
}

void RememberUnmaskedText(const VormString& masked, const VormString& real) {
  if (masked == real) return;
  UnmaskTable()[masked.str()] = real.str();
}

VormString UnmaskedText(const VormString& masked) {
  auto it = UnmaskTable().find(masked.str());
  return it != UnmaskTable().end() ? VormString(it->second) : VormString();
}

}  // namespace vorm::kdvi
