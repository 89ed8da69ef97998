// The delimited-data-file reader on its own: headers, splitting, keys,
// positions and the limits, over the sample files and small files written
// for one case each.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "adapters/files/datafile.h"
#include "adapters/files/messages.h"
#include "adapters/framework/frwexception.h"
#include "adapters/framework/resources.h"
#include "platform/testsupport/test_folders.h"

namespace folvan {
namespace {

std::string Sample(const std::string& name) { return std::string(VORM_SOURCE_DIR) + "/examples/files/data/" + name; }

std::string Write(const std::string& content) {
  static int count = 0;
  return vorm::testing::WriteFile(vorm::testing::NewFolder("data") + "/file" + std::to_string(++count) + ".dat",
                                  content);
}

// A record as the tests compare it: its fields, then its key.
struct Seen {
  std::vector<std::string> fields;
  std::string key;
  int position;
  bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& seen, std::ostream* out) {
  *out << "{";
  for (const std::string& f : seen.fields) *out << "[" << f << "]";
  *out << " key [" << seen.key << "] at " << seen.position << "}";
}

Seen SeenOf(const DataRecord& record) {
  Seen seen{{}, record.GetUniqueKey(), record.GetPosition()};
  for (int i = 0; i < record.FieldCount(); ++i) seen.fields.push_back(record.GetField(i));
  return seen;
}

Seen SeenOf(const RecordView& record, const DataSettings& settings) {
  Seen seen{{}, record.UniqueKey(settings), record.Position()};
  for (int i = 0; i < record.FieldCount(); ++i) seen.fields.push_back(record.GetField(i));
  return seen;
}

std::vector<Seen> ReadAll(const std::string& path) {
  DataFile file(path);
  EXPECT_TRUE(file.IsOpen()) << path;
  std::vector<Seen> records;
  while (file.ReadNextRecord()) records.push_back(SeenOf(file.CurrentRecord()));
  return records;
}

// The same records read all at once into one table.
std::vector<Seen> ReadTable(const std::string& path) {
  DataFile file(path);
  EXPECT_TRUE(file.IsOpen()) << path;
  const std::shared_ptr<RecordTable> table = file.ReadRecords();
  std::vector<Seen> records;
  for (std::size_t i = 0; i < table->Count(); ++i) records.push_back(SeenOf(table->Record(i), table->Settings()));
  return records;
}

unsigned long CodeOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const FRWException& e) {
    return e.GetCode();
  }
  return 0;
}

TEST(DataFileTest, SampleFilesReadWithTheirHeaders) {
  EXPECT_EQ(ReadAll(Sample("staff.txt")), (std::vector<Seen>{{{"anna", "1984", "design"}, "anna", 1},
                                                             {{"bruno", "1979", "test"}, "bruno", 2},
                                                             {{"chiara", "1990", "build"}, "chiara", 3}}));
  const std::vector<Seen> parts = ReadAll(Sample("parts.dat"));
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_EQ(parts[0], (Seen{{"P-100", "Bracket", "steel", "4"}, "P-100", 1}));
  EXPECT_EQ(parts[3], (Seen{{"P-400", "Screw, M4", "steel", "16"}, "P-400", 4}));
  const std::vector<Seen> regions = ReadAll(Sample("regions.tsv"));
  ASSERT_EQ(regions.size(), 3u);
  EXPECT_EQ(regions[1], (Seen{{"south", "Napoli", "31"}, "Napoli\tsouth", 2}));
}

TEST(DataFileTest, HeaderValues) {
  struct Case {
    std::string header;
    char field, record, quote;
  };
  const Case cases[] = {
      {"#FIELD_DELIMITER ,", ',', '\n', '"'},
      {"#FIELD_DELIMITER \\t", '\t', '\n', '"'},
      {"#FIELD_DELIMITER \\011", '\t', '\n', '"'},
      {"#FIELD_DELIMITER \\x2C", ',', '\n', '"'},
      {"#FIELD_DELIMITER \\x09", '\t', '\n', '"'},
      {"#FIELD_DELIMITER \\xA0", ' ', '\n', '"'},     // x and no decimal digit: no number, no escape
      {"#FIELD_DELIMITER \\200", ' ', '\n', '"'},     // beyond 127
      {"#FIELD_DELIMITER \\0", ' ', '\n', '"'},
      {"#FIELD_DELIMITER \\q", ' ', '\n', '"'},
      {"#FIELD_DELIMITER \\", ' ', '\n', '"'},
      {"#FIELD_DELIMITER \\\\", '\\', '\n', '"'},
      {"#FIELD_DELIMITER", ' ', '\n', '"'},
      // Deliberately kept: one byte of a character outside ASCII is none.
      {"#FIELD_DELIMITER \xC3\xA9", ' ', '\n', '"'},
      {"  #FIELD_DELIMITER ;;", ';', '\n', '"'},
      {"#FIELD_DELIMITERS :", ':', '\n', '"'},        // the word begins the token
      {"#RECORD_DELIMITER ;", ' ', ';', '"'},
      {"#RECORD_DELIMITER \\r", ' ', '\r', '"'},
      {"#QUOTE_DELIMITER \\x27", ' ', '\n', '\''},
      {"#QUOTE_DELIMITER \\a", ' ', '\n', '\a'},
  };
  for (const Case& c : cases) {
    DataFile file(Write(c.header + "\nrecord\n"));
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.FieldDelimiter(), c.field) << c.header;
    EXPECT_EQ(file.RecordDelimiter(), c.record) << c.header;
    EXPECT_EQ(file.QuoteCharacter(), c.quote) << c.header;
  }
}

TEST(DataFileTest, SplittingAndKeys) {
  struct Case {
    std::string content;
    std::vector<Seen> records;
  };
  const Case cases[] = {
      {"#FIELD_DELIMITER ,\na, ,b\n", {{{"a", "", "b"}, "a", 1}}},
      {"#FIELD_DELIMITER ,\na,,b,\n", {{{"a", "", "b"}, "a", 1}}},
      {"one   two  \n   \n", {{{"one", "two", ""}, "one", 1}, {{""}, "", 2}}},
      {"\"quoted  \"rest x\n", {{{"quoted", "rest", "x"}, "quoted", 1}}},
      {"\"open quote\n", {{{"open quote"}, "open quote", 1}}},
      {"a\n\nb", {{{"a"}, "a", 1}, {{}, kFieldOutOfRange, 2}, {{"b"}, "b", 3}}},
      {"#FIELD_DELIMITER ,\n#KEY_FIELDS 2 1\nx,y\nz\n", {{{"x", "y"}, "y,x", 1}, {{"z"}, kInvalidUniqueKey, 2}}},
      {"#KEY_FIELDS\nx y\n", {{{"x", "y"}, "", 1}}},
      {"#KEY_FIELDS 2 0 1\nx y\n", {{{"x", "y"}, "y", 1}}},
      {"#KEY_FIELDS 1\n#KEY_FIELDS x2\nx y\n", {{{"x", "y"}, "y", 1}}},
      {"#RECORD_DELIMITER ;\n#FIELD_DELIMITER ,\na,b;\nc,\nd;", {{{"a", "b"}, "a", 1}, {{"c", "d"}, "c", 2}}},
      // The line end after the last record's delimiter is no record.
      {"#RECORD_DELIMITER ;\n#FIELD_DELIMITER ,\na,b;\nc,d;\n", {{{"a", "b"}, "a", 1}, {{"c", "d"}, "c", 2}}},
      {"#RECORD_DELIMITER ;\na b;\r\n\n", {{{"a", "b"}, "a", 1}}},
      {"#RECORD_DELIMITER ;\na b;\n;c;\n", {{{"a", "b"}, "a", 1}, {{""}, "", 2}, {{"c"}, "c", 3}}},
      {"# FIELD_DELIMITER ,\na,b\n", {{{"#", "FIELD_DELIMITER", ","}, "#", 1}, {{"a,b"}, "a,b", 2}}},
      {"#FIELD_DELIMITER ,\n#comment\nx,y\n", {{{"#comment"}, "#comment", 1}, {{"x", "y"}, "x", 2}}},
      {"#FIELD_DELIMITER ,\r\nCR,LF\r\nend\r\n", {{{"CR", "LF"}, "CR", 1}, {{"end"}, "end", 2}}},
      // A lone CR ends a line too (deliberate: README, Decisions), in the
      // header and between records, alone or mixed with the other two;
      // a file that makes CR a delimiter keeps its CRs.
      {"#FIELD_DELIMITER ,\r#KEY_FIELDS 2\rCR,only\rend,x\r", {{{"CR", "only"}, "only", 1}, {{"end", "x"}, "x", 2}}},
      {"a b\rc d\r\ne f\ng\r", {{{"a", "b"}, "a", 1}, {{"c", "d"}, "c", 2}, {{"e", "f"}, "e", 3}, {{"g"}, "g", 4}}},
      {"#RECORD_DELIMITER ;\r#FIELD_DELIMITER ,\ra,b;\rc,\rd;", {{{"a", "b"}, "a", 1}, {{"c", "d"}, "c", 2}}},
      {"#RECORD_DELIMITER \\r\n#FIELD_DELIMITER ,\na,b\rc,d\r", {{{"a", "b"}, "a", 1}, {{"c", "d"}, "c", 2}}},
      {"#FIELD_DELIMITER \\r\na\rb\nc\r\rd\n", {{{"a", "b"}, "a", 1}, {{"c", "", "d"}, "c", 2}}},
      {"#FIELD_DELIMITER ,\nGrüße,☃ x ,naïve\n", {{{"Grüße", "☃ x", "naïve"}, "Grüße", 1}}},
      {"#FIELD_DELIMITER ,\n", {}},
      // A byte-order mark before the first line is no part of the file
      // (deliberate: README, Decisions).
      {"\xEF\xBB\xBF#FIELD_DELIMITER ,\n#KEY_FIELDS 2\na,b\n", {{{"a", "b"}, "b", 1}}},
      {"\xEF\xBB\xBF" "a b\n", {{{"a", "b"}, "a", 1}}},
      {"\xEF\xBB\xBF", {}},
      {"\xEF\xBB" "a b\n", {{{"\xEF\xBB" "a", "b"}, "\xEF\xBB" "a", 1}}},
      {"a \xEF\xBB\xBF" "b\n", {{{"a", "\xEF\xBB\xBF" "b"}, "a", 1}}},
      // Two quote characters in a quoted field deliberately stand for one, so
      // that a value can hold the quote character.
      {"#FIELD_DELIMITER ,\n\"He said \"\"hi\"\"\",x\n", {{{"He said \"hi\"", "x"}, "He said \"hi\"", 1}}},
      {"#FIELD_DELIMITER ,\n\"\"\"\",\"a\"\"\"\"b \",\"\"\n", {{{"\"", "a\"\"b", ""}, "\"", 1}}},
      {"#FIELD_DELIMITER ,\nplain\"\"text,\"open \"\"\n", {{{"plain\"\"text", "open \""}, "plain\"\"text", 1}}},
      {"#QUOTE_DELIMITER \\x27\n'it''s' x\n", {{{"it's", "x"}, "it's", 1}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadAll(Write(c.content)), c.records) << c.content;
    EXPECT_EQ(ReadTable(Write(c.content)), c.records) << c.content;
  }
}

// A table keeps its records' ends in blocks of records: records on either
// side of a block's edge, empty ones and ones of the most fields and the
// longest text among them, read as one by one.
TEST(DataFileTest, ATableOfManyRecordsReadsAsTheRecordsOneByOne) {
  std::string content = "#FIELD_DELIMITER ,\n";
  for (int i = 0; i < 1100; ++i) {
    if (i % 97 == 5) {
      content += "\n";
      continue;
    }
    const int fields = i % 300 == 255 ? kMaxFields : i % 4 + 1;
    std::string record;
    for (int f = 0; f < fields; ++f) record += (f ? "," : "") + std::to_string(i) + "." + std::to_string(f);
    if (i == 511) record += "," + std::string(kMaxRecordLength - record.size() - 1, 'x');
    content += record + "\n";
  }
  const std::string path = Write(content);
  const std::vector<Seen> table = ReadTable(path);
  ASSERT_EQ(table.size(), 1100u);
  EXPECT_EQ(table, ReadAll(path));
  EXPECT_EQ(table[255].fields.size(), static_cast<std::size_t>(kMaxFields));
  EXPECT_EQ(table[256].fields, (std::vector<std::string>{"256.0"}));
  EXPECT_EQ(table[511].fields.back().size(), kMaxRecordLength - std::string("511.0,511.1,511.2,511.3,").size());
}

TEST(DataFileTest, FieldsBeyondThirtyAreDroppedAndIndexesOutOfRangeAnswerAMarker) {
  std::string record;
  for (int i = 1; i <= 35; ++i) record += "f" + std::to_string(i) + " ";
  DataFile file(Write(record + "\n"));
  ASSERT_TRUE(file.ReadNextRecord());
  const DataRecord& r = file.CurrentRecord();
  EXPECT_EQ(r.FieldCount(), kMaxFields);
  EXPECT_EQ(r.GetField(29), "f30");
  EXPECT_EQ(r.GetField(30), kFieldOutOfRange);
  EXPECT_EQ(r.GetField(-1), kFieldOutOfRange);
}

TEST(DataFileTest, AKeyLineWithMoreThanThirtyNumbersKeepsThirty) {
  std::string keys = "#KEY_FIELDS";
  for (int i = 0; i < 200; ++i) keys += " " + std::to_string(i % 30 + 1);
  std::string record;
  for (int i = 1; i <= 30; ++i) record += std::to_string(i) + " ";
  DataFile file(Write(keys + "\n" + record + "\n"));
  ASSERT_TRUE(file.KeyFields().has_value());
  EXPECT_EQ(file.KeyFields()->size(), 30u);
  ASSERT_TRUE(file.ReadNextRecord());
  EXPECT_EQ(file.CurrentRecord().GetUniqueKey(),
            "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30");
}

TEST(DataFileTest, LongestRecordIsReadALongerOneClosesTheFileWithMessage1009) {
  const std::string longest(kMaxRecordLength, 'a');
  {
    DataFile file(Write(longest + "\n" + longest));
    ASSERT_TRUE(file.ReadNextRecord());
    EXPECT_EQ(file.CurrentRecord().GetText(), longest);
    ASSERT_TRUE(file.ReadNextRecord());
    EXPECT_FALSE(file.ReadNextRecord());
  }
  {
    DataFile file(Write("first\n" + longest + "b\nlast\n"));
    ASSERT_TRUE(file.ReadNextRecord());
    EXPECT_EQ(CodeOf([&] { file.ReadNextRecord(); }), kMsgRecordTooLong);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.ReadNextRecord());
    EXPECT_FALSE(file.FindRecordByKey("last"));
  }
  // A header line is held to the same length.
  EXPECT_EQ(CodeOf([&] { DataFile file(Write("#KEY_FIELDS 1 " + longest + "\nx\n")); }), kMsgRecordTooLong);
}

// The limit deliberately counts characters, not bytes, so that a record in
// a script of multi-byte characters is as long as one in ASCII: 8,191 characters of three bytes
// each (a CJK text) read whole, with every field where it stands, on both
// ways of reading; one character more is too long. A byte that begins no
// character counts as one, so no record is longer than 4 bytes a character.
TEST(DataFileTest, TheLimitCountsCharactersNotBytes) {
  std::string cjk;
  for (std::size_t i = 0; i < kMaxRecordLength - 2; ++i) cjk += "\xE5\xAD\x97";  // U+5B57
  const std::string longest = "k," + cjk;
  const std::string path = Write("#FIELD_DELIMITER ,\n" + longest + "\nlast,x\n");
  for (const auto& records : {ReadAll(path), ReadTable(path)}) {
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].fields, (std::vector<std::string>{"k", cjk}));
    EXPECT_EQ(records[1].fields, (std::vector<std::string>{"last", "x"}));
  }
  const struct {
    const char* what;
    std::string record;
    unsigned long code;
  } cases[] = {
      {"8,192 characters of three bytes", "k," + cjk + "\xE5\xAD\x97", kMsgRecordTooLong},
      {"8,191 characters of four bytes", std::string(), 0},
      {"stray continuation bytes", std::string(kMaxRecordLength + 1, '\x80'), kMsgRecordTooLong},
      {"lead bytes without their continuation", std::string(kMaxRecordLength, '\xF0'), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string record = c.record;
    if (record.empty())
      for (std::size_t i = 0; i < kMaxRecordLength; ++i) record += "\xF0\x9F\x98\x80";  // U+1F600
    const std::string file = Write(record + "\n");
    EXPECT_EQ(CodeOf([&] { ReadAll(file); }), c.code);
    EXPECT_EQ(CodeOf([&] { ReadTable(file); }), c.code);
  }
}

// Deliberate: a zero byte in a record cannot reach a value whole (values are
// zero-ended on their way to the document): the record is refused with its
// position and the file's name, on both ways of reading, and is not cut
// short in silence.
TEST(DataFileTest, ARecordWithAZeroByteIsRefusedWithItsPosition) {
  FRWResourceHolder strings("", OwnStrings());
  FRWSetResourceHolder(&strings);
  const std::string path = Write(std::string("#FIELD_DELIMITER ,\nk1,Bracket\nk2,Brac\0ket\nk3,after\n", 51));
  for (const auto& read : std::vector<std::function<void()>>{[&] { ReadAll(path); }, [&] { ReadTable(path); }}) {
    try {
      read();
      ADD_FAILURE() << "read on past the zero byte";
    } catch (const FRWException& e) {
      EXPECT_EQ(e.GetCode(), kMsgZeroByteInRecord);
      const std::string text = e.GetMessageText();
      EXPECT_NE(text.find("position 2 of file " + path), std::string::npos) << text;
    }
  }
  DataFile file(path);
  EXPECT_TRUE(file.FindRecordByKey("k1"));
  EXPECT_EQ(CodeOf([&] { file.FindRecordByKey("k3"); }), kMsgZeroByteInRecord);
  EXPECT_FALSE(file.IsOpen());
  FRWSetResourceHolder(nullptr);
}

TEST(DataFileTest, FindingByKeyAndByPosition) {
  const std::string path = Write("#FIELD_DELIMITER ,\nk1,first\nk2,second\nk1,third\n");
  {
    DataFile file(path);
    ASSERT_TRUE(file.FindRecordByKey("k1"));
    EXPECT_EQ(file.CurrentRecord().GetField(1), "first");
    // The search goes on from where the last one stopped.
    ASSERT_TRUE(file.FindRecordByKey("k1"));
    EXPECT_EQ(file.CurrentRecord().GetField(1), "third");
    EXPECT_FALSE(file.FindRecordByKey("k1"));
  }
  {
    DataFile file(path);
    EXPECT_FALSE(file.FindRecordByKey("K1"));
  }
  for (int position : {1, 2, 3}) {
    DataFile file(path);
    ASSERT_TRUE(file.FindRecordByPosition(position));
    EXPECT_EQ(file.CurrentRecord().GetPosition(), position);
  }
  for (int position : {0, -1, 4}) {
    DataFile file(path);
    EXPECT_FALSE(file.FindRecordByPosition(position)) << position;
  }
}

TEST(DataFileTest, OpeningAgainStartsOverAndKeepsTheSettings) {
  const std::string withHeader = Write("#FIELD_DELIMITER ,\na,b\n");
  const std::string without = Write("c,d\n");
  DataFile file(withHeader);
  ASSERT_TRUE(file.ReadNextRecord());
  ASSERT_TRUE(file.Open(withHeader));
  ASSERT_TRUE(file.ReadNextRecord());
  EXPECT_EQ(file.CurrentRecord().GetPosition(), 1);
  ASSERT_TRUE(file.Open(without));
  ASSERT_TRUE(file.ReadNextRecord());
  EXPECT_EQ(file.CurrentRecord().GetField(1), "d");
}

// Deliberate: a device or a pipe is never opened (README, Decisions).
TEST(DataFileTest, WhatIsNoRegularFileIsNotOpened) {
  const std::string folder = vorm::testing::NewFolder("special");
  const std::string fifo = folder + "/pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a pipe without a writer must not wait for one.
  for (const std::string& path : {fifo, folder, folder + "/missing", std::string("/dev/zero"), std::string()}) {
    DataFile file(path);
    EXPECT_FALSE(file.IsOpen()) << path;
    EXPECT_FALSE(file.ReadNextRecord());
    EXPECT_FALSE(file.FindRecordByKey(""));
    EXPECT_FALSE(file.FindRecordByPosition(1));
  }
}

}  // namespace
}  // namespace folvan
