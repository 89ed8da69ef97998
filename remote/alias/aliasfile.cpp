// The alias-file reader; see aliasfile.h. Sections are read with the
// platform's profile functions, so blanks, comments and the letter case of
// section names follow the settings files; the file's lines are checked once
// before (aliaslines.h), since those functions pass quietly over lines they
// cannot place.
#include "remote/alias/aliasfile.h"

#include <sys/stat.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "base/messagebox.h"
#include "base/messageids.h"
#include "base/resources.h"
#include "base/stringfunctions.h"
#include "platform/win/profile.h"
#include "remote/alias/aliaslines.h"
#include "remote/alias/settingfolder.h"

namespace {

// The settings files' reader answers this many characters when a list does
// not fit the buffer (its size less two).
constexpr DWORD kSectionBufferSize = 4096;
constexpr DWORD kSectionTooLarge = kSectionBufferSize - 2;

// The home folder, looked up by the first alias file that finds one.
VormString& KnownHome() {
  static VormString home;
  return home;
}

bool HomeFolder(VormString& home, VormString& error) {
  if (!KnownHome().isEmpty()) {
    home = KnownHome();
    return true;
  }
  if (!vorm::remote::SettingFolder(LoadResourceString(kResHomeVariable), home, error)) return false;
  KnownHome() = home;
  return true;
}

// The domain's name comes from the tool behind it: it names a file only when
// it cannot lead out of the alias folder.
bool NamesAFile(const VormString& name) {
  const std::string& s = name.str();
  return !s.empty() && s != "." && s != ".." && s.find_first_of("/\\") == std::string::npos &&
         s.find('\0') == std::string::npos;
}

// Why the file gives no aliases, or "" (a missing file gives none, and is
// no error); `lines` receives the first line that does not parse, or "".
std::string FileProblem(const std::string& path, std::string& lines) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return "";
  if (S_ISDIR(info.st_mode)) return "is a folder";
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  if (!in.is_open() || in.bad()) return "cannot be read";
  lines = vorm::remote::CheckAliasLines(text.str());
  return "";
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// "The alias file <path>, <what><then>".
VormString AboutFile(const VormString& path, const std::string& what, const char* then) {
  VormString text("The alias file ");
  text.append(path);
  text.append(", ");
  text.append(VormString(what));
  text.append(then);
  return text;
}

// The zero-ended texts of a list the profile functions filled.
std::vector<std::string> ListItems(const std::vector<char>& buffer) {
  std::vector<std::string> items;
  for (const char* item = buffer.data(); *item != '\0'; item += items.back().size() + 1) items.emplace_back(item);
  return items;
}

VormString Joined(const char* prefix, const VormString& name) {
  VormString key(prefix);
  key.append(".");
  key.append(name);
  return key;
}

}  // namespace

AliasFile::AliasFile(const VormString& domainName, const VormString& folder) : domainName_(domainName) {
  VormString home;
  if (!HomeFolder(home, error_)) return;
  if (!NamesAFile(domainName)) {
    error_ = VormString("The domain name \"");
    error_.append(domainName);
    error_.append("\" cannot name an alias file.");
    return;
  }
  path_ = home;
  for (const VormString& part : {VormString("domains"), folder, domainName})
    path_.append("/"), path_.append(part);
  path_.append(".als");
}

bool AliasFile::usable() {
  if (!checked_) {
    checked_ = true;
    std::string lines;
    const std::string why = error_.isEmpty() && !path_.isEmpty() ? FileProblem(path_.str(), lines) : "";
    if (!why.empty()) error_ = AboutFile(path_, why, "; the domain keeps the names its tool gives.");
    if (!lines.empty()) lineProblem_ = AboutFile(path_, lines, "; the line is passed over.");
  }
  return error_.isEmpty() && !path_.isEmpty();
}

VormString AliasFile::getError() {
  usable();
  return error_;
}

VormString AliasFile::getLineProblem() {
  usable();
  return lineProblem_;
}

const AliasFile::Section& AliasFile::readSection(const VormString& name) {
  const VormString& sectionName = name.isEmpty() ? domainName_ : name;
  auto [at, added] = sections_.try_emplace(sectionName.str());
  Section& section = at->second;
  if (!added || !usable()) return section;
  std::vector<char> buffer(kSectionBufferSize, '\0');
  const DWORD length = GetPrivateProfileSectionA(sectionName.c_str(), buffer.data(), kSectionBufferSize, path_.c_str());
  if (length == kSectionTooLarge) return section;
  for (const std::string& line : ListItems(buffer)) {
    const size_t eq = line.find('=');
    const std::string key = line.substr(0, eq);
    section.values[key] = eq == std::string::npos ? "" : line.substr(eq + 1);
    if (!StartsWith(key, "ALIAS") && !StartsWith(key, "AKA") && !StartsWith(key, "ARG")) section.keyOrder.push_back(key);
  }
  return section;
}

VormString AliasFile::getValue(const VormString& section, const VormString& key) {
  const Section& s = readSection(section);
  const auto found = s.values.find(key.str());
  return found == s.values.end() ? VormString() : VormString(found->second);
}

bool AliasFile::hasKey(const VormString& section, const VormString& key) {
  return readSection(section).values.count(key.str()) != 0;
}

VormString AliasFile::getAlias(const VormString& section, const VormString& name) {
  return getValue(section, section.isEmpty() || name.isEmpty() ? VormString("ALIAS") : name);
}

VormString AliasFile::getAka(const VormString& section, const VormString& name) {
  return getValue(section, section.isEmpty() || name.isEmpty() ? VormString("AKA") : Joined("AKA", name));
}

bool AliasFile::isHidden(const VormString& section, const VormString& name) {
  return hasKey(section, section.isEmpty() || name.isEmpty() ? VormString("HIDE") : Joined("HIDE", name));
}

const std::vector<std::string>& AliasFile::getKeyOrder(const VormString& section) {
  return readSection(section).keyOrder;
}

void AliasFile::loadSectionOrder(std::map<std::string, int>& order) {
  order.clear();
  if (!usable()) return;
  std::vector<char> buffer(kSectionBufferSize, '\0');
  if (GetPrivateProfileSectionNamesA(buffer.data(), kSectionBufferSize, path_.c_str()) == kSectionTooLarge) return;
  int position = 0;
  for (const std::string& name : ListItems(buffer)) order[ToLower(VormString(name)).str()] = ++position;
}

bool stripHidePrefix(VormString& text) {
  if (!StartsWith(text.str(), "HIDE.")) return false;
  text.removeLeading(5);
  return true;
}

namespace vorm::remote {

void ResetAliasHome() { KnownHome().clear(); }

void ReportAliasLineProblem(AliasFile& aliases) {
  const VormString problem = aliases.getLineProblem();
  if (problem.isEmpty()) return;
  // Named in the log and a message, not passed over in silence: an
  // administrator's mistake in the file would otherwise change what a domain
  // shows unnoticed (remote/README.md).
  std::cerr << "*** Warning: " << problem.str() << std::endl;
  // The problem's own words: no status code's message after them, which
  // would speak of a missing program or file.
  ShowWarning(problem);
}

}  // namespace vorm::remote
