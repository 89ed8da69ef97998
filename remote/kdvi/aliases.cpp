// Alias-file reading for the data-services loader (aliases.h), through the
// alias-file reader of the remote domains. A file that cannot be used gives
// no aliases, and the domain loads with the names the core gives.
#include "remote/kdvi/aliases.h"

#include "remote/alias/aliasfile.h"

namespace vorm::kdvi {

DomainAliases::DomainAliases(const VormString& domain)
    : file_(std::make_unique<AliasFile>(domain, kDataServiceAliasFolder)) {}

DomainAliases::~DomainAliases() = default;

bool DomainAliases::isHidden() const { return file_->isHidden(VormString(), VormString()); }

void DomainAliases::reportLineProblem() const { vorm::remote::ReportAliasLineProblem(*file_); }

VormString DomainAliases::getAlias(const VormString& section, const VormString& name) const {
  return file_->getAlias(section, name);
}

VormString DomainAliases::getAka(const VormString& section, const VormString& name) const {
  return file_->getAka(section, name);
}

std::vector<VormString> DomainAliases::getKeyOrder(const VormString& section) const {
  std::vector<VormString> keys;
  for (const std::string& key : file_->getKeyOrder(section)) keys.emplace_back(key);
  return keys;
}

bool DomainAliases::stripHidePrefix(VormString& key) { return ::stripHidePrefix(key); }

std::map<std::string, int> DomainAliases::sectionOrder() const {
  std::map<std::string, int> order;
  file_->loadSectionOrder(order);
  return order;
}

}  // namespace vorm::kdvi
