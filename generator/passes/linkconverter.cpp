// The link converter's walk, its OPEN and LINK conversions and prefix
// files, and the relinker.
#include "generator/passes/linkconverter.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "base/messageids.h"
#include "base/resources.h"
#include "base/stringfunctions.h"
#include "commands/connector.h"
#include "commands/primary.h"
#include "commands/replicator.h"
#include "document/commentcommands.h"
#include "document/cursorhelpers.h"
#include "document/wordoperation.h"
#include "domains/domainhandle.h"
#include "generator/core/annotationcommandlist.h"
#include "generator/passes/documentpath.h"
#include "generator/passes/strayend.h"
#include "generator/reports/progresslines.h"

namespace vorm::generator {

namespace {

// Progress texts of the converter are cut to this many bytes.
constexpr int kMaxConverterLineBytes = 64;
// A LINK text longer than this cannot be stored.
constexpr int kMaxLinkTextLength = 255;
// Entry 10 of a list of 40 shows 20 + 10 * 80 / 40 = 40 percent; the last entry stays below 100,
// which is left to the closing line of convertWithPair.
constexpr int kWalkStartPercent = 20;
constexpr int kWalkSpanPercent = 80;
constexpr int kPairStartPercent = 10;
constexpr int kDonePercent = 100;
constexpr const char* kLogName = "VormLinkConverter";

// Both kinds are taken because a path may be stored as a plain string as well as a file name;
// values of other types are passed over without being listed as skipped.
bool IsPathValue(const VormValue& value) {
  return value.getType() == VormValue::String || value.getType() == VormValue::Filename;
}

// The opening of a failure message, "<message> <command text>: ", to which reportFailure appends
// the reason. It is built before the command is read, so it quotes the text as it was stored.
VormString Base(unsigned message, const VormString& text) {
  VormString base = LoadResourceString(message);
  base.append(" ");
  base.append(text);
  base.append(": ");
  return base;
}

// A file name that cannot be read does not stop the title from being made; walkDocument reads the
// name again and reports that failure itself.
VormString TitleOf(unsigned message, const VormGenDoc& document) {
  VormStatus ignored;
  return FormatResourceString(message, document.getDocumentFilename(ignored));
}

}  // namespace

VormLinkConverter::VormLinkConverter(const VormGenDoc& document)
    : VormLinkConverter(document, std::make_unique<VormMessageReport>(TitleOf(kMsgLinkConversionMessagesTitle, document)),
                        std::make_unique<VormLinkConversionReport>(TitleOf(kMsgConvertedLinksTitle, document))) {}

VormLinkConverter::VormLinkConverter(const VormGenDoc& document, std::unique_ptr<VormMessageReport> messages,
                                     std::unique_ptr<VormLinkConversionReport> changes)
    : document_(document), messages_(std::move(messages)), changes_(std::move(changes)) {}

VormLinkConverter::~VormLinkConverter() = default;

VormString VormLinkConverter::LoadMessage(unsigned message) { return LoadResourceString(message); }

// The answer sticks: once a cancel request has been seen, cancelled_ stays true until the next
// convertWithPair or convertWithFiles resets it, so later polls agree even if the window no longer
// reports it. Without a progress window nothing can cancel.
bool VormLinkConverter::pollCancel() {
  if (!cancelled_ && progress_ != nullptr && progress_->cancelRequested()) cancelled_ = true;
  return cancelled_;
}

// A progress line that the window refuses is passed to the log and otherwise ignored: progress
// output must not end a conversion.
void VormLinkConverter::logProgress(const VormString& text, int position) {
  VormString line = text;
  if (line.length() > kMaxConverterLineBytes) line.truncateAt(kMaxConverterLineBytes);
  if (progress_ == nullptr) return;
  const VormStatus shown = progress_->report(line, position);
  if (shown.isError()) LogRefusedProgressLine(kLogName, shown);
}

// Tells of a failure in one command, both in the message report and on standard output. No status
// goes back to the walk; the callers return an empty text instead, which leaves the comment alone
// and lets the walk go on.
void VormLinkConverter::reportFailure(const VormString& base, unsigned message) {
  VormString text = base;
  text.append(LoadResourceString(message));
  messages_->writeStatus(VormStatus(kStatusCommandFailed, text), text);
  std::cout << "*** " << kLogName << ": " << text << std::endl;
}

// Converts with a single prefix pair. A cancel seen right after the first progress line skips the
// conversion and leaves the status OK.
void VormLinkConverter::convertWithPair(ProgressWindow* progress, const VormString& oldPrefix,
                                        const VormString& newPrefix, bool reportChanges, VormStatus& status) {
  status = OkStatus();
  reportChanges_ = reportChanges;
  progress_ = progress;
  cancelled_ = false;
  percent_ = kPairStartPercent;
  logProgress(LoadResourceString(kMsgLinkConversionStarting), percent_);
  if (!pollCancel()) {
    // The old prefix is upper-cased because replacePrefix compares it with the upper-cased value;
    // the new one keeps its letter case, as it is written into the path.
    oldPrefixes_ = {ToUpper(oldPrefix)};
    newPrefixes_ = {newPrefix};
    status = convert();
  }
  percent_ = kDonePercent;
  logProgress(LoadResourceString(kMsgLinkConversionDone), percent_);
}

void VormLinkConverter::convertWithFiles(ProgressWindow* progress, const VormString& oldFile,
                                         const VormString& newFile, bool reportChanges, VormStatus& status) {
  status = OkStatus();
  reportChanges_ = reportChanges;
  progress_ = progress;
  cancelled_ = false;
  logMessage(kMsgLinkConversionStarting);
  if (pollCancel()) return;
  if (!ReadPrefixFile(oldFile, oldPrefixes_, status) || !ReadPrefixFile(newFile, newPrefixes_, status)) return;
  // The lists are paired by index: replacePrefix takes the new prefix from the position where the
  // old one matched, so lists of different lengths would pair wrongly or reach past the end.
  if (oldPrefixes_.size() != newPrefixes_.size()) {
    status = VormStatus(kStatusInvalidTable, kMsgPrefixListsDiffer);
    return;
  }
  status = convert();
  logMessage(kMsgLinkConversionDone);
}

// The status returned covers the walk as a whole. Commands that could not be converted are told in
// the message report and leave it OK, so the closing line on standard output means that the walk
// ran through, not that each command was converted.
VormStatus VormLinkConverter::convert() {
  std::cout << "=== Starting Link Conversion ===" << std::endl;
  logMessage(kMsgWalkingLinks);
  const VormStatus walked = walkDocument();
  if (walked.isOk() && !pollCancel()) std::cout << "=== Link Conversion Completed ===" << std::endl;
  return walked;
}

// Goes through the command list once, converting OPENs and LINKs and writing changed texts back to
// their comments. A document name that cannot be read is reported and ends the walk with an OK
// status; a stray END mark is what makes it return a failure.
VormStatus VormLinkConverter::walkDocument() {
  VormStatus named;
  const VormString path = document_.getDocumentFilename(named);
  if (!named.isOk()) {
    VormString name = LoadResourceString(kMsgLinkDocumentNameNotRead);
    name.append(" ");
    messages_->writeStatus(named, name);
    return OkStatus();
  }
  // Set before any command is read, since convertLink parses and writes object images, whose file
  // names resolve against this path.
  const DocumentPath current(path);
  VormStatus walked;
  {
    // The cursor goes to the end of the document first because the comments remembered are those
    // before the cursor. The inner block ends the operation before the cursor is sent to the start
    // of the document.
    WordOperation operation(false, true);
    GoToTarget("\\EndOfDoc");
    RememberCommentsBeforeCursor();
    AnnotationCommandList list(RememberedComments(), true);
    // The list ends at a stray END mark, and the OPENs and LINKs after it
    // would keep their old paths while the links were said to be adjusted.
    // Nothing is converted: the conversion fails naming the mark, as a run
    // refuses such a template.
    if (const StrayEndFault stray = FindStrayEnd(list); stray.at != nullptr) {
      walked = StrayEndStatus(stray);
      std::cout << "*** " << kLogName << ": " << stray.text << std::endl;
      // With the list emptied the loop below has nothing to do, yet the cursor is still put back
      // at the end. This has to follow the uses of `stray`, whose `at` points to an entry.
      list.clear();
    }
    // Counts skipped entries too, as it advances in the loop header, so the percentage follows the
    // place in the whole list and not the number of conversions.
    int index = 0;
    for (AnnotationCommand* entry = list.head(); entry != nullptr; entry = entry->next, ++index) {
      if (pollCancel()) break;
      if (entry->isEmpty() || entry->isEnd || !(entry->isLink() || entry->isOpen())) continue;
      percent_ = kWalkStartPercent + index * kWalkSpanPercent / list.count();
      const VormString old = entry->textString();
      const VormString result = entry->isLink() ? convertLink(old) : convertOpen(old);
      // An empty text stands for "leave the comment as it is": no prefix matched, or the command
      // could not be converted.
      if (result.isEmpty()) continue;
      VormStatus status;
      SetCommentTextAt(status, entry->position, result);
      // The partner comment of a LINK carries the same text and must change with it. It is written
      // after the first write succeeded, so a failure there leaves the partner untouched.
      if (entry->isLink() && entry->partner != nullptr && status.isOk())
        SetCommentTextAt(status, entry->partner->position, result);
      // A comment that could not be written is reported under its old text, and the walk continues
      // with the next command.
      if (!status.isOk()) {
        VormString name = LoadResourceString(entry->isLink() ? kMsgLinkNotReplaced : kMsgOpenNotReplaced);
        name.append(" ");
        name.append(old);
        messages_->writeStatus(status, name);
        std::cout << "*** " << kLogName << ": " << name << std::endl;
      }
    }
  }
  GoToTarget("\\StartOfDoc");
  return walked;
}

// Replaces the first old prefix, in list order, that begins the value, ignoring letter case; where
// one prefix begins another, the longer must therefore stand first. With old "/DATA/OLD" and new
// "/srv/new", "/Data/Old/a.txt" becomes "/srv/new/a.txt" and prefixLength is 9. When nothing
// matches, result and prefixLength are left unchanged.
bool VormLinkConverter::replacePrefix(const VormString& value, VormString& result, int& prefixLength) const {
  const std::string upper = ToUpper(value).str();
  for (size_t i = 0; i < oldPrefixes_.size(); ++i) {
    const std::string& prefix = oldPrefixes_[i].str();
    // An empty prefix would match every value, so it is passed over. A value shorter than the
    // prefix compares as different.
    if (prefix.empty() || upper.compare(0, prefix.size(), prefix) != 0) continue;
    // The rest of the path as it was written: file systems that tell
    // letter cases apart must still find it.
    result = newPrefixes_[i];
    result.append(VormString(value.str().substr(prefix.size())));
    prefixLength = static_cast<int>(prefix.size());
    return true;
  }
  return false;
}

// Returns the OPEN's new text, or an empty one when its comment is to stay. Each constant path
// among the arguments is tried, so one OPEN can have several replaced.
VormString VormLinkConverter::convertOpen(const VormString& text) {
  const VormString base = Base(kMsgConvertingOpen, text);
  VormStatus status;
  Connector open(status, text);
  if (!status.isOk()) return VormString();
  KQ_TUnboundedCollection<Assignment> assignments = open.getAssignments();
  if (assignments.Length() == 0) {
    reportFailure(base, kMsgOpenWithoutArguments);
    return VormString();
  }
  bool replaced = false;
  for (std::uint32_t i = 0; i < assignments.Length(); ++i) {
    const GeneralPrimary primary = assignments[i].getValue();
    // The test for a held primary comes first, as the later ones ask the primary itself. Values
    // that are not constant have no stored path to rewrite.
    if (primary.held() == nullptr || !primary.isConstant() || !IsPathValue(primary.getValue())) continue;
    const VormString value = primary.getValue().toString();
    VormString converted;
    int prefixLength = 0;
    if (replacePrefix(value, converted, prefixLength)) {
      assignments.Replace(i, Assignment(assignments[i].getAttribute(), ConstantPrimary(VormValue(converted, false))));
      replaced = true;
      VormString line = LoadResourceString(kMsgOpenPathConverted);
      line.append(open.getName());
      logProgress(line, percent_);
    } else if (reportChanges_) {
      changes_->writeSkipped(ToUpper(value), "Connector");
    }
  }
  // Without a replacement the OPEN is not written anew, so its comment keeps its exact wording.
  if (!replaced) return VormString();
  open.setAssignments(assignments);
  const VormString image = open.writeImage(status);
  if (!status.isOk()) {
    reportFailure(base, kMsgOpenNotWritten);
    return VormString();
  }
  // A change that cannot be entered in the report is noted among the messages, but the new text is
  // still returned and stored.
  if (reportChanges_) {
    VormStatus written;
    changes_->writeConnectorChange(open, written);
    if (!written.isOk()) messages_->writeStatus(written, LoadResourceString(kMsgConversionNotReported));
  }
  return image;
}

// The LINK counterpart of convertOpen: the object image is taken apart, path arguments are
// replaced, and the image is put together again from the same domain, class and object id.
VormString VormLinkConverter::convertLink(const VormString& text) {
  const VormString base = Base(kMsgConvertingLink, text);
  VormStatus status;
  VormDomainHandle domain;
  VormClass cls;
  KQ_TUnboundedCollection<VormAttributeValue> arguments;
  VormString objectId;
  ParseObjectImage(text, domain, cls, arguments, objectId, status);
  if (!status.isOk()) {
    reportFailure(base, kMsgLinkNotRead);
    return VormString();
  }
  // A LINK that carries an object id is left alone and not reported; the ones converted here are
  // identified by their arguments.
  if (!objectId.isEmpty()) return VormString();
  if (arguments.Length() == 0) {
    reportFailure(base, kMsgLinkWithoutArguments);
    return VormString();
  }
  bool replaced = false;
  for (std::uint32_t i = 0; i < arguments.Length(); ++i) {
    if (!IsPathValue(arguments[i])) continue;
    const VormString value = arguments[i].toString();
    VormString converted;
    int prefixLength = 0;
    if (replacePrefix(value, converted, prefixLength)) {
      arguments.Replace(i, VormAttributeValue(arguments[i].getAttribute(), converted));
      replaced = true;
      // The line shows the class and what follows the old prefix: for "/Data/Old/a.txt" and a
      // prefix length of 9, "/a.txt".
      logProgress(FormatResourceString(kMsgLinkPathConverted, cls.getName(),
                                       VormString(value.str().substr(prefixLength))),
                  percent_);
    } else if (reportChanges_) {
      changes_->writeSkipped(ToUpper(value), "Link");
    }
  }
  if (!replaced) return VormString();
  const VormString image = WriteRelativeObjectImage(domain, cls, arguments, objectId);
  // A new prefix longer than the old one can push the text over the limit: 255 passes, 256 does
  // not. The LINK then keeps its old text entirely, even if several arguments had been replaced.
  if (image.length() > kMaxLinkTextLength) {
    reportFailure(base, kMsgLinkImageTooLong);
    return VormString();
  }
  if (reportChanges_) {
    VormStatus written;
    changes_->writeLinkChange(image, written);
    if (!written.isOk()) messages_->writeStatus(written, LoadResourceString(kMsgConversionNotReported));
  }
  return image;
}

// Reads one prefix per line, in file order, since the line number pairs old with new. The carriage
// return is removed before trailing spaces, which it would otherwise shield; leading spaces stay
// and make the line invalid. An empty file gives an empty list and succeeds; on failure the list
// is empty.
bool ReadPrefixFile(const VormString& fileName, std::vector<VormString>& prefixes, VormStatus& status) {
  prefixes.clear();
  std::ifstream file(fileName.str(), std::ios::binary);
  if (!file) {
    status = VormStatus(kStatusUnreadableFile, kMsgFileNotOpened, fileName);
    return false;
  }
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // A file written with line ends of two characters reads as one of one.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    while (!line.empty() && line.back() == ' ') line.pop_back();
    prefixes.emplace_back(line);
  }
  while (!prefixes.empty() && prefixes.back().isEmpty()) prefixes.pop_back();
  // Blank lines at the end have been dropped by now, so a blank one found here stands between
  // prefixes and is refused like any line that does not begin with '/'.
  for (const VormString& prefix : prefixes) {
    if (!prefix.isEmpty() && prefix.str()[0] == '/') continue;
    VormStatus line(kStatusLineNotRead, kMsgPrefixLineInvalid);
    line.appendText(prefix);
    status = VormStatus(kStatusLineNotRead, kMsgPrefixFileNotRead, fileName, line.getText());
    prefixes.clear();
    return false;
  }
  return true;
}

VormLinkRelinker::~VormLinkRelinker() = default;

// Collects the objects the LINK could point to instead, and in `text` what it shows now. The
// region around the link supplies the bindings, and a REPEAT in that region, evaluated with them,
// supplies the objects.
VormStatus VormLinkRelinker::listCandidates(const VormElement& element, VormObjectSet& objects, VormString& text) {
  status_ = OkStatus();
  if (!element.isLink()) return status_ = VormStatus(kStatusNothingFound, kMsgRelinkNoLinkAtCursor);
  VormElement region;
  VormElement(element).getParent(region, status_);
  if (!status_.isOk() || region.isNull()) {
    status_.setText(kMsgRelinkNoRepeat);
    return status_;
  }
  const VormString linkText = element.getCommandText(status_);
  if (!status_.isOk()) return status_;
  VormStatus named;
  const DocumentPath path(document_.getDocumentFilename(named));
  WordOperation operation;
  document_.beginBatchUpdate(named);
  // Ends the batch update on each of the returns below. Locals are destroyed in reverse order, so
  // the batch ends first, then the Word operation, and the document path is cleared last.
  struct BatchEnd {
    VormGenDoc& document;
    ~BatchEnd() {
      VormStatus ignored;
      document.endBatchUpdate(ignored);
    }
  } batchEnd{document_};
  // A fresh context, so that bindings from an earlier call do not reach this evaluation.
  context_ = BindingContext();
  status_ = context_.bindAtCursor(region);
  if (!status_.isOk()) return status_;
  VormStatus made;
  const VormObject current(linkText, made);
  if (made.isOk() && !current.isUndefined()) {
    text = current.getDisplayText(made);
  } else {
    // For a link that does not read as an object, the part behind the last colon is shown: "a:b:c"
    // gives "c". Without a colon, rfind gives npos, which plus 1 wraps to 0, so the whole text is
    // taken.
    const std::string stored = linkText.str();
    text = UnescapeText(VormString(stored.substr(stored.rfind(':') + 1)));
  }
  VormElement child;
  // Searches backwards from the region's last child and stops at the first REPEAT met, which is
  // the last one behind the link. Reaching the link itself or running out of children means there
  // is none.
  region.getLastChild(child, status_);
  while (status_.isOk() && !child.isNull() && child != element && !child.isReplicator()) {
    VormElement previous;
    child.getPreviousSibling(previous, status_);
    child = previous;
  }
  if (!status_.isOk()) return status_ = VormStatus(kStatusInvalidLimit, kMsgRelinkNoRepeat);
  if (child.isNull() || !child.isReplicator()) {
    status_.setText(kMsgRelinkNoRepeat);
    return status_;
  }
  const VormString repeatText = child.getCommandText(status_);
  if (!status_.isOk()) return status_;
  const Replicator repeat(status_, repeatText);
  if (!status_.isOk()) return status_;
  objects.assign(repeat.evaluate(status_, context_.bindings(), true));
  return status_;
}

// Points the link at another object. REPEATs and LIMITs are refused although they may be node
// elements too. The image is written before the node is touched, so an object that cannot be
// written leaves the link as it was.
VormStatus VormLinkRelinker::relink(const VormElement& element, const VormObject& object) {
  status_ = OkStatus();
  if (!element.isNodeElement() || element.isReplicator() || element.isStipulator())
    return status_ = VormStatus(kStatusDataNotRead, kMsgRelinkNotALink);
  VormNodeElement node = element.asNodeElement(status_);
  if (!status_.isOk()) return status_;
  const VormString image = object.writeImage(status_);
  if (!status_.isOk()) return status_;
  node.setLinkText(status_, image, true);
  return status_;
}

}  // namespace vorm::generator
