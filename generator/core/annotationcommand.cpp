// Reading a command comment's letter from its text and copying entries.
#include "generator/core/annotationcommand.h"

#include <cstring>
#include <string>
#include <string_view>

#include "domains/domainhandle.h"

// The flags share a word with the ints: a copy is 88 bytes, a 96-byte heap chunk.
static_assert(sizeof(AnnotationCommand) <= 88, "a command entry grew: reports hold one per command per object");

namespace {

bool IsStoredLetter(char c) { return std::strchr("MRQSFXCN", c) != nullptr && c != 0; }

// A LINK comment holds an object image, which starts with a registered
// domain's name.
bool NamesRegisteredDomain(std::string_view text) {
  VormStatus status;
  VormDomainHandle domain;
  domain.lookup(VormString(std::string(text.substr(0, text.find(':')))), status);
  return status.isOk();
}

}  // namespace

AnnotationCommand::AnnotationCommand(const char* text) {
  if (text == nullptr) return;
  // Read in place: the text is copied once, into the entry's shared text.
  const std::string_view value(text);
  if (value == kDummyLinkText) {
    tag_ = 'L';
  } else if (value == kDummyOpenText) {
    tag_ = 'C';
  } else if (value.size() >= 2 && value[1] == ':' && IsStoredLetter(value[0])) {
    tag_ = value[0];
  } else if (NamesRegisteredDomain(value)) {
    tag_ = 'L';
  } else {
    return;
  }
  text_ = SharedText(value);
}

std::shared_ptr<const char[]> AnnotationCommand::SharedText(std::string_view value) {
  auto text = std::make_shared<char[]>(value.size() + 1);
  std::memcpy(text.get(), value.data(), value.size());
  text[value.size()] = '\0';
  return text;
}

AnnotationCommand::AnnotationCommand(const AnnotationCommand& other) {
  if (!other.text_) return;
  copyContent(other);
}

void AnnotationCommand::assign(const AnnotationCommand& other) { copyContent(other); }

void AnnotationCommand::copyContent(const AnnotationCommand& other) {
  tag_ = other.tag_;
  text_ = other.text_;
  boundObject_ = other.boundObject_;
  tableMaster = other.tableMaster;
  tableNumber = other.tableNumber;
  inTableMaster = other.inTableMaster;
  position = other.position;
  repeatStart = other.repeatStart;
  repeatEnd = other.repeatEnd;
  repeatExtent = other.repeatExtent;
  objectCount = other.objectCount;
  recursionLevel = other.recursionLevel;
  omitted = other.omitted;
  matched = other.matched;
  unmatchedMark1 = other.unmatchedMark1;
  unmatchedMark0 = other.unmatchedMark0;
  isLeaf = other.isLeaf;
  isEnd = other.isEnd;
  pictureBorder = other.pictureBorder;
  insideMaster = other.insideMaster;
  walksRepeat = other.walksRepeat;
  partner = other.partner;
}

bool AnnotationCommand::namesReportBlock() const {
  return isLink() && !isEnd && !matched && std::strcmp(text_.get(), kDummyLinkText) != 0;
}

bool AnnotationCommand::equals(const AnnotationCommand& other) const {
  if (!text_ || !other.text_ || tag_ != other.tag_) return false;
  return text_ == other.text_ || std::strcmp(text_.get(), other.text_.get()) == 0;
}
