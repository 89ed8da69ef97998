// Reading and writing the TABLEINFO format record.
#include "generator/tables/tableformat.h"

#include "base/messageids.h"
#include "base/stringfunctions.h"
#include "commands/tableinfotext.h"

namespace {

// Written as zeros and skipped on reading; both sides use this one count, so the fields after them
// stay aligned.
constexpr int kReservedFields = 8;

// The fields of a text one by one; `failed` once the text ran out.
class FieldReader {
 public:
  explicit FieldReader(const VormString& text) : rest_(text) {}
  // Cuts the next field off the front of `rest_`. A failure sticks, so a caller can read a whole
  // run of fields and ask `failed()` once at the end.
  std::string next() {
    VormString field;
    if (!SplitFirst(rest_, field, ':')) failed_ = true;
    return field.str();
  }
  short number() { return static_cast<short>(StringToInt(VormString(next()))); }
  void skip(int count) {
    for (int i = 0; i < count; ++i) next();
  }
  bool failed() const { return failed_; }

 private:
  VormString rest_;
  bool failed_ = false;
};

void AppendField(VormString& text, const std::string& field) {
  text.append(VormString(field));
  text.append(":");
}

void AppendNumber(VormString& text, int value) {
  text.append(IntToString(value));
  text.append(":");
}

}  // namespace

const VormStatus& TableFormError() {
  // The code the document process has always given this error.
  static const VormStatus error(kStatusNotAvailable, VormString("Vorm table does not have proper form"));
  return error;
}

// `status` is written only on failure, so the caller must pass in one that holds no error. The
// reads below must keep the order in which the fields are written.
TableFormatRecord ReadTableFormat(VormStatus& status, const VormString& text) {
  TableFormatRecord record;
  const TableInfoPart part = TableInfoIn(text.str());
  if (!part.found()) {
    status = TableFormError();
    return record;
  }
  VormString from;
  from.assignFrom(text, static_cast<int>(part.at));
  FieldReader fields(from);
  fields.skip(2);  // "TABLEINFO", "A"
  record.rowsFlag = fields.number();
  record.kind = fields.next();
  record.width = fields.next();
  for (short& value : record.firstRow) value = fields.number();
  for (short& value : record.secondRow) value = fields.number();
  fields.skip(1);  // the fixed 1
  for (short& value : record.table) value = fields.number();
  fields.skip(kReservedFields);
  const int count = fields.number();
  // Tested before the resize: a count from a text that ran out means nothing, and a negative one
  // would become a huge size.
  if (fields.failed() || count < 0 || count > kMaxTableFormatCells) {
    status = TableFormError();
    return TableFormatRecord();
  }
  record.cells.resize(count);
  for (TableCellFormat& cell : record.cells) {
    cell.text = fields.next();
    cell.first = fields.number();
    cell.second = fields.number();
  }
  // The count may promise more cells than the text holds: with n = 2, six more fields must follow.
  if (fields.failed()) {
    status = TableFormError();
    return TableFormatRecord();
  }
  return record;
}

// Leaves out the fields up to the kind, which captureOne puts in front. A record of two cells
// gives 27 fields up to n and 6 for the cells, 33 in all.
VormString WriteTableFormat(const TableFormatRecord& record) {
  VormString text;
  AppendField(text, record.width);
  for (short value : record.firstRow) AppendNumber(text, value);
  for (short value : record.secondRow) AppendNumber(text, value);
  AppendNumber(text, 1);
  for (short value : record.table) AppendNumber(text, value);
  for (int i = 0; i < kReservedFields; ++i) AppendNumber(text, 0);
  // Taken from the cells themselves, so n always matches the records that follow.
  AppendNumber(text, static_cast<int>(record.cells.size()));
  for (const TableCellFormat& cell : record.cells) {
    AppendField(text, cell.text);
    AppendNumber(text, cell.first);
    AppendNumber(text, cell.second);
  }
  return text;
}
