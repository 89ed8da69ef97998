// A check of the document model's structure, for tests that edit at random:
// every piece's object points back at it and is alive; the story's sums
// match its pieces; fields nest and each keeps its begin, separator and end
// in one cell (or all outside tables); every table's rows and cells are the
// marks that stand between its anchors, in order, with nothing but anchors
// after a row's last cell; comments, their texts and bookmarks agree; the
// main story ends with a paragraph mark. It reports, never throws.
#pragma once

#include <string>

namespace vorm::word {

class Document;

// What is wrong with the model, one fault a line; "" when it is sound.
std::string ModelFaults(const Document& doc);

}  // namespace vorm::word
