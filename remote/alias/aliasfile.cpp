// The alias-file reader; see aliasfile.h. Sections are read with the
// platform's profile functions, so blanks, comments and the letter case of
// section names follow the settings files; the file's lines are checked once
// before (aliaslines.h), since those functions pass quietly over lines they
// cannot place.
#include "remote/alias/aliasfile.h"

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <iostream>
#include <set>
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

// The first size of the buffer the profile functions fill; a list that
// does not fit (they answer its size less two) is asked for again with a
// buffer twice as large, so that a section of any length reads whole. The
// settings files' own readers leave a section that does not fit their
// buffer empty, which would show what the section hides.
constexpr DWORD kFirstBufferSize = 4096;

// The list the profile function `read` answers, whole.
std::vector<char> WholeList(const std::function<DWORD(char*, DWORD)>& read) {
  std::vector<char> buffer(kFirstBufferSize, '\0');
  while (read(buffer.data(), DWORD(buffer.size())) == buffer.size() - 2) buffer.assign(buffer.size() * 2, '\0');
  return buffer;
}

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

// Why the file that is there cannot be used, or "" (a missing file gives no
// aliases, and is no error); `lines` receives what the check of its lines
// found.
std::string FileProblem(const std::string& path, vorm::remote::AliasLineCheck& lines) {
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

// A member that a HIDE.<member> line of its section hides is left out of
// the key order wherever its own line stands, before or after the HIDE
// line: the loaders list a member at its first line, and one listed at its
// alias line before the HIDE line would be shown. Members match in any
// letter case, as the loaders match them.
void DropHiddenMembers(std::vector<std::string>& keys) {
  std::set<std::string> hidden;
  for (const std::string& key : keys)
    if (StartsWith(key, "HIDE.")) hidden.insert(ToLower(VormString(key.substr(5))).str());
  std::erase_if(keys, [&](const std::string& key) {
    return !StartsWith(key, "HIDE.") && hidden.count(ToLower(VormString(key)).str()) != 0;
  });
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

// A file that is there but cannot be read as written is refused: whatever
// it hides would otherwise show. Its domain reads as hidden (isHidden), so
// that it is not loaded, and getRefusal says why.
bool AliasFile::usable() {
  if (!checked_) {
    checked_ = true;
    vorm::remote::AliasLineCheck lines;
    const std::string why = error_.isEmpty() && !path_.isEmpty() ? FileProblem(path_.str(), lines) : "";
    const std::string refusal = why.empty() ? lines.refusal : why;
    if (!refusal.empty()) {
      refusal_ = AboutFile(path_, refusal, "; the domain is not loaded, so that nothing the file hides is shown.");
      error_ = refusal_;
    } else if (!lines.passedOver.empty()) {
      lineProblem_ = AboutFile(path_, lines.passedOver, "; the line is passed over.");
    }
  }
  return error_.isEmpty() && !path_.isEmpty();
}

VormString AliasFile::getError() {
  usable();
  return error_;
}

VormString AliasFile::getRefusal() {
  usable();
  return refusal_;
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
  const std::vector<char> buffer = WholeList([&](char* into, DWORD size) {
    return GetPrivateProfileSectionA(sectionName.c_str(), into, size, path_.c_str());
  });
  for (const std::string& line : ListItems(buffer)) {
    const size_t eq = line.find('=');
    const std::string key = line.substr(0, eq);
    section.values[key] = eq == std::string::npos ? "" : line.substr(eq + 1);
    if (!StartsWith(key, "ALIAS") && !StartsWith(key, "AKA") && !StartsWith(key, "ARG")) section.keyOrder.push_back(key);
  }
  DropHiddenMembers(section.keyOrder);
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
  if (section.isEmpty() && !getRefusal().isEmpty()) return true;
  return hasKey(section, section.isEmpty() || name.isEmpty() ? VormString("HIDE") : Joined("HIDE", name));
}

const std::vector<std::string>& AliasFile::getKeyOrder(const VormString& section) {
  return readSection(section).keyOrder;
}

void AliasFile::loadSectionOrder(std::map<std::string, int>& order) {
  order.clear();
  if (!usable()) return;
  const std::vector<char> buffer =
      WholeList([&](char* into, DWORD size) { return GetPrivateProfileSectionNamesA(into, size, path_.c_str()); });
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
  if (const VormString refusal = aliases.getRefusal(); !refusal.isEmpty()) {
    std::cerr << "*** Error: " << refusal.str() << std::endl;
    ShowError(refusal);
    return;
  }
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
