#include "base/system/summaryinformation.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "base/system/propertyset.h"
#include "base/system/rootstorage.h"
#include "platform/win/codepage.h"
#include "platform/win/systime.h"

const GUID SummaryInformationFormatId = vorm::com::GuidLiteral("{F29F85E0-4FF9-1068-AB91-08002B27B3D9}");
// Earlier builds wrote their summary section under this identifier instead;
// such files are still read, and written back with the published one, so
// that the summaries of templates saved by those builds are not lost.
const GUID LegacySummaryFormatId = vorm::com::GuidLiteral("{DA5DC55F-107F-4744-92E3-7ACEC67C98C4}");
const char SummaryInformationStreamName[] = "\005SummaryInformation";

namespace {

using namespace vorm::base;

enum : std::uint32_t {
  CodePage = 1, Title, Subject, Author, Keywords, Comments, Template, LastAuthor, Revision, EditingTime,
  LastPrinted, Created, LastSaved, PageCount, WordCount, CharacterCount, ApplicationName = 18, Security
};

std::string U32Bytes(std::uint32_t value) {
  PropertyStream stream;
  stream.writeU32(value);
  return stream.bytes();
}

std::string U64Bytes(std::uint64_t value) {
  PropertyStream stream;
  stream.writeU32(static_cast<std::uint32_t>(value));
  stream.writeU32(static_cast<std::uint32_t>(value >> 32));
  return stream.bytes();
}

std::string TextBytes(const std::string& text) {
  std::string bytes = U32Bytes(static_cast<std::uint32_t>(text.size() + 1));
  bytes += text;
  bytes += '\0';
  return bytes;
}

// Code page 1200 stands for 16-bit texts.
constexpr UINT kUnicodePage = 1200;

// The code page of a set's texts: its code-page property, else ours.
UINT CodePageOf(const PropertySection& section) {
  const PropertyValue* codePage = section.findProperty(CodePage);
  if (codePage == nullptr || codePage->bytes().size() < 2) return GetACP();
  return static_cast<unsigned char>(codePage->bytes()[0]) | static_cast<unsigned char>(codePage->bytes()[1]) << 8;
}

std::uint64_t Now() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return static_cast<std::uint64_t>(now.dwHighDateTime) << 32 | now.dwLowDateTime;
}

}  // namespace

SummaryInformation::SummaryInformation() : store_(std::make_unique<PropertySetStore>()) {
  store_->setClassId(SummaryInformationFormatId);
  section_ = store_->addSection(SummaryInformationFormatId);
  PropertyStream codePage;
  codePage.writeU16(static_cast<std::uint16_t>(GetACP()));
  section_->setProperty(CodePage, codePage.bytes(), prop::Int16);
  for (std::uint32_t id : {Title, Subject, Author, Keywords, Comments, Template, LastAuthor})
    section_->setProperty(id, TextBytes(""), prop::Text);
  section_->setProperty(Revision, TextBytes("0"), prop::Text);
  for (std::uint32_t id : {EditingTime, LastPrinted, Created, LastSaved})
    section_->setProperty(id, U64Bytes(0), prop::FileTime);
  for (std::uint32_t id : {PageCount, WordCount, CharacterCount}) section_->setProperty(id, U32Bytes(0), prop::Int32);
  section_->setProperty(ApplicationName, TextBytes(""), prop::Text);
  section_->setProperty(Security, U32Bytes(0), prop::Int32);
}

SummaryInformation::~SummaryInformation() = default;

// A text is converted from the set's own code page (its property 1) into
// the process's: this platform's texts are UTF-8, while a document saved on
// a system with a single-byte code page holds, say, code page 1252, whose
// accented letters would otherwise come out as invalid UTF-8.
VormString SummaryInformation::text(std::uint32_t id) const {
  const PropertyValue* value = section_->findProperty(id);
  if (value == nullptr || value->bytes().size() < 4) return VormString();
  const std::string& bytes = value->bytes();
  if (value->type() != prop::Text && value->type() != prop::String && value->type() != prop::WideText)
    return VormString();
  const UINT page = CodePageOf(*section_);
  if (value->type() == prop::WideText || page == kUnicodePage) {
    std::u16string wide;
    for (size_t i = 4; i + 1 < bytes.size(); i += 2)
      wide += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
    return VormString(vorm::win::FromUtf16(wide.c_str()));
  }
  std::string text = bytes.substr(4);
  text.resize(std::char_traits<char>::length(text.c_str()));
  if (page != GetACP()) text = vorm::win::FromUtf16(vorm::win::ToUtf16(text, page));
  return VormString(text);
}

bool SummaryInformation::setText(std::uint32_t id, const VormString& text) {
  // Written in the set's code page, as its other texts are: a set made
  // elsewhere keeps its own, and characters it cannot hold become '?'.
  const UINT page = CodePageOf(*section_);
  if (page == kUnicodePage) {
    std::u16string wide = vorm::win::ToUtf16(text.str());
    wide.resize(std::char_traits<char16_t>::length(wide.c_str()));
    std::string bytes = U32Bytes(static_cast<std::uint32_t>(2 * (wide.size() + 1)));
    for (char16_t c : wide) {
      bytes += static_cast<char>(c & 0xFF);
      bytes += static_cast<char>(c >> 8);
    }
    bytes.append(2, '\0');
    return section_->setProperty(id, bytes, prop::Text);
  }
  const std::string stored = page == GetACP() ? text.str() : vorm::win::FromUtf16(vorm::win::ToUtf16(text.str()), page);
  return section_->setProperty(id, TextBytes(stored), prop::Text);
}

VormString SummaryInformation::getTitle() const { return text(Title); }
VormString SummaryInformation::getSubject() const { return text(Subject); }
VormString SummaryInformation::getAuthor() const { return text(Author); }
VormString SummaryInformation::getKeywords() const { return text(Keywords); }
VormString SummaryInformation::getComments() const { return text(Comments); }
VormString SummaryInformation::getTemplate() const { return text(Template); }
VormString SummaryInformation::getLastAuthor() const { return text(LastAuthor); }
VormString SummaryInformation::getApplicationName() const { return text(ApplicationName); }
bool SummaryInformation::setTitle(const VormString& text) { return setText(Title, text); }
bool SummaryInformation::setSubject(const VormString& text) { return setText(Subject, text); }
bool SummaryInformation::setAuthor(const VormString& text) { return setText(Author, text); }
bool SummaryInformation::setKeywords(const VormString& text) { return setText(Keywords, text); }
bool SummaryInformation::setComments(const VormString& text) { return setText(Comments, text); }
bool SummaryInformation::setTemplate(const VormString& text) { return setText(Template, text); }
bool SummaryInformation::setLastAuthor(const VormString& text) { return setText(LastAuthor, text); }
bool SummaryInformation::setApplicationName(const VormString& text) { return setText(ApplicationName, text); }

bool SummaryInformation::incrementRevision() {
  unsigned long revision = 0;
  std::sscanf(text(Revision).c_str(), "%lu", &revision);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%lu", revision + 1);
  return setText(Revision, buffer);
}

VormString SummaryInformation::getRevision() const { return text(Revision); }

std::uint64_t SummaryInformation::fileTime(std::uint32_t id) const {
  const PropertyValue* value = section_->findProperty(id);
  if (value == nullptr || value->type() != prop::FileTime) return 0;
  PropertyStream stream(value->bytes());
  std::uint32_t low = 0, high = 0;
  stream.readU32(low);
  stream.readU32(high);
  return static_cast<std::uint64_t>(high) << 32 | low;
}

bool SummaryInformation::setFileTime(std::uint32_t id, std::uint64_t value) {
  return section_->setProperty(id, U64Bytes(value), prop::FileTime);
}

void SummaryInformation::startEditing() { editingStart_ = Now(); }

// Editing time is counted once: a record starts the count anew, so the
// next record, and the editing time read after it, add only the time after
// this one; counting from the first start each time would add the minutes
// before a record to the total again at every record. Without a start there
// is no moment to count from, and nothing is recorded.
bool SummaryInformation::recordEditingTime() {
  if (editingStart_ == 0) return false;
  std::uint64_t now = Now();
  bool set = setFileTime(EditingTime, fileTime(EditingTime) + (now - editingStart_));
  editingStart_ = now;
  return set;
}

VormString SummaryInformation::getEditingTime() const {
  std::uint64_t total = fileTime(EditingTime);
  if (editingStart_ != 0) total += Now() - editingStart_;
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%lu min", static_cast<unsigned long>(total / 600000000u));
  return VormString(buffer);
}

bool SummaryInformation::recordPrintedDate() { return setFileTime(LastPrinted, Now()); }
bool SummaryInformation::recordCreatedDate() { return setFileTime(Created, Now()); }
bool SummaryInformation::recordSavedDate() { return setFileTime(LastSaved, Now()); }

VormString SummaryInformation::dateText(std::uint32_t id) const {
  std::uint64_t value = fileTime(id);
  // 0 is no date; nor is a value beyond the largest file time (2^63 - 1).
  if (value == 0 || value > static_cast<std::uint64_t>(INT64_MAX)) return VormString();
  // 100-nanosecond intervals since 1601 to seconds since 1970, rounded down:
  // a date before 1970 is a date all the same.
  const std::int64_t epoch = 116444736000000000ll;
  const std::int64_t since = static_cast<std::int64_t>(value) - epoch;
  std::time_t seconds = static_cast<std::time_t>(since / 10000000 - (since % 10000000 < 0 ? 1 : 0));
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return VormString();
  char buffer[64];
  size_t length = std::strftime(buffer, sizeof buffer, "%x %X", &local);
  return VormString(std::string(buffer, length));
}

VormString SummaryInformation::getPrintedDate() const { return dateText(LastPrinted); }
VormString SummaryInformation::getCreatedDate() const { return dateText(Created); }
VormString SummaryInformation::getSavedDate() const { return dateText(LastSaved); }

bool SummaryInformation::setNumber(std::uint32_t id, std::uint32_t value) {
  return section_->setProperty(id, U32Bytes(value), prop::Int32);
}

VormString SummaryInformation::numberText(std::uint32_t id) const {
  const PropertyValue* value = section_->findProperty(id);
  if (value == nullptr || value->type() != prop::Int32) return VormString();
  PropertyStream stream(value->bytes());
  std::uint32_t number = 0;
  stream.readU32(number);
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%lu", static_cast<unsigned long>(number));
  return VormString(buffer);
}

bool SummaryInformation::setPageCount(std::uint32_t count) { return setNumber(PageCount, count); }
bool SummaryInformation::setWordCount(std::uint32_t count) { return setNumber(WordCount, count); }
bool SummaryInformation::setCharacterCount(std::uint32_t count) { return setNumber(CharacterCount, count); }
bool SummaryInformation::setSecurity(std::uint32_t value) { return setNumber(Security, value); }
VormString SummaryInformation::getPageCount() const { return numberText(PageCount); }
VormString SummaryInformation::getWordCount() const { return numberText(WordCount); }
VormString SummaryInformation::getCharacterCount() const { return numberText(CharacterCount); }
VormString SummaryInformation::getSecurity() const { return numberText(Security); }

bool SummaryInformation::writeToStorage(RootStorage& storage) {
  PropertyStream stream;
  return store_->writeTo(stream) && storage.writeStream(SummaryInformationStreamName, stream.bytes()) &&
         storage.commit();
}

bool SummaryInformation::readFromStorage(RootStorage& storage) {
  std::string bytes;
  if (!storage.readStream(SummaryInformationStreamName, bytes)) return false;
  PropertyStream stream(std::move(bytes));
  auto store = std::make_unique<PropertySetStore>();
  if (!store->readFrom(stream)) return false;
  PropertySection* section = store->findSection(SummaryInformationFormatId);
  if (section == nullptr) section = store->findSection(LegacySummaryFormatId);
  if (section == nullptr) return false;
  section->setFormatId(SummaryInformationFormatId);
  if (store->classId() == LegacySummaryFormatId) store->setClassId(SummaryInformationFormatId);
  store_ = std::move(store);
  section_ = section;
  return true;
}
