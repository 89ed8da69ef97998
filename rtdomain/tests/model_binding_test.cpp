// The model element's binding to the modelling tool: a tool found running
// stays its user's, a tool the library started is closed on "#Clean#" and
// when the library goes away; model files are named exactly; opening
// another model ends the elements of the one before; the selection reader.
#include <sys/wait.h>
#include <unistd.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/testsupport/test_folders.h"
#include "rtdomain/messages.h"
#include "rtdomain/modelmembers.h"
#include "rtdomain/tests/modelfixture.h"
#include "rtdomain/toolbinding.h"

namespace vorm::rt::modeltesting {
namespace {

using ::testing::EndsWith;
using ::testing::StartsWith;

class ModelBinding : public ModelTest {};

TEST_F(ModelBinding, AToolTheLibraryStartedIsClosedOnClean) {
  ASSERT_FALSE(FindRunningTool());
  const std::string key = ConnectModel(kWalks);
  EXPECT_EQ(key, "CModel\\x3e" + kWalks);
  EXPECT_TRUE(FindRunningTool());
  EXPECT_TRUE(Ask("#Clean#").ok);
  EXPECT_FALSE(FindRunningTool());
  EXPECT_TRUE(Ask("#Clean#").ok);
}

TEST_F(ModelBinding, AToolFoundRunningIsLeftRunning) {
  const ToolObject mine = StartToolByHand();
  ConnectModel(kWalks);
  Ask("#Clean#");
  EXPECT_TRUE(FindRunningTool());
}

// The library goes away with its process: a child connects and ends
// without "#Clean#"; the tool's call log tells whether it was closed.
TEST_F(ModelBinding, AStartedToolIsClosedWhenTheLibraryGoesAway) {
  struct Case {
    const char* name;
    bool runningBefore;
    bool closed;
  };
  for (const Case c : {Case{"started by the library", false, true}, Case{"found running", true, false}}) {
    SCOPED_TRACE(c.name);
    const std::string log = home_ + "/" + (c.runningBefore ? "running" : "started") + ".log";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      setenv("ZELTRT_CALL_LOG", log.c_str(), 1);
      const ToolObject mine = c.runningBefore ? StartToolByHand() : ToolObject();
      std::exit(Ask("#Connect# CModel " + kWalks).ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream calls(log);
    const std::string text((std::istreambuf_iterator<char>(calls)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("application Exit") != std::string::npos, c.closed) << text;
  }
}

// Deliberately, a name with wildcards and a folder are told as a missing
// model file too, before the tool is started or asked.
TEST_F(ModelBinding, AModelFileMustBeNamedExactly) {
  for (const std::string& path : {kModels + "/missing.rtm", kModels + "/*.rtm", kModels + "/walk?.rtm", kModels}) {
    SCOPED_TRACE(path);
    const Answer answer = Request("#Connect#", "CModel", path);
    EXPECT_FALSE(answer.ok);
    EXPECT_THAT(answer.text, StartsWith(Message(kMsgModelFileMissing, path) + "\n"));
    EXPECT_FALSE(FindRunningTool()) << "the tool is not started for a file that is not there";
  }
}

// A model file the tool cannot read is told with the tool's reason, which
// names the file and the line, rather than as a tool that did not answer.
TEST_F(ModelBinding, AModelFileTheToolCannotReadIsToldWithTheLine) {
  const std::string bad = vorm::testing::WriteFile(vorm::testing::NewFolder("bad") + "/bad.rtm",
                                                   "version 40\nobj m kind=Model\n  Name = unquoted\n");
  const Answer answer = Request("#Connect#", "CModel", bad);
  EXPECT_FALSE(answer.ok);
  EXPECT_THAT(answer.text, StartsWith(Message(kMsgModelNotOpened, "the model file " + bad +
                                                                      " cannot be read at line 3: expected a quoted text") +
                                      "\n"));
}

// A model whose path the tool cannot give has no key: the tool's reason is
// the answer, and without one the failed call is named. On purpose: an
// empty key part would make every such model the same one.
TEST_F(ModelBinding, AModelWhosePathTheToolCannotGiveIsNotKeyed) {
  const struct {
    const char* failure;
    std::string text;
  } cases[] = {
      {"error:0x80004005:\"the path is not known\"", "the path is not known"},
      {"error:0x80004005", Message(kMsgToolCallFailed, "CModel")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failure);
    const std::string file = vorm::testing::WriteFile(vorm::testing::NewFolder("nopath") + "/nopath.rtm",
                                                      std::string("version 40\nobj m kind=Model\n  GetFileName = ") +
                                                          c.failure + "\n");
    const Answer answer = Request("#Connect#", "CModel", file);
    EXPECT_FALSE(answer.ok);
    EXPECT_THAT(answer.text, StartsWith(c.text + "\n" + Message(kMsgCannotMakeElement)));
    Ask("#Clean#");
  }
}

TEST_F(ModelBinding, AnotherModelFileEndsTheElementsOfTheOneBefore) {
  const std::string model = ConnectModel(kWalks);
  const std::string package = Attribute("RootLogicalPackage", model).text;
  ASSERT_EQ(Attribute("Name", package).text, "Logical View");

  // Deliberately, the same file spelled otherwise is the model already
  // open: it is not opened again and its elements stay cached.
  EXPECT_EQ(ConnectModel(kModels + "/old.models/../walks.rtm"), model);
  EXPECT_EQ(Attribute("Name", package).text, "Logical View");

  ConnectModel(kOldPlant);
  const Answer gone = Attribute("Name", package);
  EXPECT_FALSE(gone.ok);
  EXPECT_THAT(gone.text, StartsWith(Message(kMsgNoElementForKey)));
}

TEST_F(ModelBinding, AnOldModelFileShowsATheToolTheLibraryStarts) {
  struct Case {
    std::string path;
    bool runningBefore;
    bool visible;
  };
  // A file whose version the library cannot tell (0) counts as old.
  const std::string unknown = vorm::testing::WriteFile(vorm::testing::NewFolder("unknown") + "/unknown.rtm",
                                                       "version 0\nobj m kind=Model\n");
  for (const Case& c : {Case{kOldPlant, false, true}, Case{kWalks, false, false}, Case{kOldPlant, true, false},
                        Case{unknown, false, true}}) {
    SCOPED_TRACE(c.path + (c.runningBefore ? " (running)" : ""));
    const ToolObject mine = c.runningBefore ? StartToolByHand() : ToolObject();
    ConnectModel(c.path);
    EXPECT_EQ(FindRunningTool().Boolean(rtkinds::application::Visible), c.visible);
    Ask("#Clean#");
    if (mine) mine.Invoke(rtkinds::application::Exit);
  }
}

TEST_F(ModelBinding, ConstructAndConnectOfAModelAreTheSame) {
  const Answer connected = Request("#Connect#", "CModel", kWalks);
  Ask("#Refresh#");
  const Answer constructed = Request("#Construct#", "CModel", kWalks);
  EXPECT_TRUE(constructed.ok);
  EXPECT_EQ(constructed.text, connected.text);
  Ask("#Refresh#");
  const Answer twice = Request("#Construct2#", "CModel", kWalks);
  EXPECT_FALSE(twice.ok);
  EXPECT_THAT(twice.text, StartsWith(Message(kMsgNoConstruct2, "CModel")));
  // The cache answers before the class is asked to build anything: the
  // model the cache holds under the request's key is "#Construct2#"'s too,
  // on purpose, although the class itself gives "#Construct2#" only 6107.
  ASSERT_TRUE(Request("#Connect#", "CModel", kWalks).ok);
  const Answer cached = Request("#Construct2#", "CModel", kWalks);
  EXPECT_TRUE(cached.ok) << cached.text;
  EXPECT_EQ(cached.text, connected.text);
}

TEST_F(ModelBinding, AnotherElementsRequestConnectsItsModelFirst) {
  const Answer package = Request("#Connect#", "CLogicalPackage", kWalks, "Logical View");
  EXPECT_TRUE(package.ok) << package.text;
  EXPECT_EQ(package.text, "CLogicalPackage\\x3e" + kWalks + "\\x3eP-0001");

  const Answer missing = Request("#Connect#", "CLogicalPackage", kModels + "/missing.rtm", "Logical View");
  EXPECT_FALSE(missing.ok);
  EXPECT_THAT(missing.text, StartsWith(Message(kMsgModelFileMissing, kModels + "/missing.rtm") + "\n" +
                                       Message(kMsgNoModel, "CLogicalPackage") + "\n"));
}

class SelectionReader : public ModelTest {};

TEST_F(SelectionReader, WithoutARunningToolOrModelItSaysSo) {
  const Answer none = Ask("#GetSelected#");
  EXPECT_FALSE(none.ok);
  EXPECT_EQ(none.text, Message(kMsgToolNotRunning));
  EXPECT_FALSE(FindRunningTool()) << "the reader never starts the tool";

  const ToolObject mine = StartToolByHand();
  const Answer noModel = Ask("#GetSelected#");
  EXPECT_FALSE(noModel.ok);
  EXPECT_EQ(noModel.text, Message(kMsgToolHasNoModel));
}

TEST_F(SelectionReader, AnswersTheModelAndTheFirstSelectedElement) {
  struct Case {
    std::string path;
    std::string selected;  // the second line; empty: none
  };
  // The first selected class given as null is an element the tool does not
  // give: nothing follows the model, and the later kinds are not asked.
  for (const Case& c : {Case{kWalks, "CLogicalPackage\\x3e" + kWalks + "\\x3eP-0002"}, Case{kOldPlant, ""},
                        Case{kModels + "/selection.rtm", ""}}) {
    SCOPED_TRACE(c.path);
    const ToolObject mine = StartToolByHand();
    mine.Invoke(rtkinds::application::OpenModel, {_variant_t(c.path.c_str())});
    const Answer answer = Ask("#GetSelected#");
    EXPECT_TRUE(answer.ok) << answer.text;
    const std::string model = "CModel\\x3e" + c.path;
    EXPECT_EQ(answer.text, c.selected.empty() ? model : model + "\n" + c.selected);
    Ask("#Clean#");
    EXPECT_TRUE(FindRunningTool()) << "a tool the reader found stays running";
    mine.Invoke(rtkinds::application::Exit);
  }
}

// A selection read from the tool the library started hands the tool to
// the user: "#Clean#" no longer closes it.
TEST_F(SelectionReader, ReadingTheSelectionHandsAStartedToolToTheUser) {
  const std::string model = ConnectModel(kWalks);
  EXPECT_THAT(Ask("#GetSelected#").text, StartsWith(model + "\n"));
  Ask("#Clean#");
  const ToolObject running = FindRunningTool();
  ASSERT_TRUE(running);
  running.Invoke(rtkinds::application::Exit);
}

}  // namespace
}  // namespace vorm::rt::modeltesting
