#include "base/system/summaryinfodoc.h"

#include <exception>
#include <string>

#include "base/system/packagesummary.h"
#include "base/system/rootstorage.h"
#include "base/system/summaryinformation.h"

namespace {

vorm::base::OpenDocumentSummaryReader openDocumentReader = nullptr;

}  // namespace

CSummaryInfoDoc::CSummaryInfoDoc() : storage_(std::make_unique<vorm::base::RootStorage>()) {}

CSummaryInfoDoc::~CSummaryInfoDoc() = default;

bool CSummaryInfoDoc::readSummary(const char* path, SummaryInfoRecord& record) {
  if (path == nullptr) return false;
  if (openDocumentReader != nullptr) {
    SummaryInfoRecord fromWord;
    if (openDocumentReader(VormString(path), fromWord)) {
      record = fromWord;
      return true;
    }
  }
  summary_ = std::make_unique<SummaryInformation>();
  storage_->close();
  // Documents saved as packages keep their summary in the package's
  // properties parts. The word processor of this system saves every
  // document and template as a package: read only as a compound file, no
  // template it wrote would ever show its summary.
  if (vorm::base::IsPackageFile(path)) return vorm::base::ReadPackageSummary(path, record);
  if (!vorm::base::RootStorage::IsStorageFile(path)) return false;
  try {
    // Opened for reading only, not first for reading and writing with no
    // sharing: reading the summary needs no right to write, and an exclusive
    // opening would fail on a template another program has open or, for a
    // moment, keep others from opening it.
    if (!storage_->open(path, false)) return false;
    std::string bytes;
    if (!storage_->readStream(SummaryInformationStreamName, bytes)) return false;
    if (!bytes.empty() && !summary_->readFromStorage(*storage_)) return false;
  } catch (const std::exception&) {
    storage_->close();
    return false;
  }
  record.applicationName = summary_->getApplicationName();
  record.title = summary_->getTitle();
  record.subject = summary_->getSubject();
  record.author = summary_->getAuthor();
  record.keywords = summary_->getKeywords();
  record.comments = summary_->getComments();
  record.templateName = summary_->getTemplate();
  return true;
}

namespace vorm::base {

void SetOpenDocumentSummaryReader(OpenDocumentSummaryReader reader) { openDocumentReader = reader; }

}  // namespace vorm::base
