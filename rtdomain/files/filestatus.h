// What the file units of the real-time model domain library answer: success,
// or the number of one of the library's messages with its inserts, which the
// library's core turns into the text of its reply. These units never throw.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vorm::rt {

// Messages of the library raised by the file units.
enum FileMessage : int {
  kFileOk = 0,
  kMsgPictureFolderUnusable = 6019,  // no picture folder: none named (or no request), or it cannot be made
  kMsgDescriptionNotWritten = 6022,  // %1: the description file that could not be written
  kMsgDescriptionNotRead = 6023,     // %1: the description file that could not be read
  kMsgNoMetafile = 6110,             // the tool handed over no enhanced metafile
  kMsgMetafileEmpty = 6111,          // the metafile holds nothing to convert
  kMsgMetafileNotConverted = 6113,   // the metafile does not fit a Windows metafile
  kMsgPictureNotWritten = 6114,      // %1: the picture file that could not be written
  kMsgPictureNotDrawn = 6118,        // the picture could not be drawn
  kMsgPictureKindUnknown = 6119,     // %1: the picture kind asked for
  kMsgPictureNotSaved = 6120,        // %1: the picture kind that could not be saved
  kMsgPictureUnitUnknown = 6122,     // %1: the unit code asked for
};

struct FileStatus {
  int message = kFileOk;
  std::vector<std::string> inserts;

  bool ok() const { return message == kFileOk; }
  static FileStatus Ok() { return {}; }
  static FileStatus Fail(int message, std::vector<std::string> inserts = {}) {
    return {message, std::move(inserts)};
  }
};

}  // namespace vorm::rt
