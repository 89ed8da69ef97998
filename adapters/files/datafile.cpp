// The delimited-data-file reader (datafile.h).
#include "adapters/files/datafile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string_view>

#include "adapters/files/messages.h"
#include "adapters/framework/frwexception.h"

namespace folvan {

// A buffered reader over a regular file, with the text mode's one change
// (CR LF reads as LF), a lone CR read as LF too unless a delimiter of the
// file is CR, and the offset of the next byte, so that the reader can come
// back to where the header ended.
class DataFile::Reader {
 public:
  static constexpr int kEnd = -1;
  static constexpr int kError = -2;

  // Null when the path cannot be opened or is not a regular file, with the
  // reason in `why`. Opening does not block, should the path name a pipe.
  static std::unique_ptr<Reader> Open(const std::string& path, std::string& why) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
      why = std::strerror(errno);
      return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      why = "it is not a regular file";
      ::close(fd);
      return nullptr;
    }
    return std::unique_ptr<Reader>(new Reader(fd, IdentityOf(st)));
  }
  ~Reader() { ::close(fd_); }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // The next character, kEnd or kError.
  int Get() {
    const int c = Byte();
    if (c != '\r') return c;
    const int next = Peek();
    if (next != '\n') return loneCarriageReturnEndsLine_ ? '\n' : c;
    Byte();
    return '\n';
  }
  // Whether a CR not followed by LF reads as LF (a line end of the old Mac
  // files), as it does until a file's header makes CR one of its
  // delimiters.
  void ReadLoneCarriageReturnAsLineEnd(bool asLineEnd) { loneCarriageReturnEndsLine_ = asLineEnd; }
  // The bytes from here up to the next `delimiter` or carriage return, or
  // to the end of what is buffered, passed; empty when one of those is
  // next. Lets a record be taken a run of bytes at a time.
  std::string_view Run(char delimiter) {
    if (next_ == filled_ && !Fill()) return {};
    const char* const begin = buffer_.data() + next_;
    const char* const end = buffer_.data() + filled_;
    const char* stop = static_cast<const char*>(std::memchr(begin, delimiter, static_cast<std::size_t>(end - begin)));
    if (stop == nullptr) stop = end;
    if (const void* cr = std::memchr(begin, '\r', static_cast<std::size_t>(stop - begin))) stop = static_cast<const char*>(cr);
    next_ += static_cast<std::size_t>(stop - begin);
    return std::string_view(begin, static_cast<std::size_t>(stop - begin));
  }
  bool AtEnd() { return Peek() == kEnd; }
  std::int64_t Offset() const { return bufferOffset_ + static_cast<std::int64_t>(next_); }
  // The file's size when it was opened.
  std::int64_t Size() const { return identity_.size; }
  const FileIdentity& Identity() const { return identity_; }
  // Passes a UTF-8 byte-order mark at the start of the file.
  void SkipByteOrderMark() {
    for (char c : kByteOrderMark) {
      if (Peek() != static_cast<unsigned char>(c)) {
        Seek(0);
        return;
      }
      Byte();
    }
  }
  bool Seek(std::int64_t offset) {
    if (::lseek(fd_, offset, SEEK_SET) != offset) return false;
    bufferOffset_ = offset;
    next_ = filled_ = 0;
    return true;
  }

 private:
  static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

  Reader(int fd, const FileIdentity& identity) : fd_(fd), identity_(identity) {}

  static FileIdentity IdentityOf(const struct stat& st) {
    FileIdentity identity;
    identity.device = static_cast<std::uint64_t>(st.st_dev);
    identity.inode = static_cast<std::uint64_t>(st.st_ino);
    identity.size = static_cast<std::int64_t>(st.st_size);
    identity.modifiedSeconds = st.st_mtim.tv_sec;
    identity.modifiedNanoseconds = st.st_mtim.tv_nsec;
    identity.changedSeconds = st.st_ctim.tv_sec;
    identity.changedNanoseconds = st.st_ctim.tv_nsec;
    return identity;
  }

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
  FileIdentity identity_;
  std::array<char, 65536> buffer_{};
  std::size_t next_ = 0, filled_ = 0;
  std::int64_t bufferOffset_ = 0;
  bool failed_ = false;
  bool loneCarriageReturnEndsLine_ = true;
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

// The quote that closes a quoted field opened before `from`: the next
// quote character that is not doubled; the text's end when there is none.
// A doubled quote stands for one quote of the value, so that a value can
// hold the quote character (the format itself had no way to).
std::size_t ClosingQuote(std::string_view text, std::size_t from, char quote, bool& doubled) {
  for (;;) {
    const std::size_t found = text.find(quote, from);
    if (found == std::string_view::npos) return text.size();
    if (found + 1 >= text.size() || text[found + 1] != quote) return found;
    doubled = true;
    from = found + 2;
  }
}

}  // namespace

// ---------------------------------------------------------------- RecordView

std::string_view RecordView::Field(int index, std::string& room) const {
  if (index < 0 || index >= FieldCount()) return kFieldOutOfRange;
  const FieldSpan& span = fields_[static_cast<std::size_t>(index)];
  std::string_view value = text_.substr(span.First(), span.End() - span.First());
  if (span.DoubledQuotes()) {
    room.clear();
    for (std::size_t i = 0; i < value.size(); ++i) {
      room.push_back(value[i]);
      if (value[i] == quote_ && i + 1 < value.size() && value[i + 1] == quote_) ++i;
    }
    value = room;
  }
  while (!value.empty() && value.back() == kBlank) value.remove_suffix(1);
  return value;
}

std::string RecordView::GetField(int index) const {
  std::string room;
  return std::string(Field(index, room));
}

// A record with fewer fields than there are key fields uses as many key
// fields as it has fields.
std::string RecordView::UniqueKey(const DataSettings& settings) const {
  if (!settings.keyFields) return GetField(0);
  const std::vector<int>& keyFields = *settings.keyFields;
  std::string key, room;
  for (std::size_t i = 0; i < fields_.size() && i < keyFields.size(); ++i) {
    const int index = keyFields[i];
    if (index >= FieldCount()) return kInvalidUniqueKey;
    if (i > 0) key += settings.fieldDelimiter;
    key += Field(index, room);
  }
  return key;
}

// ---------------------------------------------------------------- DataRecord

DataRecord::DataRecord(std::string text, int position, std::span<const FieldSpan> fields,
                       const DataSettings& settings)
    : text_(std::move(text)), position_(position), fields_(fields.begin(), fields.end()), quote_(settings.quote) {
  uniqueKey_ = View().UniqueKey(settings);
}

// ---------------------------------------------------------------- RecordTable

RecordTable::RecordTable(DataSettings settings, int firstPosition)
    : settings_(std::move(settings)), firstPosition_(firstPosition) {}

RecordTable::RecordTable(const DataRecord& record, DataSettings settings)
    : RecordTable(std::move(settings), record.GetPosition()) {
  const RecordView view = record.View();
  Append(view.Text(), view.Fields());
}

void RecordTable::Reserve(std::size_t textBytes, std::size_t records, std::size_t fields) {
  texts_.reserve(textBytes);
  blocks_.reserve(records / kBlock + 1);
  textEnds_.reserve(records);
  fieldEnds_.reserve(records);
  fields_.reserve(fields);
}

void RecordTable::Append(std::string_view text, std::span<const FieldSpan> fields) {
  if (text.size() > kMaxRecordBytes || fields.size() > static_cast<std::size_t>(kMaxFields))
    throw std::length_error("A record of a data file is longer than a record can be");
  if (Count() % kBlock == 0) blocks_.push_back({texts_.size(), fields_.size()});
  texts_.append(text);
  fields_.insert(fields_.end(), fields.begin(), fields.end());
  textEnds_.push_back(static_cast<std::uint32_t>(texts_.size() - blocks_.back().text));
  fieldEnds_.push_back(static_cast<std::uint16_t>(fields_.size() - blocks_.back().fields));
}

std::pair<std::uint64_t, std::uint64_t> RecordTable::TextRange(std::size_t index) const {
  const std::uint64_t base = blocks_[index / kBlock].text;
  return {index % kBlock == 0 ? base : base + textEnds_[index - 1], base + textEnds_[index]};
}

std::pair<std::uint64_t, std::uint64_t> RecordTable::FieldRange(std::size_t index) const {
  const std::uint64_t base = blocks_[index / kBlock].fields;
  return {index % kBlock == 0 ? base : base + fieldEnds_[index - 1], base + fieldEnds_[index]};
}

RecordView RecordTable::Record(std::size_t index) const {
  const auto [textStart, textEnd] = TextRange(index);
  const auto [fieldStart, fieldEnd] = FieldRange(index);
  return RecordView(std::string_view(texts_).substr(textStart, textEnd - textStart),
                    std::span<const FieldSpan>(fields_).subspan(fieldStart, fieldEnd - fieldStart),
                    firstPosition_ + static_cast<int>(index), settings_.quote);
}

// The same texts cut at the same places give the same blocks and ends.
bool RecordTable::SameRecords(const RecordTable& other) const {
  return settings_ == other.settings_ && firstPosition_ == other.firstPosition_ && textEnds_ == other.textEnds_ &&
         blocks_ == other.blocks_ && texts_ == other.texts_;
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

void DataFile::FailZeroByte() {
  Close();
  throw FRWException(kMsgZeroByteInRecord, recordCounter_, fileName_);
}

// The limit is in characters, as the text reads, not in bytes: a record of
// 3,000 characters of a script written in three bytes each is not too long.
// A byte that continues no character begun before it counts as a character
// of its own, so no character is longer than 4 bytes.
class DataFile::Length {
 public:
  void Add(std::string_view bytes) {
    for (const char c : bytes) Add(static_cast<unsigned char>(c));
  }
  void Add(unsigned char byte) {
    if (awaited_ > 0 && (byte & 0xC0) == 0x80) {
      --awaited_;
      return;
    }
    ++characters_;
    awaited_ = byte >= 0xF0 && byte <= 0xF4 ? 3 : byte >= 0xE0 && byte <= 0xEF ? 2 : byte >= 0xC2 && byte <= 0xDF ? 1 : 0;
  }
  bool TooLong() const { return characters_ > kMaxRecordLength; }

 private:
  std::size_t characters_ = 0;
  int awaited_ = 0;  // continuation bytes the last lead byte asks for
};

DataFile::Read DataFile::ReadUntil(char delimiter, std::string& text) {
  text.clear();
  Length length;
  for (;;) {
    if (const std::string_view run = reader_->Run(delimiter); !run.empty()) {
      length.Add(run);
      if (length.TooLong()) return Read::kTooLong;
      text.append(run);
      continue;
    }
    const int c = reader_->Get();
    if (c == Reader::kError) return Read::kFailed;
    if (c == Reader::kEnd) return text.empty() ? Read::kEnd : Read::kLine;
    if (c == static_cast<unsigned char>(delimiter)) return Read::kLine;
    length.Add(static_cast<unsigned char>(c));
    if (length.TooLong()) return Read::kTooLong;
    text.push_back(static_cast<char>(c));
  }
}

bool DataFile::Open(const std::string& fileName) {
  Close();
  fileName_ = fileName;
  recordCounter_ = 0;
  current_ = DataRecord();
  openFailure_.clear();
  reader_ = Reader::Open(fileName, openFailure_);
  if (!reader_) return false;
  open_ = true;
  reader_->SkipByteOrderMark();
  const bool read = ReadHeader();
  // A file whose lines end in a lone CR (written on an old Mac) would
  // otherwise read as one line: its header as one header line and no
  // records after it. A file that makes CR a delimiter keeps its CRs.
  const DataSettings& s = settings_;
  reader_->ReadLoneCarriageReturnAsLineEnd(s.fieldDelimiter != '\r' && s.recordDelimiter != '\r' && s.quote != '\r');
  return read;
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
  char* const settings[] = {&settings_.fieldDelimiter, &settings_.recordDelimiter, &settings_.quote};
  const char* const words[] = {"FIELD_DELIMITER", "RECORD_DELIMITER", "QUOTE_DELIMITER"};
  for (std::size_t i = 0; i < std::size(words); ++i) {
    if (!StartsWith(line, pos, words[i])) continue;
    TakeToken(line, pos);
    ReadDelimiterValue(line, pos, *settings[i]);
    return true;
  }
  if (!StartsWith(line, pos, "KEY_FIELDS")) return false;
  TakeToken(line, pos);
  settings_.keyFields = ReadKeyFields(line, pos);
  return true;
}

bool DataFile::ReadRecordText() {
  if (!open_ || reader_->AtEnd()) return false;
  switch (ReadUntil(settings_.recordDelimiter, line_)) {
    case Read::kEnd:
      return false;
    case Read::kTooLong:
    case Read::kFailed:
      FailTooLong();
    case Read::kLine:
      break;
  }
  if (IsTrailingLineEnd()) return false;
  ++recordCounter_;
  if (line_.find('\0') != std::string::npos) FailZeroByte();
  return true;
}

// The line end an editor leaves after the last record's delimiter, when
// the records are delimited by something else, is deliberately no record
// of its own, though the text is not empty: read as one it gave an object
// with an empty key and no fields (README, Decisions).
bool DataFile::IsTrailingLineEnd() const {
  return settings_.recordDelimiter != '\n' && line_.find_first_not_of('\n') == std::string::npos && reader_->AtEnd();
}

bool DataFile::ReadNextRecord() {
  if (!ReadRecordText()) return false;
  FieldSpan fields[kMaxFields];
  current_ = DataRecord(line_, recordCounter_, std::span(fields, Split(line_, fields)), settings_);
  return true;
}

// Once the first records have shown how long a record is and how many
// fields it has, room is made for the rest of the file at once, so that the
// table does not grow by copies of itself.
std::shared_ptr<RecordTable> DataFile::ReadRecords() {
  constexpr std::size_t kSample = 1024;
  auto table = std::make_shared<RecordTable>(settings_, recordCounter_ + 1);
  if (!open_) return table;
  const std::int64_t start = reader_->Offset();
  const auto left = static_cast<std::size_t>(std::max<std::int64_t>(reader_->Size() - start, 0));
  table->Reserve(left, 0, 0);
  FieldSpan fields[kMaxFields];
  while (ReadRecordText()) {
    table->Append(line_, std::span(fields, Split(line_, fields)));
    if (table->Count() != kSample) continue;
    const auto read = static_cast<std::size_t>(std::max<std::int64_t>(reader_->Offset() - start, 1));
    const std::size_t records = left / read * kSample + left % read * kSample / read + kSample;
    table->Reserve(left, records + records / 8, (table->FieldSpans() / kSample + 1) * (records + records / 8));
  }
  return table;
}

int DataFile::Split(std::string_view text, FieldSpan* fields) const {
  int count = 0;
  const std::size_t n = text.size();
  const DataSettings& s = settings_;
  const bool passLineFeeds = s.recordDelimiter != '\n' && s.fieldDelimiter != '\n' && s.quote != '\n';
  std::size_t pos = 0;
  while (pos < n) {
    if (passLineFeeds) {
      while (pos < n && text[pos] == '\n') ++pos;
    }
    while (pos < n && text[pos] == kBlank) ++pos;
    std::size_t first = pos, end = n;
    bool doubled = false;
    if (pos < n && text[pos] == s.quote) {
      first = pos + 1;
      end = ClosingQuote(text, first, s.quote, doubled);
      pos = end == n ? n : end + 1;
    } else {
      end = std::min(text.find(s.fieldDelimiter, pos), n);
      pos = end;
    }
    if (pos < n && text[pos] == s.fieldDelimiter) ++pos;
    if (count < kMaxFields) fields[count++] = FieldSpan(first, end, doubled);
    if (pos >= n) break;
  }
  return count;
}

bool DataFile::FindRecordByKey(const std::string& key) {
  while (ReadNextRecord()) {
    if (current_.GetUniqueKey() == key) return true;
  }
  return false;
}

std::int64_t DataFile::NextRecordOffset() const { return open_ ? reader_->Offset() : 0; }

bool DataFile::ReadRecordAt(std::int64_t offset, int position) {
  if (!open_ || position < 1 || !reader_->Seek(offset)) return false;
  recordCounter_ = position - 1;
  return ReadNextRecord();
}

const FileIdentity& DataFile::Identity() const {
  static const FileIdentity closed;
  return open_ ? reader_->Identity() : closed;
}

bool DataFile::FindRecordByPosition(int position) {
  if (position <= 0) return false;
  for (int read = 0; read < position; ++read) {
    if (!ReadNextRecord()) return false;
  }
  return true;
}

}  // namespace folvan
