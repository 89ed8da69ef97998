// Actions, state vertices, transitions, triggers and events over a model of
// the tool of ours: each reply form of their attribute tables, and what a
// table leaves out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rtdomain/CElement.h"
#include "rtdomain/classunit.h"
#include "rtdomain/messages.h"
#include "rtdomain/modelmembers.h"
#include "rtdomain/protocol.h"
#include "rtdomain/registry.h"
#include "rtdomain/tests/behaviourfixture.h"

namespace vorm::rt::modeltesting {
namespace {

TEST_F(Behaviour, TextsTruthValuesAndLiterals) {
  ExpectAnswers({
      {"CAction", "A-5", "Time", true, "t0"},
      {"CCallAction", "A-1", "Operation", true, "start()"},
      {"CCreateAction", "CA-1", "Operation", true, "Make()"},
      // Body and Effect are one text, written as the tool has it.
      {"CUninterpretedAction", "A-3", "Body", true, "x = 1;\ny = 2;"},
      {"CUninterpretedAction", "A-3", "Effect", true, "x = 1;\ny = 2;"},
      {"CSendAction", "A-4", "DeliveryTime", true, "5 ms"},
      {"CSendAction", "A-4", "Signal", true, "go"},
      {"CReplyAction", "R-1", "Signal", true, "done"},
      {"CChoicePoint", "CP-1", "Condition", true, "ok"},
      {"CEventGuard", "EG-1", "Guard", true, "x > 0"},
      {"CTrigger", "EG-1", "Guard", true, "x > 0"},
      {"CTransition", "T-1", "Internal", true, "True"},
      {"CTransition", "T-2", "Internal", true, "False"},
      {"CJunctionPoint", "JP-1", "ExternallyVisible", true, "True"},
      {"CJunctionPoint", "JP-1", "IsEntry", true, "False"},
      {"CJunctionPoint", "JP-1", "IsExit", true, "True"},
      // Literals lose their "qv"; no literal object writes nothing.
      {"CCallAction", "A-1", "Mode", true, "Synchronous"},
      {"CSendAction", "A-4", "Priority", true, "High"},
      {"CJunctionPoint", "JP-1", "Continuation", true, "Deep"},
      {"CTransition", "T-1", "SourceRegion", true, "Inner"},
      {"CTransition", "T-2", "SourceRegion", true, ""},
      // Kind drops the "Action" a type name ends with, and only that.
      {"CCallAction", "A-1", "Kind", true, "Call"},
      {"CReplyAction", "R-1", "Kind", true, "Reply"},
      {"CAction", "A-5", "Kind", true, "Action"},
      {"CLocalState", "LS-1", "Kind", true, "LocalState"},
      {"CCoregion", "CR-1", "Kind", true, "Coregion"},
      {"CFinalState", "FS-1", "StateKind", true, "FinalState"},
      // Data joins the texts Arguments lists one by one.
      {"CReplyAction", "R-1", "Data", true, "abc"},
      {"CReplyAction", "R-2", "Data", true, ""},
      {"CReplyAction", "R-1", "Arguments", true,
       "CSString\\x3ea\nCSString\\x3eb\nCSString\\x3ec"},
      {"CAction", "A-5", "Arguments", true, "CSString\\x3ex\nCSString\\x3ea\\x20b"},
      {"CAction", "A-1", "Arguments", true, ""},
      {"CStateVertex", "S-2", "FullName", true, "Top:Run mode:a:b"},
  });
}

// The answers that lead to elements or join a collection's texts end in the
// no-model failure for an element made without its model.
TEST_F(Behaviour, ReturnRequestAndDataNeedTheModel) {
  const struct {
    const char* className;
    const char* id;
    const char* attribute;
  } cases[] = {{"CCallAction", "A-1", "Return"}, {"CReplyAction", "R-1", "Request"}, {"CReplyAction", "R-1", "Data"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.className) + " " + c.attribute);
    const Answer withModel = Attribute(c.attribute, Make(c.className, c.id));
    EXPECT_TRUE(withModel.ok) << withModel.text;
    // The same tool element as an element of the class without a model.
    bool refused = false;
    CDomainObject* cached = ElementCache::Find(UnescapeArgument(Key(c.className, c.id), refused));
    const auto* element = dynamic_cast<CElement*>(cached);
    ASSERT_NE(element, nullptr);
    QueryResult made;
    ASSERT_TRUE(EmitElement(c.className, nullptr, element->ElementObject(), 0, *cached, made));
    const std::string alone = made.GetText().substr(0, made.GetText().size() - 1);
    const Answer answer = Attribute(c.attribute, alone);
    EXPECT_FALSE(answer.ok) << answer.text;
    EXPECT_EQ(answer.text, Message(kMsgNoModel, c.className));
  }
}

TEST_F(Behaviour, ATextOfAListIsOneKeyPartWhateverItHolds) {
  // The tool's texts: "p>q", "", a null text, "c\\d" and "p>q" again. A null
  // text is the empty one, and equal texts share their element. A ">" or "\\"
  // in a text is escaped inside its key, so the text stays one part of the key;
  // the reply escapes the key once more, and the client sends the key back as
  // the reply read it.
  const Answer list = Attribute("Arguments", Make("CAction", "A-7"));
  ASSERT_TRUE(list.ok) << list.text;
  EXPECT_EQ(list.text,
            "CSString\\x3ep\\x5cx3eq\nCSString\\x3e\nCSString\\x3e\nCSString\\x3ec\\x5cx5cd\n"
            "CSString\\x3ep\\x5cx3eq");
  struct Case {
    const char* key;  // as the reply wrote it
    const char* value;
    const char* parts;  // "#Decompose#"
  };
  const Case cases[] = {
      {"CSString\\x3ep\\x5cx3eq", "p>q", "p\\x3eq"},
      {"CSString\\x3e", "", ""},
      {"CSString\\x3ec\\x5cx5cd", "c\\d", "c\\x5cd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const Answer value = Attribute("Value", c.key);
    EXPECT_TRUE(value.ok) << value.text;
    EXPECT_EQ(value.text, c.value);
    EXPECT_EQ(Ask(std::string("#Decompose# ") + c.key).text, c.parts);
  }
}

TEST_F(Behaviour, RelatedElementsAndLists) {
  ExpectAnswers({
      {"CAction", "A-5", "ParentState", true, Key("CCompositeState", "S-1")},
      {"CAction", "A-5", "ParentTransition", true, ""},
      {"CSendAction", "A-4", "ParentTransition", true, Key("CTransition", "T-1")},
      {"CStateVertex", "S-1", "ParentStateMachine", true, Key("CStateMachine", "C-1")},
      {"CStateVertex", "S-1", "ParentCompositeState", true, Key("CCompositeState", "S-0")},
      {"CStateVertex", "S-1", "IncomingTransitions", true, Key("CTransition", "T-1") + "\n" + Key("CTransition", "T-2")},
      {"CStateVertex", "S-1", "OutgoingTransitions", true, ""},
      {"CChoicePoint", "CP-1", "InTransition", true, Key("CTransition", "T-1")},
      {"CChoicePoint", "CP-1", "TRUETransition", true, Key("CTransition", "T-2")},
      {"CChoicePoint", "CP-1", "FALSETransition", true, ""},
      // Wrapped answers take the class the tool object's kind calls for.
      {"CCompositeState", "S-1", "EntryAction", true, Key("CCallAction", "A-1")},
      {"CCompositeState", "S-1", "ExitAction", true, Key("CUninterpretedAction", "A-3")},
      {"CCompositeState", "S-1", "Transitions", true, Key("CTransition", "T-1")},
      {"CCallAction", "A-1", "Return", true, Key("CReplyAction", "R-1")},
      {"CReplyAction", "R-1", "Request", true, Key("CCallAction", "A-1")},
      {"CTransition", "T-1", "Action", true, Key("CSendAction", "A-4")},
      {"CTransition", "T-1", "Source", true, Key("CCompositeState", "S-1")},
      {"CTransition", "T-1", "Target", true, Key("CFinalState", "FS-1")},
      {"CTransition", "T-2", "Target", true, ""},
      {"CTransition", "T-1", "ParentState", true, Key("CCompositeState", "S-0")},
      // The null item between the two guards is passed over.
      {"CTransition", "T-1", "EventGuards", true, Key("CEventGuard", "EG-1") + "\n" + Key("CEventGuard", "EG-2")},
      {"CEventGuard", "EG-1", "ParentTransition", true, Key("CTransition", "T-1")},
      {"CEvent", "E-3", "ParentEventGuard", true, Key("CEventGuard", "EG-3")},
      {"CStateMachine", "C-1", "Top", true, Key("CCompositeState", "S-0")},
  });
}

TEST_F(Behaviour, EventsByTheirKind) {
  ExpectAnswers({
      {"CEventGuard", "EG-3", "EventName", true, "evTick"},
      {"CEventGuard", "EG-1", "EventName", true, ""},
      {"CEventGuard", "EG-2", "Ports", true, ""},
      {"CEventGuard", "EG-2", "Signals", true, ""},
      {"CTrigger", "EG-3", "Event", true, Key("CEvent", "E-3")},
      {"CTrigger", "EG-1", "ParentTransition", true, Key("CTransition", "T-1")},
  });
}

// An attribute of a sibling or base class that a class's table leaves out
// is not answered by that row: the tool has no property of the name either.
TEST_F(Behaviour, AttributesOutsideAClassTableAreUnknown) {
  const AttributeCase cases[] = {
      {"CTrigger", "EG-1", "EventName", false, ""},      {"CTrigger", "EG-1", "ClassIdentity", false, ""},
      {"CEventGuard", "EG-1", "Event", false, ""},       {"CEvent", "E-3", "ClassIdentity", false, ""},
      {"CFinalState", "FS-1", "Condition", false, ""},   {"CSendAction", "A-4", "Operation", false, ""},
      {"CReturnAction", "RT-1", "Signal", false, ""},    {"CLocalState", "LS-1", "Messages", false, ""},
      {"CEventGuard", "EG-1", "Documentation", false, ""},
  };
  for (const AttributeCase& c : cases) {
    SCOPED_TRACE(std::string(c.className) + " " + c.attribute);
    const Answer answer = Attribute(c.attribute, Request("#Construct#", c.className, kBehaviour, c.id).text);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.text, Message(kMsgUnknownAttribute));
  }
}

}  // namespace
}  // namespace vorm::rt::modeltesting
