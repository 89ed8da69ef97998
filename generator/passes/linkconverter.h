// The link tools. `VormLinkConverter` rewrites the file names a document's
// commands keep when a file tree moved: every constant string or file-name
// argument of an OPEN command, and every such argument of a LINK's object
// image, that begins with one of a list of old path prefixes gets the new
// prefix at the same place of the other list instead. Prefixes are compared
// without regard to letter case; the rest of the path keeps its case. The
// prefixes come as one typed pair or as two list files (one prefix a line).
// `VormLinkRelinker` lists the objects the LINK at the cursor could point
// to and points it to the one the user picks.
//
// Failure: nothing is thrown to the dialog. A conversion ends with a status
// only when the document's name cannot be read, a prefix file cannot be
// used, or the lists differ in length; a command that cannot be converted
// is a line in the message report and the log and stays as it was. Cancel
// stops the walk before the next command; what was rewritten stays.
#pragma once

#include <memory>
#include <vector>

#include "base/status.h"
#include "document/elementhandle.h"
#include "document/gendoc.h"
#include "domains/object.h"
#include "generator/core/bindingcontext.h"
#include "generator/core/generatorseams.h"
#include "generator/reports/changereports.h"

namespace vorm::generator {

class VormLinkConverter {
 public:
  // Reports titled with the document's file name.
  explicit VormLinkConverter(const VormGenDoc& document);
  // With reports of the caller's kinds (tests record their lines).
  VormLinkConverter(const VormGenDoc& document, std::unique_ptr<VormMessageReport> messages,
                    std::unique_ptr<VormLinkConversionReport> changes);
  virtual ~VormLinkConverter();
  VormLinkConverter(const VormLinkConverter&) = delete;
  VormLinkConverter& operator=(const VormLinkConverter&) = delete;

  // The typed pair; `progress` is the dialog's window (not owned, may be null).
  void convertWithPair(ProgressWindow* progress, const VormString& oldPrefix, const VormString& newPrefix,
                       bool reportChanges, VormStatus& status);
  // Two files of prefixes, matched by line.
  void convertWithFiles(ProgressWindow* progress, const VormString& oldFile, const VormString& newFile,
                        bool reportChanges, VormStatus& status);

  bool hasMessages() const { return !messages_->isEmpty(); }
  void showMessages(VormStatus& status) { status = messages_->show(); }
  bool hasChanges() const { return !changes_->isEmpty(); }
  void showChanges(VormStatus& status) { status = changes_->show(); }

  // The new stored text of an OPEN or a LINK, "" when nothing changes.
  VormString convertOpen(const VormString& text);
  VormString convertLink(const VormString& text);

 private:
  // The status of the walk: failed, the document left as it was, when the
  // commands end at a stray END mark.
  VormStatus convert();
  VormStatus walkDocument();
  bool pollCancel();
  void logProgress(const VormString& text, int position = 0);
  void logMessage(unsigned message) { logProgress(LoadMessage(message)); }
  // The base text and the reason, to the message report and the log.
  void reportFailure(const VormString& base, unsigned message);
  bool replacePrefix(const VormString& value, VormString& result, int& prefixLength) const;
  static VormString LoadMessage(unsigned message);

  VormGenDoc document_;
  std::unique_ptr<VormMessageReport> messages_;
  std::unique_ptr<VormLinkConversionReport> changes_;
  ProgressWindow* progress_ = nullptr;
  bool cancelled_ = false;
  bool reportChanges_ = false;
  int percent_ = 0;
  std::vector<VormString> oldPrefixes_;
  std::vector<VormString> newPrefixes_;
};

// Reads a prefix file: one prefix a line, each beginning with "/", trailing
// blanks dropped, empty lines at the end left out. Failure: kStatusUnreadableFile
// (the file cannot be opened) or kStatusLineNotRead (a line that is empty
// or does not begin with "/", named in the text).
bool ReadPrefixFile(const VormString& fileName, std::vector<VormString>& prefixes, VormStatus& status);

class VormLinkRelinker {
 public:
  explicit VormLinkRelinker(const VormGenDoc& document) : document_(document) {}
  virtual ~VormLinkRelinker();

  // The objects the REPEAT after the LINK selects, and the LINK's current
  // object described in `text`. A LINK without a REPEAT after it among its
  // siblings gives no candidates and a success status that says so.
  VormStatus listCandidates(const VormElement& element, VormObjectSet& objects, VormString& text);
  // The LINK's start and END comments name the object.
  VormStatus relink(const VormElement& element, const VormObject& object);

 private:
  VormGenDoc document_;
  VormStatus status_;
  BindingContext context_;
};

}  // namespace vorm::generator
