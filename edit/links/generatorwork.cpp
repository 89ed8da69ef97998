// The installed pieces of the generator's work; see generatorwork.h.
#include "edit/links/generatorwork.h"

#include "base/messageids.h"
#include "base/status.h"

namespace {

// The one shared set of pieces. As a function-local static it is built on first use, so asking for
// a piece before anything is installed finds empty functions.
GeneratorWork& Installed() {
  static GeneratorWork work;
  return work;
}

// The factories take no status, so the status set here tells only whether the piece is installed;
// `what` names the absent one in the message.
template <class Work>
std::unique_ptr<Work> Make(const std::function<std::unique_ptr<Work>(const VormGenDoc&)>& factory,
                           const VormGenDoc& document, VormStatus& status, const char* what) {
  status = OkStatus();
  if (factory) return factory(document);
  status = VormStatus(kStatusNotImplemented, kMsgNotBuiltYet, VormString(what));
  return nullptr;
}

}  // namespace

// The whole set is replaced, not merged: a piece left empty in `work` is gone even if an earlier
// call installed it.
void SetGeneratorWork(const GeneratorWork& work) { Installed() = work; }

std::unique_ptr<DocumentProcessWork> NewDocumentProcess(const VormGenDoc& document, VormStatus& status) {
  return Make(Installed().newDocumentProcess, document, status, "the document process");
}

std::unique_ptr<LinkConversionWork> NewLinkConverter(const VormGenDoc& document, VormStatus& status) {
  return Make(Installed().newLinkConverter, document, status, "the link converter");
}

std::unique_ptr<LinkEditWork> NewLinkEditContext(const VormGenDoc& document, VormStatus& status) {
  return Make(Installed().newLinkEditContext, document, status, "the link editing of the generator");
}

void VisitSourceAtCursor(VormStatus& status) {
  status = OkStatus();
  if (Installed().visitSourceAtCursor)
    Installed().visitSourceAtCursor(status);
  else
    status = VormStatus(kStatusNotImplemented, kMsgNotBuiltYet, VormString("visiting sources"));
}
