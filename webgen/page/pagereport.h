// What the page passes need of the request's error report and log: one
// record per failure (the generation goes on) and lines of the levelled
// log. The web generator's error report implements it; tests record.
#pragma once

#include "base/resources.h"
#include "base/status.h"
#include "base/vormstring.h"

namespace vorm::webgen {

// The web generator's ErrorReport implements it (addText, addStatus) and
// sends log lines to its levelled log.
class PageReport {
 public:
  // Levels of the lines the page passes log.
  static constexpr int kWarningLine = 3;
  static constexpr int kDebugLine = 5;

  virtual ~PageReport() = default;
  // One record (also written to the log at the error level).
  virtual void addText(const VormString& text) = 0;
  // One record: the context (without its closing full stop) and ": " when
  // the context is not empty and the reason does not begin with its words,
  // then the reason: the status text, or the status code's message when the
  // status has no text.
  virtual void addStatus(const VormStatus& status, const VormString& context) = 0;
  // One line of the levelled log.
  virtual void log(const VormString& text, int level) = 0;

  void addStatusMessage(const VormStatus& status, unsigned messageId) {
    addStatus(status, LoadResourceString(messageId));
  }
  void addMessage(unsigned messageId) { addText(LoadResourceString(messageId)); }
};

}  // namespace vorm::webgen
