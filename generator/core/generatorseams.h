// What the generator core calls in the parts beside it, as small interfaces:
// the run's error report (markers and the summary), the progress window
// and the OPEN-command editor. The add-in installs the real ones; until
// the progress window and the editor are built, the defaults here say so
// (the editor refuses, "not available") instead of pretending.
//
// Failure: the defaults never fail; the editor's default answers "cancelled".
#pragma once

#include <memory>

#include "base/status.h"
#include "base/vormstring.h"

class VormElement;

namespace vorm::generator {

// The run's error report: every marker goes at a document position, in the
// template or (inOtherDocument) in the report.
class ErrorReport {
 public:
  virtual ~ErrorReport() = default;
  virtual void markError(const VormStatus& status, const VormString& text, int position, bool inOtherDocument) = 0;
  // A failure met while binding the commands around an element.
  virtual void writeElementStatus(const VormStatus& status, const VormString& text, const VormElement& element) = 0;
  virtual bool hasEntries() const = 0;
  virtual void clearEntries() = 0;
  // The hyperlinked summary of the entries, into a message document.
  virtual void writeErrorSummary(const VormString& documentFile, const VormString& otherDocumentFile) = 0;
  // Markers made in the template go into the report with the template's
  // text: `from`-`to` of the template was copied to `reportPosition` of the
  // report, the active document (VormMessageReport::moveMarkers).
  virtual bool hasMarkersToMove() const { return false; }
  virtual void moveMarkers(int from, int to, int reportPosition) {}
};

// The progress window of a run.
class ProgressWindow {
 public:
  virtual ~ProgressWindow() = default;
  virtual void open() = 0;
  virtual void close() = 0;
  virtual void setText(const VormString& text) = 0;
  // Shows the text at the bar position; a failing status when the window
  // refused it.
  virtual VormStatus report(const VormString& text, int position) = 0;
  // Set by the window's Cancel button (on the window's own thread).
  virtual bool cancelRequested() const = 0;
};

// The OPEN-command editor run modally over one stored command; false when
// the user cancelled. On success `commandText` holds the completed command.
class OpenCommandEditor {
 public:
  virtual ~OpenCommandEditor() = default;
  virtual bool edit(VormString& commandText) = 0;
};

// Called in a run within the document once its text is written, before
// the document is checked and saved: the tests' way to damage what a run
// writes. Null (the default): nothing is called.
using WrittenDocumentHook = void (*)();
void SetWrittenDocumentHook(WrittenDocumentHook hook);
WrittenDocumentHook CurrentWrittenDocumentHook();

// Process-wide installation points (the add-in's start-up); null puts the
// default back. Not owned.
using ProgressWindowFactory = std::unique_ptr<ProgressWindow> (*)();
void SetProgressWindowFactory(ProgressWindowFactory factory);
void SetOpenCommandEditor(OpenCommandEditor* editor);
// A new window of the installed kind, else a silent one that never cancels.
std::unique_ptr<ProgressWindow> NewProgressWindow();
OpenCommandEditor& CurrentOpenCommandEditor();

}  // namespace vorm::generator
