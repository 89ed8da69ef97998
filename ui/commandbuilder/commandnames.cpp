// The names of new OPEN and REPEAT commands; see commandnames.h.
#include "ui/commandbuilder/commandnames.h"

#include <cctype>
#include <string>

namespace vorm::commandbuilder {

namespace {

std::string WithoutBlanks(const VormString& text) {
  std::string out = text.str();
  for (char& c : out)
    if (std::isspace(static_cast<unsigned char>(c))) c = '_';
  return out;
}

}  // namespace

VormString OpenCommandName(const VormString& domainAlias, const VormString& classAlias) {
  return VormString(WithoutBlanks(domainAlias) + "_" + WithoutBlanks(classAlias));
}

VormString RepeatCommandName(const VormString& classAlias, const VormString& relationName,
                             const std::function<bool(const VormString&)>& inUse) {
  if (!inUse(classAlias)) return classAlias;
  if (!inUse(relationName)) return relationName;
  for (unsigned long n = 2;; ++n) {
    VormString candidate(classAlias.str() + std::to_string(n));
    if (!inUse(candidate)) return candidate;
  }
}

}  // namespace vorm::commandbuilder
