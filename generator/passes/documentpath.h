// The process-wide current document path (against which file names in
// object images resolve) set for the time of one pass and cleared however
// the pass ends.
#pragma once

#include "domains/object.h"

namespace vorm::generator {

class DocumentPath {
 public:
  explicit DocumentPath(const VormString& path) { SetCurrentDocumentPath(path); }
  DocumentPath(const DocumentPath&) = delete;
  DocumentPath& operator=(const DocumentPath&) = delete;
  ~DocumentPath() { SetCurrentDocumentPath(""); }
};

}  // namespace vorm::generator
