/*
 * Holds a registry tree in memory and converts it to and from a line-based text form. ParseHive
 * reads key lines and value lines in order, a value going to the key named last, or to the root
 * before the first key line; FormatHive walks the tree and writes the same form. Key and value
 * names are matched without regard to ASCII case but keep the spelling they were first given.
 * ParseHive stores text values with one closing NUL, which the quoted form leaves out. There is no
 * locking here.
 */
#include "platform/win/hive.h"

#include <algorithm>
#include <cstdio>

#include "platform/win/registry.h"

namespace vorm::win::detail {

namespace {

// Folds ASCII letters alone, whatever the locale; bytes from 0x80 up, such as those of UTF-8 text,
// compare exactly.
char Fold(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Parses hex digits (1..maxDigits) into `value`.
bool ParseHexNumber(std::string_view s, size_t maxDigits, unsigned long long& value) {
  // The digit limit also prevents overflow: callers allow at most 16 digits, which just fill 64
  // bits. An empty text is refused.
  if (s.empty() || s.size() > maxDigits) return false;
  value = 0;
  for (char c : s) {
    const int d = HexDigit(c);
    if (d < 0) return false;
    value = value * 16 + unsigned(d);
  }
  return true;
}

std::string Quote(std::string_view text) {
  static const char digits[] = "0123456789abcdef";
  std::string out = "\"";
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        // Other control bytes become \x and exactly two digits, so a digit that follows stays
        // separate: byte 01 before the text 41 is written \x0141 and read back as three
        // characters.
        if (IsControl(c)) {
          out += "\\x";
          out += digits[c >> 4];
          out += digits[c & 15];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
  return out;
}

// Reads a quoted text at the start of `s`; leaves `s` after the closing quote.
bool Unquote(std::string_view& s, std::string& out, std::string& problem) {
  out.clear();
  if (s.empty() || s.front() != '"') {
    problem = "expected a quoted text";
    return false;
  }
  size_t i = 1;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '"') {
      s.remove_prefix(i + 1);
      return true;
    }
    if (c != '\\') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 >= s.size()) break;
    const char e = s[i + 1];
    i += 2;
    switch (e) {
      case '\\':
        out += '\\';
        break;
      case '"':
        out += '"';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'x': {
        const int hi = i < s.size() ? HexDigit(s[i]) : -1;
        const int lo = i + 1 < s.size() ? HexDigit(s[i + 1]) : -1;
        if (hi < 0 || lo < 0) {
          problem = "\\x must be followed by two hex digits";
          return false;
        }
        out += char(hi * 16 + lo);
        i += 2;
        break;
      }
      default:
        problem = std::string("unknown escape \\") + e;
        return false;
    }
  }
  problem = "missing closing quote";
  return false;
}

bool ParseByteList(std::string_view list, std::string& bytes, std::string& problem) {
  bytes.clear();
  list = TrimBlanks(list);
  // An empty list is valid and gives no bytes, but an empty item is not: "01," fails at its second
  // item.
  if (list.empty()) return true;
  size_t start = 0;
  for (;;) {
    const size_t comma = list.find(',', start);
    const std::string_view item =
        TrimBlanks(list.substr(start, comma == std::string_view::npos ? list.npos : comma - start));
    unsigned long long value = 0;
    if (!ParseHexNumber(item, 2, value)) {
      problem = "bad byte '" + std::string(item) + "' in a hex list";
      return false;
    }
    bytes += char(value);
    if (comma == std::string_view::npos) return true;
    start = comma + 1;
  }
}

void AppendHexList(std::string& out, size_t column, std::string_view bytes) {
  static const char digits[] = "0123456789abcdef";
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) {
      out += ',';
      ++column;
      // Room is needed for two digits and a comma. After a comma at column 75 another byte still
      // fits, its own comma ending at 78; after that one the line breaks with a backslash, and the
      // count restarts at the two-blank indent.
      if (column + 3 > 78) {
        out += "\\\n  ";
        column = 2;
      }
    }
    const auto b = static_cast<unsigned char>(bytes[i]);
    out += digits[b >> 4];
    out += digits[b & 15];
    column += 2;
  }
}

std::string FormatData(const RegValue& v, size_t column) {
  char number[32];
  // The quoted form is used only when the first NUL is the last byte, since reading it back ends
  // the text with one. Other REG_SZ data, even if empty, falls through to the hex form with its
  // type.
  if ((v.type == REG_SZ) && !v.data.empty() && v.data.find('\0') == v.data.size() - 1)
    return Quote(std::string_view(v.data).substr(0, v.data.size() - 1));
  if (v.type == REG_DWORD && v.data.size() == 4) {
    DWORD d = 0;
    // The low byte is stored first, so the loop starts from the last: 0a 00 00 00 gives
    // dword:0000000a.
    for (int i = 3; i >= 0; --i) d = (d << 8) | static_cast<unsigned char>(v.data[size_t(i)]);
    std::snprintf(number, sizeof number, "dword:%08x", unsigned(d));
    return number;
  }
  if (v.type == REG_QWORD && v.data.size() == 8) {
    unsigned long long q = 0;
    for (int i = 7; i >= 0; --i) q = (q << 8) | static_cast<unsigned char>(v.data[size_t(i)]);
    std::snprintf(number, sizeof number, "qword:%016llx", q);
    return number;
  }
  std::string out;
  if (v.type == REG_BINARY) {
    out = "hex:";
  } else {
    std::snprintf(number, sizeof number, "hex(%x):", unsigned(v.type));
    out = number;
  }
  AppendHexList(out, column + out.size(), v.data);
  return out;
}

void FormatKey(const RegKey& key, const std::string& path, std::string& out) {
  // The root has no path and so no key line; its values must come before any subkey's, or they
  // would be read into that subkey. A key without values still gets its line, so it survives a
  // reload.
  if (!path.empty()) out += "\n[" + path + "]\n";
  for (const RegValue& v : key.values()) {
    const std::string name = v.name.empty() ? std::string("@") : Quote(v.name);
    out += name + "=" + FormatData(v, name.size() + 1) + "\n";
  }
  for (const auto& [folded, sub] : key.subkeys())
    FormatKey(*sub, path.empty() ? sub->name() : path + "\\" + sub->name(), out);
}

}  // namespace

std::string FoldName(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) c = Fold(c);
  return folded;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Fold(a[i]) != Fold(b[i])) return false;
  return true;
}

// Key names go into key lines without escapes, so a backslash would read as a separator and a line
// feed would split the line.
bool IsValidKeyName(std::string_view name) {
  if (name.empty()) return false;
  return std::none_of(name.begin(), name.end(),
                      [](char c) { return c == '\\' || IsControl(static_cast<unsigned char>(c)); });
}

// Cuts text at its first NUL and ends it with exactly one: abc becomes four bytes, and empty data
// becomes a single NUL. Other types pass unchanged.
std::string NormalizeValueData(DWORD type, std::string_view data) {
  if (type != REG_SZ && type != REG_EXPAND_SZ) return std::string(data);
  std::string text(data.substr(0, data.find('\0')));
  text += '\0';
  return text;
}

RegKey* RegKey::FindSubkey(std::string_view name) const {
  const auto it = subkeys_.find(FoldName(name));
  return it == subkeys_.end() ? nullptr : it->second.get();
}

RegKey& RegKey::AddSubkey(std::string_view name, bool* created) {
  // The lookup inserts an empty slot for an unknown name, so created must be set before the slot
  // is filled. An existing key keeps its first spelling.
  auto& slot = subkeys_[FoldName(name)];
  if (created) *created = !slot;
  if (!slot) slot = std::make_unique<RegKey>(std::string(name));
  return *slot;
}

bool RegKey::RemoveSubkey(std::string_view name) { return subkeys_.erase(FoldName(name)) > 0; }

const RegValue* RegKey::FindValue(std::string_view name) const {
  for (const RegValue& v : values_)
    if (SameName(v.name, name)) return &v;
  return nullptr;
}

void RegKey::SetValue(std::string_view name, DWORD type, std::string data) {
  for (RegValue& v : values_) {
    if (SameName(v.name, name)) {
      // Replaces in place: the value's position and the first spelling of its name stay.
      v.type = type;
      v.data = std::move(data);
      return;
    }
  }
  values_.push_back(RegValue{std::string(name), type, std::move(data)});
}

bool RegKey::RemoveValue(std::string_view name) {
  for (auto it = values_.begin(); it != values_.end(); ++it) {
    if (SameName(it->name, name)) {
      values_.erase(it);
      return true;
    }
  }
  return false;
}

void RegKey::Clear() {
  values_.clear();
  subkeys_.clear();
}

// Adds to root without clearing it: a repeated key line goes on with the same key, and a later
// value replaces an earlier one of that name. On failure error gives file, line and problem, and
// what was read before stays in root.
bool ParseHive(std::string_view text, const std::string& fileName, RegKey& root, std::string& error) {
  RegKey* current = &root;
  size_t pos = 0;
  size_t lineNumber = 0;
  // Next physical line without its line end; false at the end of the text.
  auto nextLine = [&](std::string_view& line) {
    if (pos >= text.size()) return false;
    const size_t end = text.find('\n', pos);
    line = text.substr(pos, end == std::string_view::npos ? text.npos : end - pos);
    pos = end == std::string_view::npos ? text.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++lineNumber;
    return true;
  };
  auto fail = [&](size_t line, const std::string& problem) {
    error = fileName + ":" + std::to_string(line) + ": " + problem;
    return false;
  };

  std::string_view raw;
  while (nextLine(raw)) {
    // Kept for messages, because a continued hex list moves lineNumber on; its errors name the
    // line it began on.
    const size_t line = lineNumber;
    std::string_view s = TrimBlanks(raw);
    if (s.empty() || s.front() == ';') continue;

    if (s.front() == '[') {
      if (s.back() != ']') return fail(line, "a key line must end with ']'");
      const std::string_view path = s.substr(1, s.size() - 2);
      current = &root;
      size_t start = 0;
      // start may equal the length, so a trailing backslash yields an empty last name, which is
      // refused: [A\] fails. An empty path skips the loop and selects the root.
      while (start <= path.size() && !path.empty()) {
        const size_t sep = path.find('\\', start);
        const std::string_view name = path.substr(start, sep == std::string_view::npos ? path.npos : sep - start);
        if (!IsValidKeyName(name)) return fail(line, "bad key path [" + std::string(path) + "]");
        current = &current->AddSubkey(name);
        if (sep == std::string_view::npos) break;
        start = sep + 1;
      }
      continue;
    }

    std::string name;
    std::string problem;
    if (s.front() == '@') {
      s.remove_prefix(1);
    } else if (s.front() == '"') {
      if (!Unquote(s, name, problem)) return fail(line, problem + " in a value name");
    } else {
      return fail(line, "expected [key], \"name\"=data or @=data");
    }
    s = TrimBlanks(s);
    if (s.empty() || s.front() != '=') return fail(line, "expected '=' after the value name");
    s = TrimBlanks(s.substr(1));

    DWORD type = REG_NONE;
    std::string data;
    if (!s.empty() && s.front() == '"') {
      if (!Unquote(s, data, problem)) return fail(line, problem);
      if (!TrimBlanks(s).empty()) return fail(line, "unexpected text after the closing quote");
      type = REG_SZ;
    } else if (StartsWith(s, "dword:") || StartsWith(s, "qword:")) {
      const bool dword = s.front() == 'd';
      unsigned long long number = 0;
      if (!ParseHexNumber(s.substr(6), dword ? 8 : 16, number))
        return fail(line, dword ? "dword: needs 1 to 8 hex digits" : "qword: needs 1 to 16 hex digits");
      type = dword ? REG_DWORD : REG_QWORD;
      for (int i = 0; i < (dword ? 4 : 8); ++i) data += char((number >> (8 * i)) & 0xff);
    } else if (StartsWith(s, "hex:") || StartsWith(s, "hex(")) {
      type = REG_BINARY;
      if (s[3] == '(') {
        const size_t close = s.find("):");
        unsigned long long t = 0;
        // For hex(2):61,00 close is 5, the type is the one character at index 4, and seven
        // characters are then removed, leaving 61,00.
        if (close == std::string_view::npos || !ParseHexNumber(s.substr(4, close - 4), 8, t))
          return fail(line, "expected hex(type): with the type in hex");
        type = DWORD(t);
        s.remove_prefix(close + 2);
      } else {
        s.remove_prefix(4);
      }
      std::string list(s);
      std::string_view more;
      // The pieces are joined before being split at commas, and the writer leaves the comma ahead
      // of the backslash. A line inside the list is taken as data even if it begins with a
      // semicolon.
      while (!list.empty() && list.back() == '\\') {
        list.pop_back();
        if (!nextLine(more)) return fail(line, "the hex list continues past the end of the file");
        list += TrimBlanks(more);
      }
      if (!ParseByteList(list, data, problem)) return fail(line, problem);
    } else {
      return fail(line, "unknown value data (expected \"text\", dword:, qword:, hex: or hex(type):)");
    }
    current->SetValue(name, type, NormalizeValueData(type, data));
  }
  return true;
}

std::string FormatHive(const RegKey& root, const std::string& hiveName) {
  // The semicolon makes this line a comment to ParseHive, so the name is not read back.
  std::string out = "; Vorm registry hive " + hiveName + "\n";
  FormatKey(root, "", out);
  return out;
}

}  // namespace vorm::win::detail
