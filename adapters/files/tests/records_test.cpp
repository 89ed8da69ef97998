// The records of delimited data files as the core reaches them: through a
// File's Records and by the two relative locators, with their properties,
// their File as context, and the messages of records that are not there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapters/files/tests/session.h"
#include "platform/testsupport/test_folders.h"

namespace folvantest {
namespace {

class RecordsTest : public ::testing::Test {
 protected:
  void SetUp() override { session_.RegisterAll(); }

  IArtifactAdapterPtr File(const std::string& path) {
    IArtifactAdapterPtr file = session_.Locate("File(FilePath='" + path + "')");
    EXPECT_TRUE(file != nullptr) << path;
    return file;
  }
  // Key, position and the first fields of a record.
  std::string Show(IArtifactAdapter* record) {
    return session_.Text(record, "UniqueKey") + " @" + std::to_string(long(session_.Property(record, "Position"))) +
           ": " + session_.Text(record, "Field01") + "|" + session_.Text(record, "Field02") + "|" +
           session_.Text(record, "Field03");
  }

  Session session_;
};

TEST_F(RecordsTest, RecordsOfEachSampleFile) {
  struct Case {
    std::string file;
    std::vector<std::string> records;
  };
  const Case cases[] = {
      {"data/parts.dat",
       {"P-100 @1: P-100|Bracket|steel", "P-200 @2: P-200|Hinge|brass", "P-300 @3: P-300|Cover plate|aluminium",
        "P-400 @4: P-400|Screw, M4|steel"}},
      {"data/regions.tsv",
       {"Oslo\tnorth @1: north|Oslo|12", "Napoli\tsouth @2: south|Napoli|31", "Bergen\tnorth @3: north|Bergen|9"}},
      {"data/staff.txt", {"anna @1: anna|1984|design", "bruno @2: bruno|1979|test", "chiara @3: chiara|1990|build"}},
  };
  for (const Case& c : cases) {
    IArtifactAdapterPtr file = File(Samples(c.file));
    std::vector<std::string> seen;
    for (const IArtifactAdapterPtr& record : session_.Related(file, "Records")) {
      EXPECT_EQ(session_.TypeOf(record), "FileRecord");
      seen.push_back(Show(record));
      EXPECT_EQ(session_.Text(record, "Filename"), Samples(c.file));
    }
    EXPECT_EQ(seen, c.records) << c.file;
  }
}

TEST_F(RecordsTest, ARecordShowsItsTextAndThirtyFields) {
  IArtifactAdapterPtr record = session_.Locate("File(FilePath='" + Samples("data/parts.dat") + "')|FileRecord(Position=4)");
  ASSERT_TRUE(record != nullptr);
  EXPECT_EQ(session_.Text(record, "Text"), "P-400,\"Screw, M4\",steel,16");
  EXPECT_EQ(session_.Text(record, "Field04"), "16");
  EXPECT_EQ(session_.Text(record, "Field05"), "<FIELD INDEX OUT OF RANGE>");
  EXPECT_EQ(session_.Text(record, "Field30"), "<FIELD INDEX OUT OF RANGE>");
  const _variant_t position = session_.Property(record, "Position");
  EXPECT_EQ(position.vt, VT_I4);
  EXPECT_EQ(long(position), 4);
}

TEST_F(RecordsTest, LocatingByKeyAndByPosition) {
  const std::string folder = vorm::testing::NewFolder("records");
  const std::string path = vorm::testing::WriteFile(
      folder + "/twice.dat", "#FIELD_DELIMITER ,\n#KEY_FIELDS 1\nk1,first\nk2,second\nk1,third\n");
  const std::string file = "File(FilePath='" + path + "')";
  struct Case {
    std::string locator, second;
  };
  const Case cases[] = {
      {file + "|FileRecord(UniqueKey='k1')", "first"},  // the first of two records with that key
      {file + "|FileRecord(UniqueKey='k2')", "second"},
      {file + "|FileRecord(Position=1)", "first"},
      {file + "|FileRecord(Position=3)", "third"},
  };
  for (const Case& c : cases) {
    Failure failure;
    IArtifactAdapterPtr record = session_.Locate(c.locator, &failure);
    ASSERT_TRUE(record != nullptr) << c.locator << ": " << failure.description;
    EXPECT_EQ(session_.Text(record, "Field02"), c.second) << c.locator;
    EXPECT_EQ(session_.Text(record, "Filename"), path);
    // The record's context artifact is its File.
    IUnknown* context = nullptr;
    ASSERT_EQ(record->GetArtifact(&context), S_OK);
    ASSERT_NE(context, nullptr);
    IArtifactAdapterPtr owner(IUnknownPtr(context, false));
    EXPECT_EQ(session_.TypeOf(owner), "File");
    EXPECT_EQ(session_.Text(owner, "Path"), path);
  }
}

TEST_F(RecordsTest, OnlyARecordFoundByKeyHoldsTheFilesRuntimeObject) {
  const std::string file = "File(FilePath='" + Samples("data/parts.dat") + "')";
  const auto native = [](IArtifactAdapter* artifact) {
    IUnknown* object = nullptr;
    EXPECT_TRUE(SUCCEEDED(artifact->GetNativeObject(&object)));
    IUnknownPtr held(object, false);
    return held != nullptr;
  };
  IArtifactAdapterPtr byKey = session_.Locate(file + "|FileRecord(UniqueKey='P-200')");
  IArtifactAdapterPtr byPosition = session_.Locate(file + "|FileRecord(Position=2)");
  ASSERT_TRUE(byKey != nullptr && byPosition != nullptr);
  EXPECT_TRUE(native(byKey));
  EXPECT_FALSE(native(byPosition));
  EXPECT_FALSE(native(session_.Related(File(Samples("data/parts.dat")), "Records").at(1)));
}

TEST_F(RecordsTest, RecordsThatAreNotThereGiveNumberedMessages) {
  const std::string parts = Samples("data/parts.dat");
  const std::string file = "File(FilePath='" + parts + "')";
  struct Case {
    std::string locator, message;
  };
  const Case cases[] = {
      {file + "|FileRecord(UniqueKey='P-999')", "Record with key \"P-999\" not found in file \"" + parts + "\""},
      {file + "|FileRecord(UniqueKey='p-100')", "Record with key \"p-100\" not found in file \"" + parts + "\""},
      {file + "|FileRecord(Position=0)", "Record with position \"0\" not found in file \"" + parts + "\""},
      {file + "|FileRecord(Position=-2)", "Record with position \"-2\" not found in file \"" + parts + "\""},
      {file + "|FileRecord(Position=5)", "Record with position \"5\" not found in file \"" + parts + "\""},
  };
  for (const Case& c : cases) {
    Failure failure;
    EXPECT_TRUE(session_.Locate(c.locator, &failure) == nullptr) << c.locator;
    EXPECT_TRUE(FAILED(failure.hr)) << c.locator;
    EXPECT_EQ(failure.description, c.message) << c.locator;
  }
  // A position that is no number: a message naming it (deliberate: README,
  // Decisions), not the bare type mismatch.
  IArtifactAdapterPtr partsFile = File(parts);
  Failure failure;
  EXPECT_TRUE(session_.LocateWith(session_.TypeId("FileRecord"), 2, {_variant_t(_bstr_t("second"))}, &failure,
                                  partsFile) == nullptr);
  EXPECT_TRUE(FAILED(failure.hr));
  EXPECT_EQ(failure.description,
            "Wrong value for the Position of a record of file " + parts + ": \"second\" is not a whole number");
  // Still answering.
  EXPECT_TRUE(session_.Locate(file + "|FileRecord(Position=1)") != nullptr);
}

TEST_F(RecordsTest, AnOverlongRecordEndsTheRequestWithItsMessage) {
  const std::string folder = vorm::testing::NewFolder("long");
  const std::string path =
      vorm::testing::WriteFile(folder + "/long.dat", "first\n" + std::string(8192, 'x') + "\nlast\n");
  IArtifactAdapterPtr file = File(path);
  Failure failure;
  EXPECT_TRUE(session_.Related(file, "Records", &failure).empty());
  EXPECT_TRUE(FAILED(failure.hr));
  EXPECT_EQ(failure.description, "Record longer than buffer size or ifstream failed");
  failure = {};
  EXPECT_TRUE(session_.Locate("File(FilePath='" + path + "')|FileRecord(UniqueKey='last')", &failure) == nullptr);
  EXPECT_EQ(failure.description, "Record longer than buffer size or ifstream failed");
  // The record before it is found.
  EXPECT_TRUE(session_.Locate("File(FilePath='" + path + "')|FileRecord(Position=1)") != nullptr);
}

TEST_F(RecordsTest, ReadingsOfAFileShareTheRecordsStillHeldAndNotTheChangedOnes) {
  const std::string folder = vorm::testing::NewFolder("shared");
  const std::string path = vorm::testing::WriteFile(folder + "/shared.dat", "a 1\nb 2\nc 3\n");
  IArtifactAdapterPtr file = File(path);
  std::vector<IArtifactAdapterPtr> first = session_.Related(file, "Records");
  ASSERT_EQ(first.size(), 3u);
  std::vector<IArtifactAdapterPtr> second = session_.Related(file, "Records");
  ASSERT_EQ(second.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(first[i].GetInterfacePtr(), second[i].GetInterfacePtr()) << i;

  // A record changed in the file, and one more: new objects with the new
  // text, while the unchanged records stay shared.
  vorm::testing::WriteFile(path, "a 1\nb 20\nc 3\nd 4\n");
  std::vector<IArtifactAdapterPtr> third = session_.Related(file, "Records");
  ASSERT_EQ(third.size(), 4u);
  EXPECT_EQ(third[0].GetInterfacePtr(), first[0].GetInterfacePtr());
  EXPECT_NE(third[1].GetInterfacePtr(), first[1].GetInterfacePtr());
  EXPECT_EQ(session_.Text(third[1], "Field02"), "20");
  EXPECT_EQ(session_.Text(first[1], "Field02"), "2");
  EXPECT_EQ(session_.Text(third[3], "Field02"), "4");

  // Records nobody holds any more are read anew; the one still held stays
  // shared, and the new reading's records are shared by the reading after.
  const IArtifactAdapterPtr held = first[0];
  first.clear();
  second.clear();
  third.clear();
  std::vector<IArtifactAdapterPtr> fourth = session_.Related(file, "Records");
  ASSERT_EQ(fourth.size(), 4u);
  EXPECT_EQ(fourth[0].GetInterfacePtr(), held.GetInterfacePtr());
  EXPECT_EQ(session_.Text(fourth[1], "Field02"), "20");
  EXPECT_EQ(session_.Text(fourth[2], "UniqueKey"), "c");
  const std::vector<IArtifactAdapterPtr> fifth = session_.Related(file, "Records");
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(fifth[i].GetInterfacePtr(), fourth[i].GetInterfacePtr()) << i;
}

// A file's records asked for one at a time, each let go before the next,
// as a report that writes them in turn: every one arrives. (The places of
// shared records once went with each record let go and were made again up
// to the next: this read then took minutes instead of seconds.)
TEST_F(RecordsTest, RecordsLetGoOneByOneAllArriveFromAFileOfMany) {
  const std::string folder = vorm::testing::NewFolder("onebyone");
  constexpr long kRecords = 200000;
  std::string content;
  for (long i = 0; i < kRecords; ++i) content += "k" + std::to_string(i) + " " + std::to_string(i) + "\n";
  IArtifactAdapterPtr file = File(vorm::testing::WriteFile(folder + "/many.dat", content));
  long seen = 0;
  EXPECT_EQ(session_.EachRelated(file, "Records", [&](IArtifactAdapter*) { ++seen; }), kRecords);
  EXPECT_EQ(seen, kRecords);
}

// A header line changed while the records are held: each record keeps its
// position, its text and its key, but is split otherwise, so the reading
// after the change gets records of its own.
TEST_F(RecordsTest, AChangedHeaderGivesNewRecordsThoughTheirTextsStayTheSame) {
  struct Case {
    std::string before, after, field02Before, field02After;
  };
  const Case cases[] = {
      {"#FIELD_DELIMITER ,\n", "#FIELD_DELIMITER ;\n", "x;y", ",x"},
      {"#FIELD_DELIMITER ,\n#QUOTE_DELIMITER '\n", "#FIELD_DELIMITER ,\n#QUOTE_DELIMITER x\n", "x;y", ";y"},
  };
  const std::string records = "\"k\",x;y\n\"k2\",z\n";
  for (const Case& c : cases) {
    const std::string path = vorm::testing::WriteFile(vorm::testing::NewFolder("header") + "/h.dat", c.before + records);
    IArtifactAdapterPtr file = File(path);
    const std::vector<IArtifactAdapterPtr> held = session_.Related(file, "Records");
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(session_.Text(held[0], "Field02"), c.field02Before) << c.before;
    vorm::testing::WriteFile(path, c.after + records);
    const std::vector<IArtifactAdapterPtr> read = session_.Related(file, "Records");
    ASSERT_EQ(read.size(), 2u);
    EXPECT_NE(read[0].GetInterfacePtr(), held[0].GetInterfacePtr()) << c.after;
    EXPECT_EQ(session_.Text(read[0], "Field02"), c.field02After) << c.after;
    EXPECT_EQ(session_.Text(read[0], "UniqueKey"), session_.Text(held[0], "UniqueKey")) << c.after;
    EXPECT_EQ(session_.Text(held[0], "Field02"), c.field02Before) << c.before;
  }
}

TEST_F(RecordsTest, FilesWhoseNamesAreNoValidUtf8KeepTheirBytes) {
  for (const std::string& name : {std::string("Grüße ☃.dat"), std::string("latin") + char(0xE9) + ".dat"}) {
    const std::string folder = vorm::testing::NewFolder("names");
    vorm::testing::WriteFile(folder + "/" + name, "a 1\nb 2\n");
    Failure failure;
    IArtifactAdapterPtr directory = session_.Locate("Directory(DirectoryPath='" + folder + "')", &failure);
    ASSERT_TRUE(directory != nullptr) << failure.description;
    const std::vector<IArtifactAdapterPtr> contents = session_.Related(directory, "Contents");
    ASSERT_EQ(contents.size(), 1u);
    failure = {};
    const std::vector<IArtifactAdapterPtr> records = session_.Related(contents[0], "Records", &failure);
    ASSERT_EQ(records.size(), 2u) << failure.description;
    EXPECT_EQ(session_.Text(records[1], "Field02"), "2");
  }
}

}  // namespace
}  // namespace folvantest
