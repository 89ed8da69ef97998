// Alias-file reading for the data-services loader (aliases.h). Until the
// alias-file reader joins the build every domain reads as one without an
// alias file.
#include "remote/kdvi/aliases.h"

namespace vorm::kdvi {

DomainAliases::DomainAliases(const VormString&) {}
DomainAliases::~DomainAliases() = default;
bool DomainAliases::isHidden() const { return false; }
VormString DomainAliases::getAlias(const VormString&, const VormString&) const { return VormString(); }
VormString DomainAliases::getAka(const VormString&, const VormString&) const { return VormString(); }
std::vector<VormString> DomainAliases::getKeyOrder(const VormString&) const { return {}; }
bool DomainAliases::stripHidePrefix(VormString&) { return false; }
std::map<std::string, int> DomainAliases::sectionOrder() const { return {}; }

}  // namespace vorm::kdvi
