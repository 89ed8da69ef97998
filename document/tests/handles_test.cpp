// Element and document handles: the element classes behind a handle and
// their class tests, conversions, the tree walk through handles, commands
// made at the cursor through them, and the document handle.
#include <memory>

#include "base/settingstore.h"
#include "document/documentmap.h"
#include "document/elementhandle.h"
#include "document/gendoc.h"
#include "document/tests/document_support.h"
#include "document/wordelement.h"
#include "document/wordoperation.h"
#include "document/worddocument.h"

using namespace doctest;

namespace {

// Exercises the handles that wrap command elements and documents, from looking one up at the
// cursor to converting it, walking from it and changing the document through it. At selects a
// place and returns the handle found there, and Walk turns the tree below a handle into one line
// of text. Failures are reported through VormStatus, and the tests compare its code and message
// numbers as text. Tests that look up elements build the document first and then keep a
// WordOperation open around the lookups.
class HandlesTest : public DocumentTest {
 protected:
  VormElement At(int start, int end) {
    Select(start, end);
    VormStatus status;
    int mode = -1;
    VormElement element;
    GetElementAtCursor(element, status, 0, true, true, mode);
    EXPECT_TRUE(status.isOk()) << Describe(status);
    return element;
  }
  // The tree below a handle, by command text.
  std::string Walk(VormElement& parent) {
    // Writes the children in document order, with a child's own children in square brackets behind
    // it, as in "R:r[F:d S:s]". The top handle itself is not written.
    std::string s;
    VormStatus status;
    VormElement child;
    parent.getFirstChild(child, status);
    // The end of the siblings is a null handle with the status still good. A step that reported a
    // failure at the end would show in the check after the loop.
    while (!child.isNull()) {
      if (!s.empty()) s += " ";
      s += child.getCommandText(status).str();
      const std::string inner = Walk(child);
      if (!inner.empty()) s += "[" + inner + "]";
      VormElement next;
      child.getNextSibling(next, status);
      child = next;
    }
    EXPECT_TRUE(status.isOk()) << Describe(status);
    return s;
  }
};

}  // namespace

TEST_F(HandlesTest, TheElementClassFollowsTheCommand) {
  // Positions: OPEN 0, a 1, REPEAT 2, b 3, DISPLAY 4, v 5, ENDDISP 6, c 7, ENDREP 8, d 9, LIMIT
  // 10, e 11, ENDLIM 12. The cases stand on a, b, v and e. The a right after the OPEN answers with
  // the OPEN, though an OPEN has no end mark.
  Build("<OPEN|C:o>a<REPEAT|R:r>b<DISPLAY|F:d>v<ENDDISP|F:d>c<ENDREP|R:r>d<LIMIT|S:s>e<ENDLIM|S:s>f");
  WordOperation operation;
  struct Case {
    int at;
    bool connector, field, node, replicator, stipulator;
    const char* text;
  } cases[] = {
      {1, true, false, false, false, false, "C:o"},
      {3, false, false, true, true, false, "R:r"},
      {5, false, true, false, false, false, "F:d"},
      {11, false, false, true, false, true, "S:s"},
  };
  for (const Case& c : cases) {
    VormElement e = At(c.at, c.at);
    VormStatus status;
    EXPECT_EQ(e.isConnectorElement(), c.connector) << c.at;
    EXPECT_EQ(e.isFieldElement(), c.field) << c.at;
    // REPEAT and LIMIT are both node elements; the replicator and stipulator tests tell them
    // apart.
    EXPECT_EQ(e.isNodeElement(), c.node) << c.at;
    EXPECT_EQ(e.isReplicator(), c.replicator) << c.at;
    EXPECT_EQ(e.isStipulator(), c.stipulator) << c.at;
    EXPECT_FALSE(e.isLink());
    EXPECT_EQ(e.getCommandText(status), c.text);
    EXPECT_TRUE(status.isOk());
  }
}

TEST_F(HandlesTest, ConversionsComparisonsAndEmptyHandles) {
  Build("ab<DISPLAY|F:d>v<ENDDISP|F:d>c");
  WordOperation operation;
  VormElement display = At(3, 3);
  VormStatus status;
  // A conversion to the wrong class sets the status and still returns a usable object, which is
  // null and of kind NoNode.
  VormNodeElement node = display.asNodeElement(status);
  EXPECT_EQ(Describe(status), "59:M40290");
  EXPECT_EQ(node.kind(), VormNodeElement::NoNode);
  EXPECT_TRUE(node.isNull());
  // The refusal above is still in the status, so it is cleared before the conversion that should
  // succeed is checked.
  status = VormStatus();
  VormFieldElement field = display.asFieldElement(status);
  EXPECT_TRUE(status.isOk());
  EXPECT_EQ(field.kind(), VormFieldElement::Text);
  EXPECT_EQ(field.valueText(), "v");

  VormElement child;
  display.getFirstChild(child, status);
  EXPECT_TRUE(child.isNull());
  EXPECT_TRUE(status.isOk()) << "a DISPLAY has no children, which is no failure";

  VormElement copy = display;
  EXPECT_FALSE(copy == display) << "two handles of one command are two handles";
  EXPECT_TRUE(display == display);
  EXPECT_TRUE(VormElement() == VormElement());
  // The class test compares without converting, so it needs no status and leaves none behind.
  EXPECT_FALSE(CheckEditorElementClass(display, VormNodeElement::staticClassId()));
  EXPECT_TRUE(CheckEditorElementClass(display, VormFieldElement::staticClassId()));

  // The selection covers the plain letter a, outside any command. Its handle passes as a node
  // element by class, yet it is neither replicator nor stipulator and its kind is NoNode. Code
  // that needs a real command must look at the kind, not at isNodeElement alone.
  VormElement plain = At(0, 1);
  VormNodeElement selectionNode = plain.asNodeElement(status);
  EXPECT_EQ(selectionNode.kind(), VormNodeElement::NoNode);
  EXPECT_FALSE(plain.isReplicator() || plain.isStipulator() || plain.isLink());
  EXPECT_TRUE(plain.isNodeElement());

  VormElement empty;
  EXPECT_EQ(empty.classId(), DefaultUniqueId());
  empty.writeImage(status);
  EXPECT_EQ(Describe(status), "12:M40263");
  // The status still carries the failure of writeImage, and the newer code and message take its
  // place.
  empty.getWordElement(status);
  EXPECT_EQ(Describe(status), "59:M40392");
  status = VormStatus();
  EXPECT_EQ(ClassIdForWordElement(status, nullptr), DefaultUniqueId());
  EXPECT_EQ(Describe(status), "12:M40263");
  // Deliberately refused as the wrong class: a Word object that is no
  // command element gives no node element without a command behind it.
  VormWordGraphicObject picture;
  VormElement fromPicture(status, &picture);
  EXPECT_EQ(Describe(status), "59:M40455");
  EXPECT_TRUE(fromPicture.isNull());
}

TEST_F(HandlesTest, TheTreeIsWalkedThroughHandles) {
  // Positions: OPEN 0, REPEAT 2, DISPLAY 4, ENDDISP 6, LIMIT 8, e 9, ENDLIM 10, ENDREP 11. The
  // OPEN and the REPEAT are siblings at the top, and the DISPLAY and the LIMIT are the children of
  // the REPEAT.
  Build("<OPEN|C:o>a<REPEAT|R:r>b<DISPLAY|F:d>v<ENDDISP|F:d>c<LIMIT|S:s>e<ENDLIM|S:s><ENDREP|R:r>f");
  WordOperation operation;
  VormStatus status;
  VormGenDoc document;
  GetActiveVormGenDoc(document, status);
  ASSERT_TRUE(document.isDocument());
  VormElement top = document.getHighestLevelElement(status);
  ASSERT_FALSE(top.isNull());
  EXPECT_EQ(Walk(top), "C:o R:r[F:d S:s]");

  // Position 10 is just before the end mark and still belongs to the LIMIT.
  VormElement limit = At(10, 10);
  VormElement parent;
  limit.getParent(parent, status);
  EXPECT_EQ(parent.getCommandText(status), "R:r");
  VormElement previous;
  limit.getPreviousSibling(previous, status);
  EXPECT_EQ(previous.getCommandText(status), "F:d");
  EXPECT_TRUE(previous.isFieldElement());

  // The image written by one handle is enough to make another that answers with the same command
  // text.
  VormElement rebuilt(status, limit.writeImage(status), 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(rebuilt.getCommandText(status), "S:s");
  EXPECT_EQ(limit.getDocumentFilename(status), document.getDocumentFilename(status));
  EXPECT_TRUE(status.isOk());
}

TEST_F(HandlesTest, NodeOperations) {
  // Positions: REPEAT 1, ENDREP 3, MASTER 5, inner REPEAT 6, ENDREP 8, ENDMAST 9.
  Build("a<REPEAT|R:r>b<ENDREP|R:r>c<MASTER|M:tTABLEINFO:A:0:><REPEAT|R:t>d<ENDREP|R:t><ENDMAST|M:tTABLEINFO:A:0:>e");
  WordOperation operation;
  VormStatus status;
  VormNodeElement repeat = At(2, 2).asNodeElement(status);
  // A REPEAT without a stipulator refuses, and the status carries two messages under one code.
  repeat.removeStipulatorQuery(status);
  EXPECT_EQ(Describe(status), "17:M40231; M40333");
  status = VormStatus();
  testing::internal::CaptureStdout();
  // This call does nothing but print its line: the status stays good and the command text read
  // next is unchanged.
  repeat.removeReplicatorQuery(status);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "### call to unverified routine, VNE::removeAttachedQuery\n");
  EXPECT_TRUE(status.isOk());
  EXPECT_EQ(repeat.replicatorText(status), "R:r");
  EXPECT_EQ(repeat.commandTextOfKind(status, VormNodeElement::Limit), "");

  // Both marks of the pair change, keyword as well as text: REPEAT and ENDREP with R:r become
  // LIMIT and ENDLIM with S:now. The 30 characters compared are these two comments. No position
  // moves, so the MASTER is still found at 6.
  repeat.rewriteCommand(status, "S:now", 1, true);
  EXPECT_EQ(Comments().substr(0, 30), "[LIMIT1]=S:now [ENDLIM2]=S:now");
  VormNodeElement master = At(6, 6).asNodeElement(status);  // between the MASTER and the REPEAT mark
  ASSERT_EQ(master.kind(), VormNodeElement::Master);
  // The new name goes into the MASTER and into the REPEAT inside it. In M:tTABLEINFO:A:0: just the
  // t gives way to u and the rest is kept, R:t becomes R:u, and both end marks follow their
  // starts.
  master.setReplicatorText(status, "R:u", true);
  EXPECT_EQ(Comments(), "[LIMIT1]=S:now [ENDLIM2]=S:now [MASTER3]=M:uTABLEINFO:A:0: [REPEAT4]=R:u [ENDREP5]=R:u "
                        "[ENDMAST6]=M:uTABLEINFO:A:0:");
  EXPECT_TRUE(status.isOk()) << Describe(status);
}

TEST_F(HandlesTest, CommandsAreMadeAtTheCursorThroughTheirElements) {
  const std::string home = vorm::testing::NewFolder("home");
  PictureFile(home + "/placehld.wmf");
  // The picture DISPLAY made further down is given a size and no file, so the placeholder is
  // prepared before any command is made.
  BindSettingOverride("VORM_HOME", home.c_str());
  NewDocument("abc");
  VormStatus status;
  Select(1, 1);
  VormConnectorElement open(status, "C:o");
  EXPECT_TRUE(status.isOk()) << Describe(status);
  // The OPEN mark went in at 1, and the cursor stands right behind it.
  EXPECT_EQ(Selected(), std::make_pair(2L, 2L));
  Select(3, 3);
  VormFieldElement text(status, "F:t", "the value");
  EXPECT_TRUE(status.isOk()) << Describe(status);
  EXPECT_EQ(text.kind(), VormFieldElement::Text);
  EXPECT_EQ(MainText(), "a{C}b{C}the value{C}c/");
  // The start mark is at 3, the nine characters of the value fill 4 to 12, the end mark is at 13,
  // and the cursor follows at 14.
  EXPECT_EQ(Selected(), std::make_pair(14L, 14L)) << "after the end mark";
  testing::internal::CaptureStdout();
  // Giving a text DISPLAY a size prints a line and leaves the document and its comments as they
  // were.
  text.setGraphicSize(status, GraphicSize(1, 1, Inches));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "### attempt to change dimensions of a non-graphic DISPLAY command\n");
  EXPECT_EQ(MainText(), "a{C}b{C}the value{C}c/");
  EXPECT_EQ(Comments(), "[OPEN1]=C:o [DISPLAY2]=F:t [ENDDISP3]=F:t");

  Select(14, 14);
  VormFieldElement picture(status, "F:p", GraphicSize(1, 0.5f, Inches));
  EXPECT_TRUE(status.isOk()) << Describe(status);
  EXPECT_EQ(picture.kind(), VormFieldElement::Graphic);
  EXPECT_TRUE(picture.isGraphic());
  EXPECT_EQ(MainText(), "a{C}b{C}the value{C}{C}{P}{C}c/");
  const long end = picture.wordElement()->endPosition();
  // Deliberately right after the end mark, as for a text, not two past it.
  EXPECT_EQ(Selected(), std::make_pair(end + 1, end + 1)) << "after the end mark";
}

TEST_F(HandlesTest, TheDocumentHandle) {
  VormGenDoc empty;
  VormStatus status;
  EXPECT_EQ(empty.getDocumentFilename(status), "");
  EXPECT_EQ(Describe(status), "13:");
  EXPECT_FALSE(empty.isDocument());
  EXPECT_TRUE(empty == VormGenDoc());
  const std::string path = vorm::testing::NewFolder("gendoc") + "/t.docx";
  NewDocument("x");
  // The document is saved and then closed without saving again, so that open has to load it from
  // disk and reports openedNow as true.
  _variant_t file(path.c_str());
  app->GetActiveDocument()->SaveAs(&file);
  _variant_t no(0);
  app->GetActiveDocument()->Close(&no);
  VormGenDoc handle;
  bool openedNow = false;
  status = VormStatus();
  // The batch update opens a Word operation bracket that outlives the call: the depth is 1 until
  // endBatchUpdate takes it back to 0.
  handle.open(status, openedNow, path.c_str(), DocumentOpenOptions{.beginBatchUpdate = true});
  EXPECT_TRUE(status.isOk()) << Describe(status);
  EXPECT_TRUE(openedNow);
  EXPECT_EQ(handle.getDocumentFilename(status), path.c_str());
  EXPECT_TRUE(handle.document()->isBatchUpdate());
  EXPECT_EQ(WordOperationDepth(), 1);
  VormGenDoc copy = handle;
  EXPECT_FALSE(copy == handle);
  handle.endBatchUpdate(status);
  EXPECT_EQ(WordOperationDepth(), 0);
  handle.closeWithoutSaving(status);
  EXPECT_TRUE(status.isOk());
  VormGenDoc byId;
  // The id is read through the copy after the other handle closed the document, so the copy still
  // reaches the document object.
  GenDocById(byId, status, copy.document()->documentId());
  EXPECT_TRUE(byId.isDocument()) << "closing without saving keeps the map's entry";
}

// An element class without its command element refuses with the code and
// message of its class; the sibling steps of DISPLAY and OPEN differ.
TEST_F(HandlesTest, ElementsWithoutACommandElementRefuseWithTheirOwnCodes) {
  using Walk = std::unique_ptr<VorWordGenericVormElement> (*)(VormStatus&);
  // The lambdas in the table become plain function pointers and so cannot capture; static objects
  // can be used in them without a capture. The alias Walk hides the fixture's method of that name
  // inside this test.
  static VormNodeElement node;
  static VormFieldElement field;
  static VormConnectorElement connector;
  struct Case {
    const char* what;
    Walk walk;
    const char* expected;
  } cases[] = {
      {"REPEAT first child", [](VormStatus& s) { return node.firstChild(s); }, "12:M40384"},
      {"REPEAT next sibling", [](VormStatus& s) { return node.nextSibling(s); }, "12:M40384"},
      {"DISPLAY parent", [](VormStatus& s) { return field.parent(s); }, "12:M40285"},
      {"DISPLAY next sibling", [](VormStatus& s) { return field.nextSibling(s); }, "63:M40388"},
      {"DISPLAY previous sibling", [](VormStatus& s) { return field.previousSibling(s); }, "63:M40388"},
      {"OPEN parent", [](VormStatus& s) { return connector.parent(s); }, "12:M40243"},
      {"OPEN next sibling", [](VormStatus& s) { return connector.nextSibling(s); }, "12:M40387"},
      {"OPEN previous sibling", [](VormStatus& s) { return connector.previousSibling(s); }, "12:M40387"},
  };
  for (const Case& c : cases) {
    // A fresh status for each case keeps one refusal from showing in the next.
    VormStatus status;
    EXPECT_EQ(c.walk(status), nullptr) << c.what;
    EXPECT_EQ(Describe(status), c.expected) << c.what;
  }
}
