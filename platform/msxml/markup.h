// How the document's writer writes a text or an attribute's value in its
// markup: which characters it escapes, and how. The writer of a saved
// document uses it, and so does a client that writes markup which must be
// the writer's own byte for byte (the web generator's readers' comments,
// kept out of its tree and put back into the saved page).
#pragma once

#include <string>
#include <string_view>

namespace vorm::msxml {

// `text` escaped onto `out`: "&" and "<" always, ">" in a text, and in an
// attribute's value the double quote, the line feed and the tab; the
// carriage return everywhere.
void AppendEscapedMarkup(std::string& out, std::string_view text, bool attribute);

}  // namespace vorm::msxml
