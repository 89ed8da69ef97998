#include "platform/win/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/testsupport/test_folders.h"
#include "platform/win/lasterror.h"
#include "platform/win/registry.h"

namespace {

using vorm::testing::ReadFile;
using vorm::testing::WriteFile;

const char kSample[] =
    "; settings\n"
    "[Intl]\n"
    "  sLanguage = JPN  \n"
    "iCountry=81\n"
    "Quoted = \"  spaced  \"\n"
    "Single='x'\n"
    "Half=\"open\n"
    "Empty=\n"
    "NoEquals\n"
    ";Commented=1\n"
    "\n"
    "[intl]\n"
    "sLanguage=second section of the same name\n"
    "Late=only here\n"
    "[ Other ]\n"
    "key=value\n";

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = vorm::win::RegistryFolder();
    folder_ = vorm::testing::NewFolder("profile");
    vorm::win::SetRegistryFolder(folder_);
    file_ = folder_ + "/sample.ini";
    WriteFile(file_, kSample);
  }
  // The tests after these find the process's registry as they would alone.
  void TearDown() override { vorm::win::SetRegistryFolder(previous_); }

  std::string Get(const char* section, const char* key, const char* fallback, DWORD size = 256) {
    std::vector<char> buffer(size, 'x');
    const DWORD n = GetPrivateProfileStringA(section, key, fallback, buffer.data(), size, file_.c_str());
    EXPECT_LT(n, size);
    return std::string(buffer.data(), n);
  }

  // A zero-separated list as its items, and the returned count.
  static std::vector<std::string> Items(const std::vector<char>& buffer, DWORD n) {
    std::vector<std::string> items;
    for (DWORD i = 0; i < n;) {
      std::string item(buffer.data() + i);
      i += DWORD(item.size()) + 1;
      items.push_back(item);
    }
    return items;
  }

  std::string previous_;  // the registry folder before the test
  std::string folder_;
  std::string file_;
};

TEST_F(ProfileTest, ReadingKeys) {
  struct Case {
    const char* section;
    const char* key;
    const char* fallback;
    const char* expected;
  };
  const Case cases[] = {
      {"Intl", "sLanguage", "", "JPN"},      // trimmed
      {"INTL", "SLANGUAGE", "", "JPN"},      // any case; the first section of a name wins
      {"Intl", "Quoted", "", "  spaced  "},  // quotes go, blanks inside stay
      {"Intl", "Single", "", "x"},
      {"Intl", "Half", "", "\"open"},              // unmatched quote stays
      {"Intl", "Empty", "dflt", ""},               // present but empty: not the default
      {"Intl", "NoEquals", "dflt", "dflt"},        // a key without a value reads as missing
      {"Intl", "Commented", "dflt", "dflt"},       // comments are not keys
      {"Intl", "Late", "dflt", "dflt"},            // later sections of the same name are not read
      {"Intl", "Missing", "dflt \t ", "dflt \t"},  // trailing blanks of the default go
      {"Other", "key", "", "value"},               // section names are trimmed
      {" Other\t", "key ", "", "value"},           // and so are the names given
      {"Nowhere", "key", nullptr, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Get(c.section, c.key, c.fallback), c.expected) << c.section << "/" << c.key;

  char buffer[8];
  EXPECT_EQ(
      GetPrivateProfileStringA("Intl", "sLanguage", "dflt", buffer, sizeof buffer, (folder_ + "/missing.ini").c_str()),
      4u);
  EXPECT_STREQ(buffer, "dflt");
}

TEST_F(ProfileTest, SingleTextsAreCutToTheBuffer) {
  WriteFile(file_, "[Intl]\nsLanguage=JPNX\n");
  struct Case {
    DWORD size;
    const char* expected;
  };
  for (const Case& c : {Case{4, "JPN"}, Case{5, "JPNX"}, Case{1, ""}, Case{2, "J"}}) {
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(GetPrivateProfileStringA("Intl", "sLanguage", "", buffer, c.size, file_.c_str()),
              DWORD(std::strlen(c.expected)));
    EXPECT_STREQ(buffer, c.expected);
  }
  // The default is cut the same way.
  char buffer[4];
  EXPECT_EQ(GetPrivateProfileStringA("Intl", "missing", "default", buffer, sizeof buffer, file_.c_str()), 3u);
  EXPECT_STREQ(buffer, "def");
  EXPECT_EQ(GetPrivateProfileStringA("Intl", "sLanguage", "", nullptr, 4, file_.c_str()), 0u);
}

TEST_F(ProfileTest, ListsAndTheirBufferRule) {
  std::vector<char> buffer(256, 'x');
  // Section names, each spelling as written, duplicates included.
  DWORD n = GetPrivateProfileSectionNamesA(buffer.data(), DWORD(buffer.size()), file_.c_str());
  EXPECT_EQ(Items(buffer, n), (std::vector<std::string>{"Intl", "intl", "Other"}));
  EXPECT_EQ(n, 16u);
  EXPECT_EQ(buffer[n], '\0');
  n = GetPrivateProfileStringA(nullptr, nullptr, "ignored", buffer.data(), DWORD(buffer.size()), file_.c_str());
  EXPECT_EQ(Items(buffer, n), (std::vector<std::string>{"Intl", "intl", "Other"}));

  // The keys of a section.
  n = GetPrivateProfileStringA("intl", nullptr, "", buffer.data(), DWORD(buffer.size()), file_.c_str());
  EXPECT_EQ(Items(buffer, n),
            (std::vector<std::string>{"sLanguage", "iCountry", "Quoted", "Single", "Half", "Empty", "NoEquals"}));

  // The lines of a section: trimmed around '=', quotes kept, comments left out.
  n = GetPrivateProfileSectionA("Intl", buffer.data(), DWORD(buffer.size()), file_.c_str());
  EXPECT_EQ(Items(buffer, n), (std::vector<std::string>{"sLanguage=JPN", "iCountry=81", "Quoted=\"  spaced  \"",
                                                        "Single='x'", "Half=\"open", "Empty=", "NoEquals"}));

  // Too small: cut, two zeros at the end, size - 2 returned.
  for (DWORD size : {2u, 3u, 7u, 16u}) {
    std::vector<char> small(size, 'x');
    EXPECT_EQ(GetPrivateProfileSectionNamesA(small.data(), size, file_.c_str()), size - 2) << size;
    EXPECT_EQ(small[size - 2], '\0');
    EXPECT_EQ(small[size - 1], '\0');
    EXPECT_EQ(std::string(small.data(), size - 2), std::string("Intl\0intl\0Other\0", 16).substr(0, size - 2));
  }
  std::vector<char> exact(17, 'x');  // "Intl\0intl\0Other\0" and the closing zero
  EXPECT_EQ(GetPrivateProfileSectionNamesA(exact.data(), 17, file_.c_str()), 16u);

  // Nothing to list: an empty list.
  auto expectEmpty = [&](DWORD count) {
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], '\0');
    buffer.assign(buffer.size(), 'x');
  };
  expectEmpty(GetPrivateProfileSectionA("Nowhere", buffer.data(), 256, file_.c_str()));
  expectEmpty(GetPrivateProfileStringA("Nowhere", nullptr, "dflt", buffer.data(), 256, file_.c_str()));
  expectEmpty(GetPrivateProfileSectionNamesA(buffer.data(), 256, (folder_ + "/none.ini").c_str()));
}

// A line that cannot be placed (a section line without its "]" or with an
// empty name, a key line with no key before its "=", a line holding a zero
// byte) is passed over: the keys after it stay in the section they stand in.
TEST_F(ProfileTest, LinesThatCannotBePlacedArePassedOver) {
  const std::string bad[] = {"[file", "[ ]", "[]", "  =value", std::string("[Oth\0er]", 9),
                             std::string("Gone=a\0b", 9)};
  for (const std::string& line : bad) {
    SCOPED_TRACE(line);
    WriteFile(file_, "[Folvan]\nALIAS=Files\n" + line + "\nHIDE\nLast=1\n[Next]\nk=v\n");
    std::vector<char> buffer(256, 'x');
    DWORD n = GetPrivateProfileSectionA("Folvan", buffer.data(), DWORD(buffer.size()), file_.c_str());
    EXPECT_EQ(Items(buffer, n), (std::vector<std::string>{"ALIAS=Files", "HIDE", "Last=1"}));
    n = GetPrivateProfileSectionNamesA(buffer.data(), DWORD(buffer.size()), file_.c_str());
    EXPECT_EQ(Items(buffer, n), (std::vector<std::string>{"Folvan", "Next"}));
    EXPECT_EQ(Get("Folvan", "Last", ""), "1");
  }
}

TEST_F(ProfileTest, Numbers) {
  WriteFile(file_, "[N]\nplain=42\nnegative=-5\ntrailing= 12abc\nwords=abc\nempty=\n");
  struct Case {
    const char* key;
    UINT expected;
  };
  const Case cases[] = {{"plain", 42}, {"negative", UINT(-5)}, {"trailing", 12},
                        {"words", 0},  {"empty", 7},           {"missing", 7}};
  for (const Case& c : cases) EXPECT_EQ(GetPrivateProfileIntA("N", c.key, 7, file_.c_str()), c.expected) << c.key;
}

TEST_F(ProfileTest, WritesChangeOnlyTheirLines) {
  WriteFile(file_,
            "; keep me\n"
            "[First]\n"
            "SLANGUAGE=ENU\n"
            "other = 1\n"
            "\n"
            "; about Second\n"
            "[Second]\n"
            "a=1\n"
            "b=2\n"
            "a=duplicate\n");
  ASSERT_TRUE(WritePrivateProfileStringA("first", "sLanguage", "JPN", file_.c_str()));  // keeps the file's spelling
  ASSERT_TRUE(WritePrivateProfileStringA("First", "added", "new", file_.c_str()));      // after the last key
  ASSERT_TRUE(WritePrivateProfileStringA("Second", "A", nullptr, file_.c_str()));       // every "a" goes
  ASSERT_TRUE(WritePrivateProfileStringA("Third", "x", "y z", file_.c_str()));          // a new section at the end
  ASSERT_TRUE(WritePrivateProfileStringA("Second", "missing", nullptr, file_.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("Nowhere", nullptr, nullptr, file_.c_str()));
  EXPECT_EQ(ReadFile(file_),
            "; keep me\n"
            "[First]\n"
            "SLANGUAGE=JPN\n"
            "other = 1\n"
            "added=new\n"
            "\n"
            "; about Second\n"
            "[Second]\n"
            "b=2\n"
            "[Third]\n"
            "x=y z\n");
  EXPECT_EQ(Get("Third", "x", ""), "y z");

  ASSERT_TRUE(WritePrivateProfileStringA("SECOND", nullptr, nullptr, file_.c_str()));
  EXPECT_EQ(Get("Second", "b", "gone"), "gone");
  EXPECT_EQ(ReadFile(file_).find("[Second]"), std::string::npos);
  EXPECT_NE(ReadFile(file_).find("[Third]\nx=y z\n"), std::string::npos);
}

TEST_F(ProfileTest, WritesKeepWindowsLineEndsAndAMissingFinalLineBreak) {
  WriteFile(file_, "[A]\r\nk=1\r\n[B]\r\nm=2");
  ASSERT_TRUE(WritePrivateProfileStringA("A", "n", "2", file_.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("B", "o", "3", file_.c_str()));
  EXPECT_EQ(ReadFile(file_), "[A]\r\nk=1\r\nn=2\r\n[B]\r\nm=2\r\no=3\r\n");
  EXPECT_EQ(Get("B", "m", ""), "2");
}

// Lines end in LF, CR LF or a lone CR, in any mix, and a UTF-8 byte-order
// mark stands before the first line; writing keeps each line's own end and
// the mark, and gives new lines the first line's end.
TEST_F(ProfileTest, EveryLineEndAndAByteOrderMarkRead) {
  const struct {
    std::string text;
    std::string written;  // after k=2 is set in [A] and o=3 in [B]
  } cases[] = {
      {"[A]\rk=1\r[B]\rm=2\r", "[A]\rk=2\r[B]\rm=2\ro=3\r"},
      {"\xEF\xBB\xBF[A]\nk=1\n[B]\nm=2", "\xEF\xBB\xBF[A]\nk=2\n[B]\nm=2\no=3\n"},
      {"\xEF\xBB\xBF[A]\r\nk=1\r[B]\nm=2\r\n", "\xEF\xBB\xBF[A]\r\nk=2\r[B]\nm=2\r\no=3\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    WriteFile(file_, c.text);
    EXPECT_EQ(Get("A", "k", "none"), "1");
    EXPECT_EQ(Get("B", "m", "none"), "2");
    std::vector<char> buffer(256, 'x');
    const DWORD n = GetPrivateProfileSectionNamesA(buffer.data(), DWORD(buffer.size()), file_.c_str());
    EXPECT_EQ(Items(buffer, n), (std::vector<std::string>{"A", "B"}));
    ASSERT_TRUE(WritePrivateProfileStringA("A", "k", "2", file_.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("B", "o", "3", file_.c_str()));
    EXPECT_EQ(ReadFile(file_), c.written);
  }
}

TEST_F(ProfileTest, WholeSections) {
  WriteFile(file_, "[A]\nold=1\n; note\n\n[B]\nkeep=1\n");
  const char lines[] = "x=1\0y = 2\0flag\0";
  ASSERT_TRUE(WritePrivateProfileSectionA("a", lines, file_.c_str()));
  EXPECT_EQ(ReadFile(file_), "[A]\nx=1\ny = 2\nflag\n\n[B]\nkeep=1\n");
  ASSERT_TRUE(WritePrivateProfileSectionA("C", "z=3\0", file_.c_str()));
  EXPECT_EQ(Get("C", "z", ""), "3");
  ASSERT_TRUE(WritePrivateProfileSectionA("A", nullptr, file_.c_str()));
  EXPECT_EQ(ReadFile(file_), "[B]\nkeep=1\n[C]\nz=3\n");
}

TEST_F(ProfileTest, FilesAndFailures) {
  // A bare name lies in the registry folder, made on the first write.
  const std::string bare = "fresh-" + std::to_string(::getpid()) + ".ini";
  ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "v", bare.c_str()));
  EXPECT_EQ(ReadFile(folder_ + "/" + bare), "[S]\nk=v\n");
  char buffer[16];
  EXPECT_EQ(GetPrivateProfileStringA("S", "k", "", buffer, sizeof buffer, bare.c_str()), 1u);

  // win.ini is the machine profile.
  ASSERT_TRUE(WriteProfileStringA("Intl", "sLanguage", "KOR"));
  ASSERT_TRUE(WriteProfileStringA("Intl", "iCountry", "82"));
  EXPECT_EQ(GetProfileStringA("intl", "slanguage", "", buffer, 4), 3u);
  EXPECT_STREQ(buffer, "KOR");
  EXPECT_EQ(GetProfileIntA("Intl", "iCountry", 0), 82u);
  EXPECT_EQ(GetProfileSectionA("Intl", buffer, sizeof buffer), 14u);
  EXPECT_STREQ(buffer, "sLanguage=KOR");
  EXPECT_EQ(ReadFile(folder_ + "/win.ini"), "[Intl]\nsLanguage=KOR\niCountry=82\n");

  // A missing folder is not made for a file given with its path.
  SetLastError(0);
  EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "v", (folder_ + "/no/such/dir/x.ini").c_str()));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));

  // Line breaks would turn into other lines, and a key that begins as a
  // section or a comment, holds "=" or is empty, or a section name that
  // holds "]" or is empty, would be read back otherwise: refused, file
  // untouched.
  const std::string before = ReadFile(file_);
  struct Bad {
    const char* section;
    const char* key;
    const char* value;
  };
  for (const Bad& b :
       {Bad{"Intl", "k", "v\n[Evil]"}, Bad{"Intl", "k\r", "v"}, Bad{"In\ntl", "k", "v"}, Bad{nullptr, "k", "v"},
        Bad{"Intl", "[Evil", "v"}, Bad{"Intl", " ;k", "v"}, Bad{"Intl", "k=v", "w"}, Bad{"In]tl", "k", "v"},
        Bad{" ", "k", "v"}, Bad{"Intl", "", "v"}}) {
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileStringA(b.section, b.key, b.value, file_.c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  }
  for (const char* text : {"ok=1\0bad=\n\0", "ok=1\0[Evil]\0", "ok=1\0;k=v\0", "ok=1\0 =v\0"})
    EXPECT_FALSE(WritePrivateProfileSectionA("Intl", text, file_.c_str())) << text + 5;
  EXPECT_EQ(ReadFile(file_), before);

  // A read-only file (its owner may not write it) is left as it is, also
  // when the process runs as root.
  ASSERT_EQ(::chmod(file_.c_str(), 0444), 0);
  SetLastError(0);
  EXPECT_FALSE(WritePrivateProfileStringA("Intl", "k", "v", file_.c_str()));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  EXPECT_EQ(ReadFile(file_), before);
  ::chmod(file_.c_str(), 0644);
}

TEST_F(ProfileTest, ConcurrentProcessesLoseNoWrites) {
  constexpr int kChildren = 4;
  constexpr int kKeys = 25;
  std::vector<pid_t> children;
  for (int c = 0; c < kChildren; ++c) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      bool ok = true;
      for (int i = 0; i < kKeys; ++i) {
        const std::string key = "c" + std::to_string(c) + "k" + std::to_string(i);
        ok = WritePrivateProfileStringA(i % 2 ? "Shared" : key.substr(0, 2).c_str(), key.c_str(), key.c_str(),
                                        file_.c_str()) &&
             ok;
      }
      ::_exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (int c = 0; c < kChildren; ++c) {
    for (int i = 0; i < kKeys; ++i) {
      const std::string key = "c" + std::to_string(c) + "k" + std::to_string(i);
      EXPECT_EQ(Get(i % 2 ? "Shared" : key.substr(0, 2).c_str(), key.c_str(), "lost"), key);
    }
  }
  EXPECT_EQ(Get("Intl", "sLanguage", ""), "JPN");  // the rest of the file is still there
}

}  // namespace
