// The fault of a command list that ended at a stray END mark (strayend.h).
#include "generator/passes/strayend.h"

#include "base/messageids.h"
#include "base/resources.h"
#include "generator/core/commandwords.h"

namespace vorm::generator {

// Turns the state of a parsed command list into one fault and that fault into a status. A region
// left open wins over a stray END. Callers test `at` first: StrayEndStatus does not, and would
// make a failure with an empty text of an empty fault.
StrayEndFault FindStrayEnd(const AnnotationCommandList& list) {
  if (const AnnotationCommand* open = list.unendedRegion()) {
    const unsigned message = open->isDisplay() ? kMsgDisplayWithoutEnd
                             : open->isLimit() ? kMsgLimitEndMissing
                                               : kMsgRegionEndMissing;
    return {open, WithCommandWordsAndPlace(LoadResourceString(message), *open)};
  }
  // Reached only when no region is left open.
  const AnnotationCommand* end = list.strayEnd();
  if (end == nullptr) return {};
  const unsigned message = end->isDisplay() ? kMsgStrayDisplayEnd
                           : end->isLink()  ? kMsgEndLinkWithoutLink
                           : end->isLimit() ? kMsgEndLimitWithoutLimit
                                            : kMsgMissingStart;
  return {end, WithCommandWordsAndPlace(LoadResourceString(message), *end)};
}

VormStatus StrayEndStatus(const StrayEndFault& fault) { return VormStatus(kStatusDocumentNotGenerated, fault.text); }

}  // namespace vorm::generator
