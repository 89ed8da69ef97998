// The names of new OPEN and REPEAT commands; see commandnames.h.
#include "ui/commandbuilder/commandnames.h"

#include <cctype>
#include <string>

namespace vorm::commandbuilder {

namespace {

// A command's name may not hold a blank (the OPEN editor, which opens on
// the new OPEN at once, refuses one), and domain and class aliases may
// (ui/commandbuilder/README.md).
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
  // No last number: stopping at 999 would give a name that a command
  // already defines, and the new REPEAT would be mistaken for it
  // (ui/commandbuilder/README.md).
  for (unsigned long n = 2;; ++n) {
    VormString candidate(classAlias.str() + std::to_string(n));
    if (!inUse(candidate)) return candidate;
  }
}

}  // namespace vorm::commandbuilder
