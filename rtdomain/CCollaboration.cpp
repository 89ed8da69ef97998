// CCollaboration: see CCollaboration.h.
#include "rtdomain/CCollaboration.h"

#include <string>

#include "rtdomain/CLogicalPackage.h"
#include "rtdomain/CSequenceDiagram.h"
#include "rtdomain/messages.h"
#include "rtdomain/modelmembers.h"
#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;
namespace ck = rtkinds::collaboration;

// "No collaboration named %1 is found in the model (package %2)".
constexpr unsigned kMsgNoCollaborationNamed = 6523;

const ToolObject& CollaborationLevel(const CDomainObject& element) {
  return static_cast<const CCollaboration&>(element).CollaborationObject();
}

void AnswerSequenceDiagrams(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  EmitSequenceDiagrams(element, element.GetModel(1), level.Object(ck::Interactions), result);
}

constexpr AttributeRow kCollaborationRows[] = {
    Through(ck::CollaborationDiagram, {"Documentation", k::diagram::Documentation, AnswerForm::Text}),
    {"ParentClassifier", ck::ParentClassifier, AnswerForm::MixedElement, "CClassifier"},
    {"ParentLogicalPackage", ck::ParentLogicalPackage, AnswerForm::Element, "CLogicalPackage"},
    Describe({"ClassifierRoles", ck::ClassifierRoles, AnswerForm::Custom, nullptr, ToolFailure::Describe,
              ElementModel::Own, &CCollaboration::AnswerClassifierRoles},
             Described::Many, "CClassifierRole"),
    {"AssociationRoles", ck::AssociationRoles, AnswerForm::Elements, "CAssociationRole"},
    {"Connectors", ck::Connectors, AnswerForm::Elements, "CConnector"},
    {"Interactions", ck::Interactions, AnswerForm::Elements, "CInteraction"},
    Describe({"SequenceDiagrams", ck::Interactions, AnswerForm::Custom, nullptr, ToolFailure::Describe,
              ElementModel::Own, &AnswerSequenceDiagrams},
             Described::Many, "CSequenceDiagram"),
    {"Diagram", ck::CollaborationDiagram, AnswerForm::Element, "CCollaborationDiagram"},
};

// The model's lists whose classifiers own the collaborations searched, in
// the order they are searched.
constexpr ToolMember kClassifierLists[] = {k::model::GetAllClasses, k::model::GetAllUseCases, k::model::GetAllCapsules,
                                           k::model::GetAllProtocols};

// The first collaboration of that exact name among those of the model's
// classifiers; null when there is none. A classifier the tool gives no
// collection of collaborations owns none to look at and is passed over:
// failing the search there (a failed tool call, 6106) would say the tool
// broke where a classifier simply has no collaborations, and would end the
// search before the classifiers after it, which may own the collaboration
// asked for. A name no classifier's collaboration bears is reported as not
// found (6523).
ToolObject FindCollaboration(const ToolObject& toolModel, const std::string& name) {
  ToolObject found;
  for (const ToolMember& list : kClassifierLists) {
    ForEachItem(toolModel.Object(list), [&](const ToolObject& classifier, short) {
      found = FindItemByName(classifier.Object(k::classifier::Collaborations), name);
      return !found;
    });
    if (found) break;
  }
  return found;
}

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CCollaboration, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&CollaborationLevel, kCollaborationRows))

bool CCollaboration::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index,
                            CDomainObject* parent) {
  if (tool == nullptr) return false;
  if (collaboration_.get() != tool) collaboration_ = ToolObject(tool);
  return CModelElement::Attach(model, tool, result, index, parent);
}

void CCollaboration::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  ConstructFromKey(*this, model, request, k::kCollaborationIid, false, result);
}

// The collaboration itself is compared by name and bound, so that the
// element answers as a collaboration and its key builds it again.
void CCollaboration::Connect(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  const ToolObject toolModel = ToolModelOf(model);
  if (!toolModel) {
    OnError(result);
    return ReportElementFailure(*this, kMsgNoToolObject, result);
  }
  try {
    const std::string path = request.Argument(1);
    const std::string name = request.Argument(2);
    if (!CLogicalPackage::ResolvePackagePath(path, toolModel)) {
      result.WriteLine(kQueryFailed, FormatDomainMessage(kMsgNoPackageAtPath, path));
      OnError(result);
      return ReportElementFailure(*this, kMsgNoToolObject, result);
    }
    const ToolObject found = FindCollaboration(toolModel, name);
    if (!found) return result.WriteLine(kQueryFailed, FormatDomainMessage(kMsgNoCollaborationNamed, name, path));
    // Only a collaboration is bound: an element made of another kind would
    // fail every attribute it answers.
    if (BindsInterface(*this, found.get(), k::kCollaborationIid, result))
      Attach(model, found.get(), result, GetIndex(), nullptr);
  } catch (const ToolError& error) {
    ReportToolError(*this, error, result);
  }
}

void CCollaboration::AnswerClassifierRoles(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  WrapEachItem(dynamic_cast<CElement&>(element), element.GetModel(1), level.Object(ck::ClassifierRoles), result);
}

}  // namespace vorm::rt
