#include "document/worddocument.h"

#include <exception>
#include <iostream>

#include "wordops/commandblock.h"
#include "wordops/wordcursor.h"
#include "wordops/worddocstate.h"
#include "wordops/worddocuments.h"
#include "wordops/wordextras.h"
#include "wordops/wordselection.h"
#include "wordops/wordviews.h"
#include "base/messageids.h"
#include "base/status.h"
#include "base/system/directorylisting.h"
#include "base/system/paths.h"
#include "document/checks.h"
#include "document/cursorhelpers.h"
#include "document/documentmap.h"
#include "document/marker.h"
#include "document/wordelement.h"
#include "document/wordoperation.h"

namespace {


// The word processor's SaveChanges values.
constexpr short kSaveChanges = -1;
constexpr short kDoNotSaveChanges = 0;

}  // namespace

VormWordDocumentBase::VormWordDocumentBase(const VormWordDocumentBase& other)
    : VormWordObject(other),
      fileName_(other.fileName_),
      documentFlag_(other.documentFlag_),
      wordDocument_(other.wordDocument_),
      readOnly_(other.readOnly_),
      batchUpdate_(other.batchUpdate_),
      optionFlag_(other.optionFlag_),
      fifthValue_(other.fifthValue_),
      sixthValue_(other.sixthValue_) {}

VormWordDocumentBase& VormWordDocumentBase::operator=(const VormWordDocumentBase& other) {
  if (this == &other) return *this;
  VormWordObject::operator=(other);
  fileName_ = other.fileName_;
  documentFlag_ = other.documentFlag_;
  wordDocument_ = other.wordDocument_;
  readOnly_ = other.readOnly_;
  batchUpdate_ = other.batchUpdate_;
  optionFlag_ = other.optionFlag_;
  fifthValue_ = other.fifthValue_;
  sixthValue_ = other.sixthValue_;
  return *this;
}

VormWordDocumentBase::~VormWordDocumentBase() = default;

VormWordDocument::VormWordDocument(VormStatus& status) { ActiveRegisteredDocument(*this, status); }

VormWordDocument::VormWordDocument(VormStatus& status, int documentId) {
  setContext(status, documentId, 0, 0, 0, 1, 1, 0);
  refresh(status);
}

VormWordDocument::~VormWordDocument() = default;

UniqueId VormWordDocument::staticClassId() {
  static const UniqueId id;
  return id;
}

UniqueId VormWordDocument::classId() const { return staticClassId(); }
VormString VormWordDocument::doWriteImage(VormStatus&) { return VormString(); }
VormString VormWordDocument::doImage(VormStatus&) { return VormString(); }
VormString VormWordDocument::doParaNumber(VormStatus&) { return VormString(); }
VormString VormWordDocument::doHeading(VormStatus&) { return fileName_; }
void VormWordDocument::select(VormStatus& status, int) { status = NotImplementedStatus(); }
void VormWordDocument::erase(VormStatus& status) { status = NotImplementedStatus(); }

void VormWordDocument::reset() {
  documentId_ = 0;
  fileName_.clear();
  documentFlag_ = 0;
}

void VormWordDocument::dumpImage() { std::cout << "VWD::dumpImage()!" << std::endl; }

void VormWordDocument::refresh(VormStatus& status) {
  if (isNull()) {
    status = VormStatus(kStatusNothingFound, kMsgNoDocumentToRefresh);
    reset();
    return;
  }
  fileName_ = NormalizeDocumentName(GetActiveDocumentName(1));
  readOnly_ = IsActiveDocumentReadOnly() != VARIANT_FALSE ? 1 : 0;
  optionFlag_ = 1;
  wordDocument_ = 1;
}

void VormWordDocument::activate(VormStatus& status) { ActivateDocumentById(status, documentId_); }

VorWordGenericVormElement* VormWordDocument::getHighestLevelElement(VormStatus& status) {
  status = OkStatus();
  SelectWholeStory();
  VormWordMarker start(GetSelectionStart(), MarkerStart);
  VormWordMarker end(GetSelectionEnd() - 1, MarkerEnd);
  auto* element = new VorWordGenericVormElement(status, documentId_, start, end);
  if (status.isOk()) return element;
  delete element;
  status = VormStatus(kStatusNothingFound, kMsgNoHighestElement);
  return nullptr;
}

void VormWordDocument::open(VormStatus& status, int& openedNow, const VormString& fileName, int value1, int value2,
                            int value3, int value4, int value5, int value6) {
  status = OkStatus();
  if (fileName.isEmpty()) {
    status = VormStatus(kStatusDocumentNotOpened, kMsgEmptyFileName);
    return;
  }
  openedNow = 0;
  const VormString canonical = NormalizeDocumentName(fileName);
  DocumentMapFindByName(*this, status, canonical);
  if (!isNull() && status.isOk()) {
    std::cout << "Open requested: " << canonical << " (already open)" << std::endl;
    // Its state is read from the active document: make it that first.
    activate(status);
    if (status.isOk()) refresh(status);
  } else {
    status = OkStatus();
    openNew(status, openedNow, fileName, value1, value2, value3, value4, value5, value6);
  }
  if (status.isOk() && value2 != 0) beginBatchUpdate(status);
  if (status.isOk()) DocumentMapUpdate(status, *this);
}

void VormWordDocument::openNew(VormStatus& status, int& openedNow, const VormString& fileName, int value1,
                               int value2, int value3, int value4, int value5, int value6) {
  reset();
  OpenDocumentByName(fileName, value1);
  openedNow = 1;
  const int id = NewDocumentId();
  DocumentMapRegister(status, fileName, id);
  if (!status.isOk()) return;
  setContext(status, id, value1, value2, value3, value4, value5, value6);
  readOnly_ = value1;
  batchUpdate_ = 0;
  optionFlag_ = value4;
  fifthValue_ = value5;
  sixthValue_ = value6;
  refresh(status);
}

void VormWordDocument::refuseSave(VormStatus& status, unsigned reason) const {
  status = VormStatus(kStatusFileRefused, kMsgSaveRefused);
  VormString name(" \"");
  name.append(fileName_);
  name.append("\"; ");
  status.appendText(name);
  status.appendText(reason);
}

void VormWordDocument::save(VormStatus& status) {
  if (isNull()) {
    status = VormStatus(kStatusNoActiveDocument, kMsgDocumentNotOpen);
    return;
  }
  if (wordDocument_ == 0) {
    refuseSave(status, kMsgNotAWordDocument);
    return;
  }
  if (readOnly_ != 0) {
    refuseSave(status, kMsgReadOnly);
    return;
  }
  // The save's own outcome decides: the code of an earlier numbered command
  // says nothing about it.
  try {
    SaveActiveDocument();
  } catch (const _com_error& e) {
    status = VormStatus(kStatusNotAvailable, kMsgSaveFailed);
    const _bstr_t description = e.Description();
    if (description.length() != 0) {
      status.appendText(" ");
      status.appendText(static_cast<const char*>(description));
    }
    return;
  }
  status = OkStatus();
}

void VormWordDocument::saveAs(VormStatus& status, const VormString& fileName) {
  if (isNull()) {
    status = VormStatus(kStatusNoActiveDocument, kMsgDocumentNotOpen);
    return;
  }
  const VormString oldName = fileName_;
  refresh(status);
  DocumentMapUnregister(status, oldName);
  DocumentMapRegister(status, NormalizeDocumentName(fileName), documentId_);
}

void VormWordDocument::openCopy(VormStatus& status, const VormString& source, const VormString& target, int value1,
                                int value2, int value3, int value4, int value5, int value6) {
  const VormString name = NormalizeDocumentName(target);
  int openedNow = 0;
  DirectoryListing folder(DirectoryPart(name));
  if (!folder.contains(FileNamePart(name))) {
    CopyLinkedFile(source, name, 0, status);
    if (!status.isOk()) return;
  }
  open(status, openedNow, name, value1, value2, value3, value4, value5, value6);
}

void VormWordDocument::close(VormStatus& status) {
  activate(status);
  if (isNull() || !status.isOk()) {
    status = VormStatus(kStatusNoActiveDocument, kMsgDocumentNotOpen);
    return;
  }
  if (batchUpdate_ != 0) endBatchUpdate(status);
  if (isDirty()) {
    if (wordDocument_ == 0) {
      refuseSave(status, kMsgNotAWordDocument);
      return;
    }
    // A document whose changes could not be saved stays open: closing it
    // would lose them.
    save(status);
    if (!status.isOk()) return;
  }
  const VormString name = fileName_;
  CloseActiveDocument(kSaveChanges);
  DocumentMapUnregister(status, name);
  reset();
}

void VormWordDocument::closeWithoutSaving(VormStatus& status) {
  activate(status);
  if (isNull() || !status.isOk()) {
    status = VormStatus(kStatusNoActiveDocument, kMsgDocumentNotOpen);
    return;
  }
  if (batchUpdate_ != 0) endBatchUpdate(status);
  CloseActiveDocument(kDoNotSaveChanges);
  reset();
}

void VormWordDocument::beginBatchUpdate(VormStatus& status) {
  if (batchUpdate_ != 0) return;
  if (isNull()) {
    status = VormStatus(kStatusDocumentNotOpened, kMsgBatchWithoutDocument);
    return;
  }
  if (readOnly_ != 0) {
    status = VormStatus(kStatusNotAvailable, kMsgReadOnly);
    return;
  }
  BeginWordOperation();
  try {
    SetShowFieldCodes(1);
    SetPagination(0);
    SetBackgroundSave(0);
  } catch (...) {
    try {
      EndWordOperation(0, 0);
    } catch (...) {
    }
    throw;
  }
  batchUpdate_ = 1;
  DocumentMapUpdate(status, *this);
}

void VormWordDocument::endBatchUpdate(VormStatus& status) {
  if (batchUpdate_ == 0) return;
  if (isNull()) {
    status = VormStatus(kStatusDocumentNotOpened, kMsgBatchWithoutDocument);
    return;
  }
  if (readOnly_ != 0) {
    status = VormStatus(kStatusNotAvailable, kMsgReadOnly);
    return;
  }
  // The bracket is closed whatever the options answer.
  std::exception_ptr failure;
  try {
    SetShowFieldCodes(0);
    SetPagination(1);
    SetBackgroundSave(1);
  } catch (...) {
    failure = std::current_exception();
  }
  batchUpdate_ = 0;
  EndWordOperation(0, 0);
  if (failure) std::rethrow_exception(failure);
  DocumentMapUpdate(status, *this);
}

void VormWordDocument::setDocumentFlag(VormStatus& status) {
  if (isNull()) {
    status = VormStatus(kStatusDocumentNotOpened, kMsgBatchWithoutDocument);
    return;
  }
  if (readOnly_ != 0) {
    status = VormStatus(kStatusNotAvailable, kMsgReadOnly);
    return;
  }
  SetActiveDocumentFlag(1);
  documentFlag_ = 1;
  DocumentMapUpdate(status, *this);
}

bool VormWordDocument::isDirty() {
  VormStatus own;
  activate(own);
  return IsActiveDocumentDirty() != 0;
}
