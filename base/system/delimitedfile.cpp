#include "base/system/delimitedfile.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>

#include "base/charset/characterhandler.h"

namespace {

constexpr size_t MaxRecordBytes = 8191;
constexpr size_t MaxFields = 30;
constexpr const char* FieldOutOfRange = "<FIELD INDEX OUT OF RANGE>";
constexpr const char* InvalidKey = "<INVALID UNIQUE KEY>";
constexpr const char* Keywords[] = {"FIELD_DELIMITER", "RECORD_DELIMITER", "QUOTE_DELIMITER", "KEY_FIELDS"};

void WarnFieldIndex() { std::cerr << "*** Warning: " << FieldOutOfRange << std::endl; }

int CharacterStepAt(const char* p) { return MaxCharacterBytes() > 1 ? vorm::base::CharacterLengthAt(p) : 1; }

// The keyword of a header line (its index in Keywords), or -1.
int HeaderKeyword(std::string_view line, std::string_view& value) {
  size_t p = line.find_first_not_of(' ');
  if (p == std::string_view::npos || line[p] != '#') return -1;
  std::string_view rest = line.substr(p + 1);
  for (int k = 0; k < 4; ++k) {
    std::string_view keyword = Keywords[k];
    if (rest.substr(0, keyword.size()) != keyword) continue;
    size_t blank = rest.find(' ', keyword.size());
    size_t start = blank == std::string_view::npos ? std::string_view::npos : rest.find_first_not_of(' ', blank);
    value = start == std::string_view::npos ? std::string_view() : rest.substr(start);
    return k;
  }
  return -1;
}

// A number of the header: decimal (octal when `octal`), or 'x' and hex
// digits whose first is a decimal digit. It ends at the first character that
// is not a digit. -1 when there is none.
long HeaderNumber(std::string_view text, bool octal) {
  std::string token(text.substr(0, text.find(' ')));
  if (token.size() >= 2 && token[0] == 'x' && token[1] >= '0' && token[1] <= '9')
    return std::strtol(token.c_str() + 1, nullptr, 16);
  if (token.empty() || token[0] < '0' || token[0] > '9') return -1;
  return std::strtol(token.c_str(), nullptr, octal ? 8 : 10);
}

char DelimiterValue(std::string_view value, char current) {
  if (value.empty()) return current;
  if (value[0] != '\\') return value[0];
  std::string_view rest = value.substr(1);
  if (rest.empty()) return current;
  long code = -1;
  if ((rest[0] >= '0' && rest[0] <= '9') || rest[0] == 'x') {
    code = HeaderNumber(rest, rest[0] != 'x');
  } else {
    static const char escapes[] = "\\\\a\ab\bf\fn\nr\rt\tv\v";
    for (size_t i = 0; escapes[i] != '\0'; i += 2) {
      if (escapes[i] == rest[0]) code = escapes[i + 1];
    }
  }
  return code >= 1 && code <= 127 ? static_cast<char>(code) : current;
}

}  // namespace

// ---------------------------------------------------------------------------
// DelimitedRecord

DelimitedRecord::DelimitedRecord(const VormString& text, char fieldDelimiter, std::vector<Span> fields,
                                 const std::vector<int>& keyFields)
    : text_(text), fields_(std::move(fields)) {
  if (keyFields.empty()) {
    if (fields_.empty()) {
      WarnFieldIndex();
      key_ = InvalidKey;
    } else {
      key_ = getField(0);
    }
    return;
  }
  size_t used = std::min(keyFields.size(), fields_.size());
  for (size_t i = 0; i < used; ++i) {
    if (keyFields[i] >= fieldCount()) {
      WarnFieldIndex();
      key_ = InvalidKey;
      return;
    }
    if (i > 0) key_.append(fieldDelimiter);
    key_.append(getField(keyFields[i]));
  }
}

DelimitedRecord::~DelimitedRecord() = default;

VormString DelimitedRecord::getField(int index) const {
  if (index < 0 || index >= fieldCount()) {
    WarnFieldIndex();
    return VormString(FieldOutOfRange);
  }
  const Span& span = fields_[static_cast<size_t>(index)];
  VormString field;
  if (span.end >= span.start) field.assignRange(text_, span.start, span.end);
  if (span.doubled != 0) {
    std::string single;
    const std::string_view value(field.c_str(), static_cast<size_t>(field.length()));
    for (size_t i = 0; i < value.size(); ++i) {
      single.push_back(value[i]);
      if (value[i] == span.doubled && i + 1 < value.size() && value[i + 1] == span.doubled) ++i;
    }
    field = VormString(single);
  }
  int length = field.length();
  while (length > 0 && field.c_str()[length - 1] == ' ') --length;
  field.truncateAt(length);
  return field;
}

// ---------------------------------------------------------------------------
// DelimitedFileReader

DelimitedFileReader::DelimitedFileReader() = default;

DelimitedFileReader::DelimitedFileReader(const VormString& fileName) { open(fileName); }

DelimitedFileReader::~DelimitedFileReader() = default;

// The name is kept and opened as given, not upper-cased: file names on this
// platform are case-sensitive, and the upper-cased name is another file.
bool DelimitedFileReader::open(const VormString& fileName) {
  close();
  name_ = fileName;
  // Each file brings its own header: start from the defaults. Keeping the
  // delimiters and key fields of the file read before would split a file
  // without a header by another file's rules.
  fieldDelimiter_ = ' ';
  recordDelimiter_ = '\n';
  quoteDelimiter_ = '"';
  keyFields_.clear();
  loneCarriageReturnEndsLine_ = true;
  stream_.open(fileName.str(), std::ios::binary);
  if (!stream_) return false;
  open_ = true;

  std::streampos body = stream_.tellg();
  std::string line;
  bool delimited = false;
  Read read;
  while ((read = readUpTo('\n', line, delimited)) == Read::Text) {
    std::string_view value;
    if (HeaderKeyword(line, value) < 0) break;
    applyHeaderLine(line);
    body = stream_.tellg();
  }
  if (read == Read::Error) {
    fail();
    return false;
  }
  // The records start after the header lines, cut by the record delimiter.
  // A lone CR ends a line as LF does (an old Mac's files would otherwise be
  // one line: a header and no records), unless the header makes CR a
  // delimiter.
  loneCarriageReturnEndsLine_ = fieldDelimiter_ != '\r' && recordDelimiter_ != '\r' && quoteDelimiter_ != '\r';
  stream_.clear();
  stream_.seekg(body);
  readAhead();
  readRecord();
  return open_;
}

void DelimitedFileReader::close() {
  if (stream_.is_open()) stream_.close();
  stream_.clear();
  open_ = false;
  currentValid_ = false;
  nextRead_ = Read::End;
}

bool DelimitedFileReader::atEnd() const { return !open_ || !currentValid_; }

bool DelimitedFileReader::readRecord() {
  if (!open_) return false;
  currentValid_ = false;
  current_ = DelimitedRecord();
  if (nextRead_ == Read::Error) {
    // Reported when the reader gets there: the records before it are
    // delivered first, where failing at the read ahead would drop the
    // record just parsed, the last good one, without a word.
    fail();
    return false;
  }
  if (nextRead_ == Read::End) return false;
  VormString text(next_);
  std::vector<DelimitedRecord::Span> fields = split(text);
  // Text after the last record delimiter that holds no field is only the
  // file's final line end, not a record: delivering it would give every
  // file one empty record more than it holds, with the key
  // "<INVALID UNIQUE KEY>" and a warning in the log.
  if (!nextDelimited_ && fields.empty()) {
    nextRead_ = Read::End;
    return false;
  }
  current_ = DelimitedRecord(text, fieldDelimiter_, std::move(fields), keyFields_);
  currentValid_ = true;
  readAhead();
  return open_;
}

bool DelimitedFileReader::findRecord(const char* key) {
  if (!open_) return false;
  while (!atEnd()) {
    if (current_.key() == key) return true;
    readRecord();
  }
  return false;
}

bool DelimitedFileReader::rewind() {
  if (!open_) return false;
  return open(name_);
}

// The next character as the text mode reads it: CR LF as LF, and a lone CR
// as LF too unless the file makes CR a delimiter (loneCarriageReturns_).
int DelimitedFileReader::nextCharacter() {
  const int c = stream_.get();
  if (c != '\r') return c;
  if (stream_.peek() == '\n') return stream_.get();
  stream_.clear(stream_.rdstate() & ~std::ios::eofbit);  // the peek at the end is no end yet
  return loneCarriageReturnEndsLine_ ? '\n' : c;
}

DelimitedFileReader::Read DelimitedFileReader::readUpTo(char delimiter, std::string& text, bool& delimited) {
  text.clear();
  delimited = false;
  for (int c = nextCharacter(); c != std::char_traits<char>::eof(); c = nextCharacter()) {
    if (c == static_cast<unsigned char>(delimiter)) {
      delimited = true;
      break;
    }
    text += static_cast<char>(c);
    if (text.size() > MaxRecordBytes) return Read::Error;
  }
  if (stream_.bad()) return Read::Error;
  return delimited || !text.empty() ? Read::Text : Read::End;
}

void DelimitedFileReader::readAhead() { nextRead_ = readUpTo(recordDelimiter_, next_, nextDelimited_); }

void DelimitedFileReader::applyHeaderLine(const std::string& line) {
  std::string_view value;
  switch (HeaderKeyword(line, value)) {
    case 0:
      fieldDelimiter_ = DelimiterValue(value, fieldDelimiter_);
      break;
    case 1:
      recordDelimiter_ = DelimiterValue(value, recordDelimiter_);
      break;
    case 2:
      quoteDelimiter_ = DelimiterValue(value, quoteDelimiter_);
      break;
    case 3: {
      keyFields_.clear();
      while (!value.empty() && keyFields_.size() < MaxFields) {
        long number = HeaderNumber(value, false);
        if (number <= 0) break;
        keyFields_.push_back(static_cast<int>(number - 1));
        size_t blank = value.find(' ');
        size_t next = blank == std::string_view::npos ? std::string_view::npos : value.find_first_not_of(' ', blank);
        value = next == std::string_view::npos ? std::string_view() : value.substr(next);
      }
      break;
    }
    default:
      break;
  }
}

std::vector<DelimitedRecord::Span> DelimitedFileReader::split(const VormString& text) const {
  const char* t = text.c_str();
  const int length = text.length();
  const bool skipLineFeeds = fieldDelimiter_ != '\n' && recordDelimiter_ != '\n' && quoteDelimiter_ != '\n';
  std::vector<DelimitedRecord::Span> fields;
  int p = 0;
  while (p < length) {
    while (skipLineFeeds && p < length && t[p] == '\n') ++p;
    while (p < length && t[p] == ' ') ++p;
    if (p >= length) break;
    DelimitedRecord::Span span{};
    if (t[p] == quoteDelimiter_) {
      // A quote inside a quoted field is written twice and read as one, as
      // the file-system adapter reads its data files: the format has no
      // other way to hold a quote there, and one file must read the same
      // through either reader.
      int close = p + 1;
      bool doubled = false;
      for (;;) {
        while (close < length && t[close] != quoteDelimiter_) close += CharacterStepAt(t + close);
        if (close + 1 >= length || t[close + 1] != quoteDelimiter_) break;
        doubled = true;
        close += 2;
      }
      span = {p + 1, close - 1, doubled ? quoteDelimiter_ : '\0'};
      p = close < length ? close + 1 : length;
      // A field delimiter right after the closing quote ends the field;
      // anything else begins the next field.
      if (p < length && t[p] == fieldDelimiter_) ++p;
    } else {
      int end = p;
      while (end < length && t[end] != fieldDelimiter_) end += CharacterStepAt(t + end);
      span = {p, end - 1};
      p = end < length ? end + 1 : length;
    }
    if (fields.size() < MaxFields) fields.push_back(span);
  }
  return fields;
}

void DelimitedFileReader::fail() {
  std::cerr << "*** Error: line/record longer than bufferSize or ifstream failed" << std::endl;
  close();
}
