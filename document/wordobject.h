// VormWordObject: the common base of the Word-side objects (the document,
// the command element, the picture of a DISPLAY). Each carries the id of its
// document in the document map and six context values, and answers one
// virtual interface; callers tell the classes apart by `classId`.
#pragma once

#include "base/system/uniqueid.h"
#include "base/vormstring.h"

class VormStatus;

class VormWordObject {
 public:
  VormWordObject() = default;
  VormWordObject(const VormWordObject&) = default;
  VormWordObject& operator=(const VormWordObject&) = default;
  // Clears the document id.
  virtual ~VormWordObject();

  virtual UniqueId classId() const = 0;
  // The object's persistent reference.
  virtual VormString doWriteImage(VormStatus& status) = 0;
  // The document text the object spans.
  virtual VormString doImage(VormStatus& status) = 0;
  virtual VormString doParaNumber(VormStatus& status) = 0;
  virtual VormString doHeading(VormStatus& status) = 0;
  virtual void select(VormStatus& status, bool flag) = 0;
  virtual void erase(VormStatus& status) = 0;
  // Stores the id and the six values; the status is not used.
  virtual void setContext(VormStatus& status, int documentId, int value1, int value2, int value3, int value4,
                          int value5, int value6);
  virtual void reset() = 0;
  virtual int contextValue1() const { return context_[0]; }
  virtual int contextValue2() const { return context_[1]; }
  virtual int contextValue3() const { return context_[2]; }
  virtual int contextValue4() const { return context_[3]; }
  virtual int contextValue5() const { return context_[4]; }
  virtual int contextValue6() const { return context_[5]; }
  virtual void setContextValue1(int value) { context_[0] = value; }
  virtual void setContextValue2(int value) { context_[1] = value; }
  virtual void setContextValue3(int value) { context_[2] = value; }
  virtual void setContextValue4(int value) { context_[3] = value; }
  virtual void setContextValue5(int value) { context_[4] = value; }
  virtual void setContextValue6(int value) { context_[5] = value; }
  virtual void dumpImage() = 0;

  int documentId() const { return documentId_; }
  // No document: id 0.
  bool isNull() const { return documentId_ == 0; }
  void clearDocumentId() { documentId_ = 0; }
  void contextValues(int (&values)[6]) const;

 protected:
  int documentId_ = 0;
  int context_[6] = {};
};
