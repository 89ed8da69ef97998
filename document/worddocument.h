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

#include "document/wordobject.h"

class VorWordGenericVormElement;

// The document fields between the object base and the document itself.
class VormWordDocumentBase : public VormWordObject {
 public:
  VormWordDocumentBase() = default;
  // Copies everything but the stored value.
  VormWordDocumentBase(const VormWordDocumentBase& other);
  VormWordDocumentBase& operator=(const VormWordDocumentBase& other);
  ~VormWordDocumentBase() override;

  virtual void activate(VormStatus& status) = 0;
  virtual VorWordGenericVormElement* getHighestLevelElement(VormStatus& status) = 0;
  virtual void open(VormStatus& status, int& openedNow, const VormString& fileName, int value1, int value2,
                    int value3, int value4, int value5, int value6) = 0;
  virtual void save(VormStatus& status) = 0;
  virtual void saveAs(VormStatus& status, const VormString& fileName) = 0;
  virtual void openCopy(VormStatus& status, const VormString& source, const VormString& target, int value1,
                        int value2, int value3, int value4, int value5, int value6) = 0;
  virtual void close(VormStatus& status) = 0;
  virtual void closeWithoutSaving(VormStatus& status) = 0;
  virtual void beginBatchUpdate(VormStatus& status) = 0;
  virtual void setDocumentFlag(VormStatus& status) = 0;
  virtual void storeValue(int value) = 0;
  virtual void endBatchUpdate(VormStatus& status) = 0;
  virtual bool isDirty() = 0;

 protected:
  VormString fileName_;
  int documentFlag_ = 0;
  int wordDocument_ = 0;
  int storedValue_ = 0;
  int readOnly_ = 0;
  int batchUpdate_ = 0;
  int optionFlag_ = 1;
  int fifthValue_ = 1;
  int sixthValue_ = 0;
};

class VormWordDocument : public VormWordDocumentBase {
 public:
  VormWordDocument() = default;
  // The document the map holds for the active document; without one,
  // kStatusNoActiveDocument (kMsgNoActiveDocument) and an empty document.
  explicit VormWordDocument(VormStatus& status);
  // Context values 0, 0, 0, 1, 1, 0 with that id, then refreshed from the
  // active document.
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
  void select(VormStatus& status, int flag) override;
  void erase(VormStatus& status) override;
  // Id 0, no file name, document flag 0.
  void reset() override;
  void dumpImage() override;

  void activate(VormStatus& status) override;
  // The plain-selection element from the first to the last character; the
  // caller owns it. Null (kStatusNothingFound, kMsgNoHighestElement) when it
  // cannot be built.
  VorWordGenericVormElement* getHighestLevelElement(VormStatus& status) override;
  // Opens the file unless the map already holds it (then the open document is
  // made the active one and refreshed); registers it under a new id. The
  // values: 1 read-only, 2 begin a batch update, 3 kept, 4 option flag, 5
  // and 6 kept. `openedNow` tells whether the file was opened by this call.
  void open(VormStatus& status, int& openedNow, const VormString& fileName, int value1, int value2, int value3,
            int value4, int value5, int value6) override;
  // Saves the active document. Refused (kStatusFileRefused, kMsgSaveRefused
  // with the name) for a document not refreshed from the word processor or
  // read-only; a save the word processor refuses is kStatusNotAvailable
  // (kMsgSaveFailed).
  void save(VormStatus& status) override;
  // After the caller saved the document under a new name: the map forgets
  // the old name and registers the new one under the same id.
  void saveAs(VormStatus& status, const VormString& fileName) override;
  // Opens the target, copying the source there first when it does not exist.
  void openCopy(VormStatus& status, const VormString& source, const VormString& target, int value1, int value2,
                int value3, int value4, int value5, int value6) override;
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
  int isReadOnly() const { return readOnly_; }
  int isWordDocument() const { return wordDocument_; }
  int optionFlag() const { return optionFlag_; }
  int isBatchUpdate() const { return batchUpdate_; }
  int documentFlag() const { return documentFlag_; }
  int storedValue() const { return storedValue_; }
  // Overwrites the file name (the document handle's setDocumentName).
  void setFileName(const VormString& fileName) { fileName_ = fileName; }

 private:
  void openNew(VormStatus& status, int& openedNow, const VormString& fileName, int value1, int value2, int value3,
               int value4, int value5, int value6);
  // kStatusFileRefused with kMsgSaveRefused, the quoted name and the reason.
  void refuseSave(VormStatus& status, unsigned reason) const;
};
