// The progress lines of the document process (and the link converter):
// every step shows one line in the progress window; error lines and notes
// also go into the run's error report with the element they concern. A
// line the window refuses is written into the log and the run goes on.
//
// The window is reached through ProgressLineWindow, which the owner fills
// with its progress reporter; without one, lines go only to the report.
// Nothing here fails the caller.
#pragma once

#include "base/status.h"
#include "base/vormstring.h"

class VormAbstractVormElement;
class VormMessageReport;

// What the progress lines need of a progress window: show a line.
class ProgressLineWindow {
 public:
  virtual ~ProgressLineWindow();
  // Shows the text at the bar position; a failing status when refused.
  virtual void report(VormStatus& status, const VormString& text, int position) = 0;
};

// The two log lines of a progress line the window refused:
// "<owner>::logProgress: Put_Input_Block: failed", then "    Error: <text>".
void LogRefusedProgressLine(const VormString& owner, const VormStatus& refusal);

// Progress lines are cut to this many bytes.
inline constexpr int kMaxProgressLineBytes = 127;

class VormProgressLines {
 public:
  // `owner` names the class in the log ("VormDocumentProcess",
  // "VormLinkConverter"); `window` may be null.
  VormProgressLines(const VormString& owner, ProgressLineWindow* window, VormMessageReport& errors);

  // The text, with the element's paragraph number and heading after a blank
  // each when there is an element.
  void logProgress(const VormString& text, VormAbstractVormElement* element);
  void logMessage(unsigned messageId, VormAbstractVormElement* element);
  // "*** <text> \"<status code's message>: <status text>\"" as a progress
  // line; the text and the status into the report (with the element when
  // there is one); then the status is reset to success.
  void reportError(VormStatus& status, unsigned messageId, VormAbstractVormElement& element);
  void reportError(VormStatus& status, const VormString& text, VormAbstractVormElement& element);
  void reportErrorWithoutElement(VormStatus& status, unsigned messageId);
  // The message as a progress line, and into the report with the element.
  void reportNote(unsigned messageId, VormAbstractVormElement& element);

 private:
  VormString errorLine(const VormStatus& status, const VormString& text) const;

  VormString owner_;
  ProgressLineWindow* window_;
  VormMessageReport& errors_;
};
