// Writing one DISPLAY value into the report: plain text line by line (each
// break one paragraph, made with the template's own paragraph mark), values
// of table MASTERs on one line, formatted text from the clipboard, HTML
// through a temporary web page; then the placeholder is removed, the
// language font applied and, for a link, a hyperlink to the target's
// bookmark added.
//
// Word's failures are raised as _com_error; the status is success whenever
// the operation returns.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "base/settings.h"
#include "base/stringfunctions.h"
#include "document/checks.h"
#include "document/commentcommands.h"
#include "generator/output/htmlsanitizer.h"
#include "generator/output/htmltransfer.h"
#include "generator/output/linebreaks.h"
#include "generator/output/reportdocument.h"
#include "generator/output/wordsteps.h"
#include "platform/word/om/application.h"
#include "platform/word/om/document.h"
#include "platform/word/om/font.h"
#include "platform/word/om/selection.h"
#include "platform/word/om/tables.h"
#include "wordops/wordapplication.h"
#include "wordops/wordbookmarks.h"
#include "wordops/wordcommands.h"
#include "wordops/wordcursor.h"
#include "wordops/worddocstate.h"
#include "wordops/wordhelpers.h"
#include "wordops/wordtableinfo.h"
#include "wordops/wordviews.h"

using namespace vorm::generator;

namespace {

constexpr short kDiscardChanges = 0;
// Bookmark names keep their last 39 significant characters.
constexpr int kBookmarkNameLength = 39;

// The number of characters (not bytes) of a UTF-8 text: positions count
// characters.
int CharacterCount(const VormString& text) {
  int count = 0;
  for (unsigned char c : text.str())
    if ((c & 0xC0) != 0x80) ++count;
  return count;
}

// How a paragraph break is made in the report: by pasting the template's
// paragraph mark (its formatting comes along), or by typing one where the
// template's DISPLAY stands in a table.
struct ParagraphBreak {
  bool copied = false;
  bool typed = false;
  void make() const {
    if (typed)
      TypeParagraph();
    else
      Paste();
  }
};

// Copies the paragraph end of the DISPLAY's paragraph in the template, the
// paragraph that holds `at`. The template's selection is not always there:
// a value in a pasted copy of a block copies no template text before it,
// and the selection stays where the block began (a MASTER's paragraph, of
// another list level).
ParagraphBreak CopyTemplateParagraphEnd(VormReportDocument& report, int at) {
  ParagraphBreak brk;
  report.switchToTemplate();
  const int t0 = Cursor();
  MoveTo(at);
  brk.typed = SelectionTableCount();
  MoveSelectionDown(1, false);
  MoveSelectionLeft(1, true);
  const int end = SelectionEnd();
  Select(end - 1 < 0 ? 0 : end - 1, end);
  if (CharacterAt(Cursor()) != '\r') {
    MoveSelectionRight(1, false);
    MoveSelectionRight(1, true);
  }
  CopySelection();
  brk.copied = true;
  MoveTo(t0);
  report.enterNamedReport();
  return brk;
}

// Inserts the text at the cursor; the cursor ends behind it.
void InsertAtCursor(const VormString& text) { SelectionSteps().insertAtCursor(text); }

// Plain text: one paragraph per line, empty lines as empty paragraphs.
void WriteLines(const VormString& text, const ParagraphBreak& brk) {
  if (!brk.copied) {
    InsertAtCursor(text);
    return;
  }
  const std::vector<VormString> lines = SplitLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) brk.make();
    InsertAtCursor(lines[i]);
  }
}

// Changed values are written as a tracked revision when the document does
// not track revisions itself.
void WritePlainText(const VormString& text, bool changed, const ParagraphBreak& brk) {
  const bool track = changed && !GetActiveDocumentFlag();
  if (track) SetActiveDocumentFlag(true);
  vorm::wordops::UndoOnFailure([&] { WriteLines(text, brk); }, [&] {
    if (track) SetActiveDocumentFlag(false);
  });
  if (track) SetActiveDocumentFlag(false);
}

VormString RangeText(int start, int end) {
  _variant_t s(start), e(end);
  return vorm::wordops::Text(CurrentWordApplication()->GetActiveDocument()->Range(&s, &e)->GetText());
}

// The formatted text the domain put on the clipboard, which the generator
// emptied before asking for the value: a domain that put nothing there
// gave nothing to paste. A text "...=N" plus one character says that only
// the first N characters of what is pasted belong to the value; N is held
// to what was pasted.
void PasteFormattedText(const VormString& text) {
  if (text.isEmpty()) return;
  const int equals = text.indexOf('=');
  long n = 0;
  if (equals >= 0) {
    std::string digits = text.str().substr(static_cast<size_t>(equals + 1));
    if (!digits.empty()) digits.pop_back();
    n = std::atol(digits.c_str());
    if (n <= 0) return;
  }
  if (!ClipboardHoldsData()) return;
  const int s = Cursor();
  Paste();
  if (equals < 0) return;
  const int p = Cursor();
  // A paste that ends a table cell keeps the cell's end with the mark.
  const int tail = p >= 2 && RangeText(p - 1, p) == "\r\a" ? 2 : 1;
  const long pasted = p - tail - s;
  if (n > pasted) n = pasted < 0 ? 0 : pasted;
  const int keepEnd = s + static_cast<int>(n);
  if (keepEnd == p - tail) return;
  MoveTo(p);
  const LONG bookmark = GetSelectionBookmarkID();
  if (bookmark != 0) DeleteBookmarkByIndex(bookmark);
  Select(keepEnd, p - tail);
  DeleteSelection();
  MoveTo(Cursor() + tail);
}

// Whether a value is written as it is, on one line: plain text that is no
// tracked change and has no line break to become a paragraph, or the value
// of a table MASTER, whose line breaks are replaced. Such a value can take
// the word processor's one step in place of its placeholder.
bool WrittenAsItIs(const VormString& text, bool isFormattedText, bool isHtml, bool changed, bool inTableMaster,
                   bool paragraphBreaks) {
  return !isHtml && !isFormattedText && !text.isEmpty() && (inTableMaster || (!paragraphBreaks && !changed));
}

// A value as the steps of writing it see it.
struct ValueToWrite {
  const VormString& text;
  // The text as a value on one line is written (asWritten).
  const VormString& written;
  bool isFormattedText;
  bool isHtml;
  bool changed;
  bool inTableMaster;
};

// Only plain text is written line by line, each break made as the
// template's paragraph ends; the clipboard of a formatted text holds the
// value itself. `templateAt`: where the template's copy up to the value
// ends.
ParagraphBreak BreakForLines(VormReportDocument& report, const ValueToWrite& value, int templateAt) {
  int breakStart = 0, breakEnd = 0;
  if (value.inTableMaster || value.isHtml || value.isFormattedText || value.text.isEmpty() ||
      !FindLineBreak(value.text, breakStart, breakEnd))
    return ParagraphBreak();
  return CopyTemplateParagraphEnd(report, templateAt);
}

// Inserts the value at the report's cursor, by its kind.
void InsertValue(VormReportDocument& report, SelectionSteps& steps, const ValueToWrite& value,
                 const ParagraphBreak& brk) {
  if (value.isHtml) {
    if (value.isFormattedText) PasteFormattedText(value.text);
    VormHtmlTransfer(report).insertHtml(value.text);
  } else if (value.isFormattedText) {
    PasteFormattedText(value.text);
  } else if (value.text.isEmpty()) {
    // Nothing to write.
  } else if (value.inTableMaster) {
    steps.insertAtCursor(value.written);
  } else {
    WritePlainText(value.text, value.changed, brk);
  }
}

// A link's value becomes a hyperlink, from `from`, to the target's bookmark.
void LinkValue(const VormString& linkTarget, const VormString& text, int from) {
  if (linkTarget.isEmpty() || text.isEmpty()) return;
  SetShowFieldCodes(false);
  VormString name = MakeBookmarkName(linkTarget);
  if (name.length() > kBookmarkNameLength) name.removeLeading(name.length() - kBookmarkNameLength);
  Select(from, from + CharacterCount(text));
  InsertHyperlinkAtSelection(name, "");
}

}  // namespace

const VormString& VormReportDocument::asWritten(const VormString& text, bool inTableMaster,
                                                VormString& replaced) const {
  if (!inTableMaster) return text;
  int start = 0, end = 0;
  const bool breaks = FindLineBreak(text, start, end);
  if (tableSeparator_ == '\0' && !breaks) return text;
  const VormString held = tableSeparator_ == '\0' ? text : WithStandIns(text, tableSeparator_, paraReplacement_);
  replaced = ReplaceLineBreaks(held, paraReplacement_);
  return replaced;
}

int VormReportDocument::regionRest(const ValueCommandFacts& command, int regionEnd, int shift) const {
  if (!optimize_ || mode_ == kBatchMode || !command.insideMaster) return 0;
  return regionEnd - command.markPosition - shift + 1;
}

std::optional<VormString> VormReportDocument::valueWithCopy(const VormString& text, bool isFormattedText,
                                                           bool isHtml, bool inTableMaster,
                                                           const VormString& linkTarget) const {
  if (fontFromLanguage_ || !linkTarget.isEmpty() || isFormattedText || isHtml) return std::nullopt;
  // Nothing to write: the placeholder goes alone.
  if (text.isEmpty()) return text;
  int breakStart = 0, breakEnd = 0;
  const bool paragraphBreaks = !inTableMaster && FindLineBreak(text, breakStart, breakEnd);
  if (!WrittenAsItIs(text, false, false, false, inTableMaster, paragraphBreaks)) return std::nullopt;
  VormString replaced;
  return asWritten(text, inTableMaster, replaced);
}

bool VormReportDocument::writeValueFromTemplate(const ReportValue& value) {
  const ValueCommandFacts& command = value.command;
  // Where writeValueText would take the one step too, and the report's
  // insertion point is remembered rather than being the selection.
  if (!named() || !sameDocument() || fontFromLanguage_ || !value.link.isEmpty() || reportSelStart_ != reportSelEnd_)
    return false;
  int breakStart = 0, breakEnd = 0;
  const bool paragraphBreaks = !command.inTableMaster && FindLineBreak(value.text, breakStart, breakEnd);
  if (!WrittenAsItIs(value.text, value.formatted, value.html, value.changed, command.inTableMaster, paragraphBreaks))
    return false;
  const int h = value.markGoes ? value.placeholder : value.placeholder - 1;
  if (h <= 0) return false;
  const int rest = regionRest(command, value.regionEnd, h);
  int end = 0;
  VormString replaced;
  if (!ReplaceBehindSelection(reportSelStart_, h, rest > 0 ? rest : 0,
                              asWritten(value.text, command.inTableMaster, replaced), end))
    return false;
  // Where switching back to the template would have left it.
  reportSelStart_ = reportSelEnd_ = end;
  return true;
}

void VormReportDocument::writeValueText(const ReportValue& written) {
  const VormString& text = written.text;
  const ValueCommandFacts& command = written.command;
  // The report's selection, reached once for the steps of a value; the
  // roads that go to the template or another document reach it again.
  SelectionSteps steps;
  const int p0 = steps.cursor();
  VormString replaced;
  const ValueToWrite value{text, asWritten(text, command.inTableMaster, replaced), written.formatted,
                           written.html, written.changed, command.inTableMaster};
  // The plain road's copy ends behind the placeholder's first character; a
  // pasted block's gap holds that character alone.
  const ParagraphBreak brk = BreakForLines(*this, value, command.markPosition + std::max(written.placeholder, 1));

  const int h = written.markGoes ? written.placeholder : written.placeholder - 1;
  const int shift = h > 0 ? h : 0;
  // The rest of the command's region came along with the block's copy.
  const int rest = regionRest(command, written.regionEnd, shift);
  // Text that goes in as it is, on one line, replaces the placeholder and
  // the rest in one step where the word processor has one; otherwise it is
  // inserted behind the placeholder, which is deleted after it.
  const bool inOneStep =
      WrittenAsItIs(text, written.formatted, written.html, written.changed, command.inTableMaster, brk.copied) &&
      h > 0 && steps.replaceAroundCursor(h, rest > 0 ? rest : 0, value.written);
  int g = 0;
  if (inOneStep) {
    g = steps.cursor() + shift;
  } else {
    InsertValue(*this, steps, value, brk);
    if (written.html || brk.copied) steps = SelectionSteps();
    g = steps.cursor();
    if (h > 0) {
      steps.select(p0 - h, p0);
      steps.deleteSelection();
    }
    if (rest > 0) {
      steps.select(g - shift, g - shift + rest);
      steps.deleteSelection();
    }
  }
  if (fontFromLanguage_) {
    steps.select(p0 - shift, g - shift);
    SetFontFromLanguageId(true);
  }
  // The one step leaves the cursor behind the text already.
  if (!inOneStep || fontFromLanguage_) steps.moveTo(g - shift);
  LinkValue(written.link, text, p0 - shift);
}

// ---- HTML values ----

VormString VormHtmlTransfer::writeTemporaryFile(const std::string& page) {
  VormString folder = EnvironmentVariable("USER_DATA").getValue();
  folder.append("/temp/HTML");
  std::error_code ignored;
  std::filesystem::create_directories(folder.str(), ignored);
  // Created exclusively under a name nobody else can take: no window
  // between choosing the name and making the file.
  std::string path = folder.str() + "/XXXXXX.htm";
  const int fd = mkstemps(path.data(), 4);
  if (fd < 0) {
    const std::string reason = std::strerror(errno);
    vorm::wordops::RaiseWordError(E_FAIL, ("The HTML value cannot be written to a temporary file in " + folder.str() +
                                           ": " + reason).c_str());
  }
  size_t written = 0;
  while (written < page.size()) {
    const ssize_t n = ::write(fd, page.data() + written, page.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  ::close(fd);
  if (written < page.size()) {
    ::unlink(path.c_str());
    vorm::wordops::RaiseWordError(E_FAIL, ("The HTML value cannot be written to " + path).c_str());
  }
  return VormString(path);
}

void VormHtmlTransfer::insertHtml(const VormString& text) {
  reportName_ = report_.reportWindowName();
  // The report is current: its insertion range is the selection.
  start_ = Cursor();
  end_ = SelectionEnd();
  temporaryPath_ = writeTemporaryFile(SafeHtmlPage(text.str()));
  vorm::wordops::UndoOnFailure(
      [&] {
        OpenDocumentByName(temporaryPath_, false);
        CurrentWordApplication()->GetActiveDocument()->GetContent()->Select();
        CopySelection();
        CloseActiveDocument(kDiscardChanges);
      },
      [&] { ::unlink(temporaryPath_.c_str()); });
  ::unlink(temporaryPath_.c_str());
  // Pasted into whatever document is active instead, the value would land
  // in the template or another of the user's documents: a report with no
  // window to activate fails the value (the README's Decisions).
  VormStatus entered;
  ActivateDocumentWindow(entered, reportName_);
  if (!entered.isOk())
    vorm::wordops::RaiseWordError(
        E_FAIL, ("The HTML value was not written: no window shows the report \"" + reportName_.str() + "\".").c_str());
  WordBasicSetSelRange(start_, end_);
  report_.setReportPosition(start_, end_);
  Paste();
}
