// Saving a document as a web page (SaveAs with the HTML format): the page
// itself and a "<name>_files" folder beside it holding the file list and the
// pictures, in the dialect our web-page generator reads (page_writer.h).
#pragma once

#include <string>

namespace vorm::word {

class Document;

// Writes the page to `path` ("/reports/report.htm") and its folder beside it
// ("/reports/report_files"), replacing an earlier save of the same name. The
// page and the folder are written whole or not at all: when something fails
// the earlier files stay as they were. Errors are WordError (Io when the
// path cannot be written). The document itself is not changed.
void SaveAsWebPage(const Document& doc, const std::string& path);

}  // namespace vorm::word
