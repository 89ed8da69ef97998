// Records found by key through the kept indexes: the same answers as a
// reading from the file's start, on files of every shape the reader takes,
// and the file's changes seen at once.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "adapters/files/datafile.h"
#include "adapters/files/keyindex.h"
#include "adapters/files/messages.h"
#include "adapters/framework/frwexception.h"
#include "platform/testsupport/test_folders.h"

namespace folvan {
namespace {

std::string KeysFile(const std::string& content) {
  static int count = 0;
  return vorm::testing::WriteFile(vorm::testing::NewFolder("keys") + "/file" + std::to_string(++count) + ".dat",
                                  content);
}

// What a lookup answered: the record found (its position and text), none,
// or the message of the failure it raised.
struct Answer {
  std::optional<int> position;
  std::string text;
  unsigned long failure = 0;
  bool operator==(const Answer&) const = default;
};

void PrintTo(const Answer& answer, std::ostream* out) {
  if (answer.failure) *out << "failure " << answer.failure;
  else if (answer.position) *out << "record " << *answer.position << " [" << answer.text << "]";
  else *out << "no record";
}

Answer Ask(const std::function<bool(DataFile&)>& find, const std::string& path) {
  Answer answer;
  try {
    DataFile data(path);
    if (find(data)) {
      answer.position = data.CurrentRecord().GetPosition();
      answer.text = data.CurrentRecord().GetText();
    }
  } catch (const FRWException& e) {
    answer.failure = e.GetCode();
  }
  return answer;
}

Answer FromTheStart(const std::string& path, const std::string& key) {
  return Ask([&](DataFile& data) { return data.FindRecordByKey(key); }, path);
}

Answer Indexed(KeyIndexes& indexes, const std::string& path, const std::string& key) {
  return Ask([&](DataFile& data) { return indexes.Find(data, key); }, path);
}

TEST(KeyIndexTest, AnswersAsAReadingFromTheStart) {
  struct Case {
    const char* what;
    std::string content;
    std::vector<std::string> keys;
  } cases[] = {
      {"keys given twice, letter case, none", "#FIELD_DELIMITER ,\nk1,first\nk2,second\nk1,third\n",
       {"k1", "k2", "K1", "", "k3"}},
      {"byte-order mark, CR LF, quotes and key fields",
       "\xEF\xBB\xBF#FIELD_DELIMITER ,\r\n#KEY_FIELDS 2 1\r\n\"a,b\",x\r\n\"c\"\"d\",y\r\nshort\r\n",
       {"x,a,b", "y,c\"d", "short", "x", "a,b"}},
      {"a record delimiter of its own, blank records", "#RECORD_DELIMITER ;\na one;;b two;\n\n;a three;",
       {"a", "b", "", "\n", "\na", "c"}},
      {"a record with a zero byte between the keys", std::string("#FIELD_DELIMITER ,\nk1,a\nk2,b\0c\nk3,c\n", 36),
       {"k1", "k2", "k3", "k4"}},
      {"a record too long between the keys", "k1 a\n" + std::string(9000, 'x') + "\nk3 c\n", {"k1", "k3", "k4"}},
      {"the header alone", "#FIELD_DELIMITER ,\n", {"", "a"}},
      {"nothing", "", {"", "a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = KeysFile(c.content);
    KeyIndexes indexes(std::chrono::seconds(0));
    // The first lookup reads from the start and keeps no index (a lookup
    // made once costs no memory); the second makes it, the later ones use it.
    for (int round = 1; round <= 2; ++round) {
      for (const std::string& key : c.keys) {
        EXPECT_EQ(Indexed(indexes, path, key), FromTheStart(path, key)) << "key [" << key << "], round " << round;
        if (&key == &c.keys.front() && round == 1) EXPECT_FALSE(indexes.Indexed(path));
      }
    }
    EXPECT_TRUE(indexes.Indexed(path));
  }
}

TEST(KeyIndexTest, AChangedFileIsReadAsItIsNow) {
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> change;
    Answer k2;
  } cases[] = {
      {"a record added before the key's",
       [](const std::string& path) {
         vorm::testing::WriteFile(path, "#FIELD_DELIMITER ,\nk1,one\nk0,zero\nk2,new\nk2,two\n");
       },
       Answer{3, "k2,new", 0}},
      {"the key's record written shorter",
       [](const std::string& path) { vorm::testing::WriteFile(path, "#FIELD_DELIMITER ,\nk1,one\nk2,2\n"); },
       Answer{2, "k2,2", 0}},
      {"the key gone",
       [](const std::string& path) { vorm::testing::WriteFile(path, "#FIELD_DELIMITER ,\nk1,one\n"); }, Answer{}},
      {"the header changed",
       [](const std::string& path) { vorm::testing::WriteFile(path, "#FIELD_DELIMITER ;\nk1;one\nk2,two,2\n"); },
       Answer{}},
      {"replaced by a file of the same size",
       [](const std::string& path) {
         const std::string other = KeysFile("#FIELD_DELIMITER ,\nk1,one\nk2,owt\n");
         ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
       },
       Answer{2, "k2,owt", 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = KeysFile("#FIELD_DELIMITER ,\nk1,one\nk2,two\n");
    KeyIndexes indexes(std::chrono::seconds(0));
    for (int round = 0; round < 2; ++round) ASSERT_EQ(Indexed(indexes, path, "k2"), (Answer{2, "k2,two", 0}));
    ASSERT_TRUE(indexes.Indexed(path));
    c.change(path);
    EXPECT_EQ(Indexed(indexes, path, "k2"), c.k2);
    EXPECT_EQ(Indexed(indexes, path, "k2"), c.k2);
  }
}

// A file changed within the settling time is read from its start on every
// lookup: a change to come within the same tick of the file system's clock,
// keeping the size, would not show in its times.
TEST(KeyIndexTest, AFileJustWrittenIsNotIndexed) {
  const std::string path = KeysFile("k1 one\nk2 two\n");
  KeyIndexes indexes;
  for (int round = 0; round < 3; ++round) EXPECT_EQ(Indexed(indexes, path, "k2"), (Answer{2, "k2 two", 0}));
  EXPECT_FALSE(indexes.Indexed(path));
  vorm::testing::WriteFile(path, "k1 one\nk2 owt\n");
  EXPECT_EQ(Indexed(indexes, path, "k2"), (Answer{2, "k2 owt", 0}));
}

}  // namespace
}  // namespace folvan
