// Masking of passwords in locators and locator texts (credentials.h).
#include "remote/kdvi/credentials.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domains/object.h"
#include "remote/kdvi/comtext.h"

namespace vorm::kdvi {

namespace {

bool IsNameCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// The end of a value starting at `i`: behind its closing quote for a quoted
// value (backslash escapes the next character), else at the first ",", ")"
// or "|".
std::size_t ValueEnd(std::string_view s, std::size_t i) {
  if (i < s.size() && (s[i] == '\'' || s[i] == '"')) {
    const char quote = s[i];
    for (++i;;) {
      const std::size_t close = s.find(quote, i);
      const std::size_t escape = s.find('\\', i);
      if (escape >= close) return close == std::string_view::npos ? s.size() : close + 1;
      i = escape + 2;
    }
  }
  while (i < s.size() && s[i] != ',' && s[i] != ')' && s[i] != '|') ++i;
  return i;
}

std::map<std::string, std::string>& UnmaskTable() {
  static std::map<std::string, std::string> table;
  return table;
}

}  // namespace

bool MaskLocatorPassword(IArtifactLocator* locator) {
  if (locator == nullptr) return false;
  IArgumentCollectionPtr arguments = locator->GetArguments();
  if (!arguments) return false;
  bool masked = false;
  for (long i = 0; i < arguments->GetCount(); ++i) {
    IArgumentPtr argument = arguments->GetItem(_variant_t(i));
    if (vorm::domains::IsSecretName(Text(argument->GetName()).str()) || argument->GetKind() == ArgumentPassword) {
      argument->PutValue(_variant_t(kMaskedPassword));
      masked = true;
    }
  }
  return masked;
}

namespace {

// The text with the value of every argument for which `replace` gives a
// new (already quoted) value replaced; quoted values are skipped whole, so a
// value that looks like an argument is never taken for one.
std::string RewriteArguments(const std::string& s,
                             const std::function<std::optional<std::string>(const std::string&)>& replace) {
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
    std::optional<std::string> value;
    if (eq < s.size() && s[eq] == '=') value = replace(name);
    if (value) {
      std::size_t start = eq + 1;
      while (start < s.size() && s[start] == ' ') ++start;
      out += "=" + *value;
      i = ValueEnd(s, start);
    } else {
      i = nameEnd;
    }
  }
  return out;
}

std::string Quoted(const std::string& value) {
  std::string out = "'";
  for (char c : value) {
    if (c == '\\' || c == '\'') out += '\\';
    out += c;
  }
  return out + "'";
}

// The segments of a locator text, split at the "|" outside quoted values.
std::vector<std::string> Segments(const std::string& s) {
  std::vector<std::string> segments(1);
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] == '\'' || s[i] == '"') {
      std::size_t end = ValueEnd(s, i);
      segments.back().append(s, i, end - i);
      i = end;
    } else if (s[i] == '|') {
      segments.emplace_back();
      ++i;
    } else {
      segments.back() += s[i++];
    }
  }
  return segments;
}

}  // namespace

VormString MaskPasswordText(const VormString& text) {
  // Most texts (every object image of a domain without log-ins) name no
  // password: they are not rewritten.
  if (!vorm::domains::MentionsPasswordName(text.str())) return text;
  return VormString(RewriteArguments(text.str(), [](const std::string& name) -> std::optional<std::string> {
    if (!vorm::domains::IsSecretName(name)) return std::nullopt;
    return Quoted(kMaskedPassword);
  }));
}

namespace {

// Hands the shape of `s` (LocatorShape) to `piece` piece by piece, the
// plain text between values whole; stops when it answers false.
template <class Piece>
bool EachShapePiece(std::string_view s, Piece piece) {
  constexpr std::string_view kEmptyValue = "=''";
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t stop = i;
    while (stop < s.size() && s[stop] != '=' && s[stop] != '\'' && s[stop] != '"') ++stop;
    if (stop > i && !piece(s.substr(i, stop - i))) return false;
    if (stop == s.size()) break;
    i = stop;
    if (s[i] == '=') {
      if (!piece(kEmptyValue)) return false;
      for (++i; i < s.size() && s[i] == ' ';) ++i;
    }
    i = ValueEnd(s, i);
  }
  return true;
}

}  // namespace

VormString LocatorShape(const VormString& text) {
  std::string shape;
  shape.reserve(text.str().size());
  EachShapePiece(text.str(), [&](std::string_view piece) {
    shape += piece;
    return true;
  });
  return VormString(shape);
}

bool HasShape(std::string_view text, std::string_view shape) {
  std::size_t at = 0;
  const bool same = EachShapePiece(text, [&](std::string_view piece) {
    if (shape.compare(at, piece.size(), piece) != 0) return false;
    at += piece.size();
    return true;
  });
  return same && at == shape.size();
}

VormString FillLoginText(const VormString& masked, const VormString& user, const VormString& password) {
  return VormString(RewriteArguments(masked.str(), [&](const std::string& name) -> std::optional<std::string> {
    if (vorm::domains::IsPasswordName(VormString(name))) return Quoted(password.str());
    if (!user.isEmpty() && strcasecmp(name.c_str(), "UserName") == 0) return Quoted(user.str());
    return std::nullopt;
  }));
}

VormString LoginPartOfText(const VormString& text) {
  std::string part, through;
  for (const std::string& segment : Segments(text.str())) {
    part += (part.empty() ? "" : "|") + segment;
    bool password = false;
    RewriteArguments(segment, [&](const std::string& name) -> std::optional<std::string> {
      password = password || vorm::domains::IsPasswordName(VormString(name));
      return std::nullopt;
    });
    if (password) through = part;
  }
  return VormString(through);
}

void RememberUnmaskedText(const VormString& masked, const VormString& real) {
  if (masked == real) return;
  UnmaskTable()[masked.str()] = real.str();
}

VormString UnmaskedText(const VormString& masked) {
  auto it = UnmaskTable().find(masked.str());
  return it != UnmaskTable().end() ? VormString(it->second) : VormString();
}

void ForgetUnmaskedTexts() { UnmaskTable().clear(); }

}  // namespace vorm::kdvi
