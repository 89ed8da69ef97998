// The analysis state machines over a model of the tool of ours: their owner,
// states, vertices, transitions and diagrams answer their unit, the
// elements they name (empty when the tool gives none; message 6011 naming
// the class under the legacy setting) and their lists (null collections
// empty, null items passed over).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rtdomain/messages.h"
#include "rtdomain/tests/behaviourfixture.h"

namespace vorm::rt::modeltesting {
namespace {

// Message 6011 as a missing related element writes it.
std::string Missing(const std::string& className) { return Message(kMsgCannotMakeElement) + " - " + className; }

TEST_F(Behaviour, AnalysisUnitsAndTruthValues) {
  ExpectAnswers({
      {"CAnalysisStateMachine", "ASM-1", "LogicalName", true, "flow.cat"},
      {"CAnalysisStateMachine", "ASM-1", "ChildDirName", true, "flow"},
      {"CAnalysisStateMachine", "ASM-1", "FileName", true, "/m/flow.cat"},
      {"CAnalysisStateMachine", "ASM-1", "Version", true, "1.2"},
      {"CAnalysisStateMachine", "ASM-1", "IsCheckedOut", true, "True"},
      {"CAnalysisStateMachine", "ASM-1", "IsChildDirCheckedOut", true, "False"},
      {"CAnalysisState", "AST-1", "History", true, "True"},
      {"CAnalysisState", "AST-2", "History", true, "False"},
      {"CAnalysisAbstractState", "AST-1", "QualifiedName", true, "ast1"},
      {"CAnalysisStateTransition", "AT-1", "SupplierName", true, "Busy"},
      {"CAnalysisStateTransition", "AT-1", "HasClient", true, "True"},
      {"CAnalysisStateTransition", "AT-1", "HasSupplier", true, "False"},
      {"CAnalysisStateDiagram", "AD-1", "IsActivityDiagram", true, "True"},
      {"CAnalysisStateDiagram", "AD-1", "Name", true, "FlowDiagram"},
  });
}

// An element the tool gives is answered by its key; one it does not give
// (no use case, no owner, no parent vertex, no trigger) is deliberately an
// empty answer, not message 6011: the element is absent, nothing failed. The
// legacy setting brings message 6011 naming the related class back.
TEST_F(Behaviour, AnalysisElementsTheToolGivesOrNot) {
  struct Case {
    const char* className;
    const char* id;
    const char* attribute;
    std::string key;           // of the element the tool gives
    const char* missing = "";  // else the class of the one it does not give
  };
  const Case cases[] = {
      {"CAnalysisStateMachine", "ASM-1", "AnalysisStateMachineOwner", Key("CAnalysisStateMachineOwner", "O-1")},
      {"CAnalysisStateMachine", "ASM-1", "ParentClass", Key("CClass", "C-1")},
      {"CAnalysisStateMachine", "ASM-1", "ParentUseCase", "", "CUseCase"},
      {"CAnalysisState", "AST-1", "Parent", Key("CAnalysisStateVertex", "AV-1")},
      {"CAnalysisState", "AST-1", "ParentAnalysisStateMachine", Key("CAnalysisStateMachine", "ASM-1")},
      {"CAnalysisState", "AST-1", "AnalysisStateMachineOwner", "", "CAnalysisStateMachineOwner"},
      {"CAnalysisStateVertex", "AV-1", "Parent", "", "CAnalysisStateVertex"},
      // The source and target pair their members the other way round; the
      // related class is the attribute's whatever the tool object is.
      {"CAnalysisStateTransition", "AT-1", "SourceAnalysisState", Key("CAnalysisState", "AST-1")},
      {"CAnalysisStateTransition", "AT-1", "TargetAnalysisState", Key("CAnalysisState", "AST-2")},
      {"CAnalysisStateTransition", "AT-1", "SourceAnalysisStateVertex", Key("CAnalysisStateVertex", "AV-1")},
      {"CAnalysisStateTransition", "AT-1", "TargetAnalysisStateVertex", Key("CAnalysisStateVertex", "AST-2")},
      {"CAnalysisStateTransition", "AT-1", "Client", Key("CModelElement", "C-1")},
      {"CAnalysisStateTransition", "AT-1", "TriggerAnalysisEvent", "", "CAnalysisEvent"},
      {"CAnalysisStateTransition", "AT-1", "TriggerAnalysisAction", "", "CAnalysisAction"},
  };
  for (const bool legacy : {false, true}) {
    SCOPED_TRACE(legacy ? "legacy answers" : "answers");
    WriteSettings(legacy ? "[Halvern Vorm]\nZeltRTDomainLegacyAnswers=TRUE\n" : "");
    Ask("#Refresh#");
    std::vector<AttributeCase> expected;
    for (const Case& c : cases) {
      const bool fails = legacy && *c.missing;
      expected.push_back({c.className, c.id, c.attribute, !fails, fails ? Missing(c.missing) : c.key});
    }
    ExpectAnswers(expected);
  }
}

TEST_F(Behaviour, AnalysisLists) {
  ExpectAnswers({
      {"CAnalysisStateMachineOwner", "O-1", "AnalysisStateMachines", true, Key("CAnalysisStateMachine", "ASM-1")},
      // The null item in the middle is passed over; a state both lists name has one key.
      {"CAnalysisStateMachine", "ASM-1", "AnalysisStates", true,
       Key("CAnalysisState", "AST-1") + "\n" + Key("CAnalysisState", "AST-2")},
      {"CAnalysisStateMachine", "ASM-1", "AllAnalysisStates", true, Key("CAnalysisState", "AST-2")},
      {"CAnalysisStateMachine", "ASM-1", "AnalysisStateVertex", true,
       Key("CAnalysisStateVertex", "AST-1") + "\n" + Key("CAnalysisStateVertex", "AV-1")},
      {"CAnalysisStateMachine", "ASM-1", "AnalysisAbstractStates", true, ""},
      {"CAnalysisStateMachine", "ASM-1", "AnalysisActivities", true, ""},
      {"CAnalysisStateMachine", "ASM-1", "AnalysisStateTransitions", true, Key("CAnalysisStateTransition", "AT-1")},
      {"CAnalysisStateMachine", "ASM-1", "AllAnalysisStateDiagrams", true, Key("CAnalysisStateDiagram", "AD-1")},
      {"CAnalysisStateVertex", "AV-1", "AnalysisStateTransitions", true, ""},
      {"CAnalysisStateTransition", "AT-1", "Effects", true,
       Key("CAnalysisAction", "AA-1") + "\n" + Key("CAnalysisAction", "AA-2")},
  });
}

TEST_F(Behaviour, AnalysisConstructionAndDisplay) {
  // An element of another analysis kind is refused; so is an unknown key.
  const std::string refused = Message(kMsgCannotMakeElement);
  EXPECT_EQ(Request("#Construct#", "CAnalysisStateTransition", kBehaviour, "AST-1").text,
            Message(kMsgNoToolObject, "CAnalysisStateTransition") + "\n" + refused + " - CAnalysisStateTransition");
  EXPECT_EQ(Request("#Construct#", "CAnalysisStateDiagram", kBehaviour, "D-1").text,
            Message(kMsgNoToolObject, "CAnalysisStateDiagram") + "\n" + refused + " - CAnalysisStateDiagram");
  // An owner cannot be shown in the tool; a machine can.
  const Answer owner = Ask("#Display# " + Make("CAnalysisStateMachineOwner", "O-1"));
  EXPECT_FALSE(owner.ok);
  EXPECT_EQ(owner.text, Message(kMsgCannotShowInTool));
  EXPECT_TRUE(Ask("#Display# " + Make("CAnalysisStateMachine", "ASM-1")).ok);
}

}  // namespace
}  // namespace vorm::rt::modeltesting
