// What the data-services loader reads from a domain's alias file: whether
// the domain is hidden, alias and other names of classes, members and
// arguments, the order of a class section's lines and of the sections.
// A domain without an alias file has none of these.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/vormstring.h"

class AliasFile;

namespace vorm::kdvi {

class DomainAliases {
 public:
  explicit DomainAliases(const VormString& domain);
  ~DomainAliases();
  DomainAliases(const DomainAliases&) = delete;
  DomainAliases& operator=(const DomainAliases&) = delete;

  bool isHidden() const;
  // Reports the file's first line that does not parse (ReportAliasLineProblem).
  void reportLineProblem() const;
  // Section "" is the domain's own section.
  VormString getAlias(const VormString& section, const VormString& name) const;
  VormString getAka(const VormString& section, const VormString& name) const;
  // The keys of a class section in file order, without ALIAS, AKA and ARG
  // keys.
  std::vector<VormString> getKeyOrder(const VormString& section) const;
  // True when the key is a HIDE key; the prefix is then removed.
  static bool stripHidePrefix(VormString& key);
  // Lower-cased section name to its position in the file.
  std::map<std::string, int> sectionOrder() const;

 private:
  // The reader keeps what it read, so it changes under const reads.
  std::unique_ptr<AliasFile> file_;
};

}  // namespace vorm::kdvi
