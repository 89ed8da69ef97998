// The launcher's generation road and the LINK dialogs over a real template,
// with the generator's in-place work (document process, link converter,
// link editing, source visit) stood in by recording fakes installed through
// the seam, as the add-in installs the real ones.
#include <gtest/gtest.h>

#include "base/messageids.h"
#include "base/status.h"
#include "document/elementhandle.h"
#include "domains/object.h"
#include "domains/tests/testdomains.h"
#include "edit/context/commandtextstore.h"
#include "edit/launcher/editorlauncher.h"
#include "edit/links/generatorwork.h"
#include "edit/tests/edit_support.h"
#include "platform/testsupport/test_dialogs.h"
#include "ui/dialogs/generatoroptionsdialog.h"
#include "ui/dialogs/linkdialogs.h"
#include "platform/word/om/application.h"
#include "platform/word/om/document.h"

namespace edittest {
namespace {

// What the fakes saw.
struct Record {
  // Counts add up until the record is replaced by a fresh one, so a test that loops over cases
  // must reset it to compare counts for each case.
  int processes = 0;
  // Overwritten by each run, so it describes the element of the latest run only.
  bool processOnRepeat = false;
  int firstSelected = 0, secondSelected = 0;
  // The last conversion as "first|second|flag or -|first or second". It is empty only while no
  // conversion has run, because even blank inputs leave the separators, as in "||-|second".
  std::string converted;
  std::vector<std::string> relinked;
  int visits = 0;
};

// What a test wants the next fake to do. A fake copies it when it is created, so set it before
// calling the launcher; a later change does not reach a fake that already exists.
struct Behaviour {
  VormStatus result;
  bool completed = true;
  bool firstPlace = false, secondPlace = false;
  VormStatus candidatesStatus;
};

// The recorded places of a fake piece of work: present as the behaviour
// says, and counted when selected.
template <class Work>
class FakeWithPlaces : public Work {
 public:
  // The record is kept by reference, so that what the fake saw outlives it in the fixture, while
  // the behaviour is copied.
  FakeWithPlaces(Record& record, const Behaviour& behaviour) : record_(record), behaviour_(behaviour) {}
  bool hasFirstPlace() const override { return behaviour_.firstPlace; }
  void selectFirstPlace(VormStatus& status) override {
    status = OkStatus();
    ++record_.firstSelected;
  }
  bool hasSecondPlace() const override { return behaviour_.secondPlace; }
  void selectSecondPlace(VormStatus& status) override {
    status = OkStatus();
    ++record_.secondSelected;
  }

 protected:
  Record& record_;
  Behaviour behaviour_;
};

class FakeProcess : public FakeWithPlaces<DocumentProcessWork> {
 public:
  using FakeWithPlaces::FakeWithPlaces;
  // Counts the run before handing back the scripted status, so a run that fails is counted too.
  void run(VormStatus& status, const VormElement& element, ProgressReporter&) override {
    ++record_.processes;
    record_.processOnRepeat = element.isReplicator();
    status = behaviour_.result;
  }
  // Separate from the status: a stopped process has an OK status but is not completed, and the
  // launcher words its message accordingly.
  bool completed() const override { return behaviour_.completed; }
};

class FakeConverter : public FakeWithPlaces<LinkConversionWork> {
 public:
  using FakeWithPlaces::FakeWithPlaces;
  // The second text arrives before the first. The recorded string puts the first one in front, so
  // an exchange of the two on the way here shows up in the comparison.
  void convert(VormStatus& status, ProgressReporter&, const VormString& second, const VormString& first, bool flag,
               bool firstConversion) override {
    record_.converted = first.str() + "|" + second.str() + "|" + (flag ? "flag" : "-") + "|" +
                        (firstConversion ? "first" : "second");
    status = behaviour_.result;
  }
};

class FakeLinkEdit : public LinkEditWork {
 public:
  FakeLinkEdit(Record& record, const Behaviour& behaviour) : record_(record), behaviour_(behaviour) {}
  // The list is filled even when the scripted status is a failure, so the launcher has to go by
  // the status and not by whether objects came back.
  void findCandidates(VormStatus& status, const VormElement&, VormObjectSet& objects, VormString& text) override {
    status = behaviour_.candidatesStatus;
    text = VormString("Pages the link may point to");
    for (const char* key : {"P1", "P2"}) objects.Append(vorm::testing::ShopObject(key));
  }
  // Records the display text, not the object, so a test can compare it with the same text it
  // picked from the list. The status of reading that text is dropped.
  void relink(VormStatus& status, const VormElement&, const VormObject& object) override {
    status = OkStatus();
    VormStatus shown;
    record_.relinked.push_back(object.getDisplayText(shown).str());
  }

 private:
  Record& record_;
  Behaviour behaviour_;
};

class GenerationRoadTest : public EditorTest {
 protected:
  // The installed functions capture this fixture, so they are replaced by empty ones before it
  // goes away. This also lets a test that never calls Install start without any generator work.
  void TearDown() override {
    SetGeneratorWork(GeneratorWork{});
    EditorTest::TearDown();
  }
  // Each function makes a new fake from the record and behaviour as they are at the time of the
  // call, so one Install is enough even when a test changes the behaviour afterwards.
  void Install() {
    GeneratorWork work;
    work.newDocumentProcess = [this](const VormGenDoc&) { return std::make_unique<FakeProcess>(record, behaviour); };
    work.newLinkConverter = [this](const VormGenDoc&) { return std::make_unique<FakeConverter>(record, behaviour); };
    work.newLinkEditContext = [this](const VormGenDoc&) { return std::make_unique<FakeLinkEdit>(record, behaviour); };
    work.visitSourceAtCursor = [this](VormStatus& status) {
      status = OkStatus();
      ++record.visits;
    };
    SetGeneratorWork(work);
  }
  std::string DisplayText(const char* key) {
    VormStatus status;
    return vorm::testing::ShopObject(key).getDisplayText(status).str();
  }

  Record record;
  Behaviour behaviour;
};

// Each command mark takes one position: "x " is 0 and 1, the REPEAT mark 2, "item" 3 to 6, its
// paragraph mark 7 and the ENDREP mark 8. The range 2 to 9 therefore covers the whole REPEAT, and
// 4 lies inside "item".
constexpr const char* kRepeat =
    "x <REPEAT|R:r:Shop:Thing:shop:Shop:Store:N=Stock:>item\r<ENDREP|R:r:Shop:Thing:shop:Shop:Store:N=Stock:>\r";

TEST_F(GenerationRoadTest, TheGeneratorDialogGeneratesOrRunsTheProcessOrNothing) {
  Install();
  Build(kRepeat);
  EditorLauncher launcher;
  // Cancelled: nothing runs.
  Edit(kEditorModeIdle, "dialog 412\n  check 1638 on\n  click cancel\n", [&] { launcher.generateDocument(); });
  EXPECT_EQ(record.processes, 0);
  // OK: the generator works in the document itself, which it would save first.
  Edit(kEditorModeIdle, "dialog 412\n  click ok\nmessagebox no text \"must be saved before it is generated\"\n",
       [&] { launcher.generateDocument(); });
  EXPECT_EQ(record.processes, 0);
  // The first option asks for the document process instead.
  Edit(kEditorModeIdle,
       "dialog 412\n  check 1638 on\n  click ok\nmessagebox ok text \"" + Message(kMsgProcessFinished) + "\"\n",
       [&] { launcher.generateDocument(); });
  // The record is not reset between the three runs, so 1 means that only the last of them reached
  // the process.
  EXPECT_EQ(record.processes, 1);
}

TEST_F(GenerationRoadTest, TheProcessWorksOnTheSelectedCommandOrTheWholeDocument) {
  Install();
  Build(kRepeat);
  EditorLauncher launcher;
  struct Case {
    long start, end;
    bool onRepeat;
  };
  // A bare cursor in the REPEAT: the whole document; the REPEAT selected: the REPEAT.
  const Case cases[] = {{4, 4, false}, {2, 9, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    Select(c.start, c.end);
    Edit(kEditorModeIdle, "messagebox ok\n", [&] { launcher.runDocumentProcess(); });
    EXPECT_EQ(record.processOnRepeat, c.onRepeat);
  }
}

TEST_F(GenerationRoadTest, TheProcessSaysHowItEndedAndOffersThePlaceItRecorded) {
  Install();
  Build(kRepeat);
  EditorLauncher launcher;
  struct Case {
    VormStatus result;
    bool completed, firstPlace, secondPlace;
    std::string answers;
    int firstSelected, secondSelected;
  };
  // The status is looked at before completed: the failed case has completed set and still shows
  // the error text. With both places present the first is selected without a question, and the
  // answer yes then selects the second.
  const Case cases[] = {
      {OkStatus(), true, false, false, "messagebox ok text \"" + Message(kMsgProcessFinished) + "\"\n", 0, 0},
      {OkStatus(), false, false, false, "messagebox ok text \"" + Message(kMsgProcessStopped) + "\"\n", 0, 0},
      {VormStatus(kStatusCommandFailed, "the process broke"), true, false, false,
       "messagebox ok text \"the process broke\"\n", 0, 0},
      // A first place is selected at once, a second one on request.
      {OkStatus(), true, true, true, "messagebox yes text \"" + Message(kMsgAddErrorSummary) + "\"\n", 1, 1},
      {OkStatus(), true, false, true, "messagebox no\n", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    // A fresh record makes the counts below belong to this case alone.
    record = Record{};
    behaviour.result = c.result;
    behaviour.completed = c.completed;
    behaviour.firstPlace = c.firstPlace;
    behaviour.secondPlace = c.secondPlace;
    Edit(kEditorModeIdle, c.answers, [&] { launcher.runDocumentProcess(); });
    EXPECT_EQ(record.processes, 1);
    EXPECT_EQ(record.firstSelected, c.firstSelected);
    EXPECT_EQ(record.secondSelected, c.secondSelected);
  }
}

// Install is left out at first, so the launcher finds empty functions. The boxes are listed in the
// order of the calls below. Link editing reports at once and returns 0, while adjusting links
// shows its dialog first and returns 1 after OK.
TEST_F(GenerationRoadTest, WorkThatIsNotInstalledSaysSo) {
  Build(kRepeat);
  EditorLauncher launcher;
  const std::string notBuilt = "This build does not have ";
  Edit(kEditorModeIdle,
       "dialog 412\n  check 1638 on\n  click ok\n"
       "messagebox ok text \"" + notBuilt + "the document process yet.\"\n"
       "messagebox ok text \"" + notBuilt + "visiting sources yet.\"\n"
       "messagebox ok text \"" + notBuilt + "the link editing of the generator yet.\"\n"
       "dialog 432\n  click ok\n"
       "messagebox ok text \"" + notBuilt + "the link converter yet.\"\n",
       [&] {
         launcher.generateDocument();
         launcher.visitSource();
         EXPECT_EQ(launcher.editLink(), 0);
         EXPECT_EQ(launcher.adjustLinks(), 1);
       });
  Install();
  // The empty script expects no dialog and no box once the work is installed.
  Edit(kEditorModeIdle, "", [&] { launcher.visitSource(); });
  EXPECT_EQ(record.visits, 1);
}

TEST_F(GenerationRoadTest, TheLinkListPointsTheLinkToThePickedObjectAndRefusesNoChoice) {
  Install();
  Build(kRepeat);
  Select(3, 3);
  EditorLauncher launcher;
  // Neither 0 nor 1, so a call that never stored its result cannot pass for a cancelled or an
  // accepted dialog.
  int result = -1;
  // The box answers follow the whole block of dialog steps, although the box appears in between:
  // the first OK has nothing picked and is refused, the dialog stays open, and the second OK takes
  // P2.
  auto driver = Edit(kEditorModeIdle,
                     "dialog 431\n  click ok\n  select 1689 \"" + DisplayText("P2") + "\"\n  click ok\n"
                     "messagebox ok text \"" + Message(kMsgChooseLinkObject) + "\"\n",
                     [&] { result = launcher.editLink(); });
  EXPECT_EQ(result, 1);
  // Exactly one entry: the refused OK must not have relinked anything.
  EXPECT_EQ(record.relinked, std::vector<std::string>{DisplayText("P2")});
  const auto transcript = driver->Transcript();
  ASSERT_FALSE(transcript.empty());
  EXPECT_EQ(transcript.front().title, Message(kMsgEditLinkTitle));
  // A list that cannot be filled closes as cancelled, saying why.
  behaviour.candidatesStatus = VormStatus(kStatusNothingFound, "no LINK here");
  // No dialog is scripted here, because the failed status leaves only the box to answer.
  Edit(kEditorModeIdle, "messagebox ok text \"no LINK here\"\n", [&] { result = launcher.editLink(); });
  EXPECT_EQ(result, 0);
}

TEST_F(GenerationRoadTest, AdjustingLinksHandsOverTheDialogsChoicesAndSaysHowItWent) {
  Install();
  Build(kRepeat);
  EditorLauncher launcher;
  struct Case {
    VormStatus result;
    bool firstPlace, secondPlace;
    std::string steps, answers;
    std::string converted;
    int firstSelected, secondSelected;
  };
  // Control 1693 gives the first text, 1692 the second, 1691 the flag and 1690 the first
  // conversion, so "old", "new" and the flag give "old|new|flag|second". A second place is
  // selected after the second conversion but not after the first, though both cases have one. Here
  // it is the first place that depends on the question about the error summary, unlike in the
  // document process.
  const Case cases[] = {
      {OkStatus(), false, true, "  set 1693 old\n  set 1692 new\n  check 1691 on\n",
       "messagebox ok text \"" + Message(kMsgLinksAdjusted) + "\"\n", "old|new|flag|second", 0, 1},
      {OkStatus(), false, true, "  check 1690 on\n", "messagebox ok\n", "||-|first", 0, 0},
      {VormStatus(kStatusCommandFailed, "no such page"), false, false, "",
       "messagebox ok text \"The links were not adjusted: no such page (" +
           StatusCodeMessage(kStatusCommandFailed).str() + ")\"\n",
       "||-|second", 0, 0},
      {OkStatus(), true, false, "", "messagebox yes text \"" + Message(kMsgAddErrorSummary) + "\"\n",
       "||-|second", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps + c.answers);
    record = Record{};
    behaviour.result = c.result;
    behaviour.firstPlace = c.firstPlace;
    behaviour.secondPlace = c.secondPlace;
    int result = -1;
    Edit(kEditorModeIdle, "dialog 432\n" + c.steps + "  click ok\n" + c.answers,
         [&] { result = launcher.adjustLinks(); });
    // 1 also when the conversion failed: the result tells that the dialog was closed with OK, not
    // that the links were adjusted.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(record.converted, c.converted);
    EXPECT_EQ(record.firstSelected, c.firstSelected);
    EXPECT_EQ(record.secondSelected, c.secondSelected);
  }
}

TEST_F(GenerationRoadTest, AdjustingLinksWithoutADocumentSaysSoAndStillCloses) {
  Install();
  NewDocument("text\r");
  _variant_t discard(0L);
  // Closing a document takes it out of the collection, so the loop closes number 1 each time until
  // none is left; counting upwards would skip documents.
  while (app->GetDocuments()->GetCount() > 0) {
    _variant_t first(1L);
    app->GetDocuments()->Item(&first)->Close(&discard);
  }
  EditorLauncher launcher;
  int result = -1;
  // No block of Word edits either: it needs a document.
  auto driver = vorm::testing::ScriptDialogs("dialog 432\n  click ok\nmessagebox ok text \"" +
                                             Message(kMsgNoDocumentForLinks) + "\"\n");
  result = launcher.adjustLinks();
  // No answer may be left over, which shows that both the dialog and the box about the missing
  // document appeared.
  EXPECT_EQ(driver->RemainingAnswers(), 0u) << driver->TranscriptText();
  EXPECT_EQ(result, 1);
  // Still empty, so the converter was never run.
  EXPECT_TRUE(record.converted.empty());
}

}  // namespace
}  // namespace edittest
