// The reader of delimited data files: text files of records split into
// fields, with an optional header of "#" lines that set the field delimiter
// (default a blank), the record delimiter (default a line feed), the quote
// character (default ") and the fields that make up a record's unique key:
//
//   #FIELD_DELIMITER ,
//   #RECORD_DELIMITER \n
//   #QUOTE_DELIMITER \x27
//   #KEY_FIELDS 2 1
//
// A delimiter value is one character, a backslash escape (\t, \n, \\ ...) or
// a backslash and a number (octal, or hexadecimal after x: \011, \x2C) from
// 1 to 127; any other value leaves the setting as it was. Key fields count
// from 1; a line holds at most kMaxFields of them and further numbers are
// ignored.
//
// Files are read as the platform's text mode reads them: bytes, with a
// carriage return before a line feed dropped. Texts are UTF-8 (the process
// code page) and stay byte strings: the delimiters are ASCII, which no byte
// of a multi-byte character can be taken for.
//
// A header line or a record holds at most kMaxRecordLength characters; a
// longer one, or a failed read, closes the file and raises FRWException
// kMsgRecordTooLong. A file that cannot be opened, or that is not a regular
// file (a device or a pipe is never opened for reading, so nothing blocks),
// leaves the reader closed.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace folvan {

inline constexpr std::size_t kMaxRecordLength = 8191;
inline constexpr int kMaxFields = 30;

// The values a record gives for a field it lacks and for a key that names a
// field the record lacks.
inline constexpr const char* kFieldOutOfRange = "<FIELD INDEX OUT OF RANGE>";
inline constexpr const char* kInvalidUniqueKey = "<INVALID UNIQUE KEY>";

class DataRecord {
 public:
  // A field's first and last byte in the text; last = first - 1 when empty.
  using FieldSpan = std::pair<int, int>;

  DataRecord() = default;
  // Builds the unique key: without key fields the value of field 0, else
  // the values of the key fields joined by the field delimiter.
  DataRecord(std::string text, int position, std::vector<FieldSpan> fields,
             const std::optional<std::vector<int>>& keyFields, char fieldDelimiter);
  virtual ~DataRecord() = default;
  DataRecord(const DataRecord&) = default;
  DataRecord& operator=(const DataRecord&) = default;

  // Field `index` (from 0) without its trailing blanks; kFieldOutOfRange for
  // an index the record does not have.
  std::string GetField(int index) const { return std::string(FieldView(index)); }
  // The same, viewing this record's own text (or kFieldOutOfRange).
  std::string_view FieldView(int index) const;
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  const std::string& GetText() const { return text_; }
  int GetPosition() const { return position_; }
  const std::string& GetUniqueKey() const { return uniqueKey_; }

 private:
  std::string BuildUniqueKey(const std::vector<int>& keyFields, char fieldDelimiter) const;

  std::string text_;
  int position_ = 0;
  std::vector<FieldSpan> fields_;
  std::string uniqueKey_;
};

class DataFile {
 public:
  // Opens the file (see Open); a file that cannot be opened leaves the
  // object closed.
  explicit DataFile(const std::string& fileName);
  virtual ~DataFile();
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

  // Closes what is open, reads the header of `fileName` and stands before
  // the first record. False when the file cannot be opened. Header settings
  // stay from one open to the next.
  bool Open(const std::string& fileName);
  bool IsOpen() const { return open_; }
  void Close();

  // The next record as the current one; false at the end of the file.
  bool ReadNextRecord();
  const DataRecord& CurrentRecord() const { return current_; }

  // Reads on to the first record whose unique key is `key` (compared byte by
  // byte, case-sensitively).
  bool FindRecordByKey(const std::string& key);
  // Reads `position` records (right after Open: the record at that
  // position); false for a position below 1 or beyond the last record.
  bool FindRecordByPosition(int position);

  const std::string& FileName() const { return fileName_; }
  char FieldDelimiter() const { return fieldDelimiter_; }
  char RecordDelimiter() const { return recordDelimiter_; }
  char QuoteCharacter() const { return quote_; }
  // The 0-based key fields; none (not the same as an empty list) when no
  // KEY_FIELDS line was read.
  const std::optional<std::vector<int>>& KeyFields() const { return keyFields_; }

 private:
  class Reader;
  enum class Read { kLine, kEnd, kTooLong, kFailed };

  Read ReadUntil(char delimiter, std::string& text);
  bool ReadHeader();
  bool ApplyHeaderLine(const std::string& line);
  [[noreturn]] void FailTooLong();
  std::vector<DataRecord::FieldSpan> Split(const std::string& text) const;

  std::string fileName_;
  bool open_ = false;
  int recordCounter_ = 0;
  char fieldDelimiter_ = ' ';
  char recordDelimiter_ = '\n';
  char quote_ = '"';
  DataRecord current_;
  std::string line_;  // the line or record being read, kept to reuse its room
  std::optional<std::vector<int>> keyFields_;
  std::unique_ptr<Reader> reader_;
};

}  // namespace folvan
