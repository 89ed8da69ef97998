// The procedures of the behaviour classes beyond their tables: full names
// up enclosing states that loop or nest deep, the search of a state's view
// through sub-diagrams that lead back, the keys of triggers and events, the
// construction of vertices, state machines and state diagrams (found, not
// found, of the wrong class), element lists that go on after a failed
// item, and tool failures.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <tuple>
#include <utility>

#include "platform/testsupport/test_folders.h"
#include "rtdomain/messages.h"
#include "rtdomain/modelmembers.h"
#include "rtdomain/tests/behaviourfixture.h"

namespace vorm::rt::modeltesting {
namespace {

// A model whose state S<depth> lies in S<depth-1> ... in S0.
std::string NestedModel(int depth) {
  const std::string path = vorm::testing::NewFolder("nested") + "/nested.rtm";
  std::ofstream file(path);
  file << "version 40\nobj model kind=Model uid=M-N name=Nested\n";
  for (int i = 0; i <= depth; ++i) {
    file << "obj s" << i << " kind=CompositeState uid=S-" << i << " name=n" << i << "\n";
    if (i > 0) file << "  ParentCompositeState = @s" << i - 1 << "\n";
  }
  return path;
}

TEST_F(Behaviour, FullNamesWalkUpToTheOutermostState) {
  // A state that is its own enclosing state is the outermost.
  ExpectAnswers({{"CCompositeState", "S-0", "FullName", true, "Top"},
                 {"CChoicePoint", "CP-1", "FullName", true, "Top:Run mode:Check"},
                 {"CCompositeState", "S-9", "FullName", true, "Elsewhere"},
                 // Two states that hold each other are refused, not walked for ever.
                 {"CCompositeState", "L-A", "FullName", false, Message(kMsgToolDataLoops, "CCompositeState")}});
  // As deep as models go, and deeper than any does.
  for (const auto& [depth, ok] : {std::pair{200, true}, std::pair{1000, false}}) {
    SCOPED_TRACE(depth);
    const std::string model = NestedModel(depth);
    const Answer state = Request("#Construct#", "CStateVertex", model, "S-" + std::to_string(depth));
    ASSERT_TRUE(state.ok) << state.text;
    const Answer name = Attribute("FullName", state.text);
    EXPECT_EQ(name.ok, ok) << name.text.substr(0, 200);
    std::string expected = "n0";
    for (int i = 1; i <= depth; ++i) expected += ":n" + std::to_string(i);
    // Deeper than the bound is no circle, and the refusal does not say so.
    EXPECT_EQ(name.text, ok ? expected : Message(kMsgStatesNestedTooDeep, "CStateVertex", "256"));
  }
}

TEST_F(Behaviour, SubDiagramsAreFoundThroughViewsThatLeadBack) {
  // Top's inside is its machine's diagram; a nested state's is the
  // sub-diagram of its view, found below a view whose sub-diagram is the
  // first diagram again; a state shown nowhere has none.
  ExpectAnswers({{"CCompositeState", "S-0", "SubDiagram", true, Key("CStateDiagram", "D-1")},
                 {"CCompositeState", "S-1", "SubDiagram", true, Key("CStateDiagram", "D-2")},
                 {"CCompositeState", "S-2", "SubDiagram", true, Key("CStateDiagram", "D-3")},
                 {"CCompositeState", "S-3", "SubDiagram", true, ""},
                 {"CCompositeState", "S-0", "HasSubDiagram", true, "True"},
                 {"CCompositeState", "S-2", "HasSubDiagram", true, "True"},
                 {"CCompositeState", "S-3", "HasSubDiagram", true, "False"},
                 {"CCompositeState", "L-A", "HasSubDiagram", true, "False"}});
  // A sub-diagram's key builds it again after "#Clean#", as every key does.
  Ask("#Clean#");
  for (const char* id : {"D-1", "D-2", "D-3"}) {
    SCOPED_TRACE(id);
    const Answer built = Request("#Construct#", "CStateDiagram", kBehaviour, id);
    EXPECT_TRUE(built.ok) << built.text;
    EXPECT_EQ(built.text, Key("CStateDiagram", id));
  }
}

// A model whose state S<depth> is shown in the sub-diagram D<depth-1> of
// the view of S<depth-1>, and so on up to the machine's diagram D0.
std::string NestedDiagrams(int depth) {
  const std::string path = vorm::testing::NewFolder("diagrams") + "/diagrams.rtm";
  std::ofstream file(path);
  file << "version 40\nobj model kind=Model uid=M-D name=Diagrams\n"
       << "obj sm kind=StateMachine uid=SM-D name=Machine\n  Diagram = @d0\n"
       << "obj s0 kind=CompositeState uid=S-0 name=n0\n  ParentCompositeState = @s0\n  ParentStateMachine = @sm\n";
  for (int i = 1; i <= depth; ++i) {
    file << "obj s" << i << " kind=CompositeState uid=S-" << i << " name=n" << i << "\n  ParentCompositeState = @s"
         << i - 1 << "\n  ParentStateMachine = @sm\n";
    file << "obj d" << i - 1 << " kind=StateDiagram uid=D-" << i - 1 << " name=d" << i - 1 << "\n  ItemViews = [@v" << i
         << "]\n";
    file << "obj v" << i << " kind=CompositeStateView\n  Item = @s" << i << "\n  StateDiagram = @d" << i << "\n";
  }
  file << "obj d" << depth << " kind=StateDiagram uid=D-" << depth << " name=d" << depth << "\n";
  return path;
}

TEST_F(Behaviour, ASubDiagramIsFoundBelowSubDiagramsNestedToAnyDepth) {
  for (const int depth : {3, 300}) {
    SCOPED_TRACE(depth);
    const std::string model = NestedDiagrams(depth);
    const std::string id = "S-" + std::to_string(depth);
    const Answer state = Request("#Construct#", "CCompositeState", model, id);
    ASSERT_TRUE(state.ok) << state.text;
    const Answer inside = Attribute("SubDiagram", state.text);
    EXPECT_TRUE(inside.ok) << inside.text;
    EXPECT_EQ(inside.text, Key("CStateDiagram", "D-" + std::to_string(depth), model));
  }
}

TEST_F(Behaviour, TriggersAndEventsHaveKeysOfTheirOwn) {
  const std::string first = Make("CTrigger", "EG-1");
  const std::string second = Make("CTrigger", "EG-3");
  EXPECT_EQ(first, Key("CTrigger", "EG-1"));
  EXPECT_EQ(second, Key("CTrigger", "EG-3"));
  EXPECT_EQ(Attribute("Event", second).text, Key("CEvent", "E-3"));
  EXPECT_EQ(Attribute("Guard", first).text, "x > 0");
  // Elements the tool gives no unique id keep one key each, not a shared empty one.
  const std::string anonymous = Make("CTrigger", ":g4");
  EXPECT_NE(IdOf(anonymous), "");
  const std::string event = Attribute("Event", anonymous).text;
  EXPECT_NE(IdOf(event), "");
  EXPECT_EQ(Attribute("Event", anonymous).text, event);
  EXPECT_NE(IdOf(event), IdOf(anonymous));
  EXPECT_EQ(Attribute("Name", event).text, "evAnonymous");
  // The same tool object as an event guard is another element.
  EXPECT_EQ(Make("CEventGuard", "EG-1"), Key("CEventGuard", "EG-1"));
  EXPECT_EQ(Attribute("Guard", first).text, "x > 0");
}

TEST_F(Behaviour, ConstructionFindsItsClassOrSaysWhy) {
  const std::string refused = Message(kMsgCannotMakeElement);
  struct Construction {
    const char* className;
    const char* id;
    std::string answer;  // the key, or the failure lines
  };
  const Construction cases[] = {
      // Deliberately, a leaf vertex is keyed and built from the model, not
      // through a state vertex of the same key: its key goes back to the
      // same element whichever answer gave it.
      {"CFinalState", "FS-1", Key("CFinalState", "FS-1")},
      {"CInitialPoint", "IP-1", Key("CInitialPoint", "IP-1")},
      // A choice point has the initial point's interface but is none:
      // deliberately refused by its kind.
      {"CInitialPoint", "CP-1", Message(kMsgNoToolObject, "CInitialPoint") + "\n" + refused + " - CInitialPoint"},
      {"CChoicePoint", "CP-1", Key("CChoicePoint", "CP-1")},
      {"CCoregion", "A-1", Message(kMsgNoToolObject, "CCoregion") + "\n" + refused + " - CCoregion"},
      {"CAction", "A-1", Key("CAction", "A-1")},
      {"CAction", "nothing", Message(kMsgNoToolObject, "CAction") + "\n" + refused + " - CAction"},
      {"CEvent", "E-3", Key("CEvent", "E-3")},
      // A state machine is named by its classifier and keyed by its diagram's owner.
      {"CStateMachine", "C-1", Key("CStateMachine", "C-1")},
      {"CStateMachine", "C-0", Message(kMsgNoToolObject, "CStateMachine") + "\n" + refused + " - CStateMachine"},
      // One without a state diagram has no key, and the reply deliberately
      // says so (6524) rather than failing as a tool call.
      {"CStateMachine", "C-2",
       Message(kMsgStateMachineWithoutDiagram, "CStateMachine") + "\n" + refused + " - CStateMachine"},
      {"CStateDiagram", "D-4", Key("CStateDiagram", "D-4")},
      // A composite state's sub-diagram is deliberately found by its id too,
      // so that its key builds it again after "#Clean#".
      {"CStateDiagram", "D-2", Key("CStateDiagram", "D-2")},
      {"CStateDiagram", "nothing", Message(kMsgNoToolObject, "CStateDiagram") + "\n" + refused + " - CStateDiagram"},
  };
  for (const Construction& c : cases) {
    SCOPED_TRACE(std::string(c.className) + " " + c.id);
    const Answer answer = Request("#Construct#", c.className, kBehaviour, c.id);
    EXPECT_EQ(answer.ok, c.answer.find(refused) == std::string::npos);
    EXPECT_EQ(answer.text, c.answer);
  }
  // A classifier's machine without a state diagram: the same reason.
  const Answer machine = Attribute("StateMachine", Make("CClass", "C-2"));
  EXPECT_FALSE(machine.ok);
  EXPECT_EQ(machine.text, Message(kMsgStateMachineWithoutDiagram, "CStateMachine"));
  // The key a construction gives is the one the model's answers give.
  const Answer target = Attribute("Target", Make("CTransition", "T-1"));
  EXPECT_EQ(target.text, Key("CFinalState", "FS-1"));
  const Answer parts = Ask("#Decompose# " + target.text);
  EXPECT_EQ(parts.text, EscapeResultText(kBehaviour) + "\nFS-1");
}

TEST_F(Behaviour, StateDiagramsByPackageAndClassifierName) {
  const std::string refused = Message(kMsgCannotMakeElement) + " - CStateDiagram";
  const std::string noToolObject = Message(kMsgNoToolObject, "CStateDiagram") + "\n";
  struct Connection {
    const char* path;
    const char* name;
    std::string answer;
  };
  const Connection cases[] = {
      // The first Pump has no state machine; the class comes before the capsule.
      {"Ctl", "Pump", Key("CStateDiagram", "D-1")},
      {"Ctl", "OnlyProto", Key("CStateDiagram", "D-5")},
      {"Ctl", "pump", Message(kMsgNoDiagramAtPath, "pump", "Ctl") + "\n" + refused},
      // A classifier whose machine has no diagram: deliberately that is what
      // is said, not the bare "no tool object" failure.
      {"Ctl", "NoDiag", Message(kMsgStateMachineWithoutDiagram, "CStateDiagram") + "\n" + refused},
      // An unknown package leaves the element without a tool object.
      {"Nowhere", "Pump", Message(kMsgNoPackageAtPath, "Nowhere") + "\n" + noToolObject + refused},
      {"Ctl::Nowhere", "Pump", Message(kMsgNoPackageAtPath, "Ctl::Nowhere") + "\n" + noToolObject + refused},
  };
  for (const Connection& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + c.name);
    EXPECT_EQ(Request("#Connect#", "CStateDiagram", kBehaviour, c.path, c.name).text, c.answer);
  }
  // Deliberately the diagram's machine, where older versions answered
  // nothing and "False" for every diagram.
  ExpectAnswers({{"CStateDiagram", "D-1", "HasStateMachine", true, "True"},
                 {"CStateDiagram", "D-1", "StateMachine", true, Key("CStateMachine", "C-1")},
                 {"CStateDiagram", "D-5", "StateMachine", true, Key("CStateMachine", "PR-1")}});
}

TEST_F(Behaviour, StateMachines) {
  const std::string machine = Make("CStateMachine", "C-1");
  // Its own unique id, not the one its key ends with.
  EXPECT_EQ(Attribute("UniqueID", machine).text, "SM-1");
  // The diagram is answered when it holds model elements; an empty one is
  // not, and one that gives no collection of them is a failed tool call.
  const Answer empty = Attribute("Diagram", machine);
  EXPECT_TRUE(empty.ok);
  EXPECT_EQ(empty.text, "");
  EXPECT_EQ(Attribute("Diagram", Make("CStateMachine", "K-1")).text, Key("CStateDiagram", "D-4"));
  const Answer failed = Attribute("Diagram", Make("CStateMachine", "PR-1"));
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.text, Message(kMsgToolCallFailed, "CStateMachine"));
  // The classifier reads its machine's diagram by the same rule: the same
  // diagram answered, the same failure (not "False") for the diagram that
  // gives no collection. Deliberate: the classes' shorter description has
  // "HasStateDiagram" answer "False" when anything is missing.
  EXPECT_EQ(Attribute("StateDiagram", Make("CCapsule", "K-1")).text, Key("CStateDiagram", "D-4"));
  EXPECT_EQ(Attribute("HasStateDiagram", Make("CCapsule", "K-1")).text, "True");
  for (const char* name : {"HasStateDiagram", "StateDiagram"}) {
    const Answer protocol = Attribute(name, Make("CProtocol", "PR-1"));
    EXPECT_FALSE(protocol.ok) << name;
    EXPECT_EQ(protocol.text.substr(0, protocol.text.find('\n')), Message(kMsgToolCallFailed, "CProtocol")) << name;
  }
  // The machine without diagram among the states fails; the states after it are written.
  const Answer states = Attribute("AllStates", machine);
  EXPECT_FALSE(states.ok);
  const std::string withoutDiagram = Message(kMsgStateMachineWithoutDiagram, "CStateMachine");
  EXPECT_EQ(states.text, Key("CCompositeState", "S-0") + "\n" + withoutDiagram + "\n" + Key("CCompositeState", "S-1") +
                             "\n" + Key("CChoicePoint", "CP-1") + "\n" + Key("CJunctionPoint", "JP-1") + "\n" +
                             Key("CInitialPoint", "IP-1") + "\n" + Key("CFinalState", "FS-1"));
  const Answer held = Attribute("States", Make("CCompositeState", "S-1"));
  EXPECT_FALSE(held.ok);
  EXPECT_EQ(held.text, Key("CCompositeState", "S-2") + "\n" + withoutDiagram + "\n" + Key("CChoicePoint", "CP-1"));
  const Answer shown = Ask("#Display# " + machine);
  EXPECT_TRUE(shown.ok) << shown.text;
  EXPECT_EQ(shown.text, "");
}

TEST_F(Behaviour, ToolFailures) {
  // Answered with the tool's description where the form catches them...
  ExpectAnswers({{"CTransition", "T-3", "Source", false,
                  Message(kMsgToolCallFailed, "CTransition") + "\nThe source is locked"}});
  // ...and ending the request where the literal or the name walk reads them.
  for (const auto& [className, id, attribute] :
       {std::tuple{"CTransition", "T-3", "SourceRegion"}, std::tuple{"CCallAction", "A-6", "Mode"},
        std::tuple{"CJunctionPoint", "JP-2", "Continuation"}, std::tuple{"CCompositeState", "S-L", "FullName"}}) {
    SCOPED_TRACE(std::string(className) + " " + attribute);
    const Answer answer = Attribute(attribute, Make(className, id));
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.text, Message(kMsgUnexpectedFailure));
  }
}

}  // namespace
}  // namespace vorm::rt::modeltesting
