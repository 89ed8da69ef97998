// LibreOffice seen from a test: another word processor that reads what the
// system wrote, turning a document into text, a PDF or a flat document.
#pragma once

#include <string>

namespace vorm::testing {

// Converts the document `file` with LibreOffice, headless, into `format` (an
// argument of --convert-to: "txt:Text", "pdf", "fodt") in the folder `out`.
// LibreOffice keeps its profile in `out`/profile, so conversions into one
// folder share it, and writes what it says to `out`/convert.log. Returns the
// shell's status: 0 when it converted.
int ConvertWithOffice(const std::string& file, const std::string& format, const std::string& out);

}  // namespace vorm::testing
