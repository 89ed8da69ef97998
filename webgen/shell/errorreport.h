// The failures of one generation request. Element failures do not stop a
// generation: each becomes a text record here (and a line of the log at the
// error level), and after the generation the request writes the records into
// an error page beside the generated page: the home folder's errreport.htm
// with a heading paragraph and one paragraph per record added to its first
// body division.
//
// When the page cannot be written (no document object, no template, no body
// division) an interactive request shows the records one by one instead;
// an unattended one shows nothing and leaves them in the log.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "base/status.h"
#include "base/vormstring.h"
#include "webgen/page/pagereport.h"

namespace vorm::webgen {

class ErrorReport : public PageReport {
 public:
  explicit ErrorReport(std::string pagePath);

  // Logs the text (error level) and keeps it as a record.
  void addText(const VormString& text) override;
  // "<context>: <reason>" (PageReport::addStatus): the context without its
  // closing full stop, the reason the status text or, when it has none,
  // its code's message; the reason alone when the context is empty.
  void addStatus(const VormStatus& status, const VormString& context) override;
  // A line of the levelled log.
  void log(const VormString& text, int level) override;

  bool hasRecords() const { return !records_.empty(); }
  const std::vector<VormString>& records() const { return records_; }
  const std::string& pagePath() const { return pagePath_; }
  // The page the error page names, when the page went elsewhere than the
  // request's file (a page kept beside an earlier one).
  void setPagePath(std::string pagePath) { pagePath_ = std::move(pagePath); }

  // Writes the error page to `target`; see above for what happens when it
  // cannot be written.
  void writePage(const std::string& target, bool interactive) const;

 private:
  std::string pagePath_;
  std::vector<VormString> records_;
};

// The error page of a page: "ERR" before the name's last "." (appended when
// there is no "." after its first character), so report.htm has reportERR.htm.
// Only the file's name is looked at: a "." in a folder's name ("my.site/
// report") is not the page's extension, and the error page stays beside
// the page.
std::string ErrorPagePath(const std::string& pagePath);

}  // namespace vorm::webgen
