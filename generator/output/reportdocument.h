// VormReportDocument: the report document of one generation run and the two
// cursors the generator moves between, the template side and the report
// side. The first switch to the report names it and turns the template's
// document into it; afterwards every copy from the template moves between
// the two sides through switchToTemplate and switchToReport, and the end of
// the run saves, closes and reopens the finished report.
//
// Two ways of working: in same-document mode the report document holds a
// copy of the template at its start and the report grows behind it
// (reportStart), and switching only swaps two remembered selections; in
// two-document mode the template and the report are two open documents and
// switching activates the other one's window.
//
// The report's own file is written once, when the report is whole: from the
// first switch until then the report's document goes by a working name
// beside it (a save file of the report's, present on disk only for the
// moment of that first save), so an earlier report survives a run that is
// cancelled, fails or is killed. Generated within itself, the document is
// kept as it was as its previous copy (previouscopy.h), which takes its
// name as soon as the document is saved. A run whose result is not kept is
// abandoned: its documents close unsaved and the user's files stay as they
// were.
//
// It also writes DISPLAY values into the report (writeValueText) and copies
// template text, table rows and pictures (copyTemplateRange and the row
// operations). Saving the report is the one failure reported as a status;
// the word processor's other failures are raised as _com_error and end the
// request. Word's user-interface thread only.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "base/status.h"
#include "base/vormstring.h"
#include "generator/output/reportnaming.h"
#include "generator/output/reportpictures.h"

class VormGraphic;
struct PictureFormatRecord;

// What writeValueText needs of the DISPLAY command it writes (the
// generator's command entry holds more).
struct ValueCommandFacts {
  // Inside a table MASTER: line breaks are replaced, not made paragraphs.
  bool inTableMaster = false;
  // Inside a MASTER region (optimised report generation copies its region).
  bool insideMaster = false;
  // Position of the command's reference mark in the template.
  int markPosition = 0;
};

// One DISPLAY value as writeValueText writes it: its text and kind, how it
// goes in, and where its command and placeholder stand.
struct ReportValue {
  VormString text;
  // A formatted text the domain put on the clipboard; a page of HTML.
  bool formatted = false;
  bool html = false;
  // The value takes the place of its placeholder with the DISPLAY's mark
  // (a report), not behind the mark (within the document).
  bool markGoes = false;
  // Goes in as a tracked revision.
  bool changed = false;
  // The bookmark the value links to; empty: none.
  VormString link;
  // The placeholder's length before the report's cursor.
  int placeholder = 0;
  ValueCommandFacts command;
  // Where the command's region ends in the template.
  int regionEnd = 0;
};

// A report's DISPLAY value that goes in with the copy of the template that
// ends with its placeholder (VormReportDocument::copyTemplateRange): the
// text as it goes in and the placeholder's length; `written` tells whether
// it went in so.
struct CopiedValue {
  VormString text;
  int placeholder = 0;
  bool written = false;
};

class VormReportDocument {
 public:
  // Generation modes.
  static constexpr int kBatchMode = 0;
  static constexpr int kReportMode = 1;
  static constexpr int kRemoteMode = 2;

  // Stores the mode and reads EnableVormImprove and OptimizeReportGeneration.
  explicit VormReportDocument(int mode);
  // A run that ends on a raised error without finishing or abandoning its
  // report leaves no working copy and no pictures behind it (only files are
  // touched; its documents stay open).
  virtual ~VormReportDocument();
  VormReportDocument(const VormReportDocument&) = delete;
  VormReportDocument& operator=(const VormReportDocument&) = delete;

  // ---- switching (reportdocument.cpp) ----
  // Enters the report, naming and preparing it first when it has no name
  // yet. A failed save of the report is returned (and left in `status`).
  VormStatus switchToReport(VormStatus& status, bool keepTemplatePosition = false);
  // Enters the report the run has named (its first switchToReport, whose
  // status the run reads). Naming is the only step of entering that can
  // fail, so entering a named report has no status.
  void enterNamedReport(bool keepTemplatePosition = false);
  void switchToTemplate();
  // The report insertion range: remembered in same-document mode, the
  // selection otherwise.
  void getReportPosition(int& start, int& end);
  void setReportPosition(int start, int end);
  // Same-document mode: the template part's bookmarks go to their first
  // copies in the report part (the template part goes at the end), except
  // while held: a run within the document holds them while it writes a
  // block, so that a section's bookmark stays with the section it keeps
  // for the next run.
  // Answers whether they were held before.
  bool holdTemplateBookmarks(bool hold);
  bool templateBookmarksHeld() const { return handOnHeld_; }
  // Steps of the end of a same-document run. In two documents the report
  // holds no template part: there is nothing to remove.
  void activateTemplate();
  void selectReportAndActivate();
  void removeTemplatePart();
  // Where the template's text ends, before its last paragraph mark (the
  // report keeps a last paragraph mark of its own): the end of the tail
  // that follows the last command. In two documents the template's window
  // is left active.
  int templateTextEnd();
  // Saves, closes and reopens the finished report; forgets the names. When
  // the report's file cannot be written the report is abandoned and the
  // reason returned. With a previous copy, the copy takes its name as soon
  // as the report (the user's document) is saved, before it is opened
  // again.
  VormStatus finishReport();
  // After a run that made its report whole (called on the finished report,
  // before the next run): the linked picture copies beside the report
  // that neither the report nor the document it was made from (which may
  // be kept as the previous copy) shows any more go (reportpictures.h).
  void removeStalePictures();
  // A report cut short by a cancel or a failure (`why`): it is saved beside
  // the report under a name of its own (CutShortReportName; `keptAs`
  // receives its path) and shown, and the report's own file, an earlier
  // report, stays as it was, as does the previous copy. An open document of
  // that name with unsaved changes is only replaced after the user's Yes.
  // When the report cannot be saved there it is abandoned and the reason
  // returned.
  VormStatus finishCutShort(VormString& keptAs, CutShort why);
  // In two documents, the template's, open beside the report, holds what
  // the run put into it (the markers of the errors it found there): when it
  // has changes it closes without saving and opens again from its file,
  // which the run never wrote, and the report is active again. Nothing
  // happens in one document, or with a previous copy, whose document closes
  // with the finished report (keepPreviousCopy) or the abandoned one.
  // Whether the template side is a previous copy is the run's own flag, not
  // a look for "PREV" in the template's name: a template merely named so
  // (Preview.docx) would otherwise stay open with the run's markers in it,
  // which the user could then save into the template.
  void closeAndReopenDocument();
  // A run whose result is not kept: the report's document and the template
  // side close unsaved, the template is opened again from its file (which
  // the run never wrote) and is the active document, and an open document
  // the report would have replaced is opened again. The report's file is
  // left as it was, and the picture copies and folders the run made go.
  // Nothing happens before the report is named.
  void abandon();
  // Names the report and turns the template's document into it; called by
  // switchToReport only (public for the generator's tests). Every failure
  // is put before the user here: a refusal is said, a save the word
  // processor refused is shown, and a cancel is the user's own answer.
  VormStatus nameReport();

  // ---- values (valuetext.cpp) ----
  // The table sections whose tables are text while they are written (master
  // tables) use `separator` between their cells: the values written there
  // hold stand-ins for it and for the paragraph replacement
  // (WithStandIns), which the restored table turns back. '\0': none.
  void setTableTextSeparator(char separator) { tableSeparator_ = separator; }
  // Writes the text of one DISPLAY value at the report cursor, after the
  // command's placeholder (`value.placeholder` characters before the
  // cursor), which it removes; links the value to the bookmark `value.link`
  // names. Its failures are raised: it has no status of its own to return
  // (the README's Decisions).
  void writeValueText(const ReportValue& value);

  // Writes the value as writeValueText would, without leaving the template
  // side, where that takes one step of the word processor behind the
  // template's selection: same-document mode, text written as it is on one
  // line, no link, no font from the language, the report's insertion point
  // collapsed. The report's insertion point ends behind the value, as
  // switching to the report, writing and switching back leave it. False,
  // with nothing done, otherwise: the caller switches and writes.
  bool writeValueFromTemplate(const ReportValue& value);

  // The text a report's value is written as where writeValueText inserts it
  // as it is behind its placeholder and deletes the placeholder (plain text
  // on one line, or a table MASTER's with its line breaks replaced; no link,
  // no font from the language): what may go in with the copy; nothing where
  // the value is written otherwise.
  std::optional<VormString> valueWithCopy(const VormString& text, bool isFormattedText, bool isHtml,
                                          bool inTableMaster, const VormString& linkTarget) const;

  // ---- copies (templatecopy.cpp) ----
  // Copies the template range [start, end) to the report cursor, following
  // the table structure; with hideCopy the copy's first paragraph is hidden.
  // With a value whose placeholder ends the range, the value goes into the
  // report in its placeholder's place where one step of the word processor
  // can leave the report as copying and writing it would; the value says
  // whether it went in.
  VormStatus copyTemplateRange(VormStatus& status, int start, int end, bool hideCopy, CopiedValue* value = nullptr);
  // While set, what copyTemplateRange pastes is shown even where the
  // template's text is hidden (hidden command marks stay hidden): a new
  // block of a document generated within itself is written from the REPEAT
  // region that the run before kept there as hidden text.
  void setShowCopies(bool show) { showCopies_ = show; }
  // While set, the report's first row for the table section's block being
  // written stands emptied down to its structure marks (ClearRowToMarksAt),
  // as a row of the block holds a table in a cell: a copy within the
  // template's `rows` rows the block is copied from (from the row of the
  // block's first copy) goes mark by mark (copyAlongMarks).
  void copyRowsByMarks(int rows) {
    rowByMarks_ = {kRowOfNextCopy, kRowOfNextCopy};
    rowsByMarks_ = rows;
  }
  void clearRowsByMarks() { rowByMarks_ = {-1, -1}; }
  // Copies the template cell of `column` from `cursor` into the report cell
  // at the report cursor; cursor moves to the next template cell, lastEnd
  // is the end of the copied content.
  void copyCell(int column, int& cursor, int& lastEnd, bool isLast);
  // Copies the template row at position into the report and removes the
  // report's row at the cursor.
  void copyTableRow(int position, int reportCursor, bool extend);
  // Replaces the report's row at the cursor by the template's row at
  // position; a report outside every table gets that row, emptied, with
  // the cursor at its first cell.
  void replaceReportRow(int position);
  // A copy from `start`, in a row of a template table, into a report that
  // has not entered the table (the copy before ended where the table
  // begins): the report gets the row, emptied, and its cursor goes to the
  // cell of `column`.
  void enterReportRow(int start, int column);
  // The same for blocks pasted into the report whose template stands in a
  // table cell at `position`: the report enters that cell's row first,
  // unless it stands in a table already.
  void enterRowOfCell(int position);
  // Whether the report's selection stands in a table.
  bool reportSelectionInTable();
  VormStatus pasteAtReport(VormStatus& status);
  // Inserts the picture file of `graphic` at the cursor, linked (or stored,
  // with savePicture), and gives it the placement read from the template's
  // picture (applied when the graphic asks for a size); the cursor goes on
  // right after it. `text` is not used.
  VormStatus insertPicture(VormStatus& status, const VormString& text, const VormGraphic& graphic,
                           bool savePicture, const PictureFormatRecord& placement);

  // ---- state ----
  int mode() const { return mode_; }
  bool improve() const { return improve_; }
  bool optimize() const { return optimize_; }
  // Same-document mode is in force.
  bool sameDocument() const { return improve_ || (optimize_ && mode_ != kBatchMode); }
  bool named() const { return !reportName_.isEmpty(); }
  const VormString& reportName() const { return reportName_; }
  // The name of the report's window: its working name until it is saved
  // under its own.
  VormString reportWindowName() const;
  // The name of the template's window: with a previous copy, the copy's
  // working name for the whole run.
  VormString templateWindowName() const;
  // The file the user knows a document of the run by: the report's path for
  // the report under its working name, the previous copy's for the copy
  // under its working name, else `fullName` itself.
  const VormString& userPath(const VormString& fullName) const;
  // Keeps the picture file `picture` beside the active document of the run
  // (KeepPictureBesideReport, by the path the user knows it by) and
  // remembers what that made: a run whose result is not kept (abandon)
  // removes it again.
  VormStatus keepPictureBeside(const VormString& picture, VormString& link);
  const VormString& reportPath() const { return reportPath_; }
  const VormString& templateName() const { return templateName_; }
  const VormString& sourceName() const { return sourceName_; }
  bool previousCopy() const { return previousCopy_; }
  int reportStart() const { return reportStart_; }
  int reportAnchor() const { return reportAnchor_; }
  int reportSelStart() const { return reportSelStart_; }
  int reportSelEnd() const { return reportSelEnd_; }
  // Something was inserted before the report insertion range: both ends move.
  void shiftReportRange(int distance) {
    reportSelStart_ += distance;
    reportSelEnd_ += distance;
  }
  // Something was inserted into the template part (same-document mode):
  // the report part and its insertion range move behind it.
  void shiftReportPart(int distance) {
    reportStart_ += distance;
    shiftReportRange(distance);
    handOnBookmarks();
  }
  // The template part itself grew or shrank (same-document mode, before
  // the report part holds anything): the report part, its anchor and its
  // insertion range move with it.
  void shiftTemplatePart(int distance) {
    reportAnchor_ += distance;
    shiftReportPart(distance);
  }

 private:
  // Activates the window of an open document by name; false when none shows
  // it (never a failure: a missing window is passed over).
  bool activate(const VormString& name);
  // Closes the open document `name` that the new report would replace. When
  // it holds unsaved changes the user is asked first; a No keeps it and is
  // returned as a cancelled status.
  VormStatus closeReplacedDocument(const VormString& name, const VormString& thenActivate);
  // Saves the active document of the run's end (and closes it with
  // `close`); a save that fails abandons the run and is its failure.
  VormStatus saveActive(bool close);
  // Windows are found by their document's name: another open document of
  // the template's name, kept in another folder, can be taken for the
  // template. In the document (the template saved as its previous copy and
  // opened again by name) it always is; in a report it may be closed in the
  // template's place. Such a document stops the run before anything is
  // saved or closed when the mode is the document's or it holds unsaved
  // changes: the user is told which (kMsgSameNameOpenElsewhere), and it is
  // the status. An earlier report of the report's name is the one the new
  // report replaces (asked when it holds changes).
  VormStatus refuseNameOpenElsewhere(const VormString& templatePath) const;
  VormStatus turnTemplateIntoReport(const VormString& reportFolder, const VormString& copyPath);
  // Saves the report, while it goes by its working name, under its own
  // name, which replaces an earlier report whole only now; the report is
  // the active document then.
  VormStatus saveReportWhole();
  void prepareReportPart();
  // Once the report is saved, the previous copy takes its own name (its
  // document, open as the template, closes unsaved); a run whose report is
  // not kept drops it, and the earlier copy stays.
  void keepPreviousCopy();
  void dropPreviousCopy();
  void forgetNames();
  void markAsReport();
  // The report folder of the mode.
  VormString reportFolder() const;
  // Whether an answer the template tables keep (below) moves the template's
  // selection where reading it would have left it: a caller that moves the
  // selection next saves the move.
  enum class KeptAnswer { MovesSelection, LeavesSelection };
  // The next cell after `cursor` in the template; `column` is the cell's.
  int nextCellStart(int cursor, int column, KeptAnswer kept = KeptAnswer::MovesSelection);
  int findNextCellStart(int cursor, int column);
  // Where a template position stands in a table: its cell's column and row
  // (-1 outside tables), and the extent of the table around it.
  struct TablePlace {
    int column = -1;
    int row = -1;
    bool inTable() const { return column > 0; }
  };
  struct TableExtent {
    int start = 0;
    int end = 0;
  };
  // What copies read of the template's tables (moving the template's
  // selection there as reading it does): a report copies from the same
  // places for every block, so the answers are kept while the word
  // processor says nothing changed in the template (TemplateChangesBefore).
  struct TemplateTables {
    bool known = false;
    uint64_t changes = 0;
    int templateEnd = 0;
    std::map<int, TablePlace> places;
    std::map<int, TableExtent> extents;
    std::map<std::pair<int, int>, int> nextCells;
  };
  // Lets go of the kept answers when the template changed.
  void readTemplateTablesAfresh();
  TablePlace placeAt(int position, KeptAnswer kept = KeptAnswer::MovesSelection);
  TableExtent tableAt(int position, KeptAnswer kept = KeptAnswer::MovesSelection);
  // A range within one table cell whose other end stands in a table inside
  // that cell: the end in the cell itself counts as outside every table
  // (its place is taken away), and the depth of the cell's table is given;
  // 0, with the places as they were, for any other range. A range that
  // begins in the cell has the report enter the cell's row first, where it
  // stands outside every table (enterReportRow).
  int cellDepthOfRange(int start, int end, TablePlace& startPlace, TablePlace& endPlace);
  // The report's way from `from` into `table`, which stands inside the
  // table cell the report is in: the text before the table and the table
  // whole are pasted, its rows after `row` go and that row is emptied, the
  // report's cursor at its first cell and the template's at the start of
  // that row.
  VormStatus enterTableInCell(VormStatus& status, int from, const TableExtent& table, int row);
  // Puts the report's cursor behind the row of the report that holds
  // `inRow`.
  void leaveReportRow(int inRow);
  // Whether the report's selection stands in a table that counts for the
  // copy running (see cellDepth_); the report is current.
  bool reportCursorInTable();
  // Copies [a, b) of the template to the report cursor; a failing switch to
  // the report is returned.
  VormStatus copyRange(VormStatus& status, int a, int b);
  // Copies [a, b), which ends with the value's placeholder, with the value
  // in the placeholder's place, in one step behind the template's selection
  // (same-document mode, the report's insertion point collapsed); false,
  // with nothing done, where the step is not taken.
  bool copyWithValue(int a, int b, CopiedValue& value);
  // Pastes [a, b) of the template, selected, at the report's insertion point
  // in one step, as copyWithValue does; false, with nothing done, where the
  // step is not taken.
  bool pasteBehindSelection(int a, int b);
  // Whether the steps behind the template's selection may be taken: one
  // document, named, the report's insertion point collapsed.
  bool copiesBehindSelection() const;
  // Pastes [a, b) at the report's insertion point with `text` in place of
  // the `placeholder` positions ending it (none: 0), and moves the report's
  // insertion point behind it.
  bool pastedBehindSelection(int a, int b, int placeholder, const VormString& text);
  // Copies the table row at the template cursor to the report.
  VormStatus copyWholeRow(VormStatus& status);
  // The last column of the row at the template cursor; the cursor stays.
  int lastColumnOfRow(int cursor);
  // The position after the row mark of the row at `cursor`; the cursor stays.
  int positionAfterRow(int cursor);
  void finishRowByCells(int& cursor, int& last);
  // Copies [start, end), within the row set by copyRowByMarks, into the
  // report's row emptied to its marks: the text between two marks is
  // pasted, a structure mark is stepped over; the value goes in with the
  // last text where one step can write it (copyWithValue).
  VormStatus copyAlongMarks(VormStatus& status, int start, int end, CopiedValue* value);
  // The template's row from `start` to `end`, emptied down to its
  // structure marks, goes into the report behind its row before; the report
  // cursor goes to its first cell.
  void appendRowByMarks(VormStatus& status, int start, int end);
  // Copies [start, end) through the clipboard to the report cursor.
  void pasteCopyOf(VormStatus& status, int start, int end);
  // One copy of template text running (copyTemplateRange): the range, where
  // its ends stand in tables, where the copy has got to (`pos`) and where
  // the text copied so far ends (`last`).
  struct RangeCopy {
    int start = 0;
    int end = 0;
    char separator = '\0';
    TablePlace startPlace;
    TablePlace endPlace;
    int pos = 0;
    int last = -1;
  };
  // The steps of copyTemplateRange, in their order. Those that answer a
  // bool answer false, the status saying why, where a switch to the report
  // failed.
  void prepareReportOnFirstCopy();
  RangeCopy placesOfRange(int start, int end, char separator);
  // Sets the cell depth of the copy and has the report enter the start's row.
  void enterRangeStart(RangeCopy& copy);
  // Where the range reaches into a later table: the start's table up to its
  // end (the start's row cell by cell, its further rows whole).
  bool copyRestOfStartTable(VormStatus& status, RangeCopy& copy);
  // An end outside every table: the start's row and table finished, then
  // the text up to a field separator, which the report steps over.
  bool copyUpToSeparator(VormStatus& status, RangeCopy& copy);
  bool leaveStartTable(VormStatus& status, RangeCopy& copy);
  // An end in a table: the rows before the end's row, then the cells before
  // the end's cell.
  bool copyUpToEndCell(VormStatus& status, RangeCopy& copy);
  bool copyRowsBeforeEndRow(VormStatus& status, RangeCopy& copy);
  // From outside every table into the end's table: the text before it and
  // its rows before the end's row.
  bool enterEndTable(VormStatus& status, const RangeCopy& copy);
  // The text from where the copies before ended up to the range's end, with
  // the value where one goes in with it.
  bool copyRestOfRange(VormStatus& status, const RangeCopy& copy, CopiedValue* value);
  // Copies the rest of the row at `from` cell by cell; the template cursor
  // goes on behind it.
  void finishStartRow(int from, int& last);
  // Copies `count` rows whole from the template cursor on.
  bool copyWholeRows(VormStatus& status, int count);
  void hideCopiedParagraph(int copiedLength);
  // What a value written in a pasted block's copy of its region also takes
  // behind the placeholder (`shift` characters): the rest of the region.
  int regionRest(const ValueCommandFacts& command, int regionEnd, int shift) const;
  // The text a value that goes in as it is is written as: a table MASTER's
  // with its line breaks replaced and, in a table that is text, with
  // stand-ins for its separator and paragraph replacement (kept in
  // `replaced`); any other the value itself, not copied.
  const VormString& asWritten(const VormString& text, bool inTableMaster, VormString& replaced) const;
  // The report cursor, or -1 when the report cannot be entered.
  int reportCursor();
  // Shows what was pasted into the report from `from` to its cursor.
  void showCopied(int from);
  // Tells the word processor where the template part that hands its
  // bookmarks on ends now (nowhere while held or after the run).
  void handOnBookmarks();

  int mode_;
  bool improve_ = true;
  bool optimize_ = false;
  // Settings every value written needs, read once for the run.
  VormString paraReplacement_;
  char tableSeparator_ = '\0';
  bool fontFromLanguage_ = false;
  VormString reportName_;
  VormString reportPath_;
  VormString templateName_;
  VormString sourceName_;
  // The template's file, as it was open when the report was named.
  VormString templatePath_;
  // The report's working path until it is saved under its own name.
  VormString workingPath_;
  // The previous copy's file, and where the copy is kept until the run's
  // report is whole.
  VormString copyPath_;
  VormString copyWorkingPath_;
  // An open document that naming the report closed (an earlier report, or
  // an earlier previous copy).
  VormString replacedPath_;
  bool previousCopy_ = false;
  bool showCopies_ = false;
  // The template's row copied mark by mark; -1 for none.
  static constexpr int kRowOfNextCopy = -2;
  std::pair<int, int> rowByMarks_{-1, -1};
  int rowsByMarks_ = 1;
  // The ends of the rows copied mark by mark but the last.
  std::vector<int> rowEndsByMarks_;
  // The pictures beside the report that the document it was made from
  // links to, read when the report was named.
  std::vector<VormString> keptPictures_;
  // What keeping the run's pictures made (keepPictureBeside).
  std::vector<MadePictures> madePictures_;
  // The run's result (the report, or the document) is saved: its pictures
  // stay whatever happens next.
  bool resultSaved_ = false;
  // Where the report was saved, kept past finishReport for
  // removeStalePictures.
  VormString finishedPath_;
  int reportStart_ = 0;
  // The template part hands its bookmarks on (from preparing the report
  // part until the template part goes), unless held.
  bool handingOn_ = false;
  bool handOnHeld_ = false;
  int templateSelStart_ = 0;
  int templateSelEnd_ = 0;
  int reportSelStart_ = 0;
  int reportSelEnd_ = 0;
  int reportAnchor_ = 0;
  TemplateTables templateTables_;
  // While a copy runs within one table cell that holds tables of its own:
  // how deep that cell's table stands; a table counts for the copy only
  // deeper than that (0: every table counts).
  int cellDepth_ = 0;
};

// The process-wide field separator of copied template text (the first
// character of FieldSeparatorChar, read on first use and kept); '\0' when
// the setting is empty: no separator is looked for then.
char FieldSeparatorCharacter();

namespace vorm::generator {

// Forgets the field separator read for the process. For tests.
void ResetFieldSeparator();

}  // namespace vorm::generator
