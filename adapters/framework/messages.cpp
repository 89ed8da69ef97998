// The message formatter. Inserts are read from the list given, never from a
// variable argument list, so a format that asks for more inserts than it
// got cannot read past them: the placeholder stays as written.
#include "adapters/framework/messages.h"

#include <cctype>
#include <cstdio>

#include "adapters/framework/resources.h"
#include "platform/win/codepage.h"

FRWInsert::FRWInsert(const OLECHAR* text) : text_(text ? vorm::win::FromUtf16(text) : std::string()) {}
FRWInsert::FRWInsert(const std::u16string& text) : text_(vorm::win::FromUtf16(text)) {}
FRWInsert::FRWInsert(const _bstr_t& text) : FRWInsert(static_cast<const OLECHAR*>(text)) {}

namespace {

// A printf conversion between exclamation marks: flags, width, precision,
// length (ignored: every number is 32 bits) and the conversion letter.
struct InsertType {
  std::string flagsWidthPrecision;
  char conversion = 's';
};

bool ParseInsertType(std::string_view text, InsertType& type) {
  size_t i = 0;
  while (i < text.size() && std::string_view("-+ #0").find(text[i]) != std::string_view::npos) ++i;
  while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.')) ++i;
  type.flagsWidthPrecision = std::string(text.substr(0, i));
  if (text.substr(i, 3) == "I64" || text.substr(i, 3) == "I32") i += 3;
  while (i < text.size() && std::string_view("hlLqjzt").find(text[i]) != std::string_view::npos) ++i;
  if (i + 1 != text.size()) return false;
  type.conversion = text[i];
  return std::string_view("diuxXocs").find(type.conversion) != std::string_view::npos;
}

std::string FormatInsert(const FRWInsert& insert, const InsertType& type) {
  std::string format = "%" + type.flagsWidthPrecision;
  char buffer[128];
  const bool numeric = std::string_view("diuxXoc").find(type.conversion) != std::string_view::npos;
  if (insert.IsNumber() && numeric) {
    format.push_back(type.conversion);
    if (type.conversion == 'd' || type.conversion == 'i') {
      std::snprintf(buffer, sizeof buffer, format.c_str(), static_cast<int>(static_cast<std::int32_t>(insert.Number())));
    } else {
      std::snprintf(buffer, sizeof buffer, format.c_str(), static_cast<unsigned>(insert.Number()));
    }
    return buffer;
  }
  // A text, or a number asked for as a text: the width and precision still apply.
  const std::string text = insert.IsNumber() ? std::to_string(insert.Number()) : insert.Text();
  format.push_back('s');
  int length = std::snprintf(nullptr, 0, format.c_str(), text.c_str());
  if (length < 0) return text;
  std::string out(static_cast<size_t>(length) + 1, '\0');
  std::snprintf(out.data(), out.size(), format.c_str(), text.c_str());
  out.resize(static_cast<size_t>(length));
  return out;
}

// Reads the insert at `format[i]` (just after the '%'), appends it and
// answers the position after it; false when it is no insert. An insert
// whose type is not closed or is no printf type, or whose number was not
// given, is no insert and stays as written, where the system's formatter
// gave an empty text: a message with a fault in its format still tells the
// user something.
bool AppendInsert(std::string_view format, size_t& i, FRWInserts inserts, std::string& out) {
  const size_t start = i;
  unsigned number = static_cast<unsigned>(format[i] - '0');
  ++i;
  if (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i]))) {
    number = number * 10 + static_cast<unsigned>(format[i] - '0');
    ++i;
  }
  InsertType type;
  if (i < format.size() && format[i] == '!') {
    const size_t close = format.find('!', i + 1);
    if (close == std::string_view::npos || !ParseInsertType(format.substr(i + 1, close - i - 1), type)) {
      i = start;
      return false;
    }
    i = close + 1;
  }
  if (number == 0 || number > inserts.size()) {
    i = start;
    return false;
  }
  out += FormatInsert(inserts[number - 1], type);
  return true;
}

}  // namespace

std::string FRWFormatNarrowMessage(std::string_view format, FRWInserts inserts) {
  std::string out;
  size_t i = 0;
  while (i < format.size()) {
    const char c = format[i++];
    if (c != '%' || i == format.size()) {
      out.push_back(c);
      continue;
    }
    const char next = format[i];
    if (next == '0') break;  // "%0": the text ends here
    if (next >= '1' && next <= '9' && AppendInsert(format, i, inserts, out)) continue;
    switch (next) {
      case 'n':
        out.push_back('\n');
        ++i;
        break;
      case '%':
      case ' ':
      case '.':
      case '!':
        out.push_back(next);
        ++i;
        break;
      default:
        out.push_back('%');
    }
  }
  return out;
}

std::u16string FRWFormatMessageWith(std::u16string_view format, FRWInserts inserts) {
  if (format.empty()) return {};
  return vorm::win::ToUtf16(FRWFormatNarrowMessage(vorm::win::FromUtf16(format), inserts));
}

// A text comes whole, however long: the old loader's buffer of 1024
// characters cut a longer satellite text, and a message cut short loses the
// end a user reads last.
std::u16string FRWLoadMessage(unsigned long id) { return vorm::win::ToUtf16(FRWLoadString(id)); }

std::u16string FRWFormatResourceMessageWith(unsigned long id, FRWInserts inserts) {
  return FRWFormatMessageWith(FRWLoadMessage(id), inserts);
}

const char* FRWFormattedMessage::Ansi() const {
  if (text_.empty()) return "";
  if (!ansi_) ansi_ = _bstr_t(text_.c_str());
  return static_cast<const char*>(ansi_);
}
