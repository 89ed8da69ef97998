// The legacy domain protocol from the client's side: reading headers and
// replies, binding libraries, and who frees a reply.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "base/messageids.h"
#include "base/settingstore.h"
#include "base/status.h"
#include "platform/testsupport/test_dialogs.h"
#include "platform/testsupport/test_folders.h"
#include "platform/win/driver_scripted.h"
#include "remote/legacy/domainlibrary.h"
#include "remote/legacy/queryreply.h"
#include "remote/legacy/tests/legacyfixture.h"

namespace vorm::legacy {
namespace {

using testing::LegacyTest;
using testing::Message;

// The status word and the length are read independently: only the exact word Success counts as
// success, so "success" and "Garbage" are failures that still yield 4 and 7. A length that is
// missing or not a number reads as 0 without turning a Success into a failure. 9999999 fills the
// whole seven-digit field.
TEST(ResponseHeader, IsReadAsTheLibraryWritesIt) {
  const struct {
    const char* header;
    bool failed;
    int length;
  } cases[] = {
      {"Success       4\n", false, 4},    {"Failure      12\n", true, 12},   {"Success 9999999\n", false, 9999999},
      {"Success   abc \n", false, 0},     {"success       4\n", true, 4},    {"Succes", true, 0},
      {"", true, 0},                      {"Success\n", false, 0},           {"Garbage      7\n", true, 7},
  };
  for (const auto& c : cases) {
    const ResponseHeader parsed = ParseResponseHeader(c.header);
    EXPECT_EQ(parsed.failed, c.failed) << c.header;
    EXPECT_EQ(parsed.length, c.length) << c.header;
  }
}

// Reads an answer whose reply sits in a buffer of exactly its own size, so
// that reading past it is caught by the address sanitizer.
struct Answer {
  VormStatus status;
  QueryReply reply;
};
// Calls the reader directly, with no library involved, so header, text and length can contradict
// each other. A null text leaves `copy` empty and hands the reader a null reply pointer.
Answer Read(const std::string& header, const char* text, int length) {
  char buffer[kHeaderBufferSize] = {};
  // Copying at most one byte less than the zeroed buffer holds keeps the header terminated,
  // however long the test's string is.
  std::memcpy(buffer, header.data(), std::min(header.size(), kHeaderBufferSize - 1));
  std::unique_ptr<char[]> copy;
  if (text != nullptr) {
    copy = std::make_unique<char[]>(std::strlen(text) + 1);
    std::memcpy(copy.get(), text, std::strlen(text) + 1);
  }
  Answer answer;
  ReadQueryAnswer(buffer, copy.get(), length, VormString("Orchard"), VormString("Name key"), answer.reply,
                  answer.status);
  return answer;
}

// The length counts the terminator, so an empty value is 2: one newline and one null. text() keeps
// the newline, firstLine() drops it.
TEST(QueryAnswer, ASuccessOfOneNewlineIsAnEmptyValue) {
  Answer answer = Read("Success       2\n", "\n", 2);
  EXPECT_TRUE(answer.status.isOk());
  EXPECT_EQ(answer.reply.text(), "\n");
  EXPECT_EQ(answer.reply.firstLine(), "");
}

// Ten digits, a newline and the terminator make 12. The newline stays in the status text, so
// callers comparing messages must expect it.
TEST(QueryAnswer, AFailureCarriesTheReplyAsItsText) {
  Answer answer = Read("Failure      12\n", "0123456789\n", 12);
  EXPECT_EQ(answer.status.getCode(), kStatusUnknownClass);
  EXPECT_EQ(answer.status.getText(), "0123456789\n");
  EXPECT_TRUE(answer.reply.failed());
}

// The length argument, 5, fits "1.0\n" with its terminator, and the status word is Success; the
// unreadable length in the header alone makes the answer an error. The quoted header keeps its own
// newline.
TEST(QueryAnswer, AHeaderWithoutALengthQuotesTheHeader) {
  Answer answer = Read("Success   xyz \n", "1.0\n", 5);
  EXPECT_EQ(answer.status.getCode(), kStatusUnknownClass);
  EXPECT_EQ(answer.status.getText(),
            "The information source Orchard returned an incorrect response header - \"Success   xyz \n\", check "
            "domain executable for extraneous output");
}

// The buffer has 7 bytes while both lengths claim 4096, so the reader has to stop at the
// terminator instead of trusting the count.
TEST(QueryAnswer, ALengthBeyondTheBufferCountsOnlyWhatWasReturned) {
  Answer answer = Read("Success    4096\n", "short\n", 4096);
  EXPECT_TRUE(answer.status.isOk());
  EXPECT_EQ(answer.reply.text(), "short\n");
}

// Here the length is the tighter bound: 3 gives three characters, with nothing taken off for a
// terminator.
TEST(QueryAnswer, ALengthShorterThanTheBufferCutsTheText) {
  Answer answer = Read("Success       3\n", "abcdef\n", 3);
  EXPECT_EQ(answer.reply.text(), "abc");
}

// A null reply is accepted as empty even though 5 bytes are announced; it is not turned into an
// error.
TEST(QueryAnswer, NoBufferIsAnEmptyReply) {
  Answer answer = Read("Success       5\n", nullptr, 5);
  EXPECT_TRUE(answer.status.isOk());
  EXPECT_EQ(answer.reply.text(), "");
}

class Protocol : public LegacyTest {};

// The library records each request before it trims the line end, so Requests() shows the bytes as
// sent: a newline is added to the first request and not doubled on the second.
TEST_F(Protocol, ARequestGetsExactlyOneNewline) {
  AddLibrary("Orchard");
  QueryReply reply;
  VormStatus status;
  VormInformationQuery::makeQuery(VormString("Orchard"), VormString("#Refresh#"), reply, status);
  VormInformationQuery::makeQuery(VormString("Orchard"), VormString("#Clean#\n"), reply, status);
  EXPECT_TRUE(status.isOk()) << status.getText();
  EXPECT_EQ(Requests(), "#Refresh#\n#Clean#\n");
}

TEST_F(Protocol, EveryReplyIsHandedBackToTheLibraryThatMadeIt) {
  AddLibrary("Orchard");
  // One reply object serves all 50 calls. The library frees a buffer only when the pointer comes
  // back to it in the next call, so a client that dropped the pointers would leave the count at
  // 50.
  QueryReply reply;
  for (int i = 0; i < 50; ++i) {
    VormStatus status;
    VormInformationQuery::makeQuery(VormString("Orchard"), VormString("#GetSelected#"), reply, status);
    ASSERT_TRUE(status.isOk()) << status.getText();
  }
  // The library holds only the reply it gave last, until its next call.
  EXPECT_EQ(LiveReplies(), 1);
}

TEST_F(Protocol, BrokenAnswersOfALibraryAreStatusesNotCrashes) {
  AddLibrary("Orchard");
  // The library splits a request at spaces before it decodes the escapes, so the space in the name
  // must travel as \x20 or the key would break into two arguments. The \x3e is the ">" between
  // class and name.
  const std::string key = "Garden\\x3eNorth\\x20Field";
  const struct {
    const char* attribute;
    int code;
    const char* text;
  } cases[] = {
      // A previous answer's header must not stand in for a missing one.
      {"NoHeader", kStatusUnknownClass, "The information source Orchard returned an incorrect response header - \"\""},
      {"BadHeader", kStatusUnknownClass, "incorrect response header - \"Garbage\n\""},
      {"LongLength", kStatusOk, ""},
      {"NullBuffer", kStatusOk, ""},
      {"Refuse", kStatusUnknownClass, "the keeper is away\n"},
  };
  for (const auto& c : cases) {
    QueryReply reply;
    VormStatus status;
    // A good query goes first, so a valid header and a live buffer exist that the broken answer
    // could be confused with.
    VormInformationQuery::makeQuery(VormString("Orchard"), VormString("Name " + key), reply, status);
    ASSERT_TRUE(status.isOk());
    VormInformationQuery::makeQuery(VormString("Orchard"), VormString(std::string(c.attribute) + " " + key), reply,
                                    status);
    EXPECT_EQ(status.getCode(), c.code) << c.attribute;
    // An empty expected text is found in anything, so for LongLength and NullBuffer only the code
    // is tested here; the query after the loop checks the text of LongLength.
    EXPECT_NE(status.getText().str().find(c.text), std::string::npos) << c.attribute << ": " << status.getText();
  }
  QueryReply reply;
  VormStatus status;
  VormInformationQuery::makeQuery(VormString("Orchard"), VormString("LongLength " + key), reply, status);
  EXPECT_EQ(reply.text(), "short\n");
}

TEST_F(Protocol, LibrariesThatCannotServeSayWhy) {
  AddLibrary("Hollow", VORM_HOLLOW_LIBRARY);
  // Writes plain text under the file name of a library, so the file is found but cannot be loaded.
  testing::LegacyTest::AddDescription("libBROKEN.so", "not a library");
  const struct {
    const char* domain;
    int code;
    std::string text;
  } cases[] = {
      {"Missing", kStatusNotAvailable, Message(kMsgDomainLibraryNotFound, "MISSING.DLL", domains_, "libMISSING.so")},
      {"Hollow", kStatusNotAvailable, Message(kMsgDomainLibraryWithoutQuery, "Hollow")},
      {"Broken", kStatusNotAvailable, Message(kMsgDomainLibraryNotLoaded, "BROKEN.DLL", domains_)},
  };
  for (const auto& c : cases) {
    QueryReply reply;
    VormStatus status;
    VormInformationQuery::makeQuery(VormString(c.domain), VormString("#Refresh#"), reply, status);
    EXPECT_EQ(status.getCode(), c.code) << c.domain;
    EXPECT_EQ(status.getText(), c.text) << c.domain;
  }
  // A library that did not load is not tried again.
  QueryReply reply;
  VormStatus status;
  VormInformationQuery::makeQuery(VormString("Broken"), VormString("#Refresh#"), reply, status);
  // The different message shows that no second load was attempted: the failed library stays known
  // as one without a Query function.
  EXPECT_EQ(status.getText(), Message(kMsgDomainLibraryWithoutQuery, "Broken"));
  // A missing one is looked for again.
  AddLibrary("Missing");
  status = VormStatus();
  VormInformationQuery::makeQuery(VormString("Missing"), VormString("#Refresh#"), reply, status);
  EXPECT_TRUE(status.isOk()) << status.getText();
}

TEST_F(Protocol, ALibraryThatDoesNotLoadIsShownOnlyWhenTracingSchemas) {
  AddDescription("libBROKEN.so", "not a library");
  // Two broken files are needed because a failed load is not repeated; a second query for the same
  // domain would never reach the message box.
  AddDescription("libSPOILT.so", "not a library");
  QueryReply reply;
  VormStatus status;
  // The area name is matched by case: "rschema" does not switch the message box on, "RSCHEMA"
  // below does.
  BindSettingOverride("DebugArea", "rschema");
  VormInformationQuery::makeQuery(VormString("Spoilt"), VormString("#Refresh#"), reply, status);
  EXPECT_EQ(status.getCode(), kStatusNotAvailable);
  vorm::base::ResetSettingOverrides();
  // The reset dropped the home folder along with the debug area, and without it no library would
  // be looked for.
  BindSettingOverride("VORM_HOME", VormString(home_));
  BindSettingOverride("DebugArea", "RSCHEMA");
  auto dialogs = vorm::testing::ScriptDialogs("messagebox ok text \"The following library did not load\"\n");
  status = VormStatus();
  VormInformationQuery::makeQuery(VormString("Broken"), VormString("#Refresh#"), reply, status);
  // No answers left means the box was really shown; the status still carries the load error as
  // well.
  EXPECT_EQ(dialogs->RemainingAnswers(), 0u);
  EXPECT_EQ(status.getText(), Message(kMsgDomainLibraryNotLoaded, "BROKEN.DLL", domains_));
}

// On purpose such a name names no library: one loaded from outside the
// domains folder would run though nobody installed it as a domain.
TEST_F(Protocol, ADomainNameNeverLeadsOutOfTheDomainsFolder) {
  // The link leads to a library that works, so a refusal below comes from the name and not from an
  // unusable file.
  std::filesystem::create_symlink(VORM_ORCHARD_LIBRARY, home_ + "/libOUTSIDE.so");
  for (const char* name : {"../Outside", "..\\Outside", "..", "sub/Orchard"}) {
    QueryReply reply;
    VormStatus status;
    VormInformationQuery::makeQuery(VormString(name), VormString("#Refresh#"), reply, status);
    EXPECT_EQ(status.getCode(), kStatusNotAvailable) << name;
  }
  // Refused names take up none of the limited library places, and the library outside received no
  // request.
  EXPECT_EQ(BoundDomainLibraryCount(), 0);
  EXPECT_EQ(Requests(), "");
}

TEST_F(Protocol, WithoutAHomeFolderNoLibraryIsLookedFor) {
  AddLibrary("Orchard");
  // The library is in place, but the reset removes the home folder setting, so the message has an
  // empty folder insert.
  vorm::base::ResetSettingOverrides();
  QueryReply reply;
  VormStatus status;
  VormInformationQuery::makeQuery(VormString("Orchard"), VormString("#Refresh#"), reply, status);
  EXPECT_EQ(status.getText(), Message(kMsgDomainLibraryNotFound, "ORCHARD.DLL", "", "libORCHARD.so"));
}

TEST_F(Protocol, The33rdDomainIsRefusedALibrary) {
  // Runs to the limit inclusive, so the last domain has a library file too and can be refused only
  // for the limit. With a limit of 32, D0 to D31 bind and D32 is refused.
  for (int i = 0; i <= kDomainLibraryLimit; ++i) AddLibrary("D" + std::to_string(i));
  for (int i = 0; i < kDomainLibraryLimit; ++i) {
    QueryReply reply;
    VormStatus status;
    VormInformationQuery::makeQuery(VormString("D" + std::to_string(i)), VormString("#Refresh#"), reply, status);
    ASSERT_TRUE(status.isOk()) << i << ": " << status.getText();
  }
  QueryReply reply;
  VormStatus status;
  const std::string last = "D" + std::to_string(kDomainLibraryLimit);
  VormInformationQuery::makeQuery(VormString(last), VormString("#Refresh#"), reply, status);
  EXPECT_EQ(status.getCode(), kStatusNotAvailable);
  EXPECT_EQ(status.getText(), Message(kMsgTooManyDomainLibraries, last));
  EXPECT_EQ(BoundDomainLibraryCount(), kDomainLibraryLimit);
}

// Both spellings lead to the one file libORCHARD.so, yet each is bound separately. The third query
// reuses the first binding, which makes the count 2 and not 3.
TEST_F(Protocol, NamesThatDifferInCaseAreTwoDomains) {
  AddLibrary("Orchard");
  for (const char* name : {"Orchard", "ORCHARD", "Orchard"}) {
    QueryReply reply;
    VormStatus status;
    VormInformationQuery::makeQuery(VormString(name), VormString("#Refresh#"), reply, status);
    EXPECT_TRUE(status.isOk()) << name;
  }
  EXPECT_EQ(BoundDomainLibraryCount(), 2);
}

}  // namespace
}  // namespace vorm::legacy
