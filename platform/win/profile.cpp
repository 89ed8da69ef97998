#include "platform/win/profile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/asciitext.h"
#include "platform/win/hive.h"
#include "platform/win/lasterror.h"
#include "platform/win/registry.h"
#include "platform/win/settingsfile.h"

namespace {

using vorm::win::detail::SameName;

std::string_view Trimmed(std::string_view s) { return vorm::win::Trim(s, vorm::win::kProfileBlanks); }

// Whether a name read from the file is the name a caller gives. Names are
// read trimmed, so a given name is trimmed too: a key written with blanks
// around it is found again by the same name.
bool SameAsGiven(std::string_view fileName, std::string_view given) { return SameName(fileName, Trimmed(given)); }

// One line of a profile file, with what it means. `raw` and `end` are kept
// so that untouched lines are written back byte for byte.
struct Line {
  enum Kind { kOther, kSection, kEntry };
  std::string raw;  // without its line end
  std::string end;  // its line end: "\n", "\r\n", "\r", or "" for a last line without one
  Kind kind = kOther;
  std::string name;   // section name or key, trimmed
  std::string value;  // entry value, trimmed, quotes kept
  bool hasValue = false;
};

struct Profile {
  std::string byteOrderMark;  // kept, and written back, in front of the first line
  std::vector<Line> lines;
  std::string newline = "\n";  // new lines end like the file's first line
};

// A line that cannot be placed is passed over and counts as no line at all:
// one that holds a zero byte (the functions hand lines over zero-ended, so it
// would be read as less than it is), a section line without its "]" or with
// an empty name, and a key line without a key before its "=". Read as a
// section, such a line would take the keys after it out of the section they
// stand in (a HIDE of an alias file, say), and the checks of the files'
// lines (the alias files') report these lines as passed over.
Line ParseLine(std::string raw) {
  Line line;
  line.raw = std::move(raw);
  const std::string_view s = Trimmed(line.raw);
  if (s.empty() || s.front() == ';' || s.find('\0') != std::string_view::npos) return line;
  if (s.front() == '[') {
    const size_t close = s.find(']');
    if (close == std::string_view::npos) return line;
    const std::string_view name = Trimmed(s.substr(1, close - 1));
    if (name.empty()) return line;
    line.kind = Line::kSection;
    line.name = name;
    return line;
  }
  const size_t eq = s.find('=');
  const std::string_view key = Trimmed(s.substr(0, eq));
  if (key.empty()) return line;
  line.kind = Line::kEntry;
  line.name = key;
  if (eq != std::string_view::npos) {
    line.value = Trimmed(s.substr(eq + 1));
    line.hasValue = true;
  }
  return line;
}

Profile Parse(const std::string& text) {
  Profile p;
  const std::vector<vorm::win::ProfileLine> lines = vorm::win::SplitProfileLines(text);
  if (text.starts_with(vorm::win::kUtf8ByteOrderMark)) p.byteOrderMark = vorm::win::kUtf8ByteOrderMark;
  for (const vorm::win::ProfileLine& line : lines) {
    p.lines.push_back(ParseLine(std::string(line.text)));
    p.lines.back().end = line.end;
  }
  if (!p.lines.empty() && !p.lines.front().end.empty()) p.newline = p.lines.front().end;
  return p;
}

std::string Format(const Profile& p) {
  std::string out = p.byteOrderMark;
  for (const Line& line : p.lines) out += line.raw + line.end;
  return out;
}

Line NewLine(const Profile& p, std::string text) {
  Line line = ParseLine(std::move(text));
  line.end = p.newline;
  return line;
}

// Before lines are added at the end: the last line gets its line break.
void EndLastLine(Profile& p) {
  if (!p.lines.empty() && p.lines.back().end.empty()) p.lines.back().end = p.newline;
}

void InsertLines(Profile& p, size_t at, const std::vector<Line>& lines) {
  if (at == p.lines.size()) EndLastLine(p);
  p.lines.insert(p.lines.begin() + std::ptrdiff_t(at), lines.begin(), lines.end());
}

struct Range {
  size_t header;  // the section line
  size_t end;     // one past its last line
};

std::vector<Range> FindSections(const Profile& p, std::string_view name) {
  std::vector<Range> found;
  for (size_t i = 0; i < p.lines.size(); ++i) {
    if (p.lines[i].kind != Line::kSection || !SameAsGiven(p.lines[i].name, name)) continue;
    size_t end = i + 1;
    while (end < p.lines.size() && p.lines[end].kind != Line::kSection) ++end;
    found.push_back({i, end});
  }
  return found;
}

const Line* FindEntry(const Profile& p, const Range& section, std::string_view key) {
  for (size_t i = section.header + 1; i < section.end; ++i)
    if (p.lines[i].kind == Line::kEntry && SameAsGiven(p.lines[i].name, key)) return &p.lines[i];
  return nullptr;
}

bool HasLineBreak(LPCSTR text) { return text && std::strpbrk(text, "\r\n") != nullptr; }

// A line that begins with "[" is a section's and one that begins with ";"
// a comment, and a key ends at the first "=": a key (or a line of a
// section's text) written so would be read back as another line or key.
bool BeginsAsOtherLine(LPCSTR text) {
  const std::string_view line = Trimmed(text ? text : "");
  return !line.empty() && (line.front() == '[' || line.front() == ';');
}
// An empty key or section name would be written as a line the reader passes
// over (ParseLine).
bool IsWritableKey(LPCSTR key) {
  return !key || (!BeginsAsOtherLine(key) && !std::strchr(key, '=') && !Trimmed(key).empty());
}
// A section's name ends at the first "]".
bool IsWritableSection(LPCSTR name) { return !std::strchr(name, ']') && !Trimmed(name).empty(); }

// Where a profile file lies; `ours` when it is in the registry folder.
bool ProfilePath(LPCSTR fileName, std::string& path, bool& ours) {
  const std::string name = fileName ? fileName : "win.ini";
  if (name.empty()) return false;
  ours = name.find('/') == std::string::npos;
  path = ours ? vorm::win::RegistryFolder() + "/" + name : name;
  return true;
}

// Reads a profile file; false when it cannot be read (missing or refused).
bool Load(LPCSTR fileName, Profile& p) {
  std::string path;
  bool ours = false;
  if (!ProfilePath(fileName, path, ours)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  std::string text;
  int err = 0;
  {
    vorm::win::detail::FileLock lock(path, false);
    err = vorm::win::ReadFileContent(path, text, nullptr);
  }
  if (err) {
    SetLastError(DWORD(vorm::win::detail::ErrorFromErrno(err, ERROR_READ_FAULT)));
    return false;
  }
  p = Parse(text);
  return true;
}

// Applies `change` to the file as it is now, under the exclusive lock, and
// replaces the file when `change` says it changed something.
BOOL Modify(LPCSTR fileName, const std::function<bool(Profile&)>& change) {
  std::string path;
  bool ours = false;
  if (!ProfilePath(fileName, path, ours)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto fail = [](int err) {
    SetLastError(
        DWORD(err == ENOENT ? ERROR_PATH_NOT_FOUND : vorm::win::detail::ErrorFromErrno(err, ERROR_WRITE_FAULT)));
    return FALSE;
  };
  if (ours) {
    std::error_code ec;
    std::filesystem::create_directories(vorm::win::RegistryFolder(), ec);
    if (ec) return fail(ec.value());
  }
  vorm::win::detail::FileLock lock(path, true);
  if (lock.error()) return fail(lock.error());
  std::string text;
  if (const int err = vorm::win::ReadFileContent(path, text, nullptr); err && err != ENOENT) return fail(err);
  Profile p = Parse(text);
  if (!change(p)) return TRUE;
  if (const int err = vorm::win::ReplaceFileContent(path, Format(p), nullptr)) return fail(err);
  return TRUE;
}

DWORD CopyText(std::string_view text, LPSTR out, DWORD size) {
  const size_t n = std::min<size_t>(text.size(), size - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
  return DWORD(n);
}

DWORD CopyList(const std::vector<std::string>& items, LPSTR out, DWORD size) {
  std::string all;
  for (const std::string& item : items) {
    all += item;
    all += '\0';
  }
  if (size < 2) {
    out[0] = '\0';
    return 0;
  }
  if (all.empty()) {
    out[0] = out[1] = '\0';
    return 0;
  }
  if (all.size() < size) {
    std::memcpy(out, all.data(), all.size());
    out[all.size()] = '\0';
    return DWORD(all.size());
  }
  std::memcpy(out, all.data(), size - 2);
  out[size - 2] = out[size - 1] = '\0';
  return size - 2;
}

std::vector<std::string> SectionNames(const Profile& p) {
  std::vector<std::string> names;
  for (const Line& line : p.lines)
    if (line.kind == Line::kSection) names.push_back(line.name);
  return names;
}

// The entries of the first section of that name, as `text(line)` gives them.
std::vector<std::string> SectionItems(const Profile& p, LPCSTR appName, bool withValues) {
  std::vector<std::string> items;
  const auto sections = FindSections(p, appName);
  if (sections.empty()) return items;
  for (size_t i = sections[0].header + 1; i < sections[0].end; ++i) {
    const Line& line = p.lines[i];
    if (line.kind != Line::kEntry) continue;
    items.push_back(withValues && line.hasValue ? line.name + "=" + line.value : line.name);
  }
  return items;
}

std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

}  // namespace

namespace vorm::win {

std::vector<ProfileLine> SplitProfileLines(std::string_view text) {
  if (text.starts_with(kUtf8ByteOrderMark)) text.remove_prefix(kUtf8ByteOrderMark.size());
  std::vector<ProfileLine> lines;
  while (!text.empty()) {
    const size_t stop = text.find_first_of("\r\n");
    if (stop == std::string_view::npos) {
      lines.push_back({text, {}});
      break;
    }
    const size_t endLength = text.substr(stop).starts_with("\r\n") ? 2 : 1;
    lines.push_back({text.substr(0, stop), text.substr(stop, endLength)});
    text.remove_prefix(stop + endLength);
  }
  return lines;
}

}  // namespace vorm::win

DWORD GetPrivateProfileStringA(LPCSTR appName, LPCSTR keyName, LPCSTR defaultValue, LPSTR returned, DWORD size,
                               LPCSTR fileName) {
  if (!returned || size == 0) return 0;
  Profile p;
  const bool loaded = Load(fileName, p);
  if (!appName) return CopyList(loaded ? SectionNames(p) : std::vector<std::string>{}, returned, size);
  if (!keyName) return CopyList(loaded ? SectionItems(p, appName, false) : std::vector<std::string>{}, returned, size);
  if (loaded) {
    const auto sections = FindSections(p, appName);
    const Line* entry = sections.empty() ? nullptr : FindEntry(p, sections[0], keyName);
    if (entry && entry->hasValue) return CopyText(Unquote(entry->value), returned, size);
  }
  std::string_view fallback = defaultValue ? defaultValue : "";
  while (!fallback.empty() && fallback.back() == ' ') fallback.remove_suffix(1);
  return CopyText(fallback, returned, size);
}

BOOL WritePrivateProfileStringA(LPCSTR appName, LPCSTR keyName, LPCSTR value, LPCSTR fileName) {
  if (!appName) {
    // All three null asks to flush a cache; nothing is cached here.
    if (!keyName && !value) return TRUE;
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (HasLineBreak(appName) || HasLineBreak(keyName) || HasLineBreak(value) || !IsWritableSection(appName) ||
      !IsWritableKey(keyName)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return Modify(fileName, [&](Profile& p) {
    const auto sections = FindSections(p, appName);
    if (!keyName || !value) {
      // Delete the section, or the key, in every section of that name, so
      // that no later duplicate shows through.
      bool changed = false;
      for (auto it = sections.rbegin(); it != sections.rend(); ++it) {
        for (size_t i = it->end; i-- > it->header;) {
          const Line& line = p.lines[i];
          const bool drop = !keyName || (line.kind == Line::kEntry && SameAsGiven(line.name, keyName));
          if (drop) {
            p.lines.erase(p.lines.begin() + std::ptrdiff_t(i));
            changed = true;
          }
        }
      }
      return changed;
    }
    const std::string entry = std::string(keyName) + "=" + value;
    if (sections.empty()) {
      InsertLines(p, p.lines.size(), {NewLine(p, "[" + std::string(appName) + "]"), NewLine(p, entry)});
      return true;
    }
    const Range& section = sections[0];
    size_t insertAt = section.header + 1;
    for (size_t i = section.header + 1; i < section.end; ++i) {
      Line& line = p.lines[i];
      if (line.kind != Line::kEntry) continue;
      if (SameAsGiven(line.name, keyName)) {
        if (line.hasValue && line.value == Trimmed(value)) return false;
        const std::string end = line.end;  // the line keeps its own line end
        line = NewLine(p, line.name + "=" + value);  // the file's spelling of the key stays
        line.end = end;
        return true;
      }
      insertAt = i + 1;
    }
    InsertLines(p, insertAt, {NewLine(p, entry)});
    return true;
  });
}

UINT GetPrivateProfileIntA(LPCSTR appName, LPCSTR keyName, INT defaultValue, LPCSTR fileName) {
  char buffer[64];
  if (GetPrivateProfileStringA(appName, keyName, "", buffer, sizeof buffer, fileName) == 0) return UINT(defaultValue);
  const char* p = buffer;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  long long number = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    number = number * 10 + (*p - '0');
    if (number > 0xffffffffLL) number = 0xffffffffLL;
  }
  return UINT(negative ? -number : number);
}

DWORD GetPrivateProfileSectionA(LPCSTR appName, LPSTR returned, DWORD size, LPCSTR fileName) {
  if (!returned || size == 0) return 0;
  Profile p;
  if (!appName || !Load(fileName, p)) return CopyList({}, returned, size);
  return CopyList(SectionItems(p, appName, true), returned, size);
}

BOOL WritePrivateProfileSectionA(LPCSTR appName, LPCSTR text, LPCSTR fileName) {
  if (!appName || HasLineBreak(appName) || !IsWritableSection(appName)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!text) return WritePrivateProfileStringA(appName, nullptr, nullptr, fileName);
  std::vector<std::string> items;
  for (const char* item = text; *item; item += std::strlen(item) + 1) {
    if (HasLineBreak(item) || BeginsAsOtherLine(item) || Trimmed(item).starts_with('=')) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    items.emplace_back(item);
  }
  return Modify(fileName, [&](Profile& p) {
    const auto sections = FindSections(p, appName);
    std::vector<Line> body;
    for (const std::string& item : items) body.push_back(NewLine(p, item));
    if (sections.empty()) {
      body.insert(body.begin(), NewLine(p, "[" + std::string(appName) + "]"));
      InsertLines(p, p.lines.size(), body);
      return true;
    }
    // The blank lines that end the section stay, keeping it apart from the next.
    const Range& section = sections[0];
    size_t end = section.end;
    while (end > section.header + 1 && Trimmed(p.lines[end - 1].raw).empty()) --end;
    p.lines.erase(p.lines.begin() + std::ptrdiff_t(section.header + 1), p.lines.begin() + std::ptrdiff_t(end));
    InsertLines(p, section.header + 1, body);
    return true;
  });
}

DWORD GetPrivateProfileSectionNamesA(LPSTR returned, DWORD size, LPCSTR fileName) {
  if (!returned || size == 0) return 0;
  Profile p;
  if (!Load(fileName, p)) return CopyList({}, returned, size);
  return CopyList(SectionNames(p), returned, size);
}

DWORD GetProfileStringA(LPCSTR appName, LPCSTR keyName, LPCSTR defaultValue, LPSTR returned, DWORD size) {
  return GetPrivateProfileStringA(appName, keyName, defaultValue, returned, size, nullptr);
}

BOOL WriteProfileStringA(LPCSTR appName, LPCSTR keyName, LPCSTR value) {
  return WritePrivateProfileStringA(appName, keyName, value, nullptr);
}

UINT GetProfileIntA(LPCSTR appName, LPCSTR keyName, INT defaultValue) {
  return GetPrivateProfileIntA(appName, keyName, defaultValue, nullptr);
}

DWORD GetProfileSectionA(LPCSTR appName, LPSTR returned, DWORD size) {
  return GetPrivateProfileSectionA(appName, returned, size, nullptr);
}
