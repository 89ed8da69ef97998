// One call of Query in this process: the replies of the commands, the
// failure replies and their statuses, the reply buffer, and the element
// cache seen through construction, refresh and clean.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "rtdomain/dispatcher.h"
#include "rtdomain/messages.h"
#include "rtdomain/protocol.h"
#include "rtdomain/registry.h"
#include "rtdomain/tests/rtfixture.h"

namespace vorm::rt::testing {
namespace {

using RtQuery = RtTest;

TEST_F(RtQuery, VersionsAndNotes) {
  const Reply version = Ask("#ProtocolVersion#\n");
  EXPECT_EQ(version.header, "Success       4\n");
  EXPECT_EQ(version.text, "1.0\n");
  EXPECT_EQ(version.length, 4);
  EXPECT_EQ(Ask("#DomainVersion#").text, "1.0\n");
  const Reply initialize = Ask("#Initialize#");
  EXPECT_TRUE(initialize.ok());
  EXPECT_EQ(initialize.text, "Initialize - " + Message(kMsgNotSupported) + "\n");
}

TEST_F(RtQuery, FailureRepliesNameWhatWentWrong) {
  const struct {
    const char* line;
    std::string text;
  } cases[] = {
      {"", Message(kMsgBadRequest)},
      {"   \n", Message(kMsgBadRequest)},
      {"#Construct# CTestThing", Message(kMsgBadRequest)},
      {"Name", Message(kMsgBadRequest)},
      {"#cast# a", Message(kMsgBadRequest)},
      {"#cast# a b c d", "Cast - " + Message(kMsgNotSupported)},
      {"#Connect# CTestThing", Message(kMsgCannotMakeElement) + " - "},
      {"#Construct# CNoSuchClass m 1", Message(kMsgCannotMakeElement) + " - CNoSuchClass"},
      {"#Decompose# CTestThing\\x3enone", Message(kMsgNoElementForKey) + " - CTestThing>none"},
      {"#GetClass# nokey", Message(kMsgNoElementForKey) + " - nokey"},
      {"Echo nokey", Message(kMsgNoElementForKey) + " - nokey"},
  };
  for (const auto& c : cases) {
    const Reply reply = Ask(c.line);
    EXPECT_FALSE(reply.ok()) << c.line;
    EXPECT_EQ(reply.text, c.text + "\n") << c.line;
    EXPECT_EQ(reply.length, static_cast<int>(reply.text.size())) << c.line;
  }
  EXPECT_EQ(ElementCache::Size(), 0u);
}

TEST_F(RtQuery, ConstructionAnswersTheEscapedKeyAndRepeatsFromTheCache) {
  const Reply first = Ask("#Construct# CTestThing a\\x20b\\x3ec");
  ASSERT_TRUE(first.ok()) << first.text;
  // Deliberately, the identifier's ">" stays inside its part: escaped in
  // the key, and escaped again (with its backslash) in the reply.
  EXPECT_EQ(first.text, "CTestThing\\x3ea\\x20b\\x5cx3ec\n");
  EXPECT_EQ(Ask("#Construct# CTestThing a\\x20b\\x3ec").text, first.text);
  EXPECT_EQ(Counts().built, 1);
  EXPECT_EQ(ElementCache::Size(), 1u);

  const std::string key = first.text.substr(0, first.text.size() - 1);
  EXPECT_EQ(Ask("#GetClass# " + key).text, "CTestThing\n");
  EXPECT_EQ(Ask("#Decompose# " + key).text, "a\\x20b\\x3ec\n");
  EXPECT_EQ(Ask("Echo " + key).text, "a b>c\n");
  EXPECT_EQ(Ask("-1 Echo " + key).text, "a b>c\n");

  // Blanks and line ends at the edges of an identifier are part of it.
  const Reply edges = Ask("#Construct# CTestThing \\x20e\\x0a");
  EXPECT_EQ(edges.text, "CTestThing\\x3e\\x20e\\x0a\n");
  EXPECT_EQ(Ask("Echo CTestThing\\x3e\\x20e\\x0a").text, " e\n");
}

TEST_F(RtQuery, AttributeFailuresAndTheElementsErrorOperation) {
  const std::string key = "CTestThing\\x3et";
  ASSERT_TRUE(Ask("#Construct# CTestThing t").ok());
  EXPECT_EQ(Ask("Echo " + key).text, "t\n");
  EXPECT_EQ(Counts().errors, 0);

  const Reply failed = Ask("Fail " + key);
  EXPECT_FALSE(failed.ok());
  EXPECT_EQ(Counts().errors, 1);

  const Reply unknown = Ask("echo " + key);  // names are case-sensitive
  EXPECT_EQ(unknown.text, Message(kMsgUnknownAttribute) + "\n");
  EXPECT_FALSE(unknown.ok());

  const Reply described = Ask("Describe " + key);
  EXPECT_FALSE(described.ok());
  EXPECT_EQ(described.text,
            "before\n" + Message(kMsgToolCallFailed, "CTestThing") + "\nthe tool says no\n");

  // A failure no element class answers ends the request, whatever its kind.
  for (const char* attribute : {"End", "Convert"}) {
    const Reply ended = Ask(std::string(attribute) + " " + key);
    EXPECT_FALSE(ended.ok()) << attribute;
    EXPECT_EQ(ended.text, "before\n" + Message(kMsgUnexpectedFailure) + "\n") << attribute;
  }
  // The element stays and answers again.
  EXPECT_EQ(Ask("Echo " + key).text, "t\n");
}

TEST_F(RtQuery, AnElementWithoutKeyIsRefused) {
  const Reply reply = Ask("#Construct# CSString m text");
  EXPECT_FALSE(reply.ok());
  EXPECT_EQ(reply.text, Message(kMsgElementWithoutKey) + "\n" + Message(kMsgCannotMakeElement) + " - CSString\n");
  EXPECT_EQ(ElementCache::Size(), 0u);
}

TEST_F(RtQuery, AClassTheLibraryDoesNotKnowIsRefused) {
  const Reply reply = Ask("#Connect# CNoSuchClass /models/demo.rtmdl");
  EXPECT_FALSE(reply.ok());
  EXPECT_EQ(reply.text, Message(kMsgCannotMakeElement) + " - CNoSuchClass\n");
}

TEST_F(RtQuery, RefreshAndCleanForgetTheElements) {
  ASSERT_TRUE(Ask("#Construct# CTestThing t").ok());
  EXPECT_EQ(Ask("#Refresh#").text, "\n");
  EXPECT_EQ(Ask("Echo CTestThing\\x3et").text, Message(kMsgNoElementForKey) + " - CTestThing>t\n");
  ASSERT_TRUE(Ask("#Construct# CTestThing t").ok());
  EXPECT_EQ(Counts().built, 2);  // built again after the refresh
  Ask("#Refresh#");
  EXPECT_EQ(Counts().firstRefresh, 1);  // only on the process's first refresh

  ASSERT_TRUE(Ask("#Construct# CTestThing t").ok());
  const Reply clean = Ask("#Clean#");
  EXPECT_TRUE(clean.ok());
  EXPECT_EQ(Counts().clean, 1);
  EXPECT_FALSE(Ask("Echo CTestThing\\x3et").ok());
}

TEST_F(RtQuery, ReplyBufferBelongsToTheLibrary) {
  // A caller that hands back a pointer of its own (or null) must not have
  // it freed: the library frees only the buffer it handed out last.
  char own[] = "the caller's own text";
  char header[kHeaderCapacity] = {};
  char* reply = own;
  int length = 0;
  RunQuery("#ProtocolVersion#", header, &reply, &length);
  ASSERT_NE(reply, own);
  EXPECT_STREQ(reply, "1.0\n");
  EXPECT_STREQ(own, "the caller's own text");
  char* held = reply;
  reply = nullptr;
  RunQuery("#DomainVersion#", header, &reply, &length);
  EXPECT_STREQ(reply, "1.0\n");
  (void)held;  // freed by the library at this call; a sanitizer build reports a leak otherwise
}

TEST_F(RtQuery, ATooLongReplyIsAFailureThatSaysSo) {
  ASSERT_TRUE(Ask("#Construct# CTestThing t").ok());
  const Reply reply = Ask("Long CTestThing\\x3et");
  EXPECT_EQ(reply.header, "Failure      " + std::to_string(reply.length) + "\n");
  EXPECT_EQ(reply.text, Message(kMsgReplyTooLong) + "\n");
  EXPECT_EQ(Ask("#ProtocolVersion#").text, "1.0\n");
}

// Deliberately the library loads without its message files (it cannot
// refuse to load here) and fails every request with a text naming the
// files missing and the folder; files put in place later are found.
TEST_F(RtQuery, WithoutItsMessageFilesTheLibraryCannotServe) {
  const std::string own = domains_ + "/" + kOwnMessageModule;
  const std::string common = domains_ + "/" + kCommonMessageModule;
  std::filesystem::rename(own, own + ".away");
  const Reply reply = Ask("#ProtocolVersion#");
  EXPECT_FALSE(reply.ok());
  EXPECT_NE(reply.text.find("ZeltRT.rsc"), std::string::npos) << reply.text;
  EXPECT_EQ(reply.text.find("domain.rsc"), std::string::npos) << reply.text;
  EXPECT_NE(reply.text.find(domains_), std::string::npos) << reply.text;

  std::filesystem::rename(common, common + ".away");
  const Reply both = Ask("#ProtocolVersion#");
  EXPECT_NE(both.text.find("ZeltRT.rsc"), std::string::npos) << both.text;
  EXPECT_NE(both.text.find("domain.rsc"), std::string::npos) << both.text;

  std::filesystem::rename(own + ".away", own);
  std::filesystem::rename(common + ".away", common);
  EXPECT_EQ(Ask("#ProtocolVersion#").text, "1.0\n");
}

}  // namespace
}  // namespace vorm::rt::testing
