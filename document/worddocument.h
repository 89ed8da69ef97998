// VormWordDocument: the Word side of one open document. It opens, activates,
// saves, renames, closes and refreshes the document in the word processor,
// brackets a batch of edits, and gives the element that spans the whole
// document. Every document the system works on is registered in the
// document map under its full file name and a process-wide id; the
// operations here keep that registration in step.
//
// A document object is a value: the map keeps one copy per name and callers
// work on copies that they store back (DocumentMapUpdate). Reading the word
// processor's state (save, refresh, isDirty) works on the active document.
#pragma once

#include <memory>

#include "document/wordobject.h"

class VorWordGenericVormElement;

// How VormWordDocument::open opens a file and what the document keeps of it.
// Only `readOnly` reaches the word processor (the ReadOnly argument of its
// Documents.Open); the rest stays with the document. The defaults are the
// values a document built from its id carries.
struct DocumentOpenOptions {
  // Opened read-only: such a document is neither saved nor batch-updated.
  bool readOnly = false;
  // A batch update begins once the document is open.
  bool beginBatchUpdate = false;
  // Kept among the document's context values only.
  int contextValue = 0;
  // The document's option flag until its next refresh.
  bool optionFlag = true;
  // Kept in the document's fields; no operation reads them.
  int fifthValue = 1;
  int sixthValue = 0;
};

// The document fields between the object base and the document itself.
class VormWordDocumentBase : public VormWordObject {
 public:
  VormWordDocumentBase() = default;
  // Copies everything but the stored value.
  VormWordDocumentBase(const VormWordDocumentBase& other);
  VormWordDocumentBase& operator=(const VormWordDocumentBase& other);
  ~VormWordDocumentBase() override;

  virtual void activate(VormStatus& status) = 0;
  virtual std::unique_ptr<VorWordGenericVormElement> getHighestLevelElement(VormStatus& status) = 0;
  virtual void open(VormStatus& status, bool& openedNow, const VormString& fileName,
                    const DocumentOpenOptions& options) = 0;
  virtual void save(VormStatus& status) = 0;
  virtual void saveAs(VormStatus& status, const VormString& fileName) = 0;
  virtual void openCopy(VormStatus& status, const VormString& source, const VormString& target,
                        const DocumentOpenOptions& options) = 0;
  virtual void close(VormStatus& status) = 0;
  virtual void closeWithoutSaving(VormStatus& status) = 0;
  virtual void beginBatchUpdate(VormStatus& status) = 0;
  virtual void setDocumentFlag(VormStatus& status) = 0;
  virtual void storeValue(int value) = 0;
  virtual void endBatchUpdate(VormStatus& status) = 0;
  virtual bool isDirty() = 0;

 protected:
  VormString fileName_;
  bool documentFlag_ = false;
  // Refreshed from the word processor at least once.
  bool wordDocument_ = false;
  int storedValue_ = 0;
  bool readOnly_ = false;
  bool batchUpdate_ = false;
  bool optionFlag_ = true;
  int fifthValue_ = 1;
  int sixthValue_ = 0;
};

class VormWordDocument : public VormWordDocumentBase {
 public:
  VormWordDocument() = default;
  // The document the map holds for the active document; without one,
  // kStatusNoActiveDocument (kMsgNoActiveDocument) and an empty document.
  explicit VormWordDocument(VormStatus& status);
  // The context values of the default open options with that id, then
  // refreshed from the active document.
  VormWordDocument(VormStatus& status, int documentId);
  VormWordDocument(const VormWordDocument&) = default;
  VormWordDocument& operator=(const VormWordDocument&) = default;
  ~VormWordDocument() override;

  static UniqueId staticClassId();
  // File names equal byte for byte.
  bool operator==(const VormWordDocument& other) const { return fileName_ == other.fileName_; }
  bool operator!=(const VormWordDocument& other) const { return !(*this == other); }

  UniqueId classId() const override;
  VormString doWriteImage(VormStatus& status) override;
  VormString doImage(VormStatus& status) override;
  VormString doParaNumber(VormStatus& status) override;
  // The file name.
  VormString doHeading(VormStatus& status) override;
  // Not provided for a document: NotImplementedStatus.
  void select(VormStatus& status, bool flag) override;
  void erase(VormStatus& status) override;
  // Id 0, no file name, document flag off.
  void reset() override;
  void dumpImage() override;

  void activate(VormStatus& status) override;
  // The plain-selection element from the first to the last character. Null
  // (kStatusNothingFound, kMsgNoHighestElement) when it cannot be built.
  std::unique_ptr<VorWordGenericVormElement> getHighestLevelElement(VormStatus& status) override;
  // Opens the file unless the map already holds it (then the open document is
  // made the active one and refreshed); registers it under a new id.
  // `openedNow` tells whether the file was opened by this call.
  void open(VormStatus& status, bool& openedNow, const VormString& fileName,
            const DocumentOpenOptions& options) override;
  // Saves the active document. Refused (kStatusFileRefused, kMsgSaveRefused
  // with the name) for a document not refreshed from the word processor or
  // read-only; a save the word processor refuses is kStatusNotAvailable
  // (kMsgSaveFailed).
  void save(VormStatus& status) override;
  // After the caller saved the document under a new name: the map forgets
  // the old name and registers the new one under the same id.
  void saveAs(VormStatus& status, const VormString& fileName) override;
  // Opens the target, copying the source there first when it does not exist.
  void openCopy(VormStatus& status, const VormString& source, const VormString& target,
                const DocumentOpenOptions& options) override;
  // Activates, ends a batch update, saves unsaved changes, closes and leaves
  // the map. When the save fails the document stays open and registered and
  // the status says why.
  void close(VormStatus& status) override;
  // Closes without saving; the map keeps the name.
  void closeWithoutSaving(VormStatus& status) override;
  // A Word operation bracket with field codes shown and background
  // pagination and saving off, until endBatchUpdate. Nested calls do nothing.
  void beginBatchUpdate(VormStatus& status) override;
  void setDocumentFlag(VormStatus& status) override;
  void storeValue(int value) override { storedValue_ = value; }
  void endBatchUpdate(VormStatus& status) override;
  bool isDirty() override;

  // Reads the active document's name (canonical) and read-only state; a
  // document without id gets kStatusNothingFound (kMsgNoDocumentToRefresh) and
  // is reset.
  void refresh(VormStatus& status);

  VormString fileName() const { return fileName_; }
  bool isReadOnly() const { return readOnly_; }
  bool isWordDocument() const { return wordDocument_; }
  bool optionFlag() const { return optionFlag_; }
  bool isBatchUpdate() const { return batchUpdate_; }
  bool documentFlag() const { return documentFlag_; }
  int storedValue() const { return storedValue_; }
  // Overwrites the file name (the document handle's setDocumentName).
  void setFileName(const VormString& fileName) { fileName_ = fileName; }

 private:
  void openNew(VormStatus& status, bool& openedNow, const VormString& fileName, const DocumentOpenOptions& options);
  // The id and the options as the six context values.
  void setOpenContext(VormStatus& status, int documentId, const DocumentOpenOptions& options);
  // kStatusFileRefused with kMsgSaveRefused, the quoted name and the reason.
  void refuseSave(VormStatus& status, unsigned reason) const;
};
