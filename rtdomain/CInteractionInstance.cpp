// CInteractionInstance: see CInteractionInstance.h.
#include "rtdomain/CInteractionInstance.h"

#include "rtdomain/messages.h"
#include "rtdomain/modelmembers.h"
#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

const ToolObject& InteractionInstanceLevel(const CDomainObject& element) {
  return static_cast<const CInteractionInstance&>(element).InteractionInstanceObject();
}

// Messages: the message of each message end at the instance. An end
// without a message is a member without key: its failure line ends the list.
void AnswerMessages(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  // The messages are emitted under this element's own model, fetched once before the walk.
  CDomainObject* model = element.GetModel(1);
  ForEachItem(level.Object(k::interactioninstance::MessageEnds), [&](const ToolObject& end, short index) {
    const ToolObject message = end.Object(k::messageend::Message);
    // Returning false stops the walk. With three ends of which the second has no message, the
    // answer is the first message and then the failure line; the third end is not read.
    if (!message) {
      ReportElementFailure(element, kMsgCollectionMemberInvalid, result);
      return false;
    }
    // The index is the position of the message end, not a count of distinct messages: a message
    // with two ends at this instance is emitted once for each. EmitElement's result is passed on,
    // so its request to stop ends the walk too.
    return EmitElement("CMessage", model, message, index, element, result);
  });
}

constexpr AttributeRow kInteractionInstanceRows[] = {
    {"ParentInteraction", k::interactioninstance::ParentInteraction, AnswerForm::Element, "CInteraction"},
    Describe({"Messages", k::interactioninstance::MessageEnds, AnswerForm::Custom, nullptr, ToolFailure::Describe,
              ElementModel::Own, &AnswerMessages},
             Described::Many, "CMessage"),
    {"ClassifierRoles", k::interactioninstance::ClassifierRoles, AnswerForm::MixedElements, "CClassifierRole"},
    {"RootClassifier", k::interactioninstance::RootClassifier, AnswerForm::Element, "CClassifier"},
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CInteractionInstance, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&InteractionInstanceLevel, kInteractionInstanceRows))

bool CInteractionInstance::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index,
                                  CDomainObject* parent) {
  // CEnvironment::Attach also comes through here, so an environment must offer the instance
  // interface as well.
  if (tool == nullptr || !BindsInterface(*this, tool, k::kInteractionInstanceIid, result)) return false;
  // This level keeps its own reference, apart from the one CEnvironment holds, because the rows
  // above read through InteractionInstanceObject for both classes.
  if (interactionInstance_.get() != tool) interactionInstance_ = ToolObject(tool);
  return CModelElement::Attach(model, tool, result, index, parent);
}

void CInteractionInstance::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  // The key is checked by interface only. CEnvironment replaces this method since that check alone
  // would accept an ordinary instance as an environment.
  ConstructFromKey(*this, model, request, k::kInteractionInstanceIid, false, result);
}

}  // namespace vorm::rt
