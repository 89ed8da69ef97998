/*
 * Takes the position from the text after a reference's '@'; the document id always comes back as
 * 0.
 */
#include "document/elementreference.h"

#include "base/messageids.h"
#include "base/status.h"
#include "base/stringfunctions.h"

namespace {
}

int SplitElementReference(VormStatus& status, const VormString& reference, int& documentId) {
  documentId = 0;
  const int at = reference.indexOf('@');
  if (at < 0) {
    status = VormStatus(kStatusWordProcessorError, kMsgNotAReference, reference);
    return 0;
  }
  VormString position = reference;
  // Drops the '@' too: "x@42" leaves "42".
  position.removeLeading(at + 1);
  return StringToInt(position);
}
