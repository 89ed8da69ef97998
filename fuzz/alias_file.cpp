// Harness for alias files: the input is a domain's alias file, read as the
// data-service domains read it. Every section the file names is looked up
// with its keys, and what comes back is checked against the reader's
// promises: a readable file is usable unless the line check refuses it
// (then its domain reads as hidden), a line that does not parse is named
// exactly when the line check finds one, and every key listed in a
// section's order has a value there.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "base/resources.h"
#include "base/settingstore.h"
#include "fuzz/support/fuzz_support.h"
#include "remote/alias/aliasfile.h"
#include "remote/alias/aliaslines.h"

namespace {

constexpr const char* kDomain = "Fuzzed";

// The home folder with its alias folder, and the message that names the
// home setting; made once.
std::string AliasPath() {
  static const std::string path = [] {
    const std::string rsc = vorm::fuzz::WriteScratch("vorm.rsc", reinterpret_cast<const uint8_t*>("57000\tVORM_HOME\n"), 16);
    vorm::base::LoadResourceStrings(rsc);
    const std::string home = vorm::fuzz::ScratchPath("home");
    std::filesystem::create_directories(home + "/domains/" + kDataServiceAliasFolder);
    BindSettingOverride("VORM_HOME", home);
    return home + "/domains/" + kDataServiceAliasFolder + "/" + kDomain + ".als";
  }();
  return path;
}

void LookUpSection(AliasFile& aliases, const std::string& section, bool usable) {
  const AliasFile::Section& read = aliases.readSection(section);
  if (!usable && !read.values.empty()) vorm::fuzz::Fail("a file reported unusable gave keys in " + section);
  for (const std::string& key : aliases.getKeyOrder(section)) {
    if (!read.values.count(key)) vorm::fuzz::Fail("the key order lists " + key + ", which has no value");
    VormString member(key);
    stripHidePrefix(member);
    aliases.getAlias(section, member);
    aliases.getAka(section, member);
    aliases.isHidden(section, member);
  }
  aliases.getAlias(section, "");
  aliases.isHidden(section, "");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorm::fuzz::Setup();
  const std::string path = AliasPath();
  const std::string text(reinterpret_cast<const char*>(data), size);
  vorm::fuzz::WriteScratch("home/domains/kdvi/Fuzzed.als", data, size);
  AliasFile aliases(kDomain, kDataServiceAliasFolder);
  if (aliases.getPath() != VormString(path)) vorm::fuzz::Fail("the alias file is not where it was written");
  // A file written where it is looked for is usable unless the line check
  // refuses it; a refused file hides its domain. A line that does not
  // parse is passed over and named, the rest of the file counts.
  const vorm::remote::AliasLineCheck check = vorm::remote::CheckAliasLines(text);
  const bool usable = aliases.getError().isEmpty();
  if (usable != check.refusal.empty()) vorm::fuzz::Fail("the file's use does not follow the line check's refusal");
  if (!usable && !aliases.isHidden("", "")) vorm::fuzz::Fail("a refused file does not hide its domain");
  if (usable && aliases.getLineProblem().isEmpty() != check.passedOver.empty())
    vorm::fuzz::Fail("the line problem does not follow the line check");
  std::map<std::string, int> order;
  aliases.loadSectionOrder(order);
  if (!usable && !order.empty()) vorm::fuzz::Fail("a file reported unusable gave a section order");
  LookUpSection(aliases, "", usable);
  for (const auto& [section, position] : order) LookUpSection(aliases, section, usable);
  return 0;
}
