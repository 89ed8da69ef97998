// Progress, error and note lines of the document process.
#include "generator/reports/progresslines.h"

#include <iostream>
#include <memory>

#include "base/charset/characterhandler.h"
#include "base/resources.h"
#include "document/elementhandle.h"
#include "generator/reports/messagereport.h"

namespace {

// Where a line is cut: at most kMaxProgressLineBytes bytes, never inside a
// character of more than one byte, whose first bytes alone would show as
// a wrong character (or none) at the line's end.
int CutPosition(const VormString& line) {
  int at = 0;
  for (const char* p = line.c_str(); *p != '\0';) {
    // The length comes from the installed character handler, so the cut follows the current
    // encoding. The sum is tested before anything moves: with 126 bytes kept, a two-byte character
    // would give 128, and the result stays 126.
    const int next = at + vorm::base::CharacterLengthAt(p);
    if (next > kMaxProgressLineBytes) break;
    p += next - at;
    at = next;
  }
  return at;
}

}  // namespace

ProgressLineWindow::~ProgressLineWindow() = default;

void LogRefusedProgressLine(const VormString& owner, const VormStatus& refusal) {
  std::cout << owner << "::logProgress: Put_Input_Block: failed\n";
  // Sent out before the second line goes to the other stream, so the two keep their order where
  // both end up in one place.
  std::cout.flush();
  std::cerr << "    Error: " << refusal.getText() << std::endl;
}

// The window and the report are held, not owned: both must outlive this object.
VormProgressLines::VormProgressLines(const VormString& owner, ProgressLineWindow* window, VormMessageReport& errors)
    : owner_(owner), window_(window), errors_(errors) {}

void VormProgressLines::logProgress(const VormString& text, VormAbstractVormElement* element) {
  VormString line = text;
  if (element != nullptr) {
    VormStatus work;
    const std::unique_ptr<VormElement> handle = MakeVormElement(work, element);
    // Both blanks are added even when the number is empty or no handle could be made, so "step"
    // with the heading "Rows" and no number gives "step  Rows".
    line.append(" ");
    if (handle) line.append(handle->paraNumber(work));
    line.append(" ");
    if (handle) line.append(handle->heading(work));
  }
  // Cut only after number and heading are on, so the limit covers the whole line.
  line.truncateAt(CutPosition(line));
  if (window_ == nullptr) return;
  // A status of its own: a refusal ends in the log and does not reach the caller.
  VormStatus shown;
  window_->report(shown, line, 0);
  if (shown.isError()) LogRefusedProgressLine(owner_, shown);
}

void VormProgressLines::logMessage(unsigned messageId, VormAbstractVormElement* element) {
  logProgress(LoadResourceString(messageId), element);
}

VormString VormProgressLines::errorLine(const VormStatus& status, const VormString& text) const {
  VormString line("*** ");
  line.append(text);
  line.append(" \"");
  line.append(status.getCodeMessage());
  line.append(": ");
  line.append(status.getText());
  line.append("\"");
  return line;
}

void VormProgressLines::reportError(VormStatus& status, unsigned messageId, VormAbstractVormElement& element) {
  reportError(status, LoadResourceString(messageId), element);
}

void VormProgressLines::reportError(VormStatus& status, const VormString& text, VormAbstractVormElement& element) {
  // The line is shown without the element, which goes into the report only.
  logProgress(errorLine(status, text), nullptr);
  errors_.writeNodeStatus(status, text, element);
  // Last, because the line and the report entry both read the status.
  status = OkStatus();
}

void VormProgressLines::reportErrorWithoutElement(VormStatus& status, unsigned messageId) {
  const VormString text = LoadResourceString(messageId);
  logProgress(errorLine(status, text), nullptr);
  errors_.writeStatus(status, text);
  status = OkStatus();
}

void VormProgressLines::reportNote(unsigned messageId, VormAbstractVormElement& element) {
  const VormString text = LoadResourceString(messageId);
  logProgress(text, nullptr);
  errors_.writeNodeMessage(text, element);
}
