// The summary information of a compound file: the property set in the root
// stream "\005SummaryInformation", with named access to its properties
// (title, subject, author, dates, counts, ...).
#pragma once

#include <cstdint>
#include <memory>

#include "base/vormstring.h"
#include "platform/com/guid.h"

class PropertySetStore;
class PropertySection;
namespace vorm::base {
class RootStorage;
}

// The format identifier of the summary-information section.
extern const GUID SummaryInformationFormatId;
// The name of the root stream that holds it: "\005SummaryInformation".
extern const char SummaryInformationStreamName[];

class SummaryInformation {
 public:
  // A new set: code page, empty texts, revision "0", zero dates and counts.
  SummaryInformation();
  SummaryInformation(const SummaryInformation&) = delete;
  SummaryInformation& operator=(const SummaryInformation&) = delete;
  ~SummaryInformation();

  // Texts are "" when the property is missing.
  VormString getTitle() const;
  VormString getSubject() const;
  VormString getAuthor() const;
  VormString getKeywords() const;
  VormString getComments() const;
  VormString getTemplate() const;
  VormString getLastAuthor() const;
  VormString getApplicationName() const;
  bool setTitle(const VormString& text);
  bool setSubject(const VormString& text);
  bool setAuthor(const VormString& text);
  bool setKeywords(const VormString& text);
  bool setComments(const VormString& text);
  bool setTemplate(const VormString& text);
  bool setLastAuthor(const VormString& text);
  bool setApplicationName(const VormString& text);

  bool incrementRevision();
  VormString getRevision() const;

  // Editing time: startEditing remembers the moment; recordEditingTime adds
  // the time since then to the total and starts counting anew.
  void startEditing();
  bool recordEditingTime();
  // The total, with the time since startEditing, as "<minutes> min".
  VormString getEditingTime() const;

  bool recordPrintedDate();
  bool recordCreatedDate();
  bool recordSavedDate();
  // Local date and time; "" when the date is missing or 0.
  VormString getPrintedDate() const;
  VormString getCreatedDate() const;
  VormString getSavedDate() const;

  bool setPageCount(std::uint32_t count);
  bool setWordCount(std::uint32_t count);
  bool setCharacterCount(std::uint32_t count);
  bool setSecurity(std::uint32_t value);
  // The number as text; "" when missing.
  VormString getPageCount() const;
  VormString getWordCount() const;
  VormString getCharacterCount() const;
  VormString getSecurity() const;

  // Writes the set into the summary stream and commits the storage.
  bool writeToStorage(vorm::base::RootStorage& storage);
  // Reads the set from the summary stream; false, with this set unchanged,
  // when there is none, it is damaged, or it has no summary section.
  bool readFromStorage(vorm::base::RootStorage& storage);

 private:
  VormString text(std::uint32_t id) const;
  bool setText(std::uint32_t id, const VormString& text);
  std::uint64_t fileTime(std::uint32_t id) const;
  bool setFileTime(std::uint32_t id, std::uint64_t value);
  VormString dateText(std::uint32_t id) const;
  VormString numberText(std::uint32_t id) const;
  bool setNumber(std::uint32_t id, std::uint32_t value);

  std::unique_ptr<PropertySetStore> store_;
  PropertySection* section_;
  std::uint64_t editingStart_ = 0;
};
