// The page's last edit before it is shown: the markers the conversion of
// Word's HTML left for what XML cannot hold (an empty paragraph's
// non-breaking space, `<!-- nbsp="True"-->` or the attribute ` nbsp="True"`,
// and "<!--nbsp;-->") become Word's own markup again, and the blanks after
// the page's last "</html>" go.
//
// The edit is five passes over the text, each from its start (an insert
// after each empty-paragraph marker's tag, two removals, an insert after
// each "<!--nbsp;-->", its removal) and the cut at the end. A page file is
// edited a stretch at a time, so that a page of many megabytes is not read
// whole into memory and copied: it is cut only just after a ">" that lies
// farther from every marker than any pass reaches (a removal joins text
// around it, and an insert goes after the next ">"), where the passes give
// the same text as over the whole page.
#pragma once

#include <cstddef>
#include <string>

namespace vorm::webgen {

// The passes over a whole text; true when they changed it.
bool ResolvePageMarkers(std::string& text);

// The same for a file, read and written `stretch` bytes at a time (a
// stretch grows where markers stand too close for a cut). A file with
// nothing to change is not written again; one that changes is replaced
// through a new file (filecontent.h). False, the file as it was, when it
// cannot be read or written.
bool ResolvePageMarkersInFile(const std::string& fileName, std::size_t stretch = std::size_t{1} << 20);

}  // namespace vorm::webgen
