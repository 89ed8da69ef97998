// Checks the shipped resource library (home/domains/vorm.rsc) against the
// code: every message the code passes has a text that takes the inserts the
// code passes, every name of base/messageids.h has a text, and no code passes
// a status code or message number as a bare number instead of a name. And
// the shipped help (home/help) against both: every help topic the code opens
// leads through the help's index to a page, and the pages' links lead to
// files that are there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/helptopics.h"
#include "base/messageids.h"
#include "base/resources.h"
#include "base/status.h"
#include "platform/testsupport/env_scope.h"
#include "base/tests/messageuse.h"
#include "platform/testsupport/test_dialogs.h"
#include "platform/win/profile.h"

namespace {

using vorm::testing::MessageUse;
using vorm::testing::NamedNumber;

// The folders of every subsystem, relative to the source root.
const std::vector<std::string>& SubsystemFolders() {
  static const std::vector<std::string> folders = {"base",     "wordops",  "ui",        "addin",    "document",
                                                   "commands", "domains",  "generator", "remote",   "edit",
                                                   "webgen",   "launcher", "rtdomain",  "adapters", "apps"};
  return folders;
}

// The header that names every status code and message number.
constexpr const char* kNamesHeader = "base/messageids.h";

const std::vector<NamedNumber>& HeaderNames() {
  static const std::vector<NamedNumber> names = [] {
    std::ifstream in(std::string(VORM_SHIPPED_HOME "/../") + kNamesHeader, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return vorm::testing::ReadNamedNumbers(text.str());
  }();
  return names;
}

// The message numbers that the code of every subsystem passes, found by
// reading its sources (see messageuse.h for how).
const std::vector<MessageUse>& CodeUses() {
  static const std::vector<MessageUse> uses =
      vorm::testing::FindMessageUses(vorm::testing::ReadSources(VORM_SHIPPED_HOME "/..", SubsystemFolders()));
  return uses;
}

// The inserts a text takes: the k of each "%k" that FormatMessageText fills.
std::set<int> InsertsOf(const std::string& text) {
  std::set<int> inserts;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '%') continue;
    const char c = text[i + 1];
    if (c >= '1' && c <= '9') inserts.insert(c - '0');
    if (c >= 'A' && c <= 'Z') inserts.insert(10 + (c - 'A'));
  }
  return inserts;
}

// The texts an installation gives in its own vorm.rsc when it has a domain
// whose first OPEN argument takes the form "A::B" (its alias, that
// argument's alias and the name of the OPEN editor's extra row): no
// shipped domain takes that form, so the shipped library names none.
bool InstallationNamesIt(unsigned id) {
  return id == kMsgExtraRowDomain || id == kMsgExtraRowArgument || id == kMsgExtraArgumentRow;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The help topics the code uses, with a place that uses each: the numbers
// it passes to ShowHelpTopic (Vorm Help, the Help buttons of the dialogs and
// editors) and to AddHelpTopic (the topics of Help Topics, which the
// start-up maps by name).
std::map<unsigned, std::string> HelpTopicsInUse() {
  std::map<unsigned, std::string> topics;
  for (const MessageUse& use : CodeUses())
    if (use.reaches == "ShowHelpTopic" || use.reaches == "AddHelpTopic") topics.emplace(use.id, use.where);
  return topics;
}

class ShippedMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    VormString candidate;
    ASSERT_TRUE(vorm::base::LoadResourceLibraryFrom(VORM_SHIPPED_HOME, "", candidate)) << candidate;
  }
  void TearDown() override { vorm::base::ResetResourceStrings(); }
};

}  // namespace

TEST_F(ShippedMessages, EveryMessageTheLibraryUsesHasAText) {
  const unsigned used[] = {
      kResProductName,        kMsgCannotLoad,           kMsgInBrackets,          kMsgExtensionsNotLoaded,
      kMsgDomainNotLoaded,    kMsgFolderNotCreated,     kMsgFoldersNotSet,       kMsgSettingsFileMissing,
      kMsgNoCommandShell,     kMsgCommandExitStatus,    kMsgCommandWaitFailed,   kMsgCopyTargetExists,
      kMsgCopySourceMissing,  kMsgCopyFailed,           kMsgCommandNotStarted,   kMsgOutputFileNotOpened,
      kMsgOutputFileNotRead,
      kMsgCommandFailed,      kMsgPictureFormatUnknown, kMsgPictureSizeMissing,  kMsgPictureUnitMissing,
      kMsgPictureNameMissing, kMsgCommandCompleted,     kMsgNoTemporaryFile,     kMsgProgramNotStarted,
      kMsgChooseFileOrFolder, kMsgChooseFolder,         kResHomeVariable,        kResResourceVariable,
      kResUserDataVariable,   kResRegistryKey,          kResSettingsSection,     kResSettingsFileName,
      kResResourceFileName,   kResLogFileName,          kResHelpFolder,          kResHelpIndexFileName,
      kResHelpIndexSection,   kMsgNoHelpForTopic,       kMsgHelpFileNotFound,    kMsgBoxCaption,
  };
  for (unsigned id : used) EXPECT_FALSE(LoadResourceString(id).isEmpty()) << id;
  for (int code = -1; code <= 67; ++code)
    EXPECT_FALSE(StatusCodeMessage(static_cast<unsigned>(code)).isEmpty()) << code;
}

TEST_F(ShippedMessages, InsertsAndNamesMatchTheCode) {
  struct Case {
    unsigned id;
    const char* inserts;
  } withInserts[] = {
      {kMsgCannotLoad, "%1"},          {kMsgInBrackets, "%1"},        {kMsgExtensionsNotLoaded, "%1"},
      {kMsgDomainNotLoaded, "%1"},     {kMsgFolderNotCreated, "%1"},  {kMsgSettingsFileMissing, "%1"},
      {kMsgCommandExitStatus, "%1%2"}, {kMsgCommandWaitFailed, "%1"}, {kMsgCopyTargetExists, "%1%2"},
      {kMsgCopySourceMissing, "%1%2"}, {kMsgCopyFailed, "%1%2%3"},   {kMsgCommandNotStarted, "%1"},
      {kMsgOutputFileNotOpened, "%1"}, {kMsgOutputFileNotRead, "%1"}, {kMsgCommandFailed, "%1"},
      {kMsgNoTemporaryFile, "%1"},
      {kMsgNoHelpForTopic, "%1"},      {kMsgHelpFileNotFound, "%1"},
  };
  for (const auto& c : withInserts) {
    std::string text = LoadResourceString(c.id).str();
    for (const char* p = c.inserts; *p != '\0'; p += 2)
      EXPECT_NE(text.find(std::string(p, 2)), std::string::npos) << c.id << ": " << text;
  }
  // The texts that name settings, keys and files are the library's own.
  EXPECT_EQ(LoadResourceString(kResHomeVariable).str(), "VORM_HOME");
  EXPECT_EQ(LoadResourceString(kResResourceVariable).str(), "VORM_RESOURCE");
  EXPECT_EQ(LoadResourceString(kResUserDataVariable).str(), "USER_DATA");
  EXPECT_EQ(LoadResourceString(kResRegistryKey).str(), "SOFTWARE\\HALVERN SOFTWARE\\VORMWORD");
  EXPECT_EQ(LoadResourceString(kResSettingsFileName).str(), "vorm.ini");
  EXPECT_EQ(LoadResourceString(kResResourceFileName).str(), "vorm.rsc");
  EXPECT_EQ(FormatResourceString(kMsgFoldersNotSet, "x").str().find('%'), std::string::npos);
}

TEST_F(ShippedMessages, EveryNumberTheCodeUsesHasAText) {
  // A scan that reads nothing would pass: each built subsystem must show up.
  for (const char* folder : {"base/", "wordops/", "addin/", "document/", "commands/", "domains/"}) {
    bool seen = false;
    for (const MessageUse& use : CodeUses()) seen = seen || use.where.rfind(folder, 0) == 0;
    EXPECT_TRUE(seen) << "no message number found under " << folder;
  }
  std::map<unsigned, std::string> missing;
  for (const MessageUse& use : CodeUses())
    if (LoadResourceString(use.id).isEmpty() && !InstallationNamesIt(use.id)) missing.emplace(use.id, use.where);
  for (const auto& [id, where] : missing) ADD_FAILURE() << "message " << id << " (used at " << where << ") has no text";
}

TEST_F(ShippedMessages, EachTextTakesTheInsertsTheCodePasses) {
  // Known: a folder listing that fails gives kMsgCommandExitStatus the
  // pattern alone (it runs no command, so there is no exit status to show).
  const std::set<std::pair<unsigned, int>> known = {{kMsgCommandExitStatus, 1}};
  for (const MessageUse& use : CodeUses()) {
    const std::string text = LoadResourceString(use.id).str();
    if (text.empty() || known.count({use.id, use.inserts}) > 0) continue;
    std::set<int> passed;
    for (int k = 1; k <= use.inserts; ++k) passed.insert(k);
    EXPECT_EQ(InsertsOf(text), passed) << "message " << use.id << " at " << use.where << " gets " << use.inserts
                                       << " inserts: " << text;
  }
}

TEST_F(ShippedMessages, EveryNameOfTheHeaderHasAText) {
  // A header that reads as nothing would pass: its names must all be there.
  std::map<long, std::string> codes;
  std::map<long, std::string> messages;
  std::map<std::string, long> byName;
  for (const NamedNumber& named : HeaderNames()) {
    SCOPED_TRACE(named.name);
    EXPECT_TRUE(byName.emplace(named.name, named.value).second) << "named twice";
    if (named.isStatusCode) {
      EXPECT_EQ(named.name.rfind("kStatus", 0), 0u) << "a status code is a kStatus name";
      EXPECT_TRUE(codes.emplace(named.value, named.name).second) << "code " << named.value << " has two names";
      continue;
    }
    EXPECT_TRUE(named.name.rfind("kMsg", 0) == 0 || named.name.rfind("kRes", 0) == 0)
        << "a message is a kMsg or kRes name";
    EXPECT_TRUE(messages.emplace(named.value, named.name).second)
        << "message " << named.value << " is also " << messages[named.value];
    const unsigned id = static_cast<unsigned>(named.value);
    EXPECT_NE(LoadResourceString(id).isEmpty(), !InstallationNamesIt(id))
        << "message " << named.value << (InstallationNamesIt(id) ? " is named in vorm.rsc" : " has no text in vorm.rsc");
  }
  ASSERT_EQ(codes.size(), 67u) << "the codes 0 to 66";
  EXPECT_EQ(codes.begin()->first, 0);
  EXPECT_EQ(codes.rbegin()->first, 66);
  EXPECT_GT(messages.size(), 200u);
  // kMsgStatus<Meaning> is the standard message of kStatus<Meaning>.
  for (const auto& [code, name] : codes) {
    auto message = byName.find("kMsg" + name.substr(1));
    if (message == byName.end()) continue;
    EXPECT_EQ(LoadResourceString(static_cast<unsigned>(message->second)),
              StatusCodeMessage(static_cast<unsigned>(code)))
        << name;
  }
  EXPECT_EQ(byName.count("kMsgStatusOk"), 1u);
}

TEST(ShippedMessageNames, NoCallPassesABareNumber) {
  // Every message number the code passes comes from a name of the header.
  const std::string header = std::string(kNamesHeader) + ":";
  for (const MessageUse& use : CodeUses())
    EXPECT_EQ(use.writtenAt.rfind(header, 0), 0u)
        << "message " << use.id << " used at " << use.where << " is written as a number at " << use.writtenAt;
  // And every status code the code raises or tests.
  for (const std::string& where :
       vorm::testing::FindStatusCodeNumbers(vorm::testing::ReadSources(VORM_SHIPPED_HOME "/..", SubsystemFolders())))
    ADD_FAILURE() << "a status code is written as a number at " << where;
}

TEST(ShippedMessageFile, IsSortedByNumberWithOneTextEach) {
  std::ifstream file(VORM_SHIPPED_HOME "/domains/vorm.rsc", std::ios::binary);
  ASSERT_TRUE(file);
  std::string line;
  unsigned previous = 0;
  int number = 0;
  while (std::getline(file, line)) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    ASSERT_TRUE(tab != std::string::npos && tab > 0 && tab <= 9 &&
                line.find_first_not_of("0123456789") == tab && tab + 1 < line.size())
        << "line " << number << ": " << line;
    const unsigned id = static_cast<unsigned>(std::stoul(line.substr(0, tab)));
    EXPECT_GT(id, previous) << "line " << number << ": " << line;
    previous = id;
  }
}

TEST_F(ShippedMessages, EveryHelpTopicTheCodeUsesOpensAPageOfTheShippedHelp) {
  const std::map<unsigned, std::string> topics = HelpTopicsInUse();
  // A scan that finds nothing would pass: the Help buttons of the editors and
  // dialogs, Vorm Help and the start-up's topics must all show up.
  for (const char* folder : {"addin/", "edit/", "ui/", "generator/"}) {
    bool seen = false;
    for (const auto& [topic, where] : topics) seen = seen || where.rfind(folder, 0) == 0;
    EXPECT_TRUE(seen) << "no help topic found under " << folder;
  }
  ASSERT_TRUE(topics.count(kResTopicContents) > 0 && topics.count(kResTopicGettingStarted) > 0);

  const std::string home = VORM_SHIPPED_HOME;
  const std::string index = home + "/help/vormhelp.ini";
  vorm::base::ResetHelpTopics();
  EnvScope homeSetting("VORM_HOME", home);
  // With no browser here the page is not opened: one line names it.
  EnvScope display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr), browser("BROWSER", nullptr);
  for (const auto& [topic, where] : topics) {
    SCOPED_TRACE("topic " + std::to_string(topic) + " used at " + where);
    const std::string key = LoadResourceString(topic).str();
    ASSERT_FALSE(key.empty()) << "the topic has no key in vorm.rsc";
    char page[4096];
    GetPrivateProfileStringA("Topics", key.c_str(), "", page, sizeof page, index.c_str());
    ASSERT_NE(page[0], '\0') << "the key \"" << key << "\" has no entry in " << index;
    EXPECT_TRUE(std::filesystem::is_regular_file(home + "/help/" + page)) << page;
    // The whole road, as the user takes it: no box says that there is no help.
    auto dialogs = vorm::testing::ScriptDialogs();
    ::testing::internal::CaptureStderr();
    ShowHelpTopic(topic);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(dialogs->Transcript().empty()) << dialogs->Transcript()[0].text;
    EXPECT_NE(said.find(home + "/help/" + page), std::string::npos) << said;
  }
  vorm::base::ResetHelpTopics();
}

TEST(ShippedHelp, EveryPageOfTheIndexIsThereAndEveryLinkOfAPageLeadsToAFile) {
  namespace fs = std::filesystem;
  const std::string folder = VORM_SHIPPED_HOME "/help";
  // The pages the index names.
  std::istringstream index(ReadText(folder + "/vormhelp.ini"));
  std::set<std::string> indexed;
  for (std::string line; std::getline(index, line);) {
    const size_t equals = line.find('=');
    if (line.empty() || line[0] == ';' || line[0] == '[' || equals == std::string::npos) continue;
    indexed.insert(line.substr(equals + 1));
  }
  EXPECT_GT(indexed.size(), 15u);
  for (const std::string& page : indexed) EXPECT_TRUE(fs::is_regular_file(folder + "/" + page)) << page;
  // The links of every page: to a page or a file of the folder.
  static const std::regex link(R"((?:href|src)="([^"#:]*)(#[^"]*)?")");
  size_t pages = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".html") continue;
    ++pages;
    const std::string text = ReadText(entry.path().string());
    EXPECT_NE(text.find("<title>"), std::string::npos) << entry.path();
    for (auto it = std::sregex_iterator(text.begin(), text.end(), link); it != std::sregex_iterator(); ++it) {
      const std::string target = (*it)[1];
      if (target.empty()) continue;  // an anchor of the page itself
      EXPECT_TRUE(fs::is_regular_file(folder + "/" + target)) << entry.path().filename() << " links to " << target;
    }
    EXPECT_TRUE(indexed.count(entry.path().filename().string()) > 0)
        << entry.path().filename() << " is a page no topic opens";
  }
  EXPECT_EQ(pages, indexed.size());
}
