// Saving a document as a web page (SaveAs with the HTML format): the page
// itself and a "<name>_files" folder beside it holding the file list and the
// pictures, in the dialect our web-page generator reads (page_writer.h).
#pragma once

#include <string>

namespace vorm::word {

class Document;

// Writes the page to `path` ("/reports/report.htm") and its folder beside it
// ("/reports/report_files"), replacing an earlier save of the same name. The
// page and the folder are written whole or not at all, in a working folder
// of the page's and put in place from there (platform/win/webpagefiles.h):
// when something fails, or another program holds the page or a picture
// locked, or the page or its folder is read-only, the earlier files stay as
// they were; files the user put into the folder stay in it. Errors are
// WordError (Io when the path cannot be written, naming the file or folder
// that refused). The document itself is not changed.
void SaveAsWebPage(const Document& doc, const std::string& path);

}  // namespace vorm::word
