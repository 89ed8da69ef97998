// The message report of a run (generator, document process, link
// converter): a titled message document with one line per message, each
// line optionally linked to the template element it concerns, and a list of
// error entries. Each error entry comes with a bookmark "VormError<position>"
// in the document being generated; after the run, the error summary writes
// every entry as a line that is a hyperlink to its bookmark.
//
// Line texts carry marker bytes (8 around separators, 210 and 211 around a
// status) that the message document removes before writing. Failures of
// the writes are not passed on: writing a message never fails the caller.
// The word processor's refusals are raised as _com_error (markError, the
// writes), except while a summary hyperlink is made.
#pragma once

#include <utility>
#include <vector>

#include "generator/reports/messagedocument.h"

class VormAbstractVormElement;
class VormElement;

// The marker bytes of report lines.
inline constexpr char kReportMarkByte = '\x08';
inline constexpr char kStatusOpenerByte = '\xD2';
inline constexpr char kStatusCloserByte = '\xD3';
// 8, ':', 8: a colon that the message document shows as ":".
const VormString& ColonMarker();

// What a marker says: its text, then the status's reason after a colon (the
// text's own full stop giving way to it), the reason in the template
// writer's words where a reader of a stored condition named the grammar's
// class of the part it could not read.
VormString MarkerText(const VormString& text, const VormStatus& status);

class VormMessageReport : public VormMessageDocument {
 public:
  // Adds the layout positions 0.625 and 0.75; nothing is opened yet.
  VormMessageReport();
  explicit VormMessageReport(const VormString& title);
  VormMessageReport(const VormMessageReport& other) = default;
  VormMessageReport& operator=(const VormMessageReport& other) = default;
  ~VormMessageReport() override;

  // "<prefix>:<text>".
  virtual void writeMessage(const VormString& text);
  // "<prefix>:<name> " and the status (its code's message, ": ", its text).
  virtual void writeStatus(const VormStatus& status, const VormString& name);
  // "<prefix>:<name>", linked to the element's reference text when it has one.
  virtual void writeElementMessage(const VormString& name, VormElement& element);
  virtual void writeNodeMessage(const VormString& name, VormAbstractVormElement& element);
  // As writeStatus, linked as the two above.
  virtual void writeElementStatus(const VormStatus& status, const VormString& name, VormElement& element);
  virtual void writeNodeStatus(const VormStatus& status, const VormString& name, VormAbstractVormElement& element);
  // Records an error entry and adds the bookmark "VormError<position>" at
  // that position of the active document (a position before its start
  // counts as 0, one past its last paragraph mark as that mark's); a
  // bookmark an earlier run left under the name moves there, and a second
  // marker at the position shares the first one's bookmark.
  // `inOtherDocument`: the position is one of the other document (the
  // report, where the template is the document), which the summary links to.
  virtual void markError(const VormStatus& status, const VormString& name, int position, bool inOtherDocument);

  bool hasErrors() const { return !errors_.empty(); }
  // The entries as markError made them; the owner clears them itself when
  // the user declines the summary.
  std::vector<VormString>& errorEntries() { return errors_; }
  // Writes every entry as a line linked to its bookmark in `documentFile`
  // (or `otherDocumentFile` for an entry of the other document), then
  // forgets the entries. Afterwards the message document is the active
  // document, its whole text selected.
  void writeErrorSummary(const VormString& documentFile, const VormString& otherDocumentFile);

  // Markers made in the document being generated (not in the other one)
  // follow its text when a run copies that text into a report, as the
  // generator does, whose template part goes at the end of the run: the
  // bookmark of each one before `to` moves into the active document, to
  // `position` plus its distance from `from`, or to `position` itself when
  // it lay before `from`, in text that was left out. Each moves once.
  bool hasMarkersToMove() const { return !toMove_.empty(); }
  void moveMarkers(int from, int to, int position);

 protected:
  // The prefix of every line and the colon marker.
  static VormString linePrefix();
  static VormString statusLine(const VormStatus& status, const VormString& name);
  // The line, linked to `reference` when that is not empty; then an empty paragraph.
  void writeLinked(const VormString& text, const VormString& reference);

 private:
  void addLayoutPositions();
  // One summary line: written, then its text after the prefix made a hyperlink.
  void writeSummaryLine(const VormString& text, const VormString& file, const VormString& position);

  std::vector<VormString> errors_;
  // The places of the markers' bookmarks (position, in the other document),
  // and the positions of those made in the document, not moved yet.
  std::vector<std::pair<int, bool>> placed_;
  std::vector<int> toMove_;
};
