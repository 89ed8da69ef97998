// The analysis state machines over a model of the tool of ours: their owner,
// states, vertices, transitions and diagrams answer their unit, the
// elements they name (message 6011 naming the class the tool gives none
// of) and their lists (null collections empty, null items passed over).
#include <gtest/gtest.h>

#include <string>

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

TEST_F(Behaviour, AnalysisElementsTheToolGivesOrNot) {
  ExpectAnswers({
      {"CAnalysisStateMachine", "ASM-1", "AnalysisStateMachineOwner", true,
       Key("CAnalysisStateMachineOwner", "O-1")},
      {"CAnalysisStateMachine", "ASM-1", "ParentUseCase", false, Missing("CUseCase")},
      {"CAnalysisState", "AST-1", "Parent", true, Key("CAnalysisStateVertex", "AV-1")},
      {"CAnalysisState", "AST-1", "ParentAnalysisStateMachine", true, Key("CAnalysisStateMachine", "ASM-1")},
      {"CAnalysisState", "AST-1", "AnalysisStateMachineOwner", false, Missing("CAnalysisStateMachineOwner")},
      {"CAnalysisStateVertex", "AV-1", "Parent", false, Missing("CAnalysisStateVertex")},
      // The source and target pair their members the other way round; the
      // related class is the attribute's whatever the tool object is.
      {"CAnalysisStateTransition", "AT-1", "SourceAnalysisState", true, Key("CAnalysisState", "AST-1")},
      {"CAnalysisStateTransition", "AT-1", "TargetAnalysisState", true, Key("CAnalysisState", "AST-2")},
      {"CAnalysisStateTransition", "AT-1", "SourceAnalysisStateVertex", true, Key("CAnalysisStateVertex", "AV-1")},
      {"CAnalysisStateTransition", "AT-1", "TargetAnalysisStateVertex", true, Key("CAnalysisStateVertex", "AST-2")},
      {"CAnalysisStateTransition", "AT-1", "Client", true, Key("CModelElement", "C-1")},
      {"CAnalysisStateTransition", "AT-1", "TriggerAnalysisEvent", false, Missing("CAnalysisEvent")},
      {"CAnalysisStateTransition", "AT-1", "TriggerAnalysisAction", false, Missing("CAnalysisAction")},
  });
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
