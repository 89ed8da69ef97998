// Harness for the settings file (vorm.ini in the user-data folder): the
// input is the file, read through the profile functions (section names,
// the keys of a section, values with a large and a small buffer) and
// through the setting store (a key of any section, and a setting of the
// setting section). Both must agree, lists must end in two zeros, and a
// value cut to a small buffer must be the start of the whole one. Then a
// key the file has and a key of a new section are written through the
// setting store: they must read back as written, a key that would be read
// back otherwise must be refused, and every other key must read as it
// read before.
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/messageids.h"
#include "base/resources.h"
#include "base/settingstore.h"
#include "base/vormstring.h"
#include "fuzz/support/fuzz_support.h"
#include "platform/win/asciitext.h"
#include "platform/win/profile.h"

namespace {

// Sections and keys looked at, at most: enough for every shape of file.
constexpr size_t kMostSections = 4;
constexpr size_t kMostKeys = 4;
constexpr DWORD kListSize = 1 << 16;
constexpr DWORD kSmallSize = 5;
// What the setting store reads of a value, at most.
constexpr size_t kStoreValueSize = 4095;
constexpr const char kSettingSection[] = "Settings";
constexpr const char kNewSection[] = "Fuzz written section";
constexpr const char kNewKey[] = "FuzzWrittenKey";
constexpr const char kWritten[] = "written value";
// A default no file's value can be (values never hold a line break), so
// that a missing key is told from an empty one.
constexpr const char kMissing[] = "\nmissing";

struct Entry {
  std::string section, key, value;
};

// The settings file, as a name in the scratch folder and as a path.
std::string& SettingsName() {
  static std::string name;
  return name;
}
std::string& SettingsFile() {
  static std::string path;
  return path;
}

// The user-data folder with its settings file, and the setting store
// pointed at it (once: the first binding of a name wins).
void Prepare() {
  if (!SettingsFile().empty()) return;
  if (!vorm::base::LoadResourceStrings(VORM_RESOURCES)) vorm::fuzz::Fail("cannot load the texts " VORM_RESOURCES);
  const std::string folder = vorm::fuzz::ScratchPath("userdata");
  ::mkdir(folder.c_str(), 0700);
  BindSettingOverride(LoadResourceString(kResUserDataVariable), VormString(folder));
  SettingsName() = "userdata/" + LoadResourceString(kResSettingsFileName).str();
  SettingsFile() = vorm::fuzz::ScratchPath(SettingsName());
}

// Zero-separated items up to the two zeros at the end.
std::vector<std::string> List(const std::vector<char>& buffer, DWORD length, const char* what) {
  if (length >= buffer.size() - 1 || buffer[length] != '\0' || buffer[length + 1] != '\0')
    vorm::fuzz::Fail(std::string("a list of ") + what + " does not end in two zeros");
  std::vector<std::string> items;
  for (DWORD at = 0; at < length; at += static_cast<DWORD>(std::strlen(&buffer[at])) + 1)
    items.emplace_back(&buffer[at]);
  return items;
}

std::vector<std::string> Sections() {
  std::vector<char> buffer(kListSize);
  const char* file = SettingsFile().c_str();
  return List(buffer, GetPrivateProfileSectionNamesA(buffer.data(), kListSize, file), "sections");
}

std::vector<std::string> Keys(const std::string& section) {
  std::vector<char> buffer(kListSize);
  const DWORD length =
      GetPrivateProfileStringA(section.c_str(), nullptr, "", buffer.data(), kListSize, SettingsFile().c_str());
  return List(buffer, length, "keys");
}

std::string Value(const std::string& section, const std::string& key) {
  std::vector<char> buffer(kListSize);
  const DWORD length = GetPrivateProfileStringA(section.c_str(), key.c_str(), kMissing, buffer.data(), kListSize,
                                                SettingsFile().c_str());
  const std::string value(buffer.data(), length);
  char small[kSmallSize];
  const DWORD cut = GetPrivateProfileStringA(section.c_str(), key.c_str(), kMissing, small, kSmallSize,
                                             SettingsFile().c_str());
  if (cut != std::min<size_t>(value.size(), kSmallSize - 1) || value.compare(0, cut, small, cut) != 0 || small[cut])
    vorm::fuzz::Fail("a value cut to a small buffer is not the start of the whole: " + value);
  return value;
}

void CheckStore(const Entry& entry) {
  // The store's texts end at a zero byte, as the C strings it reads.
  const std::string value = entry.value == kMissing ? "" : entry.value.substr(0, entry.value.find('\0'));
  const std::string expected = value.substr(0, kStoreValueSize);
  if (ReadIniSetting(entry.section.c_str(), entry.key.c_str()).str() != expected)
    vorm::fuzz::Fail("the setting store reads " + entry.section + "/" + entry.key + " otherwise");
  // A setting of the setting section, unless it names the user-data folder
  // bound above.
  if (strcasecmp(entry.section.c_str(), kSettingSection) == 0 &&
      strcasecmp(entry.key.c_str(), LoadResourceString(kResUserDataVariable).c_str()) != 0 &&
      LookupSetting(entry.key.c_str()).str() != expected)
    vorm::fuzz::Fail("the setting " + entry.key + " is looked up otherwise");
}

std::vector<Entry> ReadAll() {
  std::vector<Entry> entries;
  std::vector<std::string> sections = Sections();
  if (sections.size() > kMostSections) sections.resize(kMostSections);
  for (const std::string& section : sections) {
    std::vector<std::string> keys = Keys(section);
    if (keys.size() > kMostKeys) keys.resize(kMostKeys);
    for (const std::string& key : keys) entries.push_back({section, key, Value(section, key)});
  }
  return entries;
}

// A name as the profile functions compare it: without blanks at its ends.
std::string Trimmed(const std::string& name) { return std::string(vorm::win::Trim(name, vorm::win::kProfileBlanks)); }

bool SameKey(const Entry& entry, const std::string& section, const std::string& key) {
  return strcasecmp(Trimmed(entry.section).c_str(), Trimmed(section).c_str()) == 0 &&
         strcasecmp(Trimmed(entry.key).c_str(), Trimmed(key).c_str()) == 0;
}

void Write(const char* section, const char* key) {
  if (!WriteIniSetting(section, key, kWritten))
    vorm::fuzz::Fail(std::string("the setting store cannot write ") + section + "/" + key);
  if (Value(section, key) != kWritten) vorm::fuzz::Fail(std::string("a written key reads otherwise: ") + key);
}

// Names that would be read back as another line or name are refused for
// writing: a line break in a name, a key that begins as a section or a
// comment or holds "=" (the list of a section's keys shows the part of a
// key after a zero byte as a key of its own, which may begin so).
bool Writable(const Entry& entry) {
  const std::string key = Trimmed(entry.key);
  return entry.section.find('\r') == std::string::npos && entry.key.find('\r') == std::string::npos &&
         entry.key.find('=') == std::string::npos && (key.empty() || (key[0] != '[' && key[0] != ';'));
}

void CheckWrites(const std::vector<Entry>& before) {
  for (const Entry& entry : before)
    if (!Writable(entry) && WriteIniSetting(entry.section.c_str(), entry.key.c_str(), kWritten))
      vorm::fuzz::Fail("a key that would be read back otherwise is written: " + entry.key);
  const auto writable = std::find_if(before.begin(), before.end(), Writable);
  const Entry* first = writable == before.end() ? nullptr : &*writable;
  if (first) Write(first->section.c_str(), first->key.c_str());
  Write(kNewSection, kNewKey);
  for (const Entry& entry : before) {
    const bool written = (first && SameKey(entry, first->section, first->key)) || SameKey(entry, kNewSection, kNewKey);
    if (!written && Value(entry.section, entry.key) != entry.value)
      vorm::fuzz::Fail("a write changes another key: " + entry.section + "/" + entry.key);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorm::fuzz::Setup();
  Prepare();
  vorm::fuzz::WriteScratch(SettingsName(), data, size);
  const std::vector<Entry> entries = ReadAll();
  for (const Entry& entry : entries) CheckStore(entry);
  CheckWrites(entries);
  return 0;
}
