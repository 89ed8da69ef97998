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
// carriage return before a line feed dropped; a carriage return alone reads
// as a line feed too (the line end of files written on an old Mac, which
// would otherwise read as one line), unless the header makes the carriage
// return a delimiter, and the header's own lines may end in any of the
// three. Texts are UTF-8 (the process
// code page) and stay byte strings: the delimiters are ASCII, which no byte
// of a multi-byte character can be taken for. A UTF-8 byte-order mark at the
// start of the file is no part of it: the first header line (or the first
// record) begins after it, or its "#" would not start the line and the
// mark would begin the first record's first field. In a quoted field two
// quote characters in a row stand for one quote character of the value
// ("He said ""hi"""), so that a value can hold the quote character, which
// the format had no other way to write.
//
// A header line or a record holds at most kMaxRecordLength characters
// (UTF-8 characters, so that a record in a script of multi-byte characters
// may be as long as one in ASCII; a byte that begins no character of valid
// UTF-8 counts as one); a longer one, or a failed read, closes the file and raises
// FRWException kMsgRecordTooLong. So it is at most kMaxRecordBytes bytes.
// A record that holds a zero byte closes the file and raises
// kMsgZeroByteInRecord with its position: no value can hold the byte, and a
// value cut there would say less than the file does. A file that cannot
// be opened, or that is not a regular file (a device or a pipe is never
// opened for reading, so nothing blocks), leaves the reader closed.
//
// A reader hands out one record at a time (DataRecord), or every record
// left at once (RecordTable): then their texts lie one after the other in
// one buffer and their fields are offsets into it, so that a file of
// millions of records costs little more than its own size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace folvan {

inline constexpr std::size_t kMaxRecordLength = 8191;
// A character of UTF-8 is at most 4 bytes.
inline constexpr std::size_t kMaxRecordBytes = 4 * kMaxRecordLength;
inline constexpr int kMaxFields = 30;

// The values a record gives for a field it lacks and for a key that names a
// field the record lacks.
inline constexpr const char* kFieldOutOfRange = "<FIELD INDEX OUT OF RANGE>";
inline constexpr const char* kInvalidUniqueKey = "<INVALID UNIQUE KEY>";

// What the header of a file set: how its records are split and keyed.
struct DataSettings {
  char fieldDelimiter = ' ';
  char recordDelimiter = '\n';
  char quote = '"';
  // The 0-based key fields; none (not the same as an empty list) when no
  // KEY_FIELDS line was read.
  std::optional<std::vector<int>> keyFields;

  bool operator==(const DataSettings&) const = default;
};

// Where a field lies in its record's text: its first byte and the byte after
// its last, and whether it holds doubled quote characters (a quoted field
// that has them stands for a value with single ones). A record is at most
// kMaxRecordBytes bytes, so 15 bits hold an offset.
class FieldSpan {
 public:
  FieldSpan() = default;
  FieldSpan(std::size_t first, std::size_t end, bool doubledQuotes)
      : first_(static_cast<std::uint16_t>(first)),
        end_(static_cast<std::uint16_t>(end | (doubledQuotes ? kDoubled : 0))) {}
  std::size_t First() const { return first_; }
  std::size_t End() const { return end_ & ~kDoubled; }
  bool DoubledQuotes() const { return (end_ & kDoubled) != 0; }
  bool operator==(const FieldSpan&) const = default;

 private:
  static constexpr std::uint16_t kDoubled = 0x8000;
  std::uint16_t first_ = 0, end_ = 0;
};

// One record seen through its text and its fields, wherever they are kept.
class RecordView {
 public:
  RecordView(std::string_view text, std::span<const FieldSpan> fields, int position, char quote)
      : text_(text), fields_(fields), position_(position), quote_(quote) {}

  std::string_view Text() const { return text_; }
  int Position() const { return position_; }
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  std::span<const FieldSpan> Fields() const { return fields_; }
  // Field `index` (from 0) without its trailing blanks, its doubled quotes
  // made single; kFieldOutOfRange for an index the record does not have.
  // The view is of the text, or of `room` when the value differs from it.
  std::string_view Field(int index, std::string& room) const;
  std::string GetField(int index) const;
  // Without key fields the value of field 0, else the values of the key
  // fields joined by the field delimiter.
  std::string UniqueKey(const DataSettings& settings) const;

 private:
  std::string_view text_;
  std::span<const FieldSpan> fields_;
  int position_;
  char quote_;
};

class DataRecord {
 public:
  DataRecord() = default;
  // Builds the unique key.
  DataRecord(std::string text, int position, std::span<const FieldSpan> fields, const DataSettings& settings);
  virtual ~DataRecord() = default;
  DataRecord(const DataRecord&) = default;
  DataRecord& operator=(const DataRecord&) = default;

  RecordView View() const { return RecordView(text_, fields_, position_, quote_); }
  // Field `index` (from 0) as RecordView::Field gives it.
  std::string GetField(int index) const { return View().GetField(index); }
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  const std::string& GetText() const { return text_; }
  int GetPosition() const { return position_; }
  const std::string& GetUniqueKey() const { return uniqueKey_; }

 private:
  std::string text_;
  int position_ = 0;
  std::vector<FieldSpan> fields_;
  char quote_ = '"';
  std::string uniqueKey_;
};

// The records of one reading, in file order, with the settings they were
// read with. Record i's position is the first position plus i.
class RecordTable {
 public:
  RecordTable(DataSettings settings, int firstPosition);
  // A table of the one record.
  RecordTable(const DataRecord& record, DataSettings settings);

  // Room for that much text, that many records and fields in all.
  void Reserve(std::size_t textBytes, std::size_t records, std::size_t fields);
  void Append(std::string_view text, std::span<const FieldSpan> fields);

  std::size_t Count() const { return textEnds_.size(); }
  std::size_t TextBytes() const { return texts_.size(); }
  std::size_t FieldSpans() const { return fields_.size(); }
  RecordView Record(std::size_t index) const;
  const DataSettings& Settings() const { return settings_; }
  // Whether both hold the same records, read with the same settings.
  bool SameRecords(const RecordTable& other) const;

 private:
  // Where each record's text and fields end, in 6 bytes a record instead of
  // two 64-bit offsets: the records come in blocks of kBlock, each block
  // keeps where its text and fields start, and a record where its own end
  // from its block's start. A block's records of at most kMaxRecordBytes
  // bytes and kMaxFields fields end well within 32 and 16 bits of it.
  static constexpr std::size_t kBlock = 256;
  struct BlockStart {
    std::uint64_t text = 0;
    std::uint64_t fields = 0;
    bool operator==(const BlockStart&) const = default;
  };
  // Record i's text (or fields) start and end.
  std::pair<std::uint64_t, std::uint64_t> TextRange(std::size_t index) const;
  std::pair<std::uint64_t, std::uint64_t> FieldRange(std::size_t index) const;

  DataSettings settings_;
  int firstPosition_;
  std::string texts_;
  std::vector<BlockStart> blocks_;
  std::vector<std::uint32_t> textEnds_;   // from its block's text start
  std::vector<std::uint16_t> fieldEnds_;  // from its block's fields start
  std::vector<FieldSpan> fields_;
};

// Which file a reader opened and how it stood then: the same file,
// unchanged since, as long as all of these read the same (a write changes
// the change time, which no program can set back).
struct FileIdentity {
  std::uint64_t device = 0, inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedSeconds = 0, modifiedNanoseconds = 0;
  std::int64_t changedSeconds = 0, changedNanoseconds = 0;

  bool operator==(const FileIdentity&) const = default;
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
  // Why the last Open failed (the system's reason); empty after one that
  // did not.
  const std::string& OpenFailure() const { return openFailure_; }
  void Close();

  // The next record as the current one; false at the end of the file.
  bool ReadNextRecord();
  const DataRecord& CurrentRecord() const { return current_; }
  // Every record left, read to the end of the file; the current record
  // stays as it was.
  std::shared_ptr<RecordTable> ReadRecords();

  // Reads on to the first record whose unique key is `key` (compared byte by
  // byte, case-sensitively).
  bool FindRecordByKey(const std::string& key);
  // Reads `position` records (right after Open: the record at that
  // position); false for a position below 1 or beyond the last record.
  bool FindRecordByPosition(int position);
  // Where the next record's text begins in the file, and that record's
  // position less one: what ReadRecordAt needs to read it again.
  std::int64_t NextRecordOffset() const;
  int RecordsRead() const { return recordCounter_; }
  // Reads the record whose text begins at `offset` as the current one, at
  // `position`, as NextRecordOffset and RecordsRead told them for the file
  // open now; false when it cannot be read.
  bool ReadRecordAt(std::int64_t offset, int position);
  // The file open now as it stood when it was opened; empty when closed.
  const FileIdentity& Identity() const;

  const std::string& FileName() const { return fileName_; }
  const DataSettings& Settings() const { return settings_; }
  char FieldDelimiter() const { return settings_.fieldDelimiter; }
  char RecordDelimiter() const { return settings_.recordDelimiter; }
  char QuoteCharacter() const { return settings_.quote; }
  const std::optional<std::vector<int>>& KeyFields() const { return settings_.keyFields; }

 private:
  class Reader;
  enum class Read { kLine, kEnd, kTooLong, kFailed };
  // Characters of the line being read, counted as its bytes come.
  class Length;

  Read ReadUntil(char delimiter, std::string& text);
  bool ReadHeader();
  bool ApplyHeaderLine(const std::string& line);
  // Reads the next record's text into the line buffer and counts it; false
  // at the end of the file.
  bool ReadRecordText();
  // Whether the text just read is only the line end an editor leaves after
  // the last record, where records end with another delimiter.
  bool IsTrailingLineEnd() const;
  [[noreturn]] void FailTooLong();
  [[noreturn]] void FailZeroByte();
  // Splits `text` into `fields` (room for kMaxFields); the number kept.
  int Split(std::string_view text, FieldSpan* fields) const;

  std::string fileName_;
  bool open_ = false;
  int recordCounter_ = 0;
  DataSettings settings_;
  DataRecord current_;
  std::string openFailure_;
  std::string line_;  // the line or record being read, kept to reuse its room
  std::unique_ptr<Reader> reader_;
};

}  // namespace folvan
