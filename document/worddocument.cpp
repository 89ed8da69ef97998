/*
 * Carries out the operations on one open Word document by calling functions that act on the active
 * document, and keeps the result in the object's fields. An open goes from a map lookup either to
 * activation and refresh or to openNew, which gives the file an id and registers it. save and
 * refresh take the active document as it is, so activation has to come first; close,
 * closeWithoutSaving and isDirty see to that themselves. Without an id the object counts as null,
 * and the operations that need a document answer with an error status.
 */
#include "document/worddocument.h"

#include <iostream>

#include "wordops/commandblock.h"
#include "wordops/wordcursor.h"
#include "wordops/worddocstate.h"
#include "wordops/worddocuments.h"
#include "wordops/wordextras.h"
#include "wordops/wordhelpers.h"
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

// The copy constructor leaves storedValue_ at its default 0, while assignment keeps the value the
// target already has. A new field must be added by hand to both lists, or copies would lose it.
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
  // Sets the id, which refresh needs: a document without one is reset instead of read.
  setOpenContext(status, documentId, DocumentOpenOptions());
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
void VormWordDocument::select(VormStatus& status, bool) { status = NotImplementedStatus(); }
void VormWordDocument::erase(VormStatus& status) { status = NotImplementedStatus(); }

// Clears what identifies the document. readOnly_, wordDocument_ and the option fields keep their
// last values, so a reset object is recognised by its missing id.
void VormWordDocument::reset() {
  documentId_ = 0;
  fileName_.clear();
  documentFlag_ = false;
}

void VormWordDocument::dumpImage() { std::cout << "VWD::dumpImage()!" << std::endl; }

// On success status is left as the caller passed it; the null case alone writes to it.
void VormWordDocument::refresh(VormStatus& status) {
  if (isNull()) {
    status = VormStatus(kStatusNothingFound, kMsgNoDocumentToRefresh);
    reset();
    return;
  }
  fileName_ = NormalizeDocumentName(GetActiveDocumentName(true));
  readOnly_ = IsActiveDocumentReadOnly();
  optionFlag_ = true;
  wordDocument_ = true;
}

void VormWordDocument::activate(VormStatus& status) { ActivateDocumentById(status, documentId_); }

std::unique_ptr<VorWordGenericVormElement> VormWordDocument::getHighestLevelElement(VormStatus& status) {
  status = OkStatus();
  SelectWholeStory();
  VormWordMarker start(GetSelectionStart(), MarkerStart);
  // The selection's end lies one past its last character, so a story of 100 characters gives
  // markers at 0 and 99.
  VormWordMarker end(GetSelectionEnd() - 1, MarkerEnd);
  auto element = std::make_unique<VorWordGenericVormElement>(status, documentId_, start, end);
  if (status.isOk()) return element;
  status = VormStatus(kStatusNothingFound, kMsgNoHighestElement);
  return nullptr;
}

void VormWordDocument::open(VormStatus& status, bool& openedNow, const VormString& fileName,
                            const DocumentOpenOptions& options) {
  status = OkStatus();
  if (fileName.isEmpty()) {
    status = VormStatus(kStatusDocumentNotOpened, kMsgEmptyFileName);
    return;
  }
  openedNow = false;
  const VormString canonical = NormalizeDocumentName(fileName);
  // A hit loads the map's copy into this object. A miss is the ordinary case of a file not yet
  // open, so its error status is cleared below before openNew runs.
  DocumentMapFindByName(*this, status, canonical);
  if (!isNull() && status.isOk()) {
    std::cout << "Open requested: " << canonical << " (already open)" << std::endl;
    // Its state is read from the active document: make it that first.
    activate(status);
    if (status.isOk()) refresh(status);
  } else {
    status = OkStatus();
    openNew(status, openedNow, fileName, options);
  }
  // A document taken from the map with its batch still running passes through unchanged. With a
  // read-only document the request ends in kStatusNotAvailable, although the file stays open and
  // registered.
  if (status.isOk() && options.beginBatchUpdate) beginBatchUpdate(status);
  if (status.isOk()) DocumentMapUpdate(status, *this);
}

void VormWordDocument::openNew(VormStatus& status, bool& openedNow, const VormString& fileName,
                               const DocumentOpenOptions& options) {
  reset();
  OpenDocumentByName(fileName, options.readOnly);
  // Set before the registration, so that the caller learns of the opened file even if registering
  // it fails.
  openedNow = true;
  const int id = NewDocumentId();
  DocumentMapRegister(status, fileName, id);
  if (!status.isOk()) return;
  setOpenContext(status, id, options);
  readOnly_ = options.readOnly;
  batchUpdate_ = false;
  optionFlag_ = options.optionFlag;
  fifthValue_ = options.fifthValue;
  sixthValue_ = options.sixthValue;
  // Comes last because it needs the id, and replaces the requested readOnly_ with the state the
  // word processor reports for the active document.
  refresh(status);
}

void VormWordDocument::setOpenContext(VormStatus& status, int documentId, const DocumentOpenOptions& options) {
  setContext(status, documentId, options.readOnly ? 1 : 0, options.beginBatchUpdate ? 1 : 0, options.contextValue,
             options.optionFlag ? 1 : 0, options.fifthValue, options.sixthValue);
}

// The reason follows the quoted name after "; " rather than a bare ";":
// the reason is a sentence of its own, and without the blank the message
// would read "...name";the word processor...".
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
  if (!wordDocument_) {
    refuseSave(status, kMsgNotAWordDocument);
    return;
  }
  if (readOnly_) {
    refuseSave(status, kMsgReadOnly);
    return;
  }
  // The save's own outcome decides: the code of an earlier numbered command
  // says nothing about it.
  try {
    // A refusal by the word processor arrives as a _com_error exception. It is turned into a
    // status here, which is what lets close stop and keep the document open.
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
  // Taken before refresh overwrites fileName_ with the name the document now has; the map still
  // lists it under the old one.
  const VormString oldName = fileName_;
  refresh(status);
  DocumentMapUnregister(status, oldName);
  DocumentMapRegister(status, NormalizeDocumentName(fileName), documentId_);
}

void VormWordDocument::openCopy(VormStatus& status, const VormString& source, const VormString& target,
                                const DocumentOpenOptions& options) {
  const VormString name = NormalizeDocumentName(target);
  bool openedNow = false;
  DirectoryListing folder(DirectoryPart(name));
  if (!folder.contains(FileNamePart(name))) {
    CopyLinkedFile(source, name, false, status);
    if (!status.isOk()) return;
  }
  open(status, openedNow, name, options);
}

void VormWordDocument::close(VormStatus& status) {
  activate(status);
  if (isNull() || !status.isOk()) {
    status = VormStatus(kStatusNoActiveDocument, kMsgDocumentNotOpen);
    return;
  }
  // Has to happen before reset: endBatchUpdate turns away a document without id, and the operation
  // bracket would stay open.
  if (batchUpdate_) endBatchUpdate(status);
  if (isDirty()) {
    if (!wordDocument_) {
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
  if (batchUpdate_) endBatchUpdate(status);
  CloseActiveDocument(kDoNotSaveChanges);
  reset();
}

void VormWordDocument::beginBatchUpdate(VormStatus& status) {
  if (batchUpdate_) return;
  if (isNull()) {
    status = VormStatus(kStatusDocumentNotOpened, kMsgBatchWithoutDocument);
    return;
  }
  if (readOnly_) {
    status = VormStatus(kStatusNotAvailable, kMsgReadOnly);
    return;
  }
  BeginWordOperation();
  // Should an option fail to set, the second function closes the bracket begun above. batchUpdate_
  // is set after this step, not before, so that an exception here leaves it false.
  vorm::wordops::UndoOnFailure(
      [] {
        SetShowFieldCodes(true);
        SetPagination(false);
        SetBackgroundSave(false);
      },
      [] { EndWordOperation(false, false); });
  batchUpdate_ = true;
  DocumentMapUpdate(status, *this);
}

void VormWordDocument::endBatchUpdate(VormStatus& status) {
  if (!batchUpdate_) return;
  if (isNull()) {
    status = VormStatus(kStatusDocumentNotOpened, kMsgBatchWithoutDocument);
    return;
  }
  if (readOnly_) {
    status = VormStatus(kStatusNotAvailable, kMsgReadOnly);
    return;
  }
  // The bracket is closed whatever the options answer.
  auto closeBracket = [this] {
    batchUpdate_ = false;
    EndWordOperation(false, false);
  };
  vorm::wordops::UndoOnFailure(
      [] {
        SetShowFieldCodes(false);
        SetPagination(true);
        SetBackgroundSave(true);
      },
      closeBracket);
  // Closes the bracket on the normal path; the same function serves as the undo step above when an
  // option cannot be restored.
  closeBracket();
  // The map holds copies, so without this a later lookup would bring back batchUpdate_ as true.
  DocumentMapUpdate(status, *this);
}

void VormWordDocument::setDocumentFlag(VormStatus& status) {
  if (isNull()) {
    status = VormStatus(kStatusDocumentNotOpened, kMsgBatchWithoutDocument);
    return;
  }
  if (readOnly_) {
    status = VormStatus(kStatusNotAvailable, kMsgReadOnly);
    return;
  }
  SetActiveDocumentFlag(true);
  documentFlag_ = true;
  DocumentMapUpdate(status, *this);
}

bool VormWordDocument::isDirty() {
  // A separate status, so that asking does not disturb the one a caller such as close is working
  // with.
  VormStatus own;
  activate(own);
  return IsActiveDocumentDirty();
}
