// Delimited data files: one record per object, fields split by a delimiter,
// optionally quoted, under a header that may change the delimiters and name
// the key fields:
//
//   #FIELD_DELIMITER ,        one character, or \t \n \r \a \b \f \v \\,
//   #RECORD_DELIMITER \n      or \ddd (octal) or \xHH (hex), code 1 to 127
//   #QUOTE_DELIMITER "
//   #KEY_FIELDS 2 1           field numbers from 1 (at most 30)
//
// Defaults: blank, line feed, double quote, the first field as the key.
// Lines end in LF, CR LF (read as LF) or a lone CR (read as LF too, unless
// the header makes CR a delimiter).
// A record holds at most 8191 bytes and 30 fields; double-byte characters
// of the code page in use are never split.
#pragma once

#include <fstream>
#include <memory>
#include <vector>

#include "base/vormstring.h"

class DelimitedRecord {
 public:
  struct Span {
    int start;
    int end;           // last byte, included; below start for an empty field
    char doubled = 0;  // the quote character when the field holds doubled ones, each read as one
  };

  DelimitedRecord() = default;
  // `keyFields` are field indexes from 0; empty means the first field.
  DelimitedRecord(const VormString& text, char fieldDelimiter, std::vector<Span> fields,
                  const std::vector<int>& keyFields);
  DelimitedRecord(const DelimitedRecord&) = default;
  DelimitedRecord& operator=(const DelimitedRecord&) = default;
  virtual ~DelimitedRecord();

  // The field's text without trailing blanks. An index out of range gives
  // "<FIELD INDEX OUT OF RANGE>" and a warning line on standard error.
  VormString getField(int index) const;
  // Records are equal when their keys are.
  bool operator==(const DelimitedRecord& other) const { return key_ == other.key_; }

  const VormString& text() const { return text_; }
  // "<INVALID UNIQUE KEY>" when a key field lies beyond the record's fields.
  const VormString& key() const { return key_; }
  int fieldCount() const { return static_cast<int>(fields_.size()); }

 private:
  VormString text_;
  VormString key_;
  std::vector<Span> fields_;
};

class DelimitedFileReader {
 public:
  DelimitedFileReader();
  // Opens the file (the name is used as given).
  explicit DelimitedFileReader(const VormString& fileName);
  DelimitedFileReader(const DelimitedFileReader&) = delete;
  DelimitedFileReader& operator=(const DelimitedFileReader&) = delete;
  virtual ~DelimitedFileReader();

  // Reads the header and makes the first record current; false when the file
  // cannot be opened or read.
  bool open(const VormString& fileName);
  void close();
  bool isOpen() const { return open_; }
  // No record left to deliver.
  bool atEnd() const;
  const DelimitedRecord& currentRecord() const { return current_; }
  // Makes the next record current; true while there is one. Every record of
  // the file is delivered once, the last one also without a final record
  // delimiter (unless it holds no field at all: the file's trailing line end).
  bool readRecord();
  // From the current record on, the first record with this key.
  bool findRecord(const char* key);
  // Reopens the file and makes its first record current; false when closed.
  bool rewind();

 private:
  enum class Read { Text, End, Error };
  // Reads up to the delimiter into `text`: End when nothing is left, Error
  // for an overlong line or record or a failing stream.
  Read readUpTo(char delimiter, std::string& text, bool& delimited);
  int nextCharacter();
  void readAhead();
  void applyHeaderLine(const std::string& line);
  std::vector<DelimitedRecord::Span> split(const VormString& text) const;
  void fail();

  std::ifstream stream_;
  VormString name_;
  bool open_ = false;
  char fieldDelimiter_ = ' ';
  char recordDelimiter_ = '\n';
  char quoteDelimiter_ = '"';
  std::vector<int> keyFields_;
  DelimitedRecord current_;
  bool currentValid_ = false;
  std::string next_;  // the record read ahead
  Read nextRead_ = Read::End;
  bool nextDelimited_ = false;
  bool loneCarriageReturnEndsLine_ = true;
};
