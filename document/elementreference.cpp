#include "document/elementreference.h"

#include "base/status.h"
#include "base/stringfunctions.h"

namespace {
constexpr unsigned kNotAReference = 40227;
}

int SplitElementReference(VormStatus& status, const VormString& reference, int& documentId) {
  documentId = 0;
  const int at = reference.indexOf('@');
  if (at < 0) {
    status = VormStatus(59, kNotAReference, reference);
    return 0;
  }
  VormString position = reference;
  position.removeLeading(at + 1);
  return StringToInt(position);
}
