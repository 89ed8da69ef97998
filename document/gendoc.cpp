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

VormGenDoc::VormGenDoc(const VormGenDoc& other) {
  if (other.document_ != nullptr) document_ = new VormWordDocument(*other.document_);
}

VormGenDoc::VormGenDoc(VormStatus&, const VormWordObject& object) {
  if (object.classId() == VormWordDocument::staticClassId())
    document_ = new VormWordDocument(static_cast<const VormWordDocument&>(object));
}

VormGenDoc& VormGenDoc::operator=(const VormGenDoc& other) {
  if (this == &other) return *this;
  release();
  if (other.document_ != nullptr) document_ = new VormWordDocument(*other.document_);
  return *this;
}

VormGenDoc::~VormGenDoc() { release(); }

void VormGenDoc::release() {
  if (document_ == nullptr) return;
  document_->reset();
  delete document_;
  document_ = nullptr;
}

bool VormGenDoc::operator==(const VormGenDoc& other) const {
  return (document_ == nullptr && other.document_ == nullptr) || this == &other;
}

VormElement VormGenDoc::getHighestLevelElement(VormStatus& status) {
  VormElement element;
  if (document_ == nullptr) {
    status = NoDocument();
    return element;
  }
  std::unique_ptr<VorWordGenericVormElement> top(document_->getHighestLevelElement(status));
  if (top) element.setFromWordElement(status, top.get());
  return element;
}

VormString VormGenDoc::getDocumentFilename(VormStatus& status) const {
  if (document_ == nullptr) {
    status = NoDocument();
    return VormString();
  }
  return document_->fileName();
}

void VormGenDoc::open(VormStatus& status, int& openedNow, const VormString& fileName, int value1, int value2,
                      int value3, int value4, int value5, int value6) {
  release();
  document_ = new VormWordDocument();
  VormStatus opened;
  document_->open(opened, openedNow, fileName, value1, value2, value3, value4, value5, value6);
  if (!opened.isOk()) {
    status = opened;
    return;
  }
  if (value2 != 0 && openedNow != 0) beginBatchUpdate(status);
}

void VormGenDoc::closeWithoutSaving(VormStatus& status) {
  if (document_ == nullptr) {
    status = NoDocument();
    return;
  }
  document_->closeWithoutSaving(status);
}

void VormGenDoc::beginBatchUpdate(VormStatus& status) {
  if (document_ == nullptr) {
    status = NoDocument();
    return;
  }
  document_->beginBatchUpdate(status);
}

void VormGenDoc::endBatchUpdate(VormStatus& status) {
  if (document_ == nullptr) {
    status = NoDocument();
    return;
  }
  document_->endBatchUpdate(status);
}

bool VormGenDoc::isDocument() const {
  return document_ != nullptr && document_->classId() == VormWordDocument::staticClassId();
}

void VormGenDoc::setDocumentName(const VormString& name) {
  if (document_ != nullptr) document_->setFileName(name);
}

VormGenDoc& GetActiveVormGenDoc(VormGenDoc& handle, VormStatus& status) {
  VormWordDocument document;
  ActiveRegisteredDocument(document, status);
  handle = document.isNull() ? VormGenDoc() : VormGenDoc(status, document);
  return handle;
}

VormGenDoc& GenDocById(VormGenDoc& handle, VormStatus& status, int documentId) {
  VormWordDocument document;
  DocumentMapFindById(document, status, documentId);
  handle = status.isOk() ? VormGenDoc(status, document) : VormGenDoc();
  return handle;
}
