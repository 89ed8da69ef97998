// VorWordGenericVormElement: the Word side of one template command, the
// stretch of the document from the command's start comment to its end
// comment (or the single comment of an OPEN), with the start comment's text,
// the stored command. It is built from a pair of markers, walks the command
// tree through the document's comments (first and last child, next and
// previous sibling, parent), selects its range, and changes the document
// (wrapping, removing, rewriting, hiding, erasing, copying, DISPLAY values
// and pictures).
//
// Positions are those of the comment reference marks and hold until text or
// comments before them change; after an edit the owner rebuilds the element
// (`refreshFromCursor` or a factory). Every operation moves the cursor inside
// a Word operation bracket; Word's failures are raised.
#pragma once

#include <memory>

#include "base/system/graphic.h"
#include "document/graphicobject.h"
#include "document/marker.h"
#include "document/wordobject.h"

class VorWordGenericVormElement : public VormWordObject {
 public:
  // Kind none, positions -1, no graphic state, no document.
  VorWordGenericVormElement();
  // The command between two markers of the document with that id. A DISPLAY
  // also reads the text between its marks and whether it shows a picture.
  VorWordGenericVormElement(VormStatus& status, int documentId, VormWordMarker& start, VormWordMarker& end);
  // The command whose start mark stands at the position a reference
  // "<document>@<position>" names, in the active document; the six values
  // are not used. A reference without "@": kStatusWordProcessorError
  // (kMsgNotAReference).
  VorWordGenericVormElement(VormStatus& status, const VormString& reference, int value1, int value2, int value3,
                            int value4, int value5, int value6);
  // A new command at the cursor from its stored text: the kind follows from
  // the tag letter; a DISPLAY gets "<new field>" and its end comment. The
  // caller brackets it (the bracket's remembered selection is the cursor).
  VorWordGenericVormElement(VormStatus& status, const VormString& storedText);
  VorWordGenericVormElement(const VorWordGenericVormElement&) = default;
  VorWordGenericVormElement& operator=(const VorWordGenericVormElement&) = default;
  ~VorWordGenericVormElement() override;

  static UniqueId staticClassId();

  // Kind, start, annotation text and end equal.
  bool operator==(const VorWordGenericVormElement& other) const;
  bool operator!=(const VorWordGenericVormElement& other) const { return !(*this == other); }

  UniqueId classId() const override;
  // "<file name>@<start position>"; "" with the map's status when the
  // document id is not registered.
  VormString doWriteImage(VormStatus& status) override;
  // The document text from the start to the end position.
  VormString doImage(VormStatus& status) override;
  VormString doParaNumber(VormStatus& status) override;
  // The annotation text after its first "=", or all of it.
  VormString doHeading(VormStatus& status) override;
  // Selects the range (to the end mark inclusive; a plain selection to its
  // end). With the flag the cursor first visits the start and the screen is
  // redrawn.
  void select(VormStatus& status, bool flag) override;
  // Deletes the range and empties the element; an empty element deletes nothing.
  void erase(VormStatus& status) override;
  // Empty: no document, kind none, positions 0, no texts, no picture.
  void reset() override;
  void dumpImage() override;

  int kind() const { return kind_; }
  int startPosition() const { return start_; }
  int endPosition() const { return end_; }
  void setStartPosition(int position) { start_ = position; }
  void setEndPosition(int position) { end_ = position; }
  VormString annotationText() const { return annotation_; }
  VormString valueText() const { return valueText_; }
  int graphicState() const { return graphicState_; }
  bool isConnector() const { return kind_ == MarkerOpen; }
  bool isField() const { return kind_ == MarkerDisplay; }
  bool isReplicator() const { return kind_ == MarkerRepeat; }
  bool isMaster() const { return kind_ == MarkerMaster; }
  bool isStipulator() const { return kind_ == MarkerLimit; }
  bool isLink() const { return kind_ == MarkerLink; }
  bool isSelection() const { return kind_ == MarkerSelection; }
  // Neither OPEN nor DISPLAY.
  bool isNode() const { return kind_ != MarkerOpen && kind_ != MarkerDisplay; }
  bool hasGraphic() const { return graphicState_ == 1; }
  bool isTextField() const { return graphicState_ == 0; }

  // The tree walk: each turns this element into the one it reaches, or
  // empties it. The const forms work on a copy and return it, or null when
  // the status fails or the result is empty.
  void toFirstChild(VormStatus& status);
  void toLastChild(VormStatus& status);
  void toNextSibling(VormStatus& status);
  void toPreviousSibling(VormStatus& status);
  void toParent(VormStatus& status);
  std::unique_ptr<VorWordGenericVormElement> toFirstChild(VormStatus& status) const;
  std::unique_ptr<VorWordGenericVormElement> toLastChild(VormStatus& status) const;
  std::unique_ptr<VorWordGenericVormElement> toNextSibling(VormStatus& status) const;
  std::unique_ptr<VorWordGenericVormElement> toPreviousSibling(VormStatus& status) const;
  std::unique_ptr<VorWordGenericVormElement> toParent(VormStatus& status) const;

  // Changing the document.
  // Deletes the command's comments (or its whole span): OPEN its mark,
  // DISPLAY its span, LIMIT its marks, REPEAT its marks and those of the
  // MASTER it was wrapped in; MASTER, LINK and plain selections nothing. The
  // element is emptied (an empty one deletes nothing).
  void removeCommand(VormStatus& status, bool wholeSpan);
  // Wraps a plain selection into MASTER, REPEAT, ENDREP, ENDMAST (in a table:
  // over one row of a table of at most two rows). Another kind:
  // kStatusNotAvailableHere (kMsgNotASelection).
  void wrapWithRepeat(VormStatus& status, const VormString& storedText);
  // Wraps a plain selection into LIMIT and ENDLIM.
  void wrapWithLimit(VormStatus& status, const VormString& storedText);
  // Writes the text into the start comment and, unless OPEN, the end comment.
  void setCommandText(VormStatus& status, const VormString& text);
  // A table REPEAT (the element is its MASTER): the MASTER comments get the
  // text with "M" and the kept TABLEINFO, the REPEAT's comments the text.
  void setTableCommandText(VormStatus& status, const VormString& text);
  // A MASTER's comments get a REPEAT's text with "M", keeping any TABLEINFO.
  void setMasterText(VormStatus& status, const VormString& repeatText);
  // Gives both comments the keywords of another kind and a new text.
  void retag(VormStatus& status, int kind, const VormString& text);
  // The same for the comment at end - 2 and the start comment; the element
  // keeps its fields.
  void retagBeforeEnd(VormStatus& status, int kind, const VormString& text);
  // Shows the range's hidden text, the command marks in it staying hidden.
  void unhide(VormStatus& status);
  // Copies the range (outside tables with a paragraph end) to the clipboard
  // for replication; the document is as before. With the flag the selection
  // is put back. Called inside an outer Word operation bracket, the copy
  // serves until that bracket closes, which gives the user's clipboard
  // back; called outside any bracket, the copy stays on the clipboard.
  // Outside tables a copy the word processor refuses gives
  // kStatusWordProcessorError with its reason, the document as it was.
  void copyToClipboard(VormStatus& status, bool restore);
  // Replaces a DISPLAY's value text (`paste`: by the clipboard).
  void setValueText(VormStatus& status, const VormString& text, bool paste);
  // Rebuilds the element from the start mark at the cursor.
  void refreshFromCursor(VormStatus& status);
  // The picture of a graphic DISPLAY (empty otherwise), its placeholder and size.
  VormGraphic graphic(VormStatus& status);
  void insertPlaceholder(VormStatus& status, const GraphicSize& size);
  void setGraphicSize(VormStatus& status, const GraphicSize& size);

 private:
  WordSelectionRange valueRange() const;

  int kind_ = MarkerNone;
  int start_ = -1;
  int end_ = -1;
  VormString annotation_;
  int graphicState_ = 3;
  VormString valueText_;
  VormWordGraphicObject graphic_;
};

// Element factories; each gives the element it built, or null.
// The command whose start mark stands at the cursor, paired with its end;
// an unpaired start: kStatusNotAvailable (kMsgMissingEnd) and a log line.
std::unique_ptr<VorWordGenericVormElement> ElementFromStartMarkerAtCursor(VormStatus& status);
// The same from an end mark at the cursor (an OPEN mark is both ends);
// unpaired: kStatusNotAvailable (kMsgMissingStart).
std::unique_ptr<VorWordGenericVormElement> ElementFromEndMarkerAtCursor(VormStatus& status);
// The command that encloses a bare cursor; none: kStatusNotAvailableHere
// (kMsgNoEnclosingCommand).
std::unique_ptr<VorWordGenericVormElement> EnclosingElementAtCursor(VormStatus& status);
