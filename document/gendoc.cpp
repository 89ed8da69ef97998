/*
 * Forwards document operations to the one VormWordDocument a handle may hold. A handle gets its
 * document from the constructor, from `open`, or from the two lookup functions, which fill a local
 * document and assign a new handle over the caller's. The members that need a document and take a
 * status test for it first and, on an empty handle, set the status of `NoDocument` and do nothing
 * else.
 */
#include "document/gendoc.h"

#include <memory>

#include "base/messageids.h"
#include "base/status.h"
#include "document/documentmap.h"
#include "document/elementhandle.h"
#include "document/wordelement.h"
#include "document/worddocument.h"

namespace {

VormStatus NoDocument() { return VormStatus(kStatusEmpty, VormString()); }

}  // namespace

VormGenDoc::VormGenDoc() = default;

VormGenDoc::VormGenDoc(VormStatus&, const VormWordObject& object) {
  // The class id test must come before the static_cast; an object of another class leaves the
  // handle empty and the status unchanged.
  if (object.classId() == VormWordDocument::staticClassId())
    document_ = static_cast<const VormWordDocument&>(object);
}

VormGenDoc::~VormGenDoc() = default;

bool VormGenDoc::operator==(const VormGenDoc& other) const {
  return (!document_ && !other.document_) || this == &other;
}

VormElement VormGenDoc::getHighestLevelElement(VormStatus& status) {
  VormElement element;
  if (!document_) {
    status = NoDocument();
    return element;
  }
  const std::unique_ptr<VorWordGenericVormElement> top = document_->getHighestLevelElement(status);
  if (top) element.setFromWordElement(status, top.get());
  return element;
}

VormString VormGenDoc::getDocumentFilename(VormStatus& status) const {
  if (!document_) {
    status = NoDocument();
    return VormString();
  }
  return document_->fileName();
}

void VormGenDoc::open(VormStatus& status, bool& openedNow, const VormString& fileName,
                      const DocumentOpenOptions& options) {
  // The new document replaces what the handle held before the open is tried, and it stays in the
  // handle when opening fails.
  document_.emplace();
  // A local status keeps a successful open from overwriting the caller's status.
  VormStatus opened;
  document_->open(opened, openedNow, fileName, options);
  if (!opened.isOk()) {
    status = opened;
    return;
  }
  if (options.beginBatchUpdate && openedNow) beginBatchUpdate(status);
}

void VormGenDoc::closeWithoutSaving(VormStatus& status) {
  if (!document_) {
    status = NoDocument();
    return;
  }
  document_->closeWithoutSaving(status);
}

void VormGenDoc::beginBatchUpdate(VormStatus& status) {
  if (!document_) {
    status = NoDocument();
    return;
  }
  document_->beginBatchUpdate(status);
}

void VormGenDoc::endBatchUpdate(VormStatus& status) {
  if (!document_) {
    status = NoDocument();
    return;
  }
  document_->endBatchUpdate(status);
}

bool VormGenDoc::isDocument() const {
  return document_ && document_->classId() == VormWordDocument::staticClassId();
}

void VormGenDoc::setDocumentName(const VormString& name) {
  if (document_) document_->setFileName(name);
}

VormGenDoc& GetActiveVormGenDoc(VormGenDoc& handle, VormStatus& status) {
  VormWordDocument document;
  ActiveRegisteredDocument(document, status);
  // The null test, not the status, decides whether the handle gets a document.
  handle = document.isNull() ? VormGenDoc() : VormGenDoc(status, document);
  return handle;
}

VormGenDoc& GenDocById(VormGenDoc& handle, VormStatus& status, int documentId) {
  VormWordDocument document;
  DocumentMapFindById(document, status, documentId);
  handle = status.isOk() ? VormGenDoc(status, document) : VormGenDoc();
  return handle;
}
