// The picture of a DISPLAY command: between the command's two marks stands
// an inline picture linked to a file. VormWordGraphicObject knows where that
// picture stands and describes it (file, format, size); it reads the
// picture's size back from the word processor, puts a placeholder picture of
// a requested size into a range, and resizes the picture. Every command
// element embeds one and forwards its picture operations to it.
//
// The operations move the cursor and switch the field-code view; callers
// bracket them with a Word operation. Word's failures are raised.
#pragma once

#include "base/system/graphic.h"
#include "document/selectionrange.h"
#include "document/wordobject.h"

// A Word object that stands for a range of the document.
class VormWordRangeObject : public VormWordObject {
 public:
  VormWordRangeObject() = default;
  VormWordRangeObject(const VormWordRangeObject&) = default;
  VormWordRangeObject& operator=(const VormWordRangeObject&) = default;
  ~VormWordRangeObject() override;

  // Iteration over the range's parts; nothing in the system iterates.
  virtual bool isDone() = 0;
  virtual void first() = 0;
  virtual void next() = 0;

  void setRange(const WordSelectionRange& range) { range_ = range; }
  const WordSelectionRange& range() const { return range_; }

 protected:
  WordSelectionRange range_;
};

class VormWordGraphicObject : public VormWordRangeObject {
 public:
  // An empty range and no picture.
  VormWordGraphicObject();
  // The picture a DISPLAY's value text names between its first two double
  // quotes (doubled backslashes made single; a name whose folder does not
  // exist is looked for in the document's folder), format wmf, one inch by
  // one inch. Without a quoted name the picture stays empty.
  VormWordGraphicObject(const VormString& documentFileName, const VormString& valueText,
                        const WordSelectionRange& range);
  VormWordGraphicObject(const VormWordGraphicObject&) = default;
  VormWordGraphicObject& operator=(const VormWordGraphicObject&) = default;
  ~VormWordGraphicObject() override;

  static UniqueId staticClassId();

  UniqueId classId() const override;
  VormString doWriteImage(VormStatus& status) override;
  VormString doImage(VormStatus& status) override;
  VormString doParaNumber(VormStatus& status) override;
  VormString doHeading(VormStatus& status) override;
  void select(VormStatus& status, bool flag) override {}
  void erase(VormStatus& status) override {}
  // The picture's file name becomes "".
  void reset() override;
  void dumpImage() override {}
  // Logs that it was called in error; true.
  bool isDone() override;
  void first() override {}
  void next() override {}

  // The picture with the size the word processor shows now, in its unit. A
  // placeholder picture reads as the active document's name + ".930816".
  VormGraphic graphic(VormStatus& status);
  // Replaces the range by the placeholder picture (VORM_HOME + "\placehld.wmf")
  // of that size; the size's numbers are taken in the word processor's unit.
  static void insertPlaceholder(VormStatus& status, const GraphicSize& size, const WordSelectionRange& range);
  // Resizes the picture at the range start (numbers in the word processor's unit).
  void setSize(VormStatus& status, const GraphicSize& size);

  const VormGraphic& picture() const { return picture_; }

 private:
  VormGraphic picture_;
};

// The range [start, end) holds an inline picture; it is selected. Field codes
// are hidden to look and shown again as they were, so text read afterwards
// shows what the caller's view shows.
bool RangeHasPicture(int start, int end);
