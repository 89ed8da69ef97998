#include "base/resources.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/charset/characterhandler.h"
#include "base/messageids.h"
#include "platform/win/stringtable.h"

namespace {

// The library's own string table, read before the resource library is loaded.
// Besides the names it needs to find the library, it holds the message-box
// caption: the one box shown before the library is loaded says that it
// cannot be loaded, and a box without a caption would not say whose it is.
const std::map<unsigned, std::string>& OwnTable() {
  static const std::map<unsigned, std::string> table = {
      {kResProductName, "VormWord"},
      {kMsgCannotLoad, "%1 does not exist or can not be loaded."},
      {kMsgBoxCaption, "VormWord"},
      {kResHomeVariable, "VORM_HOME"},
      {kResResourceVariable, "VORM_RESOURCE"},
      {kResRegistryKey, "SOFTWARE\\HALVERN SOFTWARE\\VORMWORD"},
      {kResResourceFileName, "vorm.rsc"},
  };
  return table;
}

std::map<unsigned, std::string>& LoadedTable() {
  static std::map<unsigned, std::string> table;
  return table;
}

}  // namespace

VormString LoadResourceString(unsigned id) {
  auto loaded = LoadedTable().find(id);
  if (loaded != LoadedTable().end()) return VormString(loaded->second);
  auto own = OwnTable().find(id);
  return own != OwnTable().end() ? VormString(own->second) : VormString();
}

// The message is formatted whole, however long: cutting it at 255
// characters before the inserts go in, as a fixed buffer once did, would
// lose the end of a long message and could cut a "%1" in two.
VormString FormatResourceString(unsigned id, const VormString& insert1) {
  return vorm::base::FormatMessageText(LoadResourceString(id), {insert1.c_str()});
}

VormString FormatResourceString(unsigned id, const VormString& insert1, const VormString& insert2) {
  return vorm::base::FormatMessageText(LoadResourceString(id), {insert1.c_str(), insert2.c_str()});
}

VormString FormatResourceString(unsigned id, const VormString& insert1, const VormString& insert2,
                                const VormString& insert3) {
  return vorm::base::FormatMessageText(LoadResourceString(id), {insert1.c_str(), insert2.c_str(), insert3.c_str()});
}

VormString MessageCaption() { return LoadResourceString(kMsgBoxCaption); }

namespace vorm::base {

bool LoadResourceStrings(const std::string& path) { return vorm::win::ReadStringTableFile(path, LoadedTable()); }

bool LoadResourceLibraryFrom(const VormString& home, const VormString& resourceFolder, VormString& candidate) {
  VormString fileName = LoadResourceString(kResResourceFileName);
  std::error_code error;
  candidate = VormString();
  if (!home.isEmpty()) {
    candidate = home;
    candidate.append("/domains/");
    candidate.append(fileName);
  }
  if (candidate.isEmpty() || !std::filesystem::is_regular_file(candidate.str(), error)) {
    if (resourceFolder.isEmpty()) {
      if (candidate.isEmpty()) candidate = fileName;
      return false;
    }
    candidate = resourceFolder;
    candidate.append('/');
    candidate.append(fileName);
    if (!std::filesystem::is_regular_file(candidate.str(), error)) return false;
  }
  return LoadResourceStrings(candidate.str());
}

void ResetResourceStrings() { LoadedTable().clear(); }

std::string QuotedText(std::string_view text) {
  if (text.size() <= kQuotedTextLimit) return std::string(text);
  std::size_t cut = kQuotedTextLimit;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "\u2026";
}

VormString FormatMessageText(const VormString& text, std::initializer_list<const char*> inserts) {
  std::vector<const char*> given(inserts);
  const char* p = text.c_str();
  std::string out;
  while (*p != '\0') {
    if (*p == '%') {
      char c = p[1];
      int index = c >= '1' && c <= '9' ? c - '1' : c >= 'A' && c <= 'Z' ? 9 + (c - 'A') : -1;
      if (index >= 0) {
        if (static_cast<size_t>(index) >= given.size()) out.push_back('?');
        else if (given[index] != nullptr) out.append(given[index]);
        p += 2;
        continue;
      }
      out.push_back('%');
      ++p;
      continue;
    }
    int length = MaxCharacterBytes() > 1 ? CharacterLengthAt(p) : 1;
    out.append(p, static_cast<size_t>(length));
    p += length;
  }
  return VormString(out);
}

}  // namespace vorm::base
