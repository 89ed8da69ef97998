// VormGenDoc: the handle the generator, the editors and the command-builder
// window hold for a template or report document. It holds a copy of one
// VormWordDocument (or nothing) and copies deeply. Every operation reports
// through its status; a handle without document answers kStatusEmpty.
#pragma once

#include <optional>

#include "base/vormstring.h"
#include "document/worddocument.h"

class VormElement;
class VormStatus;
class VormWordObject;

class VormGenDoc {
 public:
  VormGenDoc();
  // A copy of the object when it is a VormWordDocument; otherwise empty.
  VormGenDoc(VormStatus& status, const VormWordObject& object);
  virtual ~VormGenDoc();

  // Both empty, or the same handle.
  bool operator==(const VormGenDoc& other) const;
  bool operator!=(const VormGenDoc& other) const { return !(*this == other); }

  VormElement getHighestLevelElement(VormStatus& status);
  VormString getDocumentFilename(VormStatus& status) const;
  // A new document opened through the word processor; with
  // `beginBatchUpdate` a file opened by this call begins a batch update.
  void open(VormStatus& status, bool& openedNow, const VormString& fileName, const DocumentOpenOptions& options);
  void closeWithoutSaving(VormStatus& status);
  void beginBatchUpdate(VormStatus& status);
  void endBatchUpdate(VormStatus& status);
  bool isDocument() const;
  // A flag of the document that no operation sets.
  bool documentFlag() const { return false; }
  void setDocumentName(const VormString& name);

  // The document held, or null.
  const VormWordDocument* document() const { return document_ ? &*document_ : nullptr; }

 private:
  std::optional<VormWordDocument> document_;
};

// The handle of the active document as the map holds it; empty when the map
// holds none. No active document: kStatusNoActiveDocument
// (kMsgNoActiveDocument).
VormGenDoc& GetActiveVormGenDoc(VormGenDoc& handle, VormStatus& status);
// The handle of the document with the id; empty with the map's status.
VormGenDoc& GenDocById(VormGenDoc& handle, VormStatus& status, int documentId);
