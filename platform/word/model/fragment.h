// A copied range: the pieces of a story with their formats and copies of
// the objects they hold, independent of the document it came from, so it can
// be pasted into the same or another document (the clipboard's rich format).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/word/model/document.h"
#include "platform/word/model/formats.h"
#include "platform/word/model/piece_tree.h"

namespace vorm::word {

namespace model {
struct Obj;
}

class Fragment {
 public:
  struct Item {
    model::PieceKind kind;
    char32_t ch = 0;
    std::u32string text;
    uint32_t fmt = 0, pfmt = 0;  // ids in the source document
    int obj = -1;                // index into objects
  };

  // Number of positions the fragment fills.
  int32_t length() const;
  // Its text as range text shows it with field results.
  std::string text() const;

  uint64_t sourceSerial = 0;  // the document it was copied from
  // What the copy read of its source: its story up to `sourceEnd` (the end
  // of the range, stretched over whole fields and rows), and the comments
  // story up to `commentTextsEnd` (the end of its comments' texts; 0 when
  // it holds none). A copy made again reads the same until a change reaches
  // either (Document::changedFrom).
  int32_t sourceEnd = 0;
  int32_t commentTextsEnd = 0;
  // The source's formats, shared with it (its entries never change).
  std::map<uint32_t, std::shared_ptr<const model::RunFormat>> runs;
  std::map<uint32_t, std::shared_ptr<const model::ParaFormat>> paras;
  std::vector<Item> items;
  std::vector<std::shared_ptr<model::Obj>> objects;  // copies with no pieces
  std::map<int, FragmentPtr> commentTexts;           // comment object index -> its text and final mark
  std::map<int, std::shared_ptr<const std::string>> media;  // picture object index -> bytes
  std::shared_ptr<model::Obj> rowsTable;             // the table whole rows came from, when they stand at the top level
  bool topLevelRows = false;
  std::vector<size_t> rowStarts;                     // item index where each top-level row begins
};

}  // namespace vorm::word
