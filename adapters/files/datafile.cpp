// The delimited-data-file reader (datafile.h).
#include "adapters/files/datafile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>

#include "adapters/files/messages.h"
#include "adapters/framework/frwexception.h"

namespace folvan {

// A buffered reader over a regular file, with the text mode's one change
// (CR LF reads as LF) and the offset of the next byte, so that the reader
// can come back to where the header ended.
class DataFile::Reader {
 public:
  static constexpr int kEnd = -1;
  static constexpr int kError = -2;

  // Null when the path cannot be opened or is not a regular file. Opening
  // does not block, should the path name a pipe.
  static std::unique_ptr<Reader> Open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return nullptr;
    }
    return std::unique_ptr<Reader>(new Reader(fd));
  }
  ~Reader() { ::close(fd_); }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // The next character, kEnd or kError.
  int Get() {
    const int c = Byte();
    if (c != '\r') return c;
    const int next = Peek();
    if (next != '\n') return c;
    Byte();
    return '\n';
  }
  bool AtEnd() { return Peek() == kEnd; }
  std::int64_t Offset() const { return bufferOffset_ + static_cast<std::int64_t>(next_); }
  bool Seek(std::int64_t offset) {
    if (::lseek(fd_, offset, SEEK_SET) != offset) return false;
    bufferOffset_ = offset;
    next_ = filled_ = 0;
    return true;
  }

 private:
  explicit Reader(int fd) : fd_(fd) {}

  int Peek() {
    if (next_ == filled_ && !Fill()) return failed_ ? kError : kEnd;
    return static_cast<unsigned char>(buffer_[next_]);
  }
  int Byte() {
    const int c = Peek();
    if (c >= 0) ++next_;
    return c;
  }
  bool Fill() {
    bufferOffset_ += static_cast<std::int64_t>(filled_);
    next_ = filled_ = 0;
    for (;;) {
      const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
      if (n > 0) {
        filled_ = static_cast<std::size_t>(n);
        return true;
      }
      if (n == 0) return false;
      if (errno != EINTR) {
        failed_ = true;
        return false;
      }
    }
  }

  int fd_;
  std::array<char, 65536> buffer_{};
  std::size_t next_ = 0, filled_ = 0;
  std::int64_t bufferOffset_ = 0;
  bool failed_ = false;
};

namespace {

constexpr char kBlank = ' ';
constexpr char kHeaderMark = '#';

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The token at `pos` up to the next blank; `pos` moves past it and the
// blanks after it.
std::string TakeToken(const std::string& line, std::size_t& pos) {
  const std::size_t start = pos;
  while (pos < line.size() && line[pos] != kBlank) ++pos;
  std::string token = line.substr(start, pos - start);
  while (pos < line.size() && line[pos] == kBlank) ++pos;
  return token;
}

// The number a token begins with, in `base`, saturated well above any
// field number or character code; false when it begins with no digit.
bool LeadingNumber(const std::string& token, std::size_t from, int base, long& value) {
  value = 0;
  std::size_t i = from;
  for (; i < token.size(); ++i) {
    const char c = token[i];
    int digit = -1;
    if (IsDigit(c)) digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0 || digit >= base) break;
    if (value < (1L << 30)) value = value * base + digit;
  }
  return i > from;
}

// A number as the header writes it: "x" and a decimal digit begin a
// hexadecimal one, otherwise `base` applies.
bool HeaderNumber(const std::string& token, int base, long& value) {
  if (token.size() >= 2 && token[0] == 'x' && IsDigit(token[1])) return LeadingNumber(token, 1, 16, value);
  return !token.empty() && IsDigit(token[0]) && LeadingNumber(token, 0, base, value);
}

struct Escape {
  char letter;
  char value;
};
constexpr Escape kEscapes[] = {{'\\', '\\'}, {'a', 7}, {'b', 8}, {'f', 12}, {'n', 10}, {'r', 13}, {'t', 9}, {'v', 11}};

// The delimiter value after a keyword; `setting` stays when the value
// cannot be read.
void ReadDelimiterValue(const std::string& line, std::size_t pos, char& setting) {
  if (pos >= line.size()) return;
  const char first = line[pos];
  if (first != '\\') {
    // One byte of a multi-byte character is no character of its own.
    if (static_cast<unsigned char>(first) < 0x80) setting = first;
    return;
  }
  ++pos;
  if (pos >= line.size()) return;
  long number = 0;
  const std::string token = TakeToken(line, pos);
  if (HeaderNumber(token, 8, number)) {
    if (number >= 1 && number <= 127) setting = static_cast<char>(number);
    return;
  }
  for (const Escape& e : kEscapes) {
    if (e.letter == token[0]) setting = e.value;
  }
}

// The field numbers after KEY_FIELDS, as 0-based indexes: up to the first
// token that is no number above 0, at most kMaxFields of them.
std::vector<int> ReadKeyFields(const std::string& line, std::size_t pos) {
  std::vector<int> keys;
  while (pos < line.size()) {
    long number = 0;
    if (!HeaderNumber(TakeToken(line, pos), 10, number) || number <= 0) break;
    if (keys.size() < static_cast<std::size_t>(kMaxFields)) keys.push_back(static_cast<int>(number - 1));
  }
  return keys;
}

bool StartsWith(const std::string& text, std::size_t pos, const char* word) {
  return text.compare(pos, std::char_traits<char>::length(word), word) == 0;
}

}  // namespace

// ---------------------------------------------------------------- DataRecord

DataRecord::DataRecord(std::string text, int position, std::vector<FieldSpan> fields,
                       const std::optional<std::vector<int>>& keyFields, char fieldDelimiter)
    : text_(std::move(text)), position_(position), fields_(std::move(fields)) {
  uniqueKey_ = keyFields ? BuildUniqueKey(*keyFields, fieldDelimiter) : GetField(0);
}

// A record with fewer fields than there are key fields uses as many key
// fields as it has fields.
std::string DataRecord::BuildUniqueKey(const std::vector<int>& keyFields, char fieldDelimiter) const {
  std::string key;
  for (std::size_t i = 0; i < fields_.size() && i < keyFields.size(); ++i) {
    const int index = keyFields[i];
    if (index >= FieldCount()) return kInvalidUniqueKey;
    if (i > 0) key += fieldDelimiter;
    key += FieldView(index);
  }
  return key;
}

std::string_view DataRecord::FieldView(int index) const {
  if (index < 0 || index >= FieldCount()) return kFieldOutOfRange;
  const auto [first, last] = fields_[static_cast<std::size_t>(index)];
  int end = last;
  while (end >= first && text_[static_cast<std::size_t>(end)] == kBlank) --end;
  if (end < first) return {};
  return std::string_view(text_).substr(static_cast<std::size_t>(first), static_cast<std::size_t>(end - first + 1));
}

// ---------------------------------------------------------------- DataFile

DataFile::DataFile(const std::string& fileName) { Open(fileName); }

DataFile::~DataFile() = default;

void DataFile::Close() {
  reader_.reset();
  open_ = false;
}

void DataFile::FailTooLong() {
  Close();
  throw FRWException(kMsgRecordTooLong);
}

DataFile::Read DataFile::ReadUntil(char delimiter, std::string& text) {
  text.clear();
  for (;;) {
    const int c = reader_->Get();
    if (c == Reader::kError) return Read::kFailed;
    if (c == Reader::kEnd) return text.empty() ? Read::kEnd : Read::kLine;
    if (c == static_cast<unsigned char>(delimiter)) return Read::kLine;
    if (text.size() == kMaxRecordLength) return Read::kTooLong;
    text.push_back(static_cast<char>(c));
  }
}

bool DataFile::Open(const std::string& fileName) {
  Close();
  fileName_ = fileName;
  recordCounter_ = 0;
  current_ = DataRecord();
  reader_ = Reader::Open(fileName);
  if (!reader_) return false;
  open_ = true;
  return ReadHeader();
}

// Reads header lines until one is no setting, then stands at the start of
// that line (or at the end of the file).
bool DataFile::ReadHeader() {
  for (;;) {
    const std::int64_t lineStart = reader_->Offset();
    switch (ReadUntil('\n', line_)) {
      case Read::kEnd:
        return true;
      case Read::kTooLong:
      case Read::kFailed:
        FailTooLong();
      case Read::kLine:
        break;
    }
    if (!ApplyHeaderLine(line_)) {
      if (!reader_->Seek(lineStart)) FailTooLong();
      return true;
    }
  }
}

// Applies one header setting; false when the line is none.
bool DataFile::ApplyHeaderLine(const std::string& line) {
  std::size_t pos = line.find_first_not_of(kBlank);
  if (pos == std::string::npos || line[pos] != kHeaderMark) return false;
  ++pos;
  char* const settings[] = {&fieldDelimiter_, &recordDelimiter_, &quote_};
  const char* const words[] = {"FIELD_DELIMITER", "RECORD_DELIMITER", "QUOTE_DELIMITER"};
  for (std::size_t i = 0; i < std::size(words); ++i) {
    if (!StartsWith(line, pos, words[i])) continue;
    TakeToken(line, pos);
    ReadDelimiterValue(line, pos, *settings[i]);
    return true;
  }
  if (!StartsWith(line, pos, "KEY_FIELDS")) return false;
  TakeToken(line, pos);
  keyFields_ = ReadKeyFields(line, pos);
  return true;
}

bool DataFile::ReadNextRecord() {
  if (!open_ || reader_->AtEnd()) return false;
  switch (ReadUntil(recordDelimiter_, line_)) {
    case Read::kEnd:
      return false;
    case Read::kTooLong:
    case Read::kFailed:
      FailTooLong();
    case Read::kLine:
      break;
  }
  ++recordCounter_;
  current_ = DataRecord(line_, recordCounter_, Split(line_), keyFields_, fieldDelimiter_);
  return true;
}

std::vector<DataRecord::FieldSpan> DataFile::Split(const std::string& text) const {
  std::vector<DataRecord::FieldSpan> fields;
  const std::size_t n = text.size();
  const bool passLineFeeds = recordDelimiter_ != '\n' && fieldDelimiter_ != '\n' && quote_ != '\n';
  std::size_t pos = 0;
  while (pos < n) {
    if (passLineFeeds) {
      while (pos < n && text[pos] == '\n') ++pos;
    }
    while (pos < n && text[pos] == kBlank) ++pos;
    std::size_t first = pos, end = n;
    if (pos < n && text[pos] == quote_) {
      first = pos + 1;
      const std::size_t close = text.find(quote_, first);
      end = close == std::string::npos ? n : close;
      pos = close == std::string::npos ? n : close + 1;
    } else {
      const std::size_t delimiter = text.find(fieldDelimiter_, pos);
      end = delimiter == std::string::npos ? n : delimiter;
      pos = end;
    }
    if (pos < n && text[pos] == fieldDelimiter_) ++pos;
    if (fields.size() < static_cast<std::size_t>(kMaxFields))
      fields.emplace_back(static_cast<int>(first), static_cast<int>(end) - 1);
    if (pos >= n) break;
  }
  return fields;
}

bool DataFile::FindRecordByKey(const std::string& key) {
  while (ReadNextRecord()) {
    if (current_.GetUniqueKey() == key) return true;
  }
  return false;
}

bool DataFile::FindRecordByPosition(int position) {
  if (position <= 0) return false;
  for (int read = 0; read < position; ++read) {
    if (!ReadNextRecord()) return false;
  }
  return true;
}

}  // namespace folvan
