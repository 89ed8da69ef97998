// CInteraction: see CInteraction.h.
#include "rtdomain/CInteraction.h"

#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

const ToolObject& InteractionLevel(const CDomainObject& element) {
  // The cast is unchecked: this reader may only be paired with rows of CInteraction or of a class
  // derived from it.
  return static_cast<const CInteraction&>(element).InteractionObject();
}

// Documentation is the one row read a step away: Through goes to the sequence diagram first and
// reads the text there, while the other rows read the interaction itself.
constexpr AttributeRow kInteractionRows[] = {
    Through(k::interaction::SequenceDiagram, {"Documentation", k::diagram::Documentation, AnswerForm::Text}),
    {"ParentCollaboration", k::interaction::ParentCollaboration, AnswerForm::Element, "CCollaboration"},
    {"ParentProtocol", k::interaction::ParentProtocol, AnswerForm::Element, "CProtocol"},
    {"Instances", k::interaction::Instances, AnswerForm::Elements, "CInteractionInstance"},
    {"SequenceDiagram", k::interaction::SequenceDiagram, AnswerForm::Element, "CSequenceDiagram"},
    {"Messages", k::interaction::Messages, AnswerForm::Elements, "CMessage"},
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CInteraction, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&InteractionLevel, kInteractionRows))

bool CInteraction::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) {
  // Refused before anything is stored, so a null or an object of another interface leaves the
  // present binding as it was.
  if (tool == nullptr || !BindsInterface(*this, tool, k::kInteractionIid, result)) return false;
  // Attaching the same tool object again keeps the wrapper already held; IsBound and the attribute
  // rows both depend on this member.
  if (interaction_.get() != tool) interaction_ = ToolObject(tool);
  return CModelElement::Attach(model, tool, result, index, parent);
}

void CInteraction::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  ConstructFromKey(*this, model, request, k::kInteractionIid, false, result);
}

}  // namespace vorm::rt
