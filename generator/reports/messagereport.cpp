// The message report: line forms, error entries with their bookmarks, and
// the hyperlinked error summary.
#include "generator/reports/messagereport.h"

#include <algorithm>
#include <string>

#include "base/charset/characterhandler.h"
#include "base/messagebox.h"
#include "base/messageids.h"
#include "base/resources.h"
#include "base/settings.h"
#include "base/stringfunctions.h"
#include "document/elementhandle.h"
#include "generator/reports/hypertextcommand.h"
#include "platform/win/messagebox.h"
#include "platform/word/om/application.h"
#include "platform/word/om/bookmarks.h"
#include "platform/word/om/document.h"
#include "platform/word/om/range.h"
#include "platform/word/om/selection.h"
#include "wordops/wordapplication.h"
#include "wordops/wordbookmarks.h"
#include "wordops/wordcursor.h"
#include "wordops/wordextras.h"
#include "wordops/wordformat.h"

namespace {

// A reader of a stored condition names the grammar's class of the part it
// could not read; the template writer knows that part by other words.
VormString InTemplateWritersWords(const VormStatus& status) {
  struct Words {
    const char* grammarName;
    int code;  // 0: any
    unsigned message;
  };
  static const Words kWords[] = {
      {"RelationalExpression", kStatusInvalidClass, kMsgWordsComparedTypes},
      {"RelationalExpression", 0, kMsgWordsComparisonOperator},
      {"LogicalExpression", 0, kMsgWordsLogical},
      {"IsExpression", 0, kMsgWordsIsTest},
      {"InExpression", 0, kMsgWordsInList},
      {"ParenExpression", 0, kMsgWordsParenthesis},
      {"NotExpression", 0, kMsgWordsNot},
      {"GeneralPredicate", 0, kMsgWordsCondition},
  };
  const std::string text = status.getText().str();
  // An attribute the class does not have: the reader names the attribute.
  const std::string attribute = "AttributePrimary: ";
  if (text.rfind(attribute, 0) == 0 && text.size() > attribute.size())
    return FormatResourceString(kMsgWordsNoAttribute, VormString(text.substr(attribute.size())));
  for (const Words& words : kWords) {
    if (words.code != 0 && words.code != status.getCode()) continue;
    if (text == words.grammarName) return LoadResourceString(words.message);
    // "Name: reason": the reason says it already.
    const std::string prefix = std::string(words.grammarName) + ": ";
    if (text.rfind(prefix, 0) == 0) return VormString(text.substr(prefix.size()));
  }
  return status.getText();
}

constexpr float kLayoutPositions[] = {0.625f, 0.75f};
constexpr const char* kErrorBookmarkPrefix = "VormError";

// Positions of the word processor count characters, not bytes.
int CharacterCount(const VormString& text) {
  int count = 0;
  for (const char* p = text.c_str(); *p != '\0'; p += vorm::base::CharacterLengthAt(p)) ++count;
  return count;
}

VormString ErrorBookmarkName(const VormString& position) {
  VormString name(kErrorBookmarkPrefix);
  name.append(position);
  return name;
}

// The decimal number an entry ends in: its leading digits (the closer byte
// ends them), written back without leading zeros.
VormString PositionOf(const VormString& text) {
  int position = 0;
  for (const char* p = text.c_str(); *p >= '0' && *p <= '9' && position < 100000000; ++p)
    position = position * 10 + (*p - '0');
  return IntToString(position);
}

// The bookmark of that name at `position` of the active document, moved
// there when the document has it elsewhere.
void PutBookmarkAt(const VormString& name, LONG position) {
  Word::_DocumentPtr document = CurrentWordApplication()->GetActiveDocument();
  _variant_t at(std::clamp<LONG>(position, 0, document->GetContent()->GetEnd() - 1));
  Word::RangePtr range = document->Range(&at, &at);
  _variant_t where(static_cast<IUnknown*>(range.GetInterfacePtr()));
  document->GetBookmarks()->Add(_bstr_t(name.c_str()), &where);
}

// With DebugArea exactly "GENERATE" a failed summary link is shown.
bool TracingGeneration() { return EnvironmentVariable("DebugArea").getValue() == "GENERATE"; }

}  // namespace

VormString MarkerText(const VormString& text, const VormStatus& status) {
  const VormString reason = InTemplateWritersWords(status);
  std::string said = text.str();
  if (reason.isEmpty()) return text;
  if (!said.empty() && said.back() == '.') said.pop_back();
  return VormString(said + ": " + reason.str());
}

const VormString& ColonMarker() {
  static const VormString marker(std::string{kReportMarkByte, ':', kReportMarkByte});
  return marker;
}

VormMessageReport::VormMessageReport() { addLayoutPositions(); }

VormMessageReport::VormMessageReport(const VormString& title) : VormMessageDocument(title) { addLayoutPositions(); }

VormMessageReport::~VormMessageReport() = default;

void VormMessageReport::addLayoutPositions() {
  for (float position : kLayoutPositions) addPosition(position);
}

VormString VormMessageReport::linePrefix() {
  VormString text = LoadResourceString(kMsgReportLinePrefix);
  text.append(ColonMarker());
  return text;
}

VormString VormMessageReport::statusLine(const VormStatus& status, const VormString& name) {
  VormString text = linePrefix();
  text.append(name);
  text.append(" ");
  text.append(kStatusOpenerByte);
  text.append(status.getCodeMessage());
  text.append(": ");
  text.append(status.getText());
  text.append(kStatusCloserByte);
  return text;
}

void VormMessageReport::writeLinked(const VormString& text, const VormString& reference) {
  if (reference.isEmpty())
    writeLine(text, 1);
  else
    writeLineWithCommand(text, VormHypertextCommand(VormHypertextCommand::GotoDocumentElement, reference));
  newParagraph(1);
}

void VormMessageReport::writeMessage(const VormString& text) {
  VormString line = linePrefix();
  line.append(text);
  writeLinked(line, VormString());
}

void VormMessageReport::writeStatus(const VormStatus& status, const VormString& name) {
  writeLinked(statusLine(status, name), VormString());
}

void VormMessageReport::writeElementMessage(const VormString& name, VormElement& element) {
  VormStatus ignored;
  VormString line = linePrefix();
  line.append(name);
  writeLinked(line, element.writeImage(ignored));
}

void VormMessageReport::writeNodeMessage(const VormString& name, VormAbstractVormElement& element) {
  VormStatus ignored;
  VormString line = linePrefix();
  line.append(name);
  writeLinked(line, element.writeImage(ignored));
}

void VormMessageReport::writeElementStatus(const VormStatus& status, const VormString& name, VormElement& element) {
  VormStatus ignored;
  writeLinked(statusLine(status, name), element.writeImage(ignored));
}

void VormMessageReport::writeNodeStatus(const VormStatus& status, const VormString& name,
                                        VormAbstractVormElement& element) {
  VormStatus ignored;
  writeLinked(statusLine(status, name), element.writeImage(ignored));
}

void VormMessageReport::markError(const VormStatus& status, const VormString& name, int position,
                                  bool inOtherDocument) {
  // A position outside the document marks its nearest end: the error is
  // still reported, and its link still reaches a bookmark.
  if (position < 0) position = 0;
  const LONG last = CurrentWordApplication()->GetActiveDocument()->GetContent()->GetEnd() - 1;
  if (position > last) position = last;
  VormString entry = LoadResourceString(kMsgReportLinePrefix);
  entry.append(": ");
  entry.append(MarkerText(name, status));
  entry.append(":");
  entry.append(IntToString(position));
  if (inOtherDocument) entry.append(":O");
  entry.append(kStatusCloserByte);
  errors_.push_back(entry);

  SetSelectionRange(position, position);
  // The first marker at a position places its bookmark (one that an earlier
  // run left under the name moves here); a later one shares it, wherever
  // the run has carried it since.
  const std::pair<int, bool> place(position, inOtherDocument);
  if (std::find(placed_.begin(), placed_.end(), place) != placed_.end()) return;
  placed_.push_back(place);
  PutBookmarkAt(ErrorBookmarkName(IntToString(position)), position);
  if (!inOtherDocument) toMove_.push_back(position);
}

void VormMessageReport::moveMarkers(int from, int to, int position) {
  Word::SelectionPtr selection = CurrentWordApplication()->GetSelection();
  const LONG start = selection->GetStart();
  const LONG end = selection->GetEnd();
  std::erase_if(toMove_, [&](int marked) {
    if (marked >= to) return false;
    PutBookmarkAt(ErrorBookmarkName(IntToString(marked)), marked < from ? position : position + (marked - from));
    return true;
  });
  selection->SetRange(start, end);
}

void VormMessageReport::writeErrorSummary(const VormString& documentFile, const VormString& otherDocumentFile) {
  const std::vector<VormString> entries = std::move(errors_);
  errors_.clear();
  for (size_t i = 0; i < entries.size(); ++i) {
    VormString rest = entries[i], text;
    SplitLast(rest, text, ':');
    const bool other = rest.indexOf('O') >= 0;
    if (other) {
      rest = text;
      SplitLast(rest, text, ':');
    }
    writeSummaryLine(text, other ? otherDocumentFile : documentFile, PositionOf(rest));
    if (i + 1 < entries.size()) newParagraph(0);
  }
  if (entries.empty()) return;
  // Text typed next to hidden text takes its format: the summary shows whole.
  SelectWholeStory();
  SetSelectionHidden(false);
}

void VormMessageReport::writeSummaryLine(const VormString& text, const VormString& file, const VormString& position) {
  if (writeLine(text, 0).isError()) return;
  // A place in no document is not linked: the link would lead nowhere.
  const long lineStart = writer().lastLineStart();
  if (file.isEmpty() || lineStart < 0) return;
  // The message document is active now, the cursor at the start of the
  // paragraph after the line: the link covers the line less its prefix
  // ("<prefix>: ") and its paragraph mark, all of its lines when the
  // message holds several.
  Word::SelectionPtr selection = CurrentWordApplication()->GetSelection();
  const LONG after = selection->GetStart();
  const int prefix = CharacterCount(LoadResourceString(kMsgReportLinePrefix)) + 2;
  if (lineStart + prefix >= after - 1) return;
  selection->SetRange(lineStart + prefix, after - 1);
  try {
    InsertHyperlinkAtSelection(ErrorBookmarkName(position), file);
  } catch (const _com_error&) {
    if (TracingGeneration()) ShowResourceMessage(kMsgErrorLinkNotMade, MB_OK);
  }
  // The link's field moved what follows it: the next line goes at the end,
  // before the document's last paragraph mark.
  const LONG end = CurrentWordApplication()->GetActiveDocument()->GetContent()->GetEnd() - 1;
  selection->SetRange(end, end);
}
