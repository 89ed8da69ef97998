/*
 * Copies the texts of a template's Word comments into a list, and the two command checks then work
 * on those texts alone. Separately, it collects the registered domains for which isDaskinDomain
 * holds, and refreshes and unloads them by name. Loading the remote domains is refused through the
 * status argument, while generate and upgrade throw.
 */
#include "addin/standins/generatorservices.h"

#include "addin/commandwrapper.h"
#include "wordops/wordhelpers.h"
#include "base/stringfunctions.h"
#include "document/gendoc.h"
#include "domains/domain.h"
#include "domains/domainhandle.h"
#include "platform/word/om/comments.h"
#include "platform/word/om/range.h"

using namespace vorm::wordops;

namespace vorm::addin {

AnnotationCommandList::AnnotationCommandList(Word::CommentsPtr comments) {
  if (!comments) return;
  const LONG count = CountOrZero([&] { return comments->GetCount(); });
  // Word counts comments from 1 and texts_ from 0, so comment 1 becomes textAt(0).
  for (LONG i = 1; i <= count; ++i) texts_.push_back(Text(comments->Item(i)->GetRange()->GetText()));
}

bool HasDummyCommands(AnnotationCommandList& list) {
  for (int i = 0; i < list.length(); ++i)
    if (SameName(list.textAt(i), "<DUMMY>") || SameName(list.textAt(i), "<DUMMY_WOA_OPEN>")) return true;
  return false;
}

bool HasWOADomainCommands(AnnotationCommandList& list) {
  for (int i = 0; i < list.length(); ++i) {
    const VormString& text = list.textAt(i);
    // An entry shorter than the tag is skipped; substr(2) on a one-character text would throw.
    if (text.length() < 2) continue;
    VormString rest(text.str().substr(2));
    VormString first;
    if (!SplitFirst(rest, first, ':')) continue;
    VormString domain;
    SplitFirst(rest, domain, ':');
    if (SameName(domain, "WOA")) return true;
  }
  return false;
}

namespace {

// Returns copied names rather than list positions, so ReloadFlaggedDomains can unload domains
// without disturbing the list it walks.
std::vector<VormString> FlaggedDomainNames() {
  std::vector<VormString> names;
  auto& domains = GetDomainRegistry().getMainList();
  for (std::uint32_t i = 0; i < domains.Length(); ++i)
    if (domains[i].isDaskinDomain()) names.push_back(domains[i].getName());
  return names;
}

}  // namespace

bool HasFlaggedDomains() { return !FlaggedDomainNames().empty(); }

void ReloadFlaggedDomains() {
  for (const VormString& name : FlaggedDomainNames()) {
    RefreshDomainByName(name);
    UnloadDomainByName(name);
  }
}

void ReloadAllRemoteDomains(VormStatus& status) { status = NotAvailableStatus("loading the remote-bridge domains"); }

VormDocumentGenerator::VormDocumentGenerator(const VormGenDoc&, int, int, int, int) {}

void VormDocumentGenerator::generate(VormStatus&, int, const VormString&) { ThrowNotAvailable("report generation"); }

void VormDocumentGenerator::upgrade(VormStatus&) { ThrowNotAvailable("upgrading documents"); }

}  // namespace vorm::addin
