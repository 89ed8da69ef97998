// Alias files: how an administrator renames, hides and orders what a remote
// domain offers to template authors, without touching the tool behind it.
// One optional file per domain, <VORM_HOME>/domains/<folder>/<domain>.als, in
// settings-file syntax:
//
//   [<domain>]   ALIAS=, AKA= (the domain's names), HIDE (the domain is not loaded)
//   [<class>]    ALIAS=, AKA= (the class's names), <member>=alias, AKA.<member>=,
//                HIDE.<member>; the order of member lines orders the members
//   [<type>]     ARG.<argument>=, AKA.ARG.<argument>= (locator arguments)
//
// Section names match in any letter case; keys are compared exactly. The
// order of the class sections orders the classes.
//
// How it fails: a missing file, section or key reads as empty. No home
// folder (VORM_HOME undefined or empty, which would otherwise put the file
// under the root folder) or a domain name that cannot name a file gives no
// aliases, and getError says why. A file that is there but cannot be read
// as it is written (a folder, an unreadable file, text in UTF-16 or UTF-32,
// a section given a second time, of which the settings files' reader would
// read only the first) is refused: its domain reads as hidden, so that it is
// not loaded, and getRefusal (and getError) name the file, and the line
// where there is one. What an alias file hides never shows. A line that does
// not parse is passed over, as the settings files' reader passes over it,
// and getLineProblem names the file and the line; the rest of the file
// counts, its HIDE keys included. Lines before the first section belong to
// no section and are passed over silently. Lines may end in LF, CR LF or a
// lone CR, and a UTF-8 byte-order mark may stand first. A section of any
// length reads whole.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/vormstring.h"

// The folders under <home>/domains. The data-service domains keep their
// files in the first; the bridge domains pass the second, their own folder,
// for every reading of their alias files (the bridge's registration, its
// domain objects and its schema alike), so that a bridge domain and a
// data-service domain of the same name never share a file.
inline constexpr const char kDataServiceAliasFolder[] = "kdvi";
inline constexpr const char kBridgeAliasFolder[] = "daskin";

class AliasFile {
 public:
  struct Section {
    // Key to value; a key given twice keeps its last value.
    std::map<std::string, std::string> values;
    // The keys in file order, without those beginning with ALIAS, AKA or
    // ARG, and without the lines of members a HIDE.<member> line of the
    // section hides (in any letter case, before or after it); a key given
    // twice is listed twice.
    std::vector<std::string> keyOrder;
  };

  // No file is read here.
  AliasFile(const VormString& domainName, const VormString& folder);

  // The file's path; "" when it cannot be named (see getError).
  const VormString& getPath() const { return path_; }
  // Why the file gives no aliases; "" when it gives its own (a missing file
  // included). Checks the file on first use.
  VormString getError();
  // Why the file is refused, naming it and the line; "" when it is not.
  // Checks the file on first use.
  VormString getRefusal();
  // The first line of the file that does not parse, with the file and its
  // number; "" when every line does. Checks the file on first use.
  VormString getLineProblem();

  // The section as read on its first use; the same name in another letter
  // case is read again. An empty name is the domain's own section.
  const Section& readSection(const VormString& section);
  VormString getValue(const VormString& section, const VormString& key);
  bool hasKey(const VormString& section, const VormString& key);

  // With an empty section: the domain's ALIAS (AKA, HIDE); with an empty
  // name: the section's ALIAS (AKA, HIDE); otherwise the name's own key
  // (<name>, AKA.<name>, HIDE.<name>) in the section.
  VormString getAlias(const VormString& section, const VormString& name);
  VormString getAka(const VormString& section, const VormString& name);
  // A refused file hides its whole domain (getRefusal).
  bool isHidden(const VormString& section, const VormString& name);

  const std::vector<std::string>& getKeyOrder(const VormString& section);

  // Empties `order`, then numbers the file's section names from 1 in file
  // order, lower-cased; a name given twice keeps its later position.
  void loadSectionOrder(std::map<std::string, int>& order);

 private:
  bool usable();

  VormString domainName_;
  VormString path_;
  VormString error_;
  VormString refusal_;
  VormString lineProblem_;
  bool checked_ = false;
  std::map<std::string, Section> sections_;
};

// Removes a leading "HIDE." and answers true; otherwise leaves the text.
bool stripHidePrefix(VormString& text);

namespace vorm::remote {

// Tells the start-up why the alias file is refused (an error line in the
// log, standard error, and an error message), or else about its first line
// that does not parse, when it has one (a warning line and a warning
// message), each naming the file and the line.
void ReportAliasLineProblem(AliasFile& aliases);

// Forgets the home folder found by the first alias file. For tests.
void ResetAliasHome();

}  // namespace vorm::remote
