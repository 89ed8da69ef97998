// VormHtmlTransfer: puts an HTML value into the report through the word
// processor, which reads a web page file into a document: the value is made
// safe (htmlsanitizer.h), written to a temporary .htm file of the user's
// data folder that is created exclusively (no other process can slip a file
// in under its name), opened, copied whole and pasted at the report's
// insertion range; the file is deleted again. A temporary file that cannot
// be created is raised as _com_error with the folder's name, as the word
// processor's own failures are.
#pragma once

#include "base/vormstring.h"

class VormReportDocument;

class VormHtmlTransfer {
 public:
  explicit VormHtmlTransfer(VormReportDocument& report) : report_(report) {}

  // Inserts the text, read as HTML, at the report position.
  void insertHtml(const VormString& text);

  const VormString& temporaryPath() const { return temporaryPath_; }

 private:
  // Writes the page into a new file of the folder; the file's path.
  VormString writeTemporaryFile(const std::string& page);

  VormReportDocument& report_;
  int start_ = 0;
  int end_ = 0;
  VormString reportName_;
  VormString temporaryPath_;
};
