/*
 * Exercises the Win32 registry calls and the vorm::win helpers against hives kept as text files,
 * with one .reg file per root key in a folder. The fixture points the process at a fresh folder
 * before each test and puts the earlier one back afterwards, so its tests share no keys. Many
 * tests write through the API, drop the cache and read again, which forces the data through the
 * file. Others plant or inspect the file directly, or fork children that write the same hive, to
 * check parsing, locking, cache refresh and clean-up after killed writers.
 */
#include "platform/win/registry.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/testsupport/test_folders.h"
#include "platform/win/hive.h"

namespace {

using vorm::testing::ReadFile;
using vorm::testing::WriteFile;

// The registry folder is a setting of the whole process, so every test that touches it goes
// through this fixture. The static helpers need only a handle and return the registry's own code;
// Create and Open check the code themselves and return the handle.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must be read before the switch below, or TearDown would put back the test's own folder.
    previous_ = vorm::win::RegistryFolder();
    folder_ = vorm::testing::NewFolder("registry");
    vorm::win::SetRegistryFolder(folder_);
  }
  // The tests after these find the process's registry as they would alone.
  void TearDown() override { vorm::win::SetRegistryFolder(previous_); }

  // Builds the path at which the tests expect a root key's hive, e.g. HKEY_USERS gives folder_ +
  // "/HKEY_USERS.reg". Used both to plant hives and to look at what was written.
  std::string HiveFile(const char* root) const { return folder_ + "/" + root + ".reg"; }

  // Forgets what this process has cached, so the next call reads the file.
  void DropCache() { vorm::win::SetRegistryFolder(folder_); }

  // A failure is recorded without ending the test, and the handle is then returned as the call
  // left it. The caller owns the handle and has to close it with RegCloseKey. Missing parent keys
  // on the path are made too.
  HKEY Create(HKEY root, const char* path, REGSAM access = KEY_ALL_ACCESS) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExA(root, path, 0, nullptr, 0, access, nullptr, &key, nullptr), ERROR_SUCCESS) << path;
    return key;
  }

  // Like Create, but the key must exist already; a missing one counts as a test failure. Tests
  // that expect an error call RegOpenKeyExA directly.
  HKEY Open(HKEY root, const char* path, REGSAM access = KEY_ALL_ACCESS) {
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExA(root, path, 0, access, &key), ERROR_SUCCESS) << path;
    return key;
  }

  // Passes exactly the bytes given and adds no terminator, so tests can store unterminated text,
  // data with zeros inside or a wrong length for the type.
  static LONG SetBytes(HKEY key, const char* name, DWORD type, const std::string& bytes) {
    return RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()), DWORD(bytes.size()));
  }

  // The + 1 stores the terminating zero as part of the data: "abc" is written as 4 bytes.
  static LONG SetText(HKEY key, const char* name, const std::string& text) {
    return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), DWORD(text.size() + 1));
  }

  // The value's type and bytes, read with a size query first.
  static LONG Query(HKEY key, const char* name, DWORD& type, std::string& bytes) {
    DWORD size = 0;
    LONG rc = RegQueryValueExA(key, name, nullptr, &type, nullptr, &size);
    // When the size query fails, `bytes` keeps what it held before; callers look at the code
    // first.
    if (rc != ERROR_SUCCESS) return rc;
    // The buffer must have its full size before the second call, which writes straight into it and
    // takes `size` as the room available.
    bytes.assign(size, '\0');
    rc = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(bytes.data()), &size);
    // `size` now holds what the second call reported, so the string ends up with exactly the
    // stored bytes, any terminating zero included.
    bytes.resize(size);
    return rc;
  }

  std::string previous_;  // the registry folder before the test
  // This test's own folder; its hives and their lock and save files all appear here.
  std::string folder_;
};

// Runs `body` in a child process and waits for it; the child's exit code.
int RunChild(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  // Leaves with _exit so that the child neither runs the parent's exit handlers nor flushes output
  // buffers copied by the fork. The child must never return into the test runner, which would then
  // run the remaining tests twice.
  if (pid == 0) ::_exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  // -1 stands for a child that was ended by a signal; it can't be mistaken for an exit code, which
  // lies between 0 and 255.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The four bytes of `v` as they lie in memory, which is how REG_DWORD data is passed to and from
// the API. On a little-endian machine 42 gives 2a 00 00 00.
std::string Dword(DWORD v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

// Round trip through the hive file: all values are set first, the cache is dropped, and each is
// read back and compared by type and bytes. The end of the test pins the file's text form as well.
TEST_F(RegistryTest, ValuesOfEveryTypeSurviveTheFile) {
  // `written` and `read` differ only where the registry normalises text: a missing terminator is
  // added and data after the first zero is cut.
  struct Case {
    const char* name;
    DWORD type;
    std::string written;
    std::string read;
  };
  // Strings with zeros inside carry an explicit length, since a plain literal would stop at the
  // first zero. "ab\0cd\0" is 6 bytes and comes back as the 3 bytes "ab\0"; "abc" comes back as 4.
  // The two-byte REG_DWORD shows that data of an unusual length is kept as it is instead of being
  // padded.
  const std::vector<Case> cases = {
      {"Text", REG_SZ, std::string("/opt/vorm\0", 10), std::string("/opt/vorm\0", 10)},
      {"Unterminated", REG_SZ, "abc", std::string("abc\0", 4)},
      {"Cut at zero", REG_SZ, std::string("ab\0cd\0", 6), std::string("ab\0", 3)},
      {"Escapes", REG_SZ, std::string("q\"b\\s\nt\t\x01 end\0", 14), std::string("q\"b\\s\nt\t\x01 end\0", 14)},
      {"Grüße \"quoted\"", REG_SZ, std::string("日本語\0", 10), std::string("日本語\0", 10)},
      {"", REG_SZ, std::string("default\0", 8), std::string("default\0", 8)},
      {"Expand", REG_EXPAND_SZ, std::string("%HOME%/x\0", 9), std::string("%HOME%/x\0", 9)},
      {"Multi", REG_MULTI_SZ, std::string("a\0bc\0\0", 6), std::string("a\0bc\0\0", 6)},
      {"Dword", REG_DWORD, Dword(42), Dword(42)},
      {"Short dword", REG_DWORD, "\x01\x02", "\x01\x02"},
      {"Qword", REG_QWORD, std::string("\x01\x02\x03\x04\x05\x06\x07\x88", 8),
       std::string("\x01\x02\x03\x04\x05\x06\x07\x88", 8)},
      {"Binary", REG_BINARY, std::string(100, '\xab'), std::string(100, '\xab')},
      {"Empty binary", REG_BINARY, "", ""},
      {"None", REG_NONE, std::string("\0\xff", 2), std::string("\0\xff", 2)},
      {"Odd type", 0x1234, "xyz", "xyz"},
  };
  HKEY key = Create(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvern Software\\VormWord");
  for (const Case& c : cases) ASSERT_EQ(SetBytes(key, c.name, c.type, c.written), ERROR_SUCCESS) << c.name;
  // The handle stays open across this. The queries below use it again, so a handle has to find its
  // key anew in the hive read from the file.
  DropCache();
  for (const Case& c : cases) {
    DWORD type = 0;
    std::string bytes;
    ASSERT_EQ(Query(key, c.name, type, bytes), ERROR_SUCCESS) << c.name;
    EXPECT_EQ(type, c.type) << c.name;
    EXPECT_EQ(bytes, c.read) << c.name;
  }
  RegCloseKey(key);

  // Fixes the format on disk: 42 is written as eight hex digits, 0000002a, the unnamed value as @,
  // and a REG_MULTI_SZ as hex(7) with its bytes in order. Control characters in text are escaped,
  // so a value stays on one line.
  const std::string text = ReadFile(HiveFile("HKEY_LOCAL_MACHINE"));
  EXPECT_NE(text.find("[SOFTWARE\\Halvern Software\\VormWord]\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\"Text\"=\"/opt/vorm\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("@=\"default\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\"Dword\"=dword:0000002a\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\"Multi\"=hex(7):61,00,62,63,00,00\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\"Escapes\"=\"q\\\"b\\\\s\\nt\\t\\x01 end\"\n"), std::string::npos) << text;
}

// Checks how lenient the parser is with files people edit: mixed line endings, blanks around
// headings and the equals sign, short numbers, comments and continued hex lists.
TEST_F(RegistryTest, HandWrittenHiveIsRead) {
  // "AtRoot" stands before any heading and so belongs to the root key itself. The list runs over
  // two lines joined by the backslash and yields 61 00 62 00 00. The second heading spells its
  // parent path in another case.
  WriteFile(HiveFile("HKEY_CURRENT_USER"),
            "; written by hand\r\n"
            "\"AtRoot\"=dword:7\r\n"
            "\r\n"
            "  [Software\\Vorm]  \r\n"
            "@ = \"dflt\"\r\n"
            "\"List\"=hex(7):61,00,\\\r\n"
            "    62,00,00\r\n"
            "[software\\VORM\\Deeper]\n"
            "\"Big\"=qword:1\n");
  // The first use of this hive since SetUp changed the folder, so it reads the file just written.
  HKEY key = Open(HKEY_CURRENT_USER, "Software\\Vorm");
  DWORD type = 0;
  std::string bytes;
  // A null name means the default value, which the file writes as @.
  EXPECT_EQ(Query(key, nullptr, type, bytes), ERROR_SUCCESS);
  EXPECT_EQ(bytes, std::string("dflt\0", 5));
  EXPECT_EQ(Query(key, "List", type, bytes), ERROR_SUCCESS);
  EXPECT_EQ(type, DWORD(REG_MULTI_SZ));
  EXPECT_EQ(bytes, std::string("a\0b\0\0", 5));
  DWORD subkeys = 0;
  EXPECT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subkeys, 1u);  // the two spellings of the path name one key
  RegCloseKey(key);
  // Root keys can be used as handles without being opened. dword:7 has a single digit and still
  // gives a full four-byte value.
  EXPECT_EQ(Query(HKEY_CURRENT_USER, "AtRoot", type, bytes), ERROR_SUCCESS);
  EXPECT_EQ(bytes, Dword(7));
}

// Calls the parser directly on text in memory, so it needs neither the fixture nor a folder.
TEST(HiveParser, ReportsTheLineOfTheFault) {
  // `line` counts from 1, and `words` is a fragment that the message must contain.
  struct Case {
    const char* text;
    int line;
    const char* words;
  };
  const Case cases[] = {
      {"[a]\n\"x\"=\"ok\"\n\"y\"=dword:123456789\n", 3, "dword"},
      {"[a]\n\"x\" \"no equals\"\n", 2, "'='"},
      {"[a]\n\"x\"=\"unterminated\n", 2, "quote"},
      {"[a]\n\"x\"=\"bad \\q escape\"\n", 2, "escape"},
      {"[a]\n\"x\"=hex:01,zz\n", 2, "zz"},
      {"[a]\n\"x\"=hex(7):01,\\\n", 2, "end of the file"},
      {"; c\n[a\\\\b]\n", 2, "key path"},
      {"[a\n", 1, "]"},
      {"\n\nplain words\n", 3, "expected"},
      {"[a]\n\"x\"=text\n", 2, "unknown value data"},
  };
  for (const Case& c : cases) {
    vorm::win::detail::RegKey root;
    std::string error;
    EXPECT_FALSE(vorm::win::detail::ParseHive(c.text, "/r/HIVE.reg", root, error)) << c.text;
    // rfind with start position 0 matches only at the beginning, so this is a "starts with" test:
    // the first case must begin with "/r/HIVE.reg:3: ". The path handed to the parser only labels
    // the message.
    EXPECT_EQ(error.rfind("/r/HIVE.reg:" + std::to_string(c.line) + ": ", 0), 0u) << c.text << " -> " << error;
    EXPECT_NE(error.find(c.words), std::string::npos) << error;
  }
}

// Pins the size protocol of RegQueryValueExA: `size` goes in as the room in bytes and comes out as
// the size of the data, also when the room was too small.
TEST_F(RegistryTest, QuerySizeRules) {
  HKEY key = Create(HKEY_CURRENT_USER, "Sizes");
  ASSERT_EQ(SetText(key, "Name", "abc"), ERROR_SUCCESS);

  DWORD type = 0;
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExA(key, "Name", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 4u);  // the terminating zero counts
  EXPECT_EQ(type, DWORD(REG_SZ));

  char buffer[8];
  // Filled with non-zero bytes so that the string comparison below passes only if the call wrote
  // the terminating zero itself.
  std::memset(buffer, 'x', sizeof buffer);
  // One byte short of the 4 that "abc" takes with its zero. The call must fail and still report 4,
  // so that a caller can enlarge its buffer and try again.
  size = 3;
  EXPECT_EQ(RegQueryValueExA(key, "Name", nullptr, nullptr, reinterpret_cast<LPBYTE>(buffer), &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 4u);
  size = 4;
  EXPECT_EQ(RegQueryValueExA(key, "Name", nullptr, nullptr, reinterpret_cast<LPBYTE>(buffer), &size), ERROR_SUCCESS);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(RegQueryValueExA(key, "Name", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);  // exists

  // A buffer without a size gives the call no limit to write within, so it is refused; leaving out
  // both, as above, is a valid test for existence.
  EXPECT_EQ(RegQueryValueExA(key, "Name", nullptr, nullptr, reinterpret_cast<LPBYTE>(buffer), nullptr),
            ERROR_INVALID_PARAMETER);
  DWORD reserved = 0;
  EXPECT_EQ(RegQueryValueExA(key, "Name", &reserved, nullptr, nullptr, &size), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegQueryValueExA(key, "Missing", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegQueryValueExA(key, nullptr, nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);  // no default
  // Four bytes are announced but no data pointer is given.
  EXPECT_EQ(RegSetValueExA(key, "Bad", 0, REG_BINARY, nullptr, 4), ERROR_NOACCESS);
  RegCloseKey(key);
}

// Lookups ignore ASCII case, while enumeration shows the spelling used when the key or value was
// first made.
TEST_F(RegistryTest, NamesIgnoreCaseAndKeepTheirFirstSpelling) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, "Software\\Halvern");
  ASSERT_EQ(SetText(key, "Vorm_Home", "/one"), ERROR_SUCCESS);
  RegCloseKey(key);

  HKEY again = Open(HKEY_LOCAL_MACHINE, "SOFTWARE\\HALVERN");
  // Has to overwrite the value set as Vorm_Home instead of adding a second one; the enumeration at
  // index 1 further down proves that only one exists.
  ASSERT_EQ(SetText(again, "VORM_HOME", "/two"), ERROR_SUCCESS);
  std::string value;
  EXPECT_TRUE(vorm::win::ReadRegistryString(HKEY_LOCAL_MACHINE, "software\\halvern", "vorm_home", value));
  EXPECT_EQ(value, "/two");

  char name[32];
  DWORD nameSize = sizeof name;
  ASSERT_EQ(RegEnumValueA(again, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_STREQ(name, "Vorm_Home");
  // The previous call replaced the room with the length of the name it found, so the full room is
  // set again before the next one.
  nameSize = sizeof name;
  ASSERT_EQ(RegEnumKeyExA(HKEY_LOCAL_MACHINE, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_STREQ(name, "Software");
  EXPECT_EQ(RegEnumValueA(again, 1, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  RegCloseKey(again);

  // Only ASCII letters fold; other bytes must match exactly.
  ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_CURRENT_USER, "Ünïcode", "Ä", "x"), ERROR_SUCCESS);
  EXPECT_TRUE(vorm::win::ReadRegistryString(HKEY_CURRENT_USER, "Ünïcode", "Ä", value));
  EXPECT_FALSE(vorm::win::ReadRegistryString(HKEY_CURRENT_USER, "Ünïcode", "ä", value));
}

// Covers what opening, creating and closing report for existing, missing and malformed paths and
// for handles that are no longer valid.
TEST_F(RegistryTest, OpenAndCreateResults) {
  DWORD disposition = 0;
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "A\\B\\C", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, DWORD(REG_CREATED_NEW_KEY));
  RegCloseKey(key);
  // Names the same key in lower case and with a trailing backslash. It must be found, not created,
  // so the disposition changes to "opened existing".
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "a\\b\\c\\", 0, nullptr, 0, KEY_READ, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, DWORD(REG_OPENED_EXISTING_KEY));
  RegCloseKey(key);

  // `open` is the code expected from RegOpenKeyExA for the path.
  struct Case {
    const char* path;
    LONG open;
  };
  // One trailing backslash is accepted, but a leading or doubled one is a bad path. A forward
  // slash is an ordinary character of a name, so "A/B" is one key that doesn't exist. Empty and
  // null paths mean the handle's own key.
  const Case cases[] = {
      {"A\\B", ERROR_SUCCESS},       {"A\\B\\", ERROR_SUCCESS},
      {"A/B", ERROR_FILE_NOT_FOUND}, {"A\\X", ERROR_FILE_NOT_FOUND},
      {"\\A", ERROR_BAD_PATHNAME},   {"A\\\\B", ERROR_BAD_PATHNAME},
      {"", ERROR_SUCCESS},           {nullptr, ERROR_SUCCESS},
  };
  for (const Case& c : cases) {
    // A non-null filler: the null expected after a failed open can then only have come from the
    // call.
    key = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, c.path, 0, KEY_READ, &key), c.open) << (c.path ? c.path : "null");
    if (c.open == ERROR_SUCCESS) {
      EXPECT_NE(key, HKEY_CURRENT_USER);  // always a new handle
      EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    } else {
      EXPECT_EQ(key, nullptr);
    }
  }
  EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "\\Lead", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_BAD_PATHNAME);
  EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Bad\x01Name", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "A", 0, KEY_READ, nullptr), ERROR_INVALID_PARAMETER);

  // The old functions hand back the caller's own handle for an empty subkey.
  HKEY parent = Open(HKEY_CURRENT_USER, "A");
  EXPECT_EQ(RegOpenKeyA(parent, "", &key), ERROR_SUCCESS);
  EXPECT_EQ(key, parent);
  EXPECT_EQ(RegCreateKeyA(parent, nullptr, &key), ERROR_SUCCESS);
  EXPECT_EQ(key, parent);
  EXPECT_EQ(RegOpenKeyA(parent, "b\\C", &key), ERROR_SUCCESS);
  EXPECT_NE(key, parent);
  RegCloseKey(key);

  // Bad and closed handles.
  EXPECT_EQ(RegCloseKey(parent), ERROR_SUCCESS);
  // The second close must fail, as must the uses of this handle that follow: its number no longer
  // stands for a key.
  EXPECT_EQ(RegCloseKey(parent), ERROR_INVALID_HANDLE);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExA(parent, "x", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegOpenKeyExA(parent, "B", 0, KEY_READ, &key), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(nullptr), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
  // This value lies in the range Windows reserves for predefined root keys, yet it is refused here
  // like any unknown handle.
  EXPECT_EQ(RegOpenKeyExA(reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000004u)), "A", 0, KEY_READ, &key),
            ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegFlushKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
}

// Rights are fixed when a handle is opened and checked on each use of that handle. The same key is
// opened three ways, so differing results come from the handles alone.
TEST_F(RegistryTest, AccessRightsOfAHandleAreEnforced) {
  HKEY setup = Create(HKEY_LOCAL_MACHINE, "Rights\\Existing");
  ASSERT_EQ(SetText(setup, "v", "1"), ERROR_SUCCESS);
  RegCloseKey(setup);

  HKEY reader = Open(HKEY_LOCAL_MACHINE, "Rights", KEY_READ);
  HKEY writer = Open(HKEY_LOCAL_MACHINE, "Rights", KEY_WRITE);
  // The generic right has to be mapped to the registry's read rights, or the enumeration through
  // this handle below would be denied.
  HKEY generic = Open(HKEY_LOCAL_MACHINE, "Rights", 0x80000000u /* GENERIC_READ */);
  HKEY key = nullptr;
  char name[16];
  DWORD size = sizeof name;

  EXPECT_EQ(SetText(reader, "x", "1"), ERROR_ACCESS_DENIED);
  // No value "x" exists yet. The answer is "access denied" and not "not found", so the rights are
  // checked before the value is looked up.
  EXPECT_EQ(RegDeleteValueA(reader, "x"), ERROR_ACCESS_DENIED);
  // Making a new subkey needs a right that the reader lacks. The next call uses the same function
  // on a subkey that exists, which merely opens it and therefore succeeds.
  EXPECT_EQ(RegCreateKeyExA(reader, "New", 0, nullptr, 0, KEY_READ, nullptr, &key, nullptr), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegCreateKeyExA(reader, "Existing", 0, nullptr, 0, KEY_READ, nullptr, &key, nullptr), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(RegDeleteTreeA(reader, nullptr), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegEnumKeyExA(reader, 0, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(RegEnumKeyA(generic, 0, name, sizeof name), ERROR_SUCCESS);

  EXPECT_EQ(SetText(writer, "x", "1"), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExA(writer, "x", nullptr, nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
  // Set again because the successful enumeration through the reader left the length of a name
  // here.
  size = sizeof name;
  EXPECT_EQ(RegEnumKeyExA(writer, 0, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegEnumValueA(writer, 0, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegQueryInfoKeyA(writer, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_ACCESS_DENIED);
  // Opening a subkey needs no rights on the parent handle.
  EXPECT_EQ(RegOpenKeyExA(writer, "Existing", 0, KEY_READ, &key), ERROR_SUCCESS);
  size = 0;
  EXPECT_EQ(RegQueryValueExA(key, "v", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  RegCloseKey(key);
  for (HKEY k : {reader, writer, generic}) RegCloseKey(k);
}

// Goes through the ways to delete: a single key, a handle's own key, a whole tree, only the
// contents of a key, and single values. Handles opened beforehand show what happens to them when
// their key goes.
TEST_F(RegistryTest, DeletingKeys) {
  HKEY setup = Create(HKEY_CURRENT_USER, "T\\Parent\\Child\\Grandchild");
  ASSERT_EQ(SetText(setup, "v", "1"), ERROR_SUCCESS);
  RegCloseKey(setup);
  // Both handles are opened before anything is deleted, since the checks below depend on handles
  // that outlive their key.
  HKEY child = Open(HKEY_CURRENT_USER, "T\\Parent\\Child");
  HKEY grandchild = Open(HKEY_CURRENT_USER, "T\\Parent\\Child\\Grandchild");

  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "T\\Parent"), ERROR_ACCESS_DENIED);  // has subkeys
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "T\\Nothing"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, ""), ERROR_ACCESS_DENIED);  // a root key stays
  EXPECT_EQ(RegDeleteKeyA(child, "GRANDCHILD"), ERROR_SUCCESS);

  // Handles to a deleted key report it; closing them still works.
  DWORD size = 0;
  char name[16];
  EXPECT_EQ(RegQueryValueExA(grandchild, "v", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
  EXPECT_EQ(SetText(grandchild, "v", "2"), ERROR_KEY_DELETED);
  EXPECT_EQ(RegEnumValueA(grandchild, 0, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExA(grandchild, "Below", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_KEY_DELETED);
  EXPECT_EQ(RegCloseKey(grandchild), ERROR_SUCCESS);

  // An empty subkey deletes the handle's own key.
  EXPECT_EQ(RegDeleteKeyA(child, ""), ERROR_SUCCESS);
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "T\\Parent\\Child", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  RegCloseKey(child);

  // A tree goes whole; without a subkey only the contents go.
  setup = Create(HKEY_CURRENT_USER, "T\\Parent\\X\\Y");
  ASSERT_EQ(SetText(setup, "v", "1"), ERROR_SUCCESS);
  RegCloseKey(setup);
  HKEY parent = Open(HKEY_CURRENT_USER, "T\\Parent");
  ASSERT_EQ(SetText(parent, "p", "1"), ERROR_SUCCESS);
  // With a subkey named, X itself goes along with Y; that is why the same call right after it
  // finds nothing.
  EXPECT_EQ(RegDeleteTreeA(HKEY_CURRENT_USER, "T\\Parent\\X"), ERROR_SUCCESS);
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "T\\Parent\\X\\Y", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteTreeA(HKEY_CURRENT_USER, "T\\Parent\\X"), ERROR_FILE_NOT_FOUND);
  RegCloseKey(Create(HKEY_CURRENT_USER, "T\\Parent\\Z"));
  EXPECT_EQ(RegDeleteTreeA(parent, nullptr), ERROR_SUCCESS);
  // Preset to 9 so that the zeros expected below must have been written by the call.
  DWORD subkeys = 9, values = 9;
  EXPECT_EQ(RegQueryInfoKeyA(parent, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subkeys, 0u);
  EXPECT_EQ(values, 0u);

  // The value went when the tree below `parent` was cleared, although the key and its handle
  // stayed usable.
  EXPECT_EQ(RegDeleteValueA(parent, "p"), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(SetText(parent, "p", "1"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueA(parent, "P"), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExA(parent, "p", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(parent);
}

// Checks the order of keys and values, the end of an enumeration, the buffer rules and the totals
// of RegQueryInfoKeyA, all on one key with four subkeys and three values.
TEST_F(RegistryTest, Enumeration) {
  HKEY key = Create(HKEY_CLASSES_ROOT, "CLSID");
  for (const char* name : {"beta", "Alpha", "_under", "Gamma"}) RegCloseKey(Create(key, name));
  ASSERT_EQ(SetText(key, "second", "22"), ERROR_SUCCESS);
  ASSERT_EQ(SetBytes(key, "first", REG_DWORD, Dword(1)), ERROR_SUCCESS);
  ASSERT_EQ(SetText(key, "", "d"), ERROR_SUCCESS);

  // Subkeys in the order of their upper-cased names ('_' sorts after letters).
  std::vector<std::string> keys;
  char name[8];
  DWORD size = sizeof name;
  FILETIME written{0, 0};
  LONG rc;
  // `size` goes in as the room including the zero and comes out as the length without it. It is
  // therefore reset after each name; otherwise "_under" would be offered only the room left by the
  // shorter "Gamma" and fail.
  for (DWORD i = 0; (rc = RegEnumKeyExA(key, i, name, &size, nullptr, nullptr, nullptr, &written)) == ERROR_SUCCESS;
       ++i) {
    EXPECT_EQ(size, std::strlen(name));
    keys.push_back(name);
    size = sizeof name;
  }
  EXPECT_EQ(rc, ERROR_NO_MORE_ITEMS);
  EXPECT_EQ(keys, (std::vector<std::string>{"Alpha", "beta", "Gamma", "_under"}));
  EXPECT_NE(written.dwHighDateTime, 0u);

  size = 5;  // "Alpha" needs 6 with its zero
  EXPECT_EQ(RegEnumKeyExA(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  // The older function takes the room by value. It counts the zero as well, so 5 is too small for
  // "Alpha" and 6 is enough.
  EXPECT_EQ(RegEnumKeyA(key, 0, name, 5), ERROR_MORE_DATA);
  EXPECT_EQ(RegEnumKeyA(key, 0, name, 6), ERROR_SUCCESS);
  EXPECT_STREQ(name, "Alpha");

  // Values in the order they were first set; the default value has no name.
  struct Expected {
    const char* name;
    DWORD type;
    DWORD size;
  };
  // Sizes count the terminating zero of text: "22" takes 3 bytes and "d" takes 2, while the
  // REG_DWORD takes 4.
  const Expected expected[] = {{"second", REG_SZ, 3}, {"first", REG_DWORD, 4}, {"", REG_SZ, 2}};
  for (DWORD i = 0; i < 3; ++i) {
    DWORD nameSize = sizeof name;
    DWORD type = 0;
    DWORD dataSize = 0;
    ASSERT_EQ(RegEnumValueA(key, i, name, &nameSize, nullptr, &type, nullptr, &dataSize), ERROR_SUCCESS);
    EXPECT_STREQ(name, expected[i].name);
    EXPECT_EQ(nameSize, std::strlen(expected[i].name));
    EXPECT_EQ(type, expected[i].type);
    EXPECT_EQ(dataSize, expected[i].size);
  }
  DWORD nameSize = 6;  // "second" needs 7
  EXPECT_EQ(RegEnumValueA(key, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  nameSize = sizeof name;
  // Here the name fits and only the data doesn't: "22" needs 3 bytes and 2 are offered. The needed
  // size is reported even so.
  BYTE data[2];
  DWORD dataSize = sizeof data;
  EXPECT_EQ(RegEnumValueA(key, 0, name, &nameSize, nullptr, nullptr, data, &dataSize), ERROR_MORE_DATA);
  EXPECT_EQ(dataSize, 3u);
  nameSize = sizeof name;
  EXPECT_EQ(RegEnumValueA(key, 3, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);

  DWORD subkeys = 0, maxKey = 0, values = 0, maxName = 0, maxData = 0, classSize = 4;
  // Starts out non-empty so that the empty class name checked below has to come from the call.
  char keyClass[4] = "xyz";
  ASSERT_EQ(RegQueryInfoKeyA(key, keyClass, &classSize, nullptr, &subkeys, &maxKey, nullptr, &values, &maxName,
                             &maxData, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subkeys, 4u);
  // The longest names are counted without the zero, whereas the largest data size is in bytes as
  // stored; here the REG_DWORD's 4 beats the 3 of "22".
  EXPECT_EQ(maxKey, 6u);  // "_under"
  EXPECT_EQ(values, 3u);
  EXPECT_EQ(maxName, 6u);  // "second"
  EXPECT_EQ(maxData, 4u);
  EXPECT_STREQ(keyClass, "");
  EXPECT_EQ(classSize, 0u);
  RegCloseKey(key);
}

// Covers RegSetValueA and RegQueryValueA, which reach the default value of a subkey by its path,
// and the two string helpers, which take an empty name for the same value.
TEST_F(RegistryTest, DefaultValueOfASubkey) {
  // The length passed is 0, yet 7 bytes are stored: the call measures the text itself and adds the
  // zero. It also makes both keys on the path.
  EXPECT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, "Vorm.AddIn\\CLSID", REG_SZ, "{1234}", 0), ERROR_SUCCESS);
  LONG size = 0;
  EXPECT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, "vorm.addin\\clsid", nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 7);
  char buffer[8];
  size = 6;
  EXPECT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, "Vorm.AddIn\\CLSID", buffer, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 7);
  size = sizeof buffer;
  EXPECT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, "Vorm.AddIn\\CLSID", buffer, &size), ERROR_SUCCESS);
  EXPECT_STREQ(buffer, "{1234}");
  EXPECT_EQ(size, 7);

  // A key without a default value reads as the empty text.
  size = sizeof buffer;
  // This key exists only because it was made on the way to CLSID. The older call reports success
  // with just a zero, size 1, where RegQueryValueExA reports a missing default value as not found.
  EXPECT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, "Vorm.AddIn", buffer, &size), ERROR_SUCCESS);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(size, 1);
  EXPECT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, "Missing", buffer, &size), ERROR_FILE_NOT_FOUND);
  // This function stores text only; other types are refused.
  EXPECT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, "X", REG_DWORD, "1", 2), ERROR_INVALID_PARAMETER);

  // Making a subkey or setting the handle's own key takes rights on the
  // handle; setting an existing subkey does not.
  HKEY reader = Open(HKEY_CLASSES_ROOT, "Vorm.AddIn", KEY_READ);
  EXPECT_EQ(RegSetValueA(reader, "NewSub", REG_SZ, "{5678}", 0), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegSetValueA(reader, "", REG_SZ, "{5678}", 0), ERROR_ACCESS_DENIED);
  // Succeeds through the same read-only handle that was refused twice above, because CLSID exists
  // and is not the handle's own key.
  EXPECT_EQ(RegSetValueA(reader, "CLSID", REG_SZ, "{5678}", 0), ERROR_SUCCESS);
  RegCloseKey(reader);

  std::string value;
  EXPECT_EQ(vorm::win::WriteRegistryString(HKEY_CLASSES_ROOT, "Vorm.AddIn", "", "Vorm add-in"), ERROR_SUCCESS);
  EXPECT_TRUE(vorm::win::ReadRegistryString(HKEY_CLASSES_ROOT, "Vorm.AddIn", "", value));
  EXPECT_EQ(value, "Vorm add-in");
  HKEY key = Open(HKEY_CLASSES_ROOT, "Vorm.AddIn");
  ASSERT_EQ(SetBytes(key, "Number", REG_DWORD, Dword(5)), ERROR_SUCCESS);
  RegCloseKey(key);
  // The value exists but isn't text, and the helper returns false rather than converting it.
  EXPECT_FALSE(vorm::win::ReadRegistryString(HKEY_CLASSES_ROOT, "Vorm.AddIn", "Number", value));
  EXPECT_FALSE(vorm::win::ReadRegistryString(HKEY_CLASSES_ROOT, "Vorm.AddIn", "Missing", value));
}

// Writes in one folder, looks in a second and returns to the first. The value must be missing in
// between and found again afterwards, so hives cached for one folder may not leak into another.
TEST_F(RegistryTest, MovingTheRegistryFolderSwitchesHives) {
  EXPECT_EQ(vorm::win::RegistryFolder(), folder_);
  ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_USERS, "K", "v", "first folder"), ERROR_SUCCESS);
  const std::string other = vorm::testing::NewFolder("other-registry");
  vorm::win::SetRegistryFolder(other);
  std::string value;
  EXPECT_FALSE(vorm::win::ReadRegistryString(HKEY_USERS, "K", "v", value));
  vorm::win::SetRegistryFolder(folder_);
  EXPECT_TRUE(vorm::win::ReadRegistryString(HKEY_USERS, "K", "v", value));
  EXPECT_TRUE(std::filesystem::exists(folder_ + "/HKEY_USERS.reg"));
}

// The parent keeps the hive cached while children change the file, and each of its reads must
// return what is in the file by then.
TEST_F(RegistryTest, AnotherProcessesWritesAreSeen) {
  ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, "Shared", "Value", "aaaa"), ERROR_SUCCESS);
  std::string value;
  ASSERT_TRUE(vorm::win::ReadRegistryString(HKEY_LOCAL_MACHINE, "Shared", "Value", value));  // now cached

  HKEY held = Open(HKEY_LOCAL_MACHINE, "Shared", KEY_READ);
  // Same length, written right away: the cache must still notice.
  for (const char* next : {"bbbb", "cccc", "dddd"}) {
    ASSERT_EQ(RunChild([&] {
                return vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, "Shared", "Value", next) == ERROR_SUCCESS ? 0
                                                                                                                    : 1;
              }),
              0);
    ASSERT_TRUE(vorm::win::ReadRegistryString(HKEY_LOCAL_MACHINE, "Shared", "Value", value));
    EXPECT_EQ(value, next);
  }
  // An open handle sees a new value and a deletion by another process.
  ASSERT_EQ(RunChild([] {
              return vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, "Shared", "Other", "new") == ERROR_SUCCESS ? 0
                                                                                                                   : 1;
            }),
            0);
  DWORD size = 0;
  // `held` was opened before the child added this value, so the handle must look in the refreshed
  // hive and not in the one it was opened on.
  EXPECT_EQ(RegQueryValueExA(held, "Other", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  ASSERT_EQ(RunChild([] { return RegDeleteTreeA(HKEY_LOCAL_MACHINE, "Shared") == ERROR_SUCCESS ? 0 : 1; }), 0);
  EXPECT_EQ(RegQueryValueExA(held, "Other", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
  RegCloseKey(held);
}

// Four processes write 40 values each into one hive. Each write has to read, change and save the
// file as one step under a lock, or a process saving an older copy would drop values another had
// just added.
TEST_F(RegistryTest, ConcurrentProcessesLoseNoWrites) {
  constexpr int kChildren = 4;
  constexpr int kValues = 40;
  std::vector<pid_t> children;
  for (int c = 0; c < kChildren; ++c) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      int failures = 0;
      for (int i = 0; i < kValues; ++i) {
        // The name carries both numbers, so no two writes share a value: child 2 writes c2v3 into
        // Common and c2v4 into Own2.
        const std::string name = "c" + std::to_string(c) + "v" + std::to_string(i);
        // Half into a key of their own, half into the key all share.
        const std::string key = i % 2 ? "Common" : "Own" + std::to_string(c);
        // Adds 1 for each failed write. The total only decides the exit code, which is how the
        // parent learns of a failure, since checks made in a child would not reach the parent's
        // results.
        failures += vorm::win::WriteRegistryString(HKEY_CURRENT_USER, key, name, name) != ERROR_SUCCESS;
      }
      ::_exit(failures == 0 ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // Makes the parent read the file the children left; all 160 values must be there.
  DropCache();
  for (int c = 0; c < kChildren; ++c) {
    for (int i = 0; i < kValues; ++i) {
      const std::string name = "c" + std::to_string(c) + "v" + std::to_string(i);
      const std::string key = i % 2 ? "Common" : "Own" + std::to_string(c);
      std::string value;
      EXPECT_TRUE(vorm::win::ReadRegistryString(HKEY_CURRENT_USER, key, name, value)) << key << "\\" << name;
      EXPECT_EQ(value, name);
    }
  }
  // Nothing but the hive and its lock file is left behind.
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
    const std::string file = entry.path().filename().string();
    EXPECT_TRUE(file == "HKEY_CURRENT_USER.reg" || file == ".HKEY_CURRENT_USER.reg.lock") << file;
  }
}

// A process that ended of itself: its number runs nothing.
pid_t EndedProcess() {
  // Reaping the child with waitpid matters: until then it stays a zombie whose number still counts
  // as taken, and the process would look alive.
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

// A writer killed during a save can leave its .tmp file behind. The test makes such leftovers,
// adds two save files that must be kept, performs one more write and compares the folder's exact
// contents.
TEST_F(RegistryTest, WritersKilledHalfwayLeaveNoSaveFileOnceTheNextWriteIsDone) {
  // The long text makes each save large, which gives the kills a better chance of landing inside
  // one.
  ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_CURRENT_USER, "Killed", "v", std::string(20000, 'x')), ERROR_SUCCESS);
  // Killed at moments spread over their writes, or as soon as a save file
  // shows that one is writing the hive.
  const auto writing = [&] {
    // Looks for any save file in the folder; writers create them under names ending in .tmp.
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
      if (entry.path().extension() == ".tmp") return true;
    return false;
  };
  for (int k = 0; k < 30; ++k) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      // Never ends by itself. Only the SIGKILL below stops it, wherever it happens to be in its
      // write.
      for (int i = 0;; ++i)
        vorm::win::WriteRegistryString(HKEY_CURRENT_USER, "Killed", "v", std::string(20000, 'x') + std::to_string(i));
    }
    // Odd rounds wait a fixed time that grows with k, from 3700 microseconds at k = 1 to 23300 at
    // k = 29. Even rounds poll for a save file and give up after 20000 tries, so the loop can't
    // hang.
    if (k % 2) {
      ::usleep(3000 + 700 * k);
    } else {
      for (int polls = 0; polls < 20000 && !writing(); ++polls) ::usleep(50);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  // The save file of a live writer of this machine (this process), and one
  // whose writer runs elsewhere, on a machine sharing the folder: its
  // number runs nothing here, but it holds the file's lock.
  const std::string prefix = folder_ + "/.HKEY_CURRENT_USER.reg.";
  // The process number in the name tells whose save file it is. This one carries the number of the
  // running test, so clean-up must leave it alone.
  const std::string live = WriteFile(prefix + std::to_string(::getpid()) + ".live01.tmp", "x");
  const std::string elsewhere = WriteFile(prefix + std::to_string(EndedProcess()) + ".else01.tmp", "x");
  const int held = ::open(elsewhere.c_str(), O_RDONLY);
  // The lock has to be held while the next write cleans up, since it is the only sign that this
  // file is still in use. Closing the descriptor afterwards releases it.
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  DropCache();
  ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_CURRENT_USER, "After", "v", "1"), ERROR_SUCCESS);
  ::close(held);
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) left.push_back(entry.path().string());
  std::sort(left.begin(), left.end());
  // Compared in full, so a single save file remaining from the 30 killed writers fails the test.
  // Both lists are sorted because directory order isn't defined.
  std::vector<std::string> expected = {HiveFile("HKEY_CURRENT_USER"), folder_ + "/.HKEY_CURRENT_USER.reg.lock", live,
                                       elsewhere};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
  std::string value;
  EXPECT_TRUE(vorm::win::ReadRegistryString(HKEY_CURRENT_USER, "Killed", "v", value));
  // Which write came last before a kill is unknown, so only the common start is checked. All 20000
  // characters must be there, which a half-written hive would not give.
  EXPECT_EQ(value.rfind(std::string(20000, 'x'), 0), 0u);
}

// The same promise as for processes, within one process: four threads, each with its own handle to
// one key, write and read at once.
TEST_F(RegistryTest, ConcurrentThreadsLoseNoWrites) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      HKEY key = nullptr;
      RegCreateKeyExA(HKEY_CURRENT_CONFIG, "Threads", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
      for (int i = 0; i < 25; ++i) {
        // Keeps names apart between threads: thread 2 at i = 7 writes t207. With 25 values each,
        // the ranges 0-24, 100-124, 200-224 and 300-324 never meet.
        const DWORD v = DWORD(t * 100 + i);
        RegSetValueExA(key, ("t" + std::to_string(v)).c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4);
        DWORD read = 0, size = 4;
        RegQueryValueExA(key, ("t" + std::to_string(v)).c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&read),
                         &size);
      }
      RegCloseKey(key);
    });
  }
  for (auto& t : threads) t.join();
  HKEY key = Open(HKEY_CURRENT_CONFIG, "Threads", KEY_READ);
  DWORD values = 0;
  ASSERT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  // 4 threads times 25 values. The calls inside the threads are not checked, so this count is what
  // reveals a lost write.
  EXPECT_EQ(values, 100u);
  RegCloseKey(key);
}

// A hive that can't be parsed is refused as a whole, for reading and writing alike, so that no
// save replaces what a person could still repair.
TEST_F(RegistryTest, CorruptHiveIsReportedAndNeverOverwritten) {
  // Puts a good hive in place first, so the damaged file must be noticed even though an earlier
  // state was already in use.
  ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, "Fine", "v", "1"), ERROR_SUCCESS);
  const std::string path = HiveFile("HKEY_LOCAL_MACHINE");
  const std::string corrupt = "[Software]\n\"Good\"=\"1\"\n\"Bad\"=dword:xyz\n";
  WriteFile(path, corrupt);

  std::string value;
  // "Good" stands before the faulty line and is valid by itself, yet it isn't returned: nothing is
  // taken from a hive that fails to parse.
  EXPECT_FALSE(vorm::win::ReadRegistryString(HKEY_LOCAL_MACHINE, "Software", "Good", value));
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, KEY_READ, &key), ERROR_BADDB);
  EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_BADDB);
  EXPECT_EQ(vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, "Software", "Other", "x"), ERROR_BADDB);
  EXPECT_EQ(RegDeleteTreeA(HKEY_LOCAL_MACHINE, "Software"), ERROR_BADDB);
  EXPECT_EQ(RegSetValueExA(HKEY_LOCAL_MACHINE, "x", 0, REG_SZ, reinterpret_cast<const BYTE*>(""), 1), ERROR_BADDB);
  EXPECT_EQ(ReadFile(path), corrupt);
  EXPECT_EQ(vorm::win::LastRegistryError().rfind(path + ":3: ", 0), 0u) << vorm::win::LastRegistryError();

  // The other hives are not affected.
  EXPECT_EQ(vorm::win::WriteRegistryString(HKEY_CURRENT_USER, "Software", "v", "1"), ERROR_SUCCESS);

  // Once fixed by hand, the hive is used again.
  WriteFile(path, "[Software]\n\"Good\"=\"1\"\n");
  EXPECT_TRUE(vorm::win::ReadRegistryString(HKEY_LOCAL_MACHINE, "Software", "Good", value));
  EXPECT_EQ(value, "1");
  // Writing works again without dropping the cache by hand, so the earlier failure isn't
  // remembered once the file has changed.
  EXPECT_EQ(vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, "Software", "Other", "x"), ERROR_SUCCESS);
}

// With the owner's write permission removed from the hive, a write must be denied and the old
// value stay readable.
TEST_F(RegistryTest, ReadOnlyHiveRefusesWrites) {
  // The file's mode decides, so the refusal holds when tests run as root.
  ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, "K", "v", "1"), ERROR_SUCCESS);
  const std::string path = HiveFile("HKEY_LOCAL_MACHINE");
  std::filesystem::permissions(path, std::filesystem::perms::owner_read);
  EXPECT_EQ(vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, "K", "v", "2"), ERROR_ACCESS_DENIED);
  std::string value;
  EXPECT_TRUE(vorm::win::ReadRegistryString(HKEY_LOCAL_MACHINE, "K", "v", value));
  EXPECT_EQ(value, "1");
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

}  // namespace
