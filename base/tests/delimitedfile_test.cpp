/*
 * Writes small text files and compares the records, fields and keys that the reader cuts them
 * into. Lines starting with # at the top of a file may set the field, quote and record delimiters
 * and the key fields; the data follows them. Opening a file already makes its first record
 * current, so the tests look at the current record first and call readRecord only to move on.
 * Where the reader is expected to warn or fail, standard error is captured, to compare the text or
 * to keep it out of the test output.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/system/delimitedfile.h"
#include "base/tests/handler_scope.h"
#include "platform/testsupport/test_folders.h"

namespace {

using Records = std::vector<std::vector<std::string>>;

// The folder is made on the first call and shared by the later ones, so two calls with the same
// name mean the same path. Tests that hold a reader open therefore use file names of their own.
std::string Write(const std::string& name, const std::string& content) {
  static std::string folder = vorm::testing::NewFolder("delimited");
  return vorm::testing::WriteFile(folder + "/" + name, content);
}

std::vector<std::string> Fields(const DelimitedRecord& record) {
  std::vector<std::string> fields;
  for (int i = 0; i < record.fieldCount(); ++i) fields.push_back(record.getField(i).str());
  return fields;
}

// Every record the reader delivers, walked the way callers walk a file.
Records ReadAll(const std::string& content, std::vector<std::string>* keys = nullptr) {
  // The constructor opens the file and loads the first record. Calling readRecord before looking
  // at the current record would lose that one.
  DelimitedFileReader reader(VormString(Write("file.txt", content)));
  Records records;
  // An empty file, or one with nothing but a header, is at its end at once and gives no records.
  while (reader.isOpen() && !reader.atEnd()) {
    records.push_back(Fields(reader.currentRecord()));
    // Keys are appended, one for each record in file order, so a caller that uses its list again
    // must clear it first.
    if (keys) keys->push_back(reader.currentRecord().key().str());
    reader.readRecord();
  }
  return records;
}

}  // namespace

// A delimiter ends a field instead of standing between two, so ",," gives two empty fields and not
// three. A run of blanks counts as one delimiter: "a b  c" has three fields. A closing quote ends
// its field too, so in "x, |y,z| ,w" the blank before the next comma becomes a field of its own,
// trimmed to nothing. Trimming takes blanks but leaves tabs.
TEST(DelimitedFileReader, FieldsAndQuotes) {
  struct Case {
    const char* name;
    const char* content;
    Records records;
  } cases[] = {
      {"blanks separate", "a b  c\n", {{"a", "b", "c"}}},
      {"quoted field", "#FIELD_DELIMITER ,\n#QUOTE_DELIMITER |\nx,|y,z|,w\n", {{"x", "y,z", "w"}}},
      {"blank after quote", "#FIELD_DELIMITER ,\n#QUOTE_DELIMITER |\nx, |y,z| ,w\n", {{"x", "y,z", "", "w"}}},
      {"trailing delimiter", "#FIELD_DELIMITER ,\n,,\n", {{"", ""}}},
      {"empty record", "a\n\nb\n", {{"a"}, {}, {"b"}}},
      {"trailing blanks trimmed", "#FIELD_DELIMITER ,\na  ,\tb\t,c\n", {{"a", "\tb\t", "c"}}},
      {"unclosed quote", "\"a b\n", {{"a b"}}},
      // Deliberately, a doubled quote inside quotes is one quote, as the
      // file-system adapter reads the same files; outside quotes it stays
      // as written.
      {"doubled quote", "#FIELD_DELIMITER ,\n\"He said \"\"hi\"\"\",x\n", {{"He said \"hi\"", "x"}}},
      {"doubled quotes only", "#FIELD_DELIMITER ,\n\"\"\"\",\"a\"\"\"\"b \",\"\"\n", {{"\"", "a\"\"b", ""}}},
      {"doubled outside quotes", "#FIELD_DELIMITER ,\nplain\"\"text,\"open \"\"\n", {{"plain\"\"text", "open \""}}},
      {"record delimiter", "#FIELD_DELIMITER ,\n#RECORD_DELIMITER ;\n\na,b;c,d;\n", {{"a", "b"}, {"c", "d"}}},
      {"tab by escape", "#FIELD_DELIMITER \\t\na b\tc\n", {{"a b", "c"}}},
      {"tab by octal", "#FIELD_DELIMITER \\011\na b\tc\n", {{"a b", "c"}}},
      {"letter by hex", "#FIELD_DELIMITER \\x41\nxAy\n", {{"x", "y"}}},
      {"unknown escape keeps the blank", "#FIELD_DELIMITER \\q\nx y\n", {{"x", "y"}}},
      {"out of range keeps the blank", "#FIELD_DELIMITER \\x99\nx y\n", {{"x", "y"}}},
      {"blank after # is a record", "# FIELD_DELIMITER ,\na,b\n", {{"#", "FIELD_DELIMITER", ","}, {"a,b"}}},
      {"header ends at other lines", "#FIELD_DELIMITER ,\n#COMMENT x\n#QUOTE_DELIMITER |\n", {{"#COMMENT x"}, {"#QUOTE_DELIMITER |"}}},
      {"no final delimiter", "a b\nc d", {{"a", "b"}, {"c", "d"}}},
      // Deliberately no empty record for the line end after the last ';'.
      {"final line end after ;", "#RECORD_DELIMITER ;\na;b;\n", {{"a"}, {"b"}}},
      {"empty file", "", {}},
      {"header only", "#KEY_FIELDS 1\n", {}},
      // Every line end reads as a line feed (a lone CR deliberately too),
      // in the header and between records; a file that makes CR a
      // delimiter keeps its CRs.
      {"lone CR", "#FIELD_DELIMITER ,\r#KEY_FIELDS 1\ra,b\rc,d\r", {{"a", "b"}, {"c", "d"}}},
      {"CR LF", "#FIELD_DELIMITER ,\r\na,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
      {"mixed", "a b\rc d\r\ne f\ng", {{"a", "b"}, {"c", "d"}, {"e", "f"}, {"g"}}},
      {"CR as record delimiter", "#RECORD_DELIMITER \\r\n#FIELD_DELIMITER ,\na,b\rc,d\r", {{"a", "b"}, {"c", "d"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ::testing::internal::CaptureStderr();
    // Only the records count here; whatever the reader prints on standard error is captured and
    // dropped.
    EXPECT_EQ(ReadAll(c.content), c.records);
    ::testing::internal::GetCapturedStderr();
  }
}

TEST(DelimitedFileReader, AtMostThirtyFields) {
  std::string line;
  // Gives "1 2 ... 35 ". Fields 31 to 35 are dropped and not carried into the next record, so the
  // last one kept is "30" and the second record is still just "next".
  for (int i = 1; i <= 35; ++i) line += std::to_string(i) + " ";
  Records records = ReadAll(line + "\nnext\n");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].size(), 30u);
  EXPECT_EQ(records[0].back(), "30");
  EXPECT_EQ(records[1], std::vector<std::string>{"next"});
}

TEST(DelimitedFileReader, Keys) {
  std::vector<std::string> keys;
  // Key fields count from 1, while getField counts from 0. The list "2 1" joins field 2 and field
  // 1 in that order with the field delimiter, so a,b,c gives "b,a". The record x has no field 2,
  // which makes its whole key invalid.
  ReadAll("#FIELD_DELIMITER ,\n#KEY_FIELDS 2 1\na,b,c\nx\n", &keys);
  EXPECT_EQ(keys, (std::vector<std::string>{"b,a", "<INVALID UNIQUE KEY>"}));
  keys.clear();
  // The number is found behind the x, so field 3 is taken; the 2 after the 0 no longer counts.
  ReadAll("#FIELD_DELIMITER ,\n#KEY_FIELDS x3 0 2\na,b,c\n", &keys);  // the list ends at 0
  EXPECT_EQ(keys, std::vector<std::string>{"c"});
  keys.clear();
  ::testing::internal::CaptureStderr();
  // One key field past the end of the record gives both a warning on standard error and the
  // invalid key, and the two texts differ.
  ReadAll("#FIELD_DELIMITER ,\n#KEY_FIELDS 5\na,b,c\n", &keys);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "*** Warning: <FIELD INDEX OUT OF RANGE>\n");
  EXPECT_EQ(keys, std::vector<std::string>{"<INVALID UNIQUE KEY>"});
  keys.clear();
  // Without a KEY_FIELDS line the key is the first field; the blanks before "third" do not make an
  // empty field.
  ReadAll("first second\n  third\n", &keys);
  EXPECT_EQ(keys, (std::vector<std::string>{"first", "third"}));
}

TEST(DelimitedFileReader, GetFieldOutOfRange) {
  // The record has the fields 0 and 1, so -1 and 2 are the nearest indexes outside on either side.
  // Each such call returns the text and prints one warning line.
  DelimitedFileReader reader(VormString(Write("one.txt", "a b\n")));
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(reader.currentRecord().getField(-1).str(), "<FIELD INDEX OUT OF RANGE>");
  EXPECT_EQ(reader.currentRecord().getField(2).str(), "<FIELD INDEX OUT OF RANGE>");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "*** Warning: <FIELD INDEX OUT OF RANGE>\n"
            "*** Warning: <FIELD INDEX OUT OF RANGE>\n");
}

TEST(DelimitedFileReader, FindRewindAndNames) {
  // The last record has no line end, and the search must find it all the same.
  std::string path = Write("Mixed Case.txt", "#FIELD_DELIMITER ,\nk1,one\nk2,two\nk3,three");
  // A reader that has opened nothing counts as being at its end, so the usual reading loop would
  // not start.
  DelimitedFileReader reader;
  EXPECT_FALSE(reader.isOpen());
  EXPECT_TRUE(reader.atEnd());
  EXPECT_FALSE(reader.rewind());
  ASSERT_TRUE(reader.open(VormString(path)));  // opened by the name as given
  EXPECT_TRUE(reader.findRecord("k3"));
  EXPECT_EQ(reader.currentRecord().getField(1).str(), "three");
  EXPECT_FALSE(reader.findRecord("k1"));  // searches from the current record on
  EXPECT_TRUE(reader.atEnd());
  // The failed search ran to the end, so the reader has to go back before k1 can be found. That it
  // is found then shows that a search includes the current record.
  EXPECT_TRUE(reader.rewind());
  EXPECT_TRUE(reader.findRecord("k1"));
  EXPECT_TRUE(DelimitedRecord(reader.currentRecord()) == reader.currentRecord());
  reader.close();
  EXPECT_FALSE(reader.findRecord("k1"));
  // A failed open leaves the reader closed.
  EXPECT_FALSE(reader.open(VormString(path + ".missing")));
  EXPECT_FALSE(reader.isOpen());
}

// Deliberately, a second file read by the same reader starts from the
// default delimiters, not from the header of the file before it.
TEST(DelimitedFileReader, EachFileStartsFromTheDefaults) {
  DelimitedFileReader reader(VormString(Write("commas.txt", "#FIELD_DELIMITER ,\n#KEY_FIELDS 2\na,b\n")));
  ASSERT_TRUE(reader.isOpen());
  EXPECT_EQ(reader.currentRecord().key().str(), "b");
  ASSERT_TRUE(reader.open(VormString(Write("blanks.txt", "x,y z\n"))));
  EXPECT_EQ(reader.currentRecord().fieldCount(), 2);
  // A comma left over from the first file would also give two fields, "x" and "y z", so the count
  // alone proves nothing; the text of the first field does.
  EXPECT_EQ(reader.currentRecord().getField(0).str(), "x,y");
  EXPECT_EQ(reader.currentRecord().key().str(), "x,y");
}

// Deliberately, the records before an overlong one are delivered first.
TEST(DelimitedFileReader, OverlongRecordsCloseTheReader) {
  // The limit lies between the two long lines: 8191 bytes still fit in a record, 8192 do not.
  std::string content = "short\n" + std::string(8191, 'a') + "\n" + std::string(8192, 'b') + "\nafter\n";
  DelimitedFileReader reader(VormString(Write("long.txt", content)));
  ASSERT_TRUE(reader.isOpen());
  EXPECT_EQ(reader.currentRecord().getField(0).str(), "short");
  EXPECT_TRUE(reader.readRecord());
  EXPECT_EQ(reader.currentRecord().getField(0).length(), 8191);
  ::testing::internal::CaptureStderr();
  // The overlong record is not skipped. It closes the reader, and "after" is never delivered.
  EXPECT_FALSE(reader.readRecord());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "*** Error: line/record longer than bufferSize or ifstream failed\n");
  EXPECT_FALSE(reader.isOpen());
  EXPECT_TRUE(reader.atEnd());

  ::testing::internal::CaptureStderr();
  // When the very first record is too long, the constructor already fails and the reader is closed
  // from the start.
  DelimitedFileReader first(VormString(Write("long2.txt", std::string(9000, 'c'))));
  ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(first.isOpen());
}

TEST(DelimitedFileReader, DoubleByteCharactersAreNotSplit) {
  // The handler must be in place before the file is read, and its destructor resets it when the
  // test ends.
  HandlerScope scope(ShiftJis());
  // The trail byte of the first character equals the field delimiter '\'.
  std::string content = std::string("#FIELD_DELIMITER \\\\\n") + kSjisBackslashTrail + "x\\y\n";
  // The header's two backslashes are the escape for one. The record's bytes are 95 5C 'x' 5C 'y',
  // and only the second 5C may cut, as the first belongs to the character begun by 95.
  EXPECT_EQ(ReadAll(content), (Records{{std::string(kSjisBackslashTrail) + "x", "y"}}));
}
