// The summary information of a document for the template browser: taken
// from the word processor when the document is open there, otherwise from
// the document file: the summary-information property set of a compound
// file, or the properties parts of a package.
#pragma once

#include <memory>

#include "base/vormstring.h"

class SummaryInformation;
namespace vorm::base {
class RootStorage;
}

struct SummaryInfoRecord {
  VormString applicationName;
  VormString title;
  VormString subject;
  VormString author;
  VormString keywords;
  VormString comments;
  VormString templateName;
};

class CSummaryInfoDoc {
 public:
  CSummaryInfoDoc();
  CSummaryInfoDoc(const CSummaryInfoDoc&) = delete;
  CSummaryInfoDoc& operator=(const CSummaryInfoDoc&) = delete;
  virtual ~CSummaryInfoDoc();

  // True when the record was filled: from the word processor, from a
  // compound file with a summary stream (an empty stream gives an empty
  // record), or from a package with core properties. The file is only ever opened for reading, and stays open until
  // the next read.
  bool readSummary(const char* path, SummaryInfoRecord& record);

 private:
  std::unique_ptr<SummaryInformation> summary_;
  std::unique_ptr<vorm::base::RootStorage> storage_;
};

namespace vorm::base {

// Where the word-processor layer hooks in: fills the record and answers true
// when a document of that full name (letter case aside) is open there.
// Without one, no document counts as open.
using OpenDocumentSummaryReader = bool (*)(const VormString& path, SummaryInfoRecord& record);
void SetOpenDocumentSummaryReader(OpenDocumentSummaryReader reader);

}  // namespace vorm::base
